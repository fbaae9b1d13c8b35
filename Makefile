# Thin wrapper: set-up, CMake build and the four test layers.
BUILD ?= build
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps build run test test-unit test-ui test-e2e test-window bench install format clean

all: build

deps:
	@tools/setup/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)

run: build
	DBUS_SESSION_BUS_ADDRESS=$${DBUS_SESSION_BUS_ADDRESS:-disabled:} $(BUILD)/src/app/tessarin

test: build
	@$(MAKE) --no-print-directory test-unit test-ui test-e2e test-window

test-unit: build
	cd $(BUILD) && ctest --output-on-failure

test-ui: deps
	cd ui && npm run check && npm test

test-e2e: build
	cd e2e && npm run test:browser

test-window: build
	cd e2e && npm run test:window

bench: build
	bench/run.sh $(BUILD)

install: build
	cmake --install $(BUILD)

format: deps
	@git ls-files '*.cpp' '*.hpp' | xargs clang-format -i
	@ui/node_modules/.bin/prettier --write --log-level warn ui e2e bench/ui

clean:
	rm -rf $(BUILD) ui/dist

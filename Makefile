# Thin wrapper: set-up, CMake build and the four test layers.
BUILD ?= build
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
PRETTIER := ui/node_modules/.bin/prettier
PRETTIER_PATHS := ui e2e bench/ui tools/lint eslint.config.mjs

.PHONY: all deps build run test test-unit test-ui test-e2e test-window test-asan test-tsan fuzz bench \
	install format lint lint-ui lint-cpp hooks clean

all: build

deps:
	@tools/setup/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)

run: build
	DBUS_SESSION_BUS_ADDRESS=$${DBUS_SESSION_BUS_ADDRESS:-disabled:} $(BUILD)/src/platform/tessarin

test: build
	@$(MAKE) --no-print-directory lint test-unit test-ui test-e2e test-window

test-unit: build
	cd $(BUILD) && ctest --output-on-failure

test-ui: deps
	cd ui && npm run check && npm test

test-e2e: build
	cd e2e && npm run test:browser

test-window: build
	cd e2e && npm run test:window

# Sanitizer builds in build-asan and build-tsan; any report fails the run.
test-asan: deps
	tools/sanitizers/run.sh asan

test-tsan: deps
	tools/sanitizers/run.sh tsan

# libFuzzer targets (clang) in build-fuzz, each for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh

bench: build
	bench/run.sh $(BUILD)

install: build
	cmake --install $(BUILD)

format: deps
	@git ls-files '*.cpp' '*.hpp' | xargs clang-format -i
	@$(PRETTIER) --write --log-level warn $(PRETTIER_PATHS)

# Every linter; a warning fails. Each side has its own target so either can grow alone.
lint: lint-ui lint-cpp

lint-ui: deps
	@tools/lint/node_modules/.bin/eslint --max-warnings 0 ui e2e bench/ui
	@$(PRETTIER) --check --log-level warn $(PRETTIER_PATHS)
	@cd ui && npx tsc --noEmit
	@cd e2e && npx tsc --noEmit

# clang-format over every tracked C++ file; clang-tidy 14, with the checks that .clang-tidy lists
# and explains, over the folders tools/lint/cpp.sh names. It reads the build's compile_commands.
lint-cpp: build
	@tools/lint/cpp.sh $(BUILD)

# Installs the before-commit check of the staged files (tools/hooks/pre-commit).
hooks:
	@tools/hooks/install.sh

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz ui/dist

#pragma once
// The core that both backends run: the services registered in order, then the context built
// on its own thread, then the bridge with the per-launch keys of its windows.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_context.hpp"
#include "app/host_services.hpp"
#include "bridge/bridge.hpp"

namespace tessarin::app {

class Host {
 public:
  // nullptr when the context could not be built; the reason is already on standard error.
  // `post_to_main` is the backend's way onto its main loop, where answers go back to pages.
  static std::unique_ptr<Host> start(bridge::WindowHost& windows, bridge::UrlLauncher& launcher,
                                     bridge::Bridge::Post post_to_main);

  const AppContext& context() const { return *context_; }
  const bridge::Bridge& bridge() const { return *bridge_; }
  // Before the first call: `settled` runs on the main loop whenever every call has its answer.
  void when_calls_settled(std::function<void()> settled) {
    bridge_->when_settled(std::move(settled));
  }
  const http::ResponseStore& responses() const { return services_.responses(); }
  ImportSources import_sources() { return services_.import_sources(); }
  // What the checks of the data folder found at start, for the backend to show the user.
  const std::vector<std::string>& start_notices() const { return notices_; }
  // Closes the database pools; called when the event loop has ended.
  void shut_down() { services_.shut_down(); }

 private:
  Host(bridge::WindowHost& windows, bridge::UrlLauncher& launcher,
       bridge::Bridge::Post post_to_main);

  HostServices services_;
  std::unique_ptr<const AppContext> context_;
  std::optional<bridge::Bridge> bridge_;
  std::vector<std::string> notices_;
};

}  // namespace tessarin::app

#pragma once
// "plugin:opener": opens outside addresses within the URL scope with the system's handler.

#include "bridge/plugin.hpp"
#include "bridge/window_host.hpp"

namespace tessarin::bridge {

class OpenerPlugin : public Plugin {
 public:
  // Calls arrive on the main thread, where `launcher` must be used.
  explicit OpenerPlugin(UrlLauncher& launcher) : launcher_(launcher) {}

  std::string_view name() const override { return "opener"; }
  void call(std::string_view operation, const Json& args, Completion done) override;

 private:
  UrlLauncher& launcher_;
};

}  // namespace tessarin::bridge

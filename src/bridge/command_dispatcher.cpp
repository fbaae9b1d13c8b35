#include "bridge/command_dispatcher.hpp"

namespace tessarin::bridge {

bool CommandDispatcher::dispatch(std::string_view name, const Json& args,
                                 const Completion& done) const {
  auto it = handlers_.find(name);
  if (it == handlers_.end()) return false;
  try {
    it->second(args, done);
  } catch (const std::exception& e) {
    // Commands must never stop the host; the bridge makes a second answer a no-op.
    done(Error{std::string("command failed: ") + e.what()});
  }
  return true;
}

}  // namespace tessarin::bridge

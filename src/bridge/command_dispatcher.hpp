#pragma once
// The application commands, looked up by exact name.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "bridge/result.hpp"

namespace tessarin::bridge {

class CommandDispatcher {
 public:
  // A handler extracts its own arguments and calls `done` exactly once, now or later.
  using Handler = std::function<void(const Json& args, Completion done)>;

  void add(std::string name, Handler handler) { handlers_[std::move(name)] = std::move(handler); }

  // False when no command has exactly this name; otherwise the handler owns the answer.
  bool dispatch(std::string_view name, const Json& args, const Completion& done) const;

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace tessarin::bridge

#pragma once
// A plugin answers the operations "plugin:{name}|{operation}" that the permission table lets
// through.

#include <string>
#include <string_view>

#include "bridge/result.hpp"

namespace tessarin::bridge {

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string_view name() const = 0;
  // `operation` is what follows the bar in "plugin:{name}|{operation}".
  virtual void call(std::string_view operation, const Json& args, Completion done) = 0;
};

}  // namespace tessarin::bridge

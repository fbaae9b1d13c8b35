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
  // `command` is the full name as called ("plugin:sql|load"), for argument error texts.
  virtual void call(std::string_view operation, std::string_view command, const Json& args,
                    Completion done) = 0;
};

}  // namespace tessarin::bridge

/*
 * The first rule with the name decides: "*" admits all, and other patterns need a local origin and
 * a matching window label. Unlisted names pass.
 */
#include "bridge/command_table.hpp"

namespace tessarin::bridge {

bool command_allowed(std::string_view name, std::string_view window_label, Origin origin) {
  for (const CommandRule& rule : kCommandTable) {
    if (rule.name != name) continue;
    if (rule.window_pattern == "*") return true;
    return origin == Origin::Local && glob_match(rule.window_pattern, window_label);
  }
  return true;
}

}  // namespace tessarin::bridge

#pragma once
// Extraction of named command arguments, with the rejection texts pages rely on.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/result.hpp"

namespace tessarin::bridge {

using StringMap = std::map<std::string, std::string>;

// The reader's description of a value, e.g. "integer `5`", "string \"x\"", "null".
std::string describe_unexpected(const Json& value);

// A required argument: missing gives "... missing required key {key}", a wrong type the mismatch.
Result<std::string> string_arg(const Json& args, std::string_view key, std::string_view command);
// Optional arguments: missing and null both mean absent.
Result<std::optional<std::string>> optional_string_arg(const Json& args, std::string_view key,
                                                       std::string_view command);
Result<std::optional<StringMap>> optional_string_map_arg(const Json& args, std::string_view key,
                                                         std::string_view command);
// Any JSON value, present or not (null when missing); fails only when `args` is not an object.
Result<Json> raw_arg(const Json& args, std::string_view key, std::string_view command);

std::string invalid_args_text(std::string_view key, std::string_view command,
                              std::string_view detail);

}  // namespace tessarin::bridge

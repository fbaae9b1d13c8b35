/*
 * Reads named arguments out of a command's JSON args and builds the rejection texts. Each reader
 * goes through member, which fails when args is not an object and otherwise yields a pointer to
 * the value, or null when the key is absent. The reader then decides whether absence, null or a
 * wrong type is an error. invalid_args_text wraps every message, and describe_unexpected names the
 * offending value.
 */
#include "bridge/args.hpp"

#include <cstdio>

namespace tessarin::bridge {
namespace {

std::string debug_quoted(const std::string& text) {
  // Matches the reader's debug form: quotes, backslash escapes, \u{..} for other controls.
  std::string out = "\"";
  // Works byte by byte, so bytes from 0x80 up pass through unchanged and multi-byte UTF-8 text
  // stays readable.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string float_text(double d) {
  Json j = d;
  std::string s = j.dump();
  // A number printed with no fraction or exponent gains ".0", so 3 reads as 3.0. A non-finite
  // value, which the library prints as null, stays null.
  if (s.find_first_of(".eE") == std::string::npos && s != "null") s += ".0";
  return s;
}

Result<const Json*> member(const Json& args, std::string_view key, std::string_view command) {
  if (!args.is_object()) {
    return Error{invalid_args_text(
        key, command, "invalid type: " + describe_unexpected(args) + ", expected a map")};
  }
  auto it = args.find(std::string(key));
  // The pointer aims into args, so it is valid only while args lives.
  return it == args.end() ? static_cast<const Json*>(nullptr) : &*it;
}

std::string missing_text(std::string_view key, std::string_view command) {
  return invalid_args_text(
      key, command,
      "command " + std::string(command) + " missing required key " + std::string(key));
}

std::string mismatch_text(std::string_view key, std::string_view command, const Json& value,
                          std::string_view expected) {
  return invalid_args_text(
      key, command,
      "invalid type: " + describe_unexpected(value) + ", expected " + std::string(expected));
}

}  // namespace

std::string invalid_args_text(std::string_view key, std::string_view command,
                              std::string_view detail) {
  // For key "name" and command "greet" this gives "invalid args `name` for command `greet`: "
  // followed by the detail.
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(detail);
}

std::string describe_unexpected(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Json::value_t::number_unsigned:
    case Json::value_t::number_integer:
      return "integer `" + value.dump() + "`";
    case Json::value_t::number_float:
      return "floating point `" + float_text(value.get<double>()) + "`";
    case Json::value_t::string:
      return "string " + debug_quoted(value.get<std::string>());
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    // Reached for the JSON kinds not listed above, such as binary or discarded values.
    default:
      return "unexpected value";
  }
}

Result<std::string> string_arg(const Json& args, std::string_view key, std::string_view command) {
  auto found = member(args, key, command);
  if (!found) return Error{found.error()};
  const Json* v = found.value();
  if (!v) return Error{missing_text(key, command)};
  // A present null is a type mismatch, not a missing key: {"name": null} gives "... invalid type:
  // null, expected a string".
  if (!v->is_string()) return Error{mismatch_text(key, command, *v, "a string")};
  return v->get<std::string>();
}

Result<std::optional<std::string>> optional_string_arg(const Json& args, std::string_view key,
                                                       std::string_view command) {
  auto found = member(args, key, command);
  if (!found) return Error{found.error()};
  const Json* v = found.value();
  if (!v || v->is_null()) return std::optional<std::string>{};
  if (!v->is_string()) return Error{mismatch_text(key, command, *v, "a string")};
  return std::optional<std::string>{v->get<std::string>()};
}

Result<std::optional<StringMap>> optional_string_map_arg(const Json& args, std::string_view key,
                                                         std::string_view command) {
  auto found = member(args, key, command);
  if (!found) return Error{found.error()};
  const Json* v = found.value();
  if (!v || v->is_null()) return std::optional<StringMap>{};
  if (!v->is_object()) return Error{mismatch_text(key, command, *v, "a map")};
  StringMap map;
  for (auto it = v->begin(); it != v->end(); ++it) {
    // The first non-string value rejects the whole map, and the text describes that value.
    if (!it->is_string()) return Error{mismatch_text(key, command, *it, "a string")};
    map[it.key()] = it->get<std::string>();
  }
  return std::optional<StringMap>{std::move(map)};
}

Result<Json> raw_arg(const Json& args, std::string_view key, std::string_view command) {
  auto found = member(args, key, command);
  if (!found) return Error{found.error()};
  // A missing key and an explicit null both come back as null, so the caller cannot tell them
  // apart.
  return found.value() ? *found.value() : Json(nullptr);
}

}  // namespace tessarin::bridge

/*
 * Reads the JSON arguments of the make_http_request command into a CallArgs, checking types and
 * combinations before any request is made. read_call_args pulls each member through the bridge
 * argument helpers in a fixed order and returns the first error. The nested readers handle
 * header_list, the choice between body_file and multipart, and the options map. Errors are built
 * through bad or the bridge helpers, so they name the argument and the command.
 */
#include "http/call_args.hpp"

#include "bridge/args.hpp"

namespace tessarin::http {
namespace {

bool is_whole(const Json& v) {
  // Accepts 0 and positive integers in either JSON integer form; 1.5, -1 and "3" are refused.
  return v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0);
}

Error bad(std::string_view key, std::string_view detail) {
  return Error{bridge::invalid_args_text(key, kHttpCommand, detail)};
}

Result<HeaderList> read_header_list(const Json& value) {
  HeaderList list;
  // A missing or null header_list is an empty list.
  if (value.is_null()) return list;
  if (!value.is_array()) return bad("header_list", "expected a list of [name, value] pairs");
  for (const Json& pair : value) {
    // Each element must be exactly two strings, for example ["Accept", "text/plain"]; names may
    // repeat, and their order is kept.
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
      return bad("header_list", "expected a list of [name, value] pairs");
    }
    list.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
  }
  return list;
}

Result<std::optional<BodySpec>> read_multipart(const Json& value) {
  if (!value.is_array()) return bad("multipart", "expected a list of parts");
  MultipartSpec spec;
  for (const Json& part : value) {
    // Parts are counted from 1 in error texts: a second part without a name gives "part 2 needs a
    // text `name`".
    const std::size_t number = spec.parts.size() + 1;
    auto name = part.is_object() ? part.find("name") : part.end();
    if (!part.is_object() || name == part.end() || !name->is_string()) {
      return bad("multipart", "part " + std::to_string(number) + " needs a text `name`");
    }
    if (name->get<std::string>().empty()) {
      return bad("multipart", "part " + std::to_string(number) + " has an empty name");
    }
    auto text = part.find("value");
    auto file = part.find("file");
    bool has_text = text != part.end() && text->is_string();
    bool has_file = file != part.end() && file->is_string();
    // Exactly one of value and file must be a string, so both or neither fail; a member of another
    // type counts as absent.
    if (has_text == has_file) {
      return bad("multipart", "part " + std::to_string(number) +
                                  " needs either a text `value` or a `file` path");
    }
    spec.parts.push_back(has_text
                             ? PartSpec{name->get<std::string>(), text->get<std::string>(), false}
                             : PartSpec{name->get<std::string>(), file->get<std::string>(), true});
  }
  return std::optional<BodySpec>{BodySpec{std::move(spec)}};
}

Result<std::optional<BodySpec>> read_body_source(const Json& args, bool has_text_body) {
  auto file = bridge::optional_string_arg(args, "body_file", kHttpCommand);
  if (!file) return Error{file.error()};
  auto multipart = bridge::raw_arg(args, "multipart", kHttpCommand);
  if (!multipart) return Error{multipart.error()};
  // Counts the body forms given: a body plus multipart makes 2 and is refused.
  int given =
      (has_text_body ? 1 : 0) + (file.value() ? 1 : 0) + (multipart.value().is_null() ? 0 : 1);
  if (given > 1) return Error{"only one of body, body_file and multipart can be given"};
  if (file.value()) return std::optional<BodySpec>{BodySpec{FileBodySpec{*file.value()}}};
  if (!multipart.value().is_null()) return read_multipart(multipart.value());
  // An empty optional: neither body_file nor multipart was given.
  return std::optional<BodySpec>{};
}

}  // namespace

Result<RequestOptions> read_request_options(const Json& value) {
  RequestOptions options;
  if (value.is_null()) return options;
  if (!value.is_object()) {
    return bad("options",
               "invalid type: " + bridge::describe_unexpected(value) + ", expected a map");
  }
  for (auto it = value.begin(); it != value.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = *it;
    if (v.is_null()) continue;  // null means "the default", like a missing member
    if (key == "timeout_ms") {
      if (!is_whole(v)) return bad("options", "timeout_ms must be a whole number of 0 or more");
      options.timeout_ms = v.get<std::uint64_t>();
    } else if (key == "follow_redirects" || key == "verify_tls") {
      if (!v.is_boolean()) return bad("options", key + " must be true or false");
      (key == "verify_tls" ? options.verify_tls : options.follow_redirects) = v.get<bool>();
    } else if (key == "max_redirects") {
      // Values above kMostRedirects (100) are refused, which also keeps the cast to int in range.
      if (!is_whole(v) || v.get<std::uint64_t>() > kMostRedirects) {
        return bad("options", "max_redirects must be a whole number from 0 to " +
                                  std::to_string(kMostRedirects));
      }
      options.max_redirects = static_cast<int>(v.get<std::uint64_t>());
    } else if (key == "max_response_bytes") {
      continue;  // read with its own rules by max_response_bytes_arg
    } else if (key == "request_id") {
      if (!v.is_string()) return bad("options", "request_id must be a text");
      options.request_id = v.get<std::string>();
    } else {
      // Unknown keys fail rather than being ignored, so a misspelt option such as "timeout" is
      // reported.
      return bad("options", "unknown option `" + key + "`");
    }
  }
  return options;
}

Result<CallArgs> read_call_args(const Json& args) {
  CallArgs call;
  auto method = bridge::string_arg(args, "method", kHttpCommand);
  if (!method) return Error{method.error()};
  auto url = bridge::string_arg(args, "url", kHttpCommand);
  if (!url) return Error{url.error()};
  auto headers = bridge::optional_string_map_arg(args, "headers", kHttpCommand);
  if (!headers) return Error{headers.error()};
  auto body = bridge::optional_string_arg(args, "body", kHttpCommand);
  if (!body) return Error{body.error()};
  auto list = bridge::raw_arg(args, "header_list", kHttpCommand);
  if (!list) return Error{list.error()};
  auto header_list = read_header_list(list.value());
  if (!header_list) return Error{header_list.error()};
  // The text body's presence is passed on so read_body_source can refuse a second body form.
  auto source = read_body_source(args, body.value().has_value());
  if (!source) return Error{source.error()};
  auto raw_options = bridge::raw_arg(args, "options", kHttpCommand);
  if (!raw_options) return Error{raw_options.error()};
  auto options = read_request_options(raw_options.value());
  if (!options) return Error{options.error()};

  // Fields are filled only after every member has been read; keep_in and max_response_bytes keep
  // their defaults here.
  call.method = std::move(method.value());
  call.url = std::move(url.value());
  call.headers = std::move(headers.value());
  call.body = std::move(body.value());
  call.header_list = std::move(header_list.value());
  call.body_source = std::move(source.value());
  call.options = std::move(options.value());
  return call;
}

}  // namespace tessarin::http

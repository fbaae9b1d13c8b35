#pragma once
// What one call asks for, checked and normalised before anything touches the network.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/result.hpp"
#include "http/body_source.hpp"
#include "http/url.hpp"

namespace tessarin::http {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct RequestPlan {
  std::string method;  // upper-cased token
  Url url;             // without user name and password
  HeaderList headers;  // names in lower case, in the order they go on the wire
  std::optional<std::string> body;
  // A body read from disk instead of `body`; shared by the transfers of one call.
  std::shared_ptr<const OpenedBody> source;
};

inline constexpr char kInvalidMethod[] = "invalid HTTP method";
inline constexpr char kBuilderError[] = "builder error";

// "{kind} for url ({url})", the form of every failure that names the address.
std::string error_for_url(std::string_view kind, const Url& url);

Result<std::string> check_method(const std::string& method);

// URL, credentials, header fields and body, in that order; `method` is already checked.
// `header_list` follows `headers`, in its own order; its faults get texts naming the field.
Result<RequestPlan> plan_request(std::string method, const std::string& url,
                                 const std::optional<std::map<std::string, std::string>>& headers,
                                 std::optional<std::string> body,
                                 const HeaderList& header_list = {});

// Fields that frame the message on the wire belong to the client: a caller's value for one of
// them would let a body be read as a second request. The refusal text, or nothing.
std::optional<std::string> framing_field_refusal(std::string_view lower_name);

bool is_valid_header_name(std::string_view name);
bool is_valid_header_value(std::string_view value);
std::string base64(std::string_view bytes);

}  // namespace tessarin::http

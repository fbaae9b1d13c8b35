#pragma once
// What one call asks for, checked and normalised before anything touches the network.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/result.hpp"
#include "http/url.hpp"

namespace tessarin::http {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct RequestPlan {
  std::string method;  // upper-cased token
  Url url;             // without user name and password
  HeaderList headers;  // names in lower case, in the order they go on the wire
  std::optional<std::string> body;
};

inline constexpr char kInvalidMethod[] = "invalid HTTP method";
inline constexpr char kBuilderError[] = "builder error";

// "{kind} for url ({url})", the form of every failure that names the address.
std::string error_for_url(std::string_view kind, const Url& url);

Result<std::string> check_method(const std::string& method);

// URL, credentials, header fields and body, in that order; `method` is already checked.
Result<RequestPlan> plan_request(std::string method, const std::string& url,
                                 const std::optional<std::map<std::string, std::string>>& headers,
                                 std::optional<std::string> body);

bool is_valid_header_name(std::string_view name);
bool is_valid_header_value(std::string_view value);
std::string base64(std::string_view bytes);

}  // namespace tessarin::http

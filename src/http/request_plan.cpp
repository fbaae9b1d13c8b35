/*
 * Validates and normalises one call's method, URL and header fields into a RequestPlan. Also holds
 * the helpers this needs: header name and value checks, the refusal of framing fields, Base64 for
 * Basic credentials and the shared error-text form.
 */
#include "http/request_plan.hpp"

#include "http/method.hpp"
#include "http/percent_encoding.hpp"
#include "text/ascii.hpp"

namespace tessarin::http {

std::string error_for_url(std::string_view kind, const Url& url) {
  return std::string(kind) + " for url (" + url.href() + ")";
}

Result<std::string> check_method(const std::string& method) {
  auto normalised = normalise_method(method);
  // Any rejection by normalise_method, including an empty method, yields the one fixed text.
  if (!normalised) return Error{kInvalidMethod};
  return std::move(*normalised);
}

bool is_valid_header_name(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    if (!is_token_char(c)) return false;
  }
  return true;
}

bool is_valid_header_value(std::string_view value) {
  for (unsigned char c : value) {
    // Bytes from 0x80 up pass, as do tab and an empty value; CR, LF, other controls and DEL fail,
    // which keeps a value from splitting into extra lines.
    if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
  }
  return true;
}

std::string base64(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four output characters for each started group of three input bytes.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  // One or two leftover bytes are zero-padded into a group: "a" (0x61) gives "YQ==", and two
  // leftover bytes give three characters and one "=".
  if (i < bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> framing_field_refusal(std::string_view lower_name) {
  // Only exact lower-case names match, so callers lower-case the name first.
  for (std::string_view owned : {"content-length", "transfer-encoding", "connection"}) {
    if (lower_name == owned) {
      return "header \"" + std::string(owned) + "\" is set by the HTTP client and cannot be given";
    }
  }
  return std::nullopt;
}

Result<RequestPlan> plan_request(std::string method, const std::string& url_text,
                                 const std::optional<std::map<std::string, std::string>>& headers,
                                 std::optional<std::string> body, const HeaderList& header_list) {
  auto url = parse_url(url_text);
  if (!url) return Error{kBuilderError};
  RequestPlan plan{std::move(method), std::move(*url), {}, std::move(body), nullptr};

  // Credentials travel as a Basic Authorization field and never in the URL, nor in error texts.
  if (!plan.url.username.empty() || !plan.url.password.empty()) {
    // Percent-escapes in the URL credentials are decoded first, so "user%40x" is sent as "user@x".
    std::string pair = percent_decode(plan.url.username) + ':' + percent_decode(plan.url.password);
    plan.headers.emplace_back("authorization", "Basic " + base64(pair));
    plan.url.username.clear();
    plan.url.password.clear();
  }
  if (!plan.url.host || plan.url.host->empty())
    return Error{error_for_url(kBuilderError, plan.url)};

  bool has_accept = false;
  if (headers) {
    for (const auto& [name, value] : *headers) {
      // Faults in the map get only the generic text, unlike those of header_list below.
      if (!is_valid_header_name(name) || !is_valid_header_value(value)) return Error{kBuilderError};
      std::string lower = text::ascii_lowercase(name);
      if (auto refusal = framing_field_refusal(lower)) return Error{std::move(*refusal)};
      has_accept = has_accept || lower == "accept";
      plan.headers.emplace_back(std::move(lower), value);
    }
  }
  for (const auto& [name, value] : header_list) {
    if (!is_valid_header_name(name)) return Error{"invalid header name \"" + name + "\""};
    std::string lower = text::ascii_lowercase(name);
    if (!is_valid_header_value(value)) return Error{"invalid value for header \"" + lower + "\""};
    if (auto refusal = framing_field_refusal(lower)) return Error{std::move(*refusal)};
    has_accept = has_accept || lower == "accept";
    plan.headers.emplace_back(std::move(lower), value);
  }
  // A caller's Accept, from either source and in any case, suppresses this default.
  if (!has_accept) plan.headers.emplace_back("accept", "*/*");

  // The scheme is checked last, so a header fault is reported ahead of an unsupported scheme such
  // as ftp.
  if (plan.url.scheme != "http" && plan.url.scheme != "https") {
    return Error{error_for_url(kBuilderError, plan.url)};
  }
  return plan;
}

}  // namespace tessarin::http

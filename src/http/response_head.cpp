/*
 * Parses a response head line by line. Each status line resets the state, so informational heads
 * are discarded. Header lines fill a lower-cased map, a raw ordered list and the first
 * Content-Type, Location and Content-Length. The blank line after a final status sets complete.
 */
#include "http/response_head.hpp"

#include <cctype>

#include "http/media_type.hpp"
#include "text/ascii.hpp"

namespace tessarin::http {
namespace {

std::string_view trim_ows(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

// Leaves complete_ alone; feed never reaches this once the head is complete.
void ResponseHead::reset() {
  status_ = 0;
  headers_ = Json::object();
  fields_.clear();
  last_name_.clear();
  content_type_.reset();
  location_.reset();
  content_length_.reset();
}

bool ResponseHead::feed(std::string_view line) {
  if (complete_) return false;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);

  if (line.substr(0, 5) == "HTTP/") {
    // A new head: an informational one may come before the final one.
    reset();
    std::size_t space = line.find(' ');
    if (space != std::string_view::npos) {
      // Takes the three characters after the first space: "HTTP/1.1 204 No Content" gives 204;
      // without three digits, status stays 0.
      std::string_view code = line.substr(space + 1, 3);
      if (code.size() == 3 && std::isdigit(static_cast<unsigned char>(code[0])) &&
          std::isdigit(static_cast<unsigned char>(code[1])) &&
          std::isdigit(static_cast<unsigned char>(code[2]))) {
        status_ = static_cast<std::uint16_t>((code[0] - '0') * 100 + (code[1] - '0') * 10 +
                                             (code[2] - '0'));
      }
    }
    return false;
  }
  if (line.empty()) {
    // A blank line ending a 1xx head, or one with no status yet, does not complete it; the next
    // status line starts over.
    if (status_ < 200) return false;
    complete_ = true;
    return true;
  }
  if ((line.front() == ' ' || line.front() == '\t') && !last_name_.empty()) {
    // An obsolete folded continuation: it joins the previous value with one space.
    auto& value = headers_[last_name_];
    std::string joined = value.get<std::string>() + ' ' + std::string(trim_ows(line));
    // Continuing "one" with " two" gives "one two"; as with plain fields, a result that is not
    // visible ASCII is stored empty.
    value = is_visible_ascii(joined) ? joined : std::string();
    if (!fields_.empty()) fields_.back().second += ' ' + std::string(trim_ows(line));
    return false;
  }
  std::size_t colon = line.find(':');
  // Lines without a colon, or with an empty name, are skipped without touching last_name_.
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view value = trim_ows(line.substr(colon + 1));
  fields_.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  std::string name = text::ascii_lowercase(line.substr(0, colon));
  if (name == "content-type" && !content_type_) content_type_ = std::string(value);
  if (name == "location" && !location_) location_ = std::string(value);
  if (name == "content-length" && !content_length_) content_length_ = std::string(value);
  headers_[name] = is_visible_ascii(value) ? std::string(value) : std::string();
  last_name_ = std::move(name);
  return false;
}

}  // namespace tessarin::http

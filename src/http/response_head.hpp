#pragma once
// Collects the header lines of a response as they arrive and notices when the final head ends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/result.hpp"

namespace tessarin::http {

class ResponseHead {
 public:
  // One raw line as received, line ending included. Returns true when this line ended the head
  // of a final (non-informational) response; later lines (trailers) are ignored.
  bool feed(std::string_view line);

  bool complete() const { return complete_; }
  std::uint16_t status() const { return status_; }
  // Lower-case names; a value that is not visible ASCII is empty; the last of a repeated name wins.
  const Json& headers() const { return headers_; }
  Json take_headers() { return std::move(headers_); }
  // Every field of the final head in the order received, names as sent, values as raw bytes.
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
  std::vector<std::pair<std::string, std::string>> take_fields() { return std::move(fields_); }
  // First values of these fields, as received.
  const std::optional<std::string>& content_type() const { return content_type_; }
  const std::optional<std::string>& location() const { return location_; }
  const std::optional<std::string>& content_length() const { return content_length_; }

 private:
  void reset();

  bool complete_ = false;
  std::uint16_t status_ = 0;
  Json headers_ = Json::object();
  std::vector<std::pair<std::string, std::string>> fields_;
  std::string last_name_;
  std::optional<std::string> content_type_;
  std::optional<std::string> location_;
  std::optional<std::string> content_length_;
};

}  // namespace tessarin::http

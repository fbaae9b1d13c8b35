#pragma once
// URLs as web browsers parse them: the living URL standard's parser and serialiser.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin::http {

struct Url {
  std::string scheme;
  std::string username;  // percent-encoded, as serialised
  std::string password;
  std::optional<std::string> host;    // serialised host; "" for a file URL without one
  std::optional<std::uint16_t> port;  // absent when missing or the scheme's default
  bool has_opaque_path = false;
  std::string opaque_path;
  std::vector<std::string> path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool is_special() const;
  std::uint16_t effective_port() const;  // the port, else the scheme's default, else 0
  std::string href(bool exclude_fragment = false) const;
};

// Parses `input` against `base` (absolute when `base` is null); nothing when it does not parse.
std::optional<Url> parse_url(std::string_view input, const Url* base = nullptr);

}  // namespace tessarin::http

#include "bridge/outside_address.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "http/percent_encoding.hpp"
#include "http/url.hpp"
#include "text/ascii.hpp"

namespace tessarin::bridge {
namespace {

bool has_control_character(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

// Mail programs read these as files to attach: a page must not pick files off the disk.
bool attaches_files(std::string_view field) {
  std::string decoded = http::percent_decode(field);
  std::string_view name(decoded);
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  const std::string lower = text::ascii_lowercase(name);
  static constexpr std::array<std::string_view, 3> kAttaching = {"attach", "attachment",
                                                                 "attachments"};
  return std::find(kAttaching.begin(), kAttaching.end(), lower) != kAttaching.end();
}

std::string without_attachments(std::string_view query) {
  std::string kept;
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (pair.empty() || attaches_files(pair.substr(0, pair.find('=')))) continue;
    if (!kept.empty()) kept += '&';
    kept += pair;
  }
  return kept;
}

}  // namespace

Result<std::string> outside_address(std::string_view url) {
  const auto refused = [url] { return Error{"Not allowed to open url " + std::string(url)}; };
  // Checked on the raw text: the parser would quietly drop tabs and newlines, and a NUL would cut
  // the address short in the handler.
  if (has_control_character(url)) return refused();
  std::optional<http::Url> parsed = http::parse_url(url);
  if (!parsed) return refused();
  http::Url& address = *parsed;
  if (address.scheme == "http" || address.scheme == "https") {
    if (!address.host || address.host->empty()) return refused();
  } else if (address.scheme == "mailto") {
    if (address.query) {
      std::string kept = without_attachments(*address.query);
      address.query = kept.empty() ? std::nullopt : std::optional<std::string>(kept);
    }
  } else {
    return refused();
  }
  return address.href();
}

}  // namespace tessarin::bridge

/*
 * Picks a served file's MIME type. content_type_for sniffs the bytes first, unless the path ends
 * in ".svg", looking for the PNG signature or an HTML opening tag. When nothing is recognised,
 * content_type_for_extension maps the last extension through a fixed table and falls back to
 * text/html. Every result views a string literal, so it stays valid for the program's whole run.
 */
#include "assets/content_type.hpp"

#include <array>
#include <cctype>
#include <utility>

namespace tessarin::assets {
namespace {

// Uppercases the text and compares it with a prefix that must already be uppercase, as every kTags
// entry is, so "<html" and "<HtMl" both match "<HTML".
bool starts_with_ci(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// HTML is recognised by a known opening tag after leading white space, the tag ending in a
// blank or ">".
bool looks_like_html(std::string_view bytes) {
  // Skips space, tab, line feed, carriage return and form feed; an all-blank input leaves rest
  // empty, and then no tag matches.
  std::size_t i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' ||
                              bytes[i] == '\r' || bytes[i] == '\f')) {
    ++i;
  }
  std::string_view rest = bytes.substr(i);
  static constexpr std::array<std::string_view, 17> kTags = {"<!DOCTYPE HTML",
                                                             "<HTML",
                                                             "<HEAD",
                                                             "<SCRIPT",
                                                             "<IFRAME",
                                                             "<H1",
                                                             "<DIV",
                                                             "<FONT",
                                                             "<TABLE",
                                                             "<A",
                                                             "<STYLE",
                                                             "<TITLE",
                                                             "<B",
                                                             "<BODY",
                                                             "<BR",
                                                             "<P",
                                                             "<!--"};
  for (std::string_view tag : kTags) {
    // A tag counts only when a blank or ">" follows it. "<body>" fails "<B" because O comes next,
    // but it passes "<BODY". An input that ends right after the tag, like "<html", never counts.
    if (!starts_with_ci(rest, tag) || rest.size() == tag.size()) continue;
    char next = rest[tag.size()];
    if (next == ' ' || next == '>') return true;
  }
  return false;
}

}  // namespace

std::string_view sniff_content_type(std::string_view bytes) {
  static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
  // substr clamps to a shorter input, which then compares unequal, so fewer than eight bytes never
  // sniff as PNG.
  if (bytes.substr(0, kPng.size()) == kPng) return "image/png";
  if (looks_like_html(bytes)) return "text/html";
  return {};
}

std::string_view content_type_for_extension(std::string_view path) {
  // The last dot anywhere in the path counts. "v1.2/readme" yields the extension "2/readme", which
  // is unknown and falls back to text/html, as does a path with no dot.
  auto dot = path.rfind('.');
  if (dot == std::string_view::npos) return "text/html";
  std::string_view ext = path.substr(dot + 1);
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTable = {{
      {"bin", "application/octet-stream"},
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
  }};
  for (auto [name, type] : kTable) {
    // The match is exact and case-sensitive, so "style.CSS" is not found and gets text/html.
    if (ext == name) return type;
  }
  return "text/html";
}

std::string_view content_type_for(std::string_view requested_path, std::string_view bytes) {
  // Only a lowercase ".svg" ending skips sniffing. Otherwise a .svg file whose bytes begin "<!-- "
  // would be served as text/html.
  bool svg =
      requested_path.size() >= 4 && requested_path.substr(requested_path.size() - 4) == ".svg";
  if (!svg) {
    std::string_view sniffed = sniff_content_type(bytes);
    if (!sniffed.empty()) return sniffed;
  }
  return content_type_for_extension(requested_path);
}

}  // namespace tessarin::assets

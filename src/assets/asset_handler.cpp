#include "assets/asset_handler.hpp"

#include <algorithm>

#include <glib.h>

#include "assets/content_type.hpp"

namespace tessarin::assets {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Escapes that are not two hex digits stay as written.
std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_value(text[i + 1]);
      int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    bytes.push_back(text[i]);
  }
  return bytes;
}

std::string make_valid_utf8(const std::string& bytes) {
  gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

}  // namespace

std::string request_path(std::string_view url, std::string_view origin) {
  url = url.substr(0, url.find_first_of("?#"));
  std::string_view path;
  if (url.substr(0, origin.size()) == origin) path = url.substr(origin.size());
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string decoded = make_valid_utf8(percent_decode(path));
  if (decoded.empty()) return "index.html";
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

const AssetEntry* AssetHandler::lookup(const std::string& path) const {
  auto as_key = [](std::string p) {
    std::replace(p.begin(), p.end(), '\\', '/');
    return "/" + p;
  };
  for (const std::string& candidate : {path, path + ".html", path + "/index.html"}) {
    if (const AssetEntry* e = table_.find(as_key(candidate))) return e;
  }
  return table_.find("/index.html");
}

AssetResponse AssetHandler::serve(std::string_view url, std::string_view origin) const {
  AssetResponse response;
  response.allow_origin = std::string(origin);
  std::string path = request_path(url, origin);
  const AssetEntry* entry = lookup(path);
  std::optional<std::string> body = entry ? decompress(*entry) : std::nullopt;
  if (!body) {
    // Only a build without a UI document or a corrupt table gets here.
    response.status = 500;
    response.content_type = "text/plain";
    response.body = "asset table is damaged";
    return response;
  }
  response.key = std::string(entry->key);
  response.body = std::move(*body);
  response.content_type = std::string(content_type_for(path, response.body));
  return response;
}

}  // namespace tessarin::assets

/*
 * Maps a request URL to a table entry. request_path normalizes the URL; lookup tries the path,
 * then the path with ".html", then "index.html" beneath it, and finally falls back to the root
 * "/index.html". serve decompresses the entry it found and sets the content type from the
 * requested path and the body.
 */
#include "assets/asset_handler.hpp"

#include <algorithm>

#include "assets/content_type.hpp"
#include "text/percent.hpp"
#include "text/utf8.hpp"

namespace tessarin::assets {

std::string request_path(std::string_view url, std::string_view origin) {
  // Example with origin "o": "o/docs/?q=1#t" becomes "o/docs/", then "/docs/", then "/docs", and
  // finally "docs".
  url = url.substr(0, url.find_first_of("?#"));
  std::string_view path;
  // A URL not under `origin` leaves the path empty, so it is served as "index.html".
  if (url.substr(0, origin.size()) == origin) path = url.substr(origin.size());
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string decoded = text::to_valid_utf8(text::percent_decode(path));
  if (decoded.empty()) return "index.html";
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

const AssetEntry* AssetHandler::lookup(const std::string& path) const {
  auto as_key = [](std::string p) {
    // Backslashes become slashes, so a decoded "a\b" matches the table key "/a/b".
    std::replace(p.begin(), p.end(), '\\', '/');
    return "/" + p;
  };
  // Example: "docs" tries "/docs", then "/docs.html", then "/docs/index.html".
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
  // The type comes from the requested path and the body, not from the key of the entry finally
  // used.
  response.content_type = std::string(content_type_for(path, response.body));
  return response;
}

}  // namespace tessarin::assets

#pragma once
// Answers every request under the private origin from the AssetTable.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/asset_table.hpp"

namespace tessarin::assets {

struct AssetResponse {
  int status = 200;
  std::string key;  // the table entry finally used
  std::string content_type;
  std::string body;
  std::string allow_origin;                                  // value of Access-Control-Allow-Origin
  std::vector<std::pair<std::string, std::string>> headers;  // further fields, as named
};

// The path part of a request URL under `origin`: query and fragment cut, origin removed, one
// trailing "/" removed, percent-decoded (invalid UTF-8 becomes U+FFFD), leading "/" dropped;
// "index.html" when empty.
std::string request_path(std::string_view url, std::string_view origin);

class AssetHandler {
 public:
  explicit AssetHandler(const AssetTable& table) : table_(table) {}

  // `origin` is the private origin the page was served from; it is also the allowed origin.
  AssetResponse serve(std::string_view url, std::string_view origin) const;

 private:
  const AssetEntry* lookup(const std::string& path) const;

  const AssetTable& table_;
};

}  // namespace tessarin::assets

#pragma once
// The private origin's URI scheme, answered from the asset table.

#include <webkit2/webkit2.h>

#include "assets/asset_handler.hpp"

namespace tessarin::platform {

inline constexpr const char* kPrivateScheme = "tessarin";
inline constexpr const char* kPrivateOrigin = "tessarin://localhost";

// True for an address under the private origin.
bool is_private(const char* uri);

class PrivateScheme {
 public:
  explicit PrivateScheme(const assets::AssetTable& table) : handler_(table) {}
  PrivateScheme(const PrivateScheme&) = delete;
  PrivateScheme& operator=(const PrivateScheme&) = delete;

  // Answers the scheme on `context` from now on; this object must outlive the context.
  void register_on(WebKitWebContext* context);

 private:
  static void on_request(WebKitURISchemeRequest* request, void* self);

  assets::AssetHandler handler_;
};

}  // namespace tessarin::platform

#pragma once
// The private origin's URI scheme, answered from the asset table and, under "__response/",
// from the response bodies the host keeps; "__file/" and "__batch/" serve the import worker.

#include <webkit2/webkit2.h>

#include "app/body_route.hpp"
#include "app/import_route.hpp"
#include "assets/asset_handler.hpp"
#include "http/response_store.hpp"

namespace tessarin::platform {

inline constexpr const char* kPrivateScheme = "tessarin";
inline constexpr const char* kPrivateOrigin = "tessarin://localhost";

// True for an address under the private origin.
bool is_private(const char* uri);

class PrivateScheme {
 public:
  // `to_main` posts onto the main loop: bodies' texts are made off it and answered there.
  PrivateScheme(const assets::AssetTable& table, const http::ResponseStore& responses,
                app::ImportSources imports, const app::TextMaker::Post& to_main)
      : handler_(table), responses_(responses), maker_(to_main), imports_(imports, to_main) {}
  PrivateScheme(const PrivateScheme&) = delete;
  PrivateScheme& operator=(const PrivateScheme&) = delete;

  // Answers the scheme on `context` from now on; this object must outlive the context.
  void register_on(WebKitWebContext* context);

 private:
  static void on_request(WebKitURISchemeRequest* request, void* self);
  static void finish(WebKitURISchemeRequest* request, const assets::AssetResponse& answer,
                     GBytes* bytes);
  // `size` -1 when not known before the stream ends.
  static void finish_from(WebKitURISchemeRequest* request, const assets::AssetResponse& answer,
                          GInputStream* stream, gint64 size);
  // The import routes; false when the address is not theirs.
  bool serve_import(WebKitURISchemeRequest* request, const std::string& path);
  // A text asked for packed, answered piece by piece as it is packed; false for other paths.
  bool serve_packed(WebKitURISchemeRequest* request, const std::string& path);

  assets::AssetHandler handler_;
  const http::ResponseStore& responses_;
  app::TextMaker maker_;
  app::ImportRoute imports_;
};

}  // namespace tessarin::platform

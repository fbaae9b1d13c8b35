#include "platform/gtk/gtk_scheme.hpp"

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "app/body_route.hpp"
#include "assets/content_security_policy.hpp"
#include "platform/common/owned.hpp"

namespace tessarin::platform {
namespace {

using BytesPtr = Owned<GBytes, g_bytes_unref>;

// The bytes keep the body's string alive until WebKit has read the stream.
BytesPtr bytes_of(std::string body) {
  auto owned = std::make_unique<std::string>(std::move(body));
  const char* data = owned->data();
  gsize size = owned->size();
  return BytesPtr(g_bytes_new_with_free_func(
      data, size, [](gpointer text) { delete static_cast<std::string*>(text); }, owned.release()));
}

// A kept body is shared with the store, never copied: the bytes hold a reference to it while
// WebKit reads `data`, a window of it.
BytesPtr bytes_of(http::Bytes body, std::string_view data) {
  auto owned = std::make_unique<http::Bytes>(std::move(body));
  gsize size = data.size();
  return BytesPtr(g_bytes_new_with_free_func(
      data.data(), size, [](gpointer kept) { delete static_cast<http::Bytes*>(kept); },
      owned.release()));
}

}  // namespace

bool is_private(const char* uri) {
  if (!uri) return false;
  std::string_view text(uri);
  std::string_view origin(kPrivateOrigin);
  return text.starts_with(origin) && (text.size() == origin.size() || text[origin.size()] == '/');
}

void PrivateScheme::register_on(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kPrivateScheme, on_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kPrivateScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kPrivateScheme);
}

void PrivateScheme::finish(WebKitURISchemeRequest* request, const assets::AssetResponse& answer,
                           GBytes* bytes) {
  auto size = static_cast<gint64>(g_bytes_get_size(bytes));
  ObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  ObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
  // The page reads a large body straight into a buffer of this size.
  soup_message_headers_set_content_length(headers, size);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", answer.allow_origin.c_str());
  if (answer.content_type == "text/html") {
    soup_message_headers_append(headers, "Content-Security-Policy",
                                assets::content_security_policy().c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void PrivateScheme::on_request(WebKitURISchemeRequest* request, void* self) {
  auto* scheme = static_cast<PrivateScheme*>(self);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // WebKit's objects belong to the main loop: a body's reply is finished there, now or once its
  // text is made.
  auto held = std::make_shared<ObjectPtr<WebKitURISchemeRequest>>(new_ref(request));
  bool routed = app::serve_kept_body(assets::request_path(uri, kPrivateOrigin), scheme->responses_,
                                     scheme->maker_, [held](app::BodyRouteAnswer kept, bool) {
                                       assets::AssetResponse answer;
                                       answer.status = kept.status;
                                       answer.content_type = kept.content_type;
                                       answer.allow_origin = kPrivateOrigin;
                                       finish(held->get(), answer,
                                              bytes_of(std::move(kept.bytes), kept.data).get());
                                     });
  if (routed) return;
  assets::AssetResponse answer = scheme->handler_.serve(uri, kPrivateOrigin);
  finish(request, answer, bytes_of(std::move(answer.body)).get());
}

}  // namespace tessarin::platform

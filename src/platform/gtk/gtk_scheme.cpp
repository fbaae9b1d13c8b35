#include "platform/gtk/gtk_scheme.hpp"

#include <webkit2/webkit2.h>

#include "assets/asset_handler.hpp"
#include "platform/gtk/gtk_shell.hpp"

namespace tessarin::platform {
namespace {

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* handler = static_cast<const assets::AssetHandler*>(data);
  assets::AssetResponse answer =
      handler->serve(webkit_uri_scheme_request_get_uri(request), kPrivateOrigin);
  // The stream owns the body until WebKit has read it.
  auto* body = new std::string(std::move(answer.body));
  gsize size = body->size();
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), size, [](gpointer d) { delete static_cast<std::string*>(d); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, answer.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", answer.allow_origin.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

void register_private_scheme(WebKitWebContext* web_context, const app::AppContext& context) {
  static const assets::AssetHandler* handler = new assets::AssetHandler(*context.assets);
  webkit_web_context_register_uri_scheme(web_context, kPrivateScheme, on_scheme_request,
                                         const_cast<assets::AssetHandler*>(handler), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kPrivateScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kPrivateScheme);
}

}  // namespace tessarin::platform

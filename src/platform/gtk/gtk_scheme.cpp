#include "platform/gtk/gtk_scheme.hpp"

#include <webkit2/webkit2.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/body_route.hpp"
#include "assets/content_security_policy.hpp"
#include "platform/common/owned.hpp"
#include "platform/common/piece_stream.hpp"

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
  finish_from(request, answer, stream.get(), size);
}

void PrivateScheme::finish_from(WebKitURISchemeRequest* request,
                                const assets::AssetResponse& answer, GInputStream* stream,
                                gint64 size) {
  ObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream, size));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
  // The page reads a large body straight into a buffer of this size.
  if (size >= 0) soup_message_headers_set_content_length(headers, size);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", answer.allow_origin.c_str());
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  if (answer.content_type == "text/html") {
    soup_message_headers_append(headers, "Content-Security-Policy",
                                assets::content_security_policy().c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

namespace {

assets::AssetResponse answer_of(const app::BodyRouteAnswer& kept) {
  assets::AssetResponse answer;
  answer.status = kept.status;
  answer.content_type = kept.content_type;
  answer.allow_origin = kPrivateOrigin;
  if (kept.unpacked_length) {
    answer.headers.emplace_back(app::kUnpackedLengthHeader, std::to_string(*kept.unpacked_length));
  }
  return answer;
}

// A request's body read whole, without blocking the loop, then handed to `done`. It is read a
// mebibyte at a time straight into the string: a splice reads 8 KiB per turn of the loop, and a
// batch part of several megabytes then took hundreds of turns.
struct BodyRead {
  ObjectPtr<GInputStream> input;
  std::function<void(std::string)> done;
  std::string body;
  std::size_t filled = 0;
};

constexpr std::size_t kBodyPiece = std::size_t{1} << 20;

void on_body_read(GObject* source, GAsyncResult* result, gpointer data);

void read_more(std::unique_ptr<BodyRead> read) {
  if (read->body.size() < read->filled + kBodyPiece) read->body.resize(read->filled + kBodyPiece);
  BodyRead* reading = read.release();
  g_input_stream_read_async(reading->input.get(), reading->body.data() + reading->filled,
                            kBodyPiece, G_PRIORITY_DEFAULT, nullptr, on_body_read, reading);
}

void on_body_read(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<BodyRead> read(static_cast<BodyRead*>(data));
  GError* failure = nullptr;
  const gssize got = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &failure);
  if (got < 0) {
    g_error_free(failure);
    read->done({});
    return;
  }
  if (got > 0) {
    read->filled += static_cast<std::size_t>(got);
    read_more(std::move(read));
    return;
  }
  read->body.resize(read->filled);
  read->done(std::move(read->body));
}

}  // namespace

bool PrivateScheme::serve_import(WebKitURISchemeRequest* request, const std::string& path) {
  if (!app::is_import_path(path)) return false;
  const char* named = webkit_uri_scheme_request_get_http_method(request);
  std::string method = named ? named : "GET";
  auto held = std::make_shared<ObjectPtr<WebKitURISchemeRequest>>(new_ref(request));
  auto serve = [this, held, method, path](std::string body) {
    imports_.serve(method, path, std::move(body), [held](app::BodyRouteAnswer kept) {
      finish(held->get(), answer_of(kept), bytes_of(std::move(kept.bytes), kept.data).get());
    });
  };
  GInputStream* stream = app::import_route_takes_body(method, path)
                             ? webkit_uri_scheme_request_get_http_body(request)
                             : nullptr;
  if (stream == nullptr) {
    serve({});
    return true;
  }
  // The body's stream is ours to release; it closes when the read lets it go.
  read_more(std::make_unique<BodyRead>(
      BodyRead{ObjectPtr<GInputStream>(stream), std::move(serve), {}, 0}));
  return true;
}

bool PrivateScheme::serve_packed(WebKitURISchemeRequest* request, const std::string& path) {
  // WebKit reads an answer 8 KiB per turn of the loop: it reads the first pieces while the rest
  // is packed, and the page inflates and parses them meanwhile.
  struct Reading {
    ObjectPtr<WebKitURISchemeRequest> request;
    std::optional<PieceFeedHandle> feed;
  };
  auto reading = std::make_shared<Reading>(Reading{new_ref(request), std::nullopt});
  app::PackedPieces reply;
  reply.start = [reading, abandoned = reply.abandoned](app::BodyRouteAnswer head, bool pieces) {
    if (!pieces) {
      finish(reading->request.get(), answer_of(head),
             bytes_of(std::move(head.bytes), head.data).get());
      return;
    }
    PieceStream made = piece_stream_new(abandoned);
    reading->feed = std::move(made.feed);
    finish_from(reading->request.get(), answer_of(head), made.stream.get(), -1);
  };
  reply.piece = [reading](std::string piece) {
    if (reading->feed) reading->feed->push(std::move(piece));
  };
  reply.end = [reading](bool whole) {
    if (reading->feed) reading->feed->end(whole);
  };
  return app::serve_packed_in_pieces(path, responses_, maker_, std::move(reply));
}

void PrivateScheme::on_request(WebKitURISchemeRequest* request, void* self) {
  auto* scheme = static_cast<PrivateScheme*>(self);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const std::string path = assets::request_path(uri, kPrivateOrigin);
  if (scheme->serve_import(request, path) || scheme->serve_packed(request, path)) return;
  // WebKit's objects belong to the main loop: a body's reply is finished there, now or once its
  // text is made.
  auto held = std::make_shared<ObjectPtr<WebKitURISchemeRequest>>(new_ref(request));
  bool routed = app::serve_kept_body(
      path, scheme->responses_, scheme->maker_, [held](app::BodyRouteAnswer kept, bool) {
        finish(held->get(), answer_of(kept), bytes_of(std::move(kept.bytes), kept.data).get());
      });
  if (routed) return;
  assets::AssetResponse answer = scheme->handler_.serve(uri, kPrivateOrigin);
  finish(request, answer, bytes_of(std::move(answer.body)).get());
}

}  // namespace tessarin::platform

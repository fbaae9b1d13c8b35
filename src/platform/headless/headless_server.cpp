#include "platform/headless/headless_server.hpp"

#include <libsoup/soup.h>

#include <cstring>
#include <memory>

#include "bridge/page_scripts.hpp"
#include "platform/common/main_loop.hpp"

namespace tessarin::platform {
namespace {

void reply_json(SoupServerMessage* message, int status, const Json& body) {
  std::string text = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  soup_server_message_set_status(message, static_cast<guint>(status), nullptr);
  soup_server_message_set_response(message, "application/json", SOUP_MEMORY_COPY, text.data(),
                                   text.size());
}

void on_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                gpointer data) {
  static_cast<HeadlessServer*>(data)->handle(message, path);
}

// A paused message whose client may go away before the answer is ready.
struct PendingReply {
  SoupServerMessage* message;
  bool disconnected = false;
  gulong handler = 0;
};

}  // namespace

void RecordedWindows::post(std::function<void()> task) {
  post_to_main(std::move(task));
}

bool RecordedWindows::show(std::string_view label) {
  if (label == "main" && main_open_) return main_visible_ = true;
  if (label == "splashscreen" && splash_open_) return true;
  return false;
}

bool RecordedWindows::focus(std::string_view label) {
  if (label == "main" && main_open_) return main_focused_ = true;
  return label == "splashscreen" && splash_open_;
}

bool RecordedWindows::close(std::string_view label) {
  bool& open = label == "main" ? main_open_ : splash_open_;
  if ((label != "main" && label != "splashscreen") || !open) return false;
  open = false;
  return true;
}

Json RecordedWindows::state() const {
  Json state = Json::object();
  state["main"] =
      main_open_ ? Json{{"visible", main_visible_}, {"focused", main_focused_}} : Json(nullptr);
  state["splashscreen"] = splash_open_ ? Json{{"visible", true}} : Json(nullptr);
  return state;
}

std::string RecordedLauncher::launch(std::string_view url) {
  opened_.emplace_back(url);
  return {};
}

std::string inject_page_scripts(const std::string& html, const std::string& scripts) {
  std::size_t at = 0;
  std::size_t head = html.find("<head>");
  if (head != std::string::npos) {
    at = head + std::strlen("<head>");
  } else if (html.rfind("<!doctype html>", 0) == 0 || html.rfind("<!DOCTYPE html>", 0) == 0) {
    at = std::strlen("<!doctype html>");
  }
  return html.substr(0, at) + scripts + html.substr(at);
}

HeadlessServer::HeadlessServer(const app::AppContext& context, bridge::Bridge& bridge,
                               const bridge::WindowKeys& keys, RecordedWindows& windows,
                               RecordedLauncher& launcher)
    : assets_(*context.assets),
      bridge_(bridge),
      keys_(keys),
      windows_(windows),
      launcher_(launcher) {}

HeadlessServer::~HeadlessServer() {
  if (server_) {
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }
}

Result<std::string> HeadlessServer::listen(int port) {
  server_ = SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, nullptr));
  soup_server_add_handler(server_, nullptr, on_request, this, nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, static_cast<guint16>(port));
  g_object_unref(loopback);
  GError* error = nullptr;
  bool ok = soup_server_listen(server_, address, SoupServerListenOptions(0), &error);
  g_object_unref(address);
  if (!ok) {
    std::string text = std::string("cannot listen on 127.0.0.1: ") + error->message;
    g_error_free(error);
    return Error{text};
  }
  GSList* uris = soup_server_get_uris(server_);
  int bound = uris ? g_uri_get_port(static_cast<GUri*>(uris->data)) : port;
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  origin_ = "http://127.0.0.1:" + std::to_string(bound);
  return origin_;
}

void HeadlessServer::handle(SoupServerMessage* message, const char* path) {
  std::string_view method = soup_server_message_get_method(message);
  std::string_view route = path ? path : "/";
  if (route == "/__bridge" && method == "POST") return answer_bridge(message);
  if (route == "/__windows" && method == "GET") return reply_json(message, 200, windows_.state());
  if (route == "/__opened" && method == "GET") return reply_json(message, 200, launcher_.opened());
  if (method != "GET" && method != "HEAD") {
    soup_server_message_set_status(message, 405, nullptr);
    return;
  }
  answer_asset(message, path);
}

void HeadlessServer::answer_bridge(SoupServerMessage* message) {
  SoupMessageBody* request_body = soup_server_message_get_request_body(message);
  GBytes* bytes = soup_message_body_flatten(request_body);
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  auto parsed = bridge::parse_message(std::string_view(data ? data : "", size));
  g_bytes_unref(bytes);
  if (!parsed) return reply_json(message, 400, bridge::envelope(Error{parsed.error()}));

  // The window is the one the key was issued to; the body cannot choose it.
  std::optional<std::string> label = keys_.label_for(parsed.value().key);
  if (!label) {
    soup_server_message_set_status(message, 403, nullptr);
    return;
  }
  const char* origin_header =
      soup_message_headers_get_one(soup_server_message_get_request_headers(message), "Origin");
  auto origin =
      (!origin_header || origin_ == origin_header) ? bridge::Origin::Local : bridge::Origin::Remote;

  auto pending = std::make_shared<PendingReply>(PendingReply{message});
  g_object_ref(message);
  pending->handler =
      g_signal_connect(message, "disconnected", G_CALLBACK(+[](SoupServerMessage*, gpointer p) {
                         static_cast<PendingReply*>(p)->disconnected = true;
                       }),
                       pending.get());
  soup_server_message_pause(message);
  bridge_.handle(*label, origin, std::move(parsed.value()), [pending](Result<Json> outcome) {
    if (!pending->disconnected) {
      reply_json(pending->message, 200, bridge::envelope(outcome));
      soup_server_message_unpause(pending->message);
    }
    g_signal_handler_disconnect(pending->message, pending->handler);
    g_object_unref(pending->message);
  });
}

void HeadlessServer::answer_asset(SoupServerMessage* message, const char* path) {
  GUri* uri = soup_server_message_get_uri(message);
  const char* query = g_uri_get_query(uri);
  std::string url = origin_ + (path ? path : "/") + (query ? std::string("?") + query : "");
  assets::AssetResponse answer = assets_.serve(url, origin_);
  if (answer.content_type == "text/html") {
    std::string label = answer.key == "/splashscreen.html" ? "splashscreen" : "main";
    std::string scripts = "<script>" + bridge::bridge_script(keys_.key_for(label)) +
                          "</script><script>" + std::string(bridge::link_interceptor_script()) +
                          "</script>";
    answer.body = inject_page_scripts(answer.body, scripts);
  }
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", answer.allow_origin.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  soup_server_message_set_status(message, static_cast<guint>(answer.status), nullptr);
  soup_server_message_set_response(message, answer.content_type.c_str(), SOUP_MEMORY_COPY,
                                   answer.body.data(), answer.body.size());
}

}  // namespace tessarin::platform

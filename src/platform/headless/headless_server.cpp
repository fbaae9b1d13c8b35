#include "platform/headless/headless_server.hpp"

#include <libsoup/soup.h>

#include <cstring>
#include <functional>
#include <memory>

#include "app/body_route.hpp"
#include "assets/content_security_policy.hpp"
#include "bridge/window_labels.hpp"

namespace tessarin::platform {
namespace {

using bridge::kMainWindow;
using bridge::kSplashWindow;

// SOUP_MEMORY_COPY copies the text, so the caller's string may go away once this returns.
void reply_json(SoupServerMessage* message, int status, const std::string& text) {
  soup_server_message_set_status(message, static_cast<guint>(status), nullptr);
  soup_server_message_set_response(message, "application/json", SOUP_MEMORY_COPY, text.data(),
                                   text.size());
}

void reply_json(SoupServerMessage* message, int status, const Json& body) {
  // Invalid UTF-8 in strings is replaced rather than making dump throw.
  reply_json(message, status, body.dump(-1, ' ', false, Json::error_handler_t::replace));
}

const char* request_header(SoupServerMessage* message, const char* name) {
  return soup_message_headers_get_one(soup_server_message_get_request_headers(message), name);
}

// A paused message whose client may go away before the answer is ready.
class PendingReply {
 public:
  // Takes its own reference so the message stays valid while paused; the reply is held back until
  // someone unpauses it.
  explicit PendingReply(SoupServerMessage* message) : message_(new_ref(message)) {
    handler_ = g_signal_connect(message, "disconnected", G_CALLBACK(on_disconnected), this);
    soup_server_message_pause(message);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  // Disconnecting the handler stops a later disconnect signal from writing into this destroyed
  // object.
  ~PendingReply() { g_signal_handler_disconnect(message_.get(), handler_); }

  // Nothing when the client has gone.
  SoupServerMessage* message() const { return disconnected_ ? nullptr : message_.get(); }

 private:
  static void on_disconnected(SoupServerMessage*, gpointer self) {
    static_cast<PendingReply*>(self)->disconnected_ = true;
  }

  ObjectPtr<SoupServerMessage> message_;
  gulong handler_ = 0;
  bool disconnected_ = false;
};

// "sha256-…" of a script written into a page, for the page's policy.
std::string script_hash(const std::string& script) {
  // The SHA-256 digest is 32 bytes, and its base64 form after "sha256-" is the form a CSP hash
  // source takes.
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(script.data()),
                    static_cast<gssize>(script.size()));
  guint8 digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar* encoded = g_base64_encode(digest, length);
  std::string hash = std::string("sha256-") + encoded;
  g_free(encoded);
  return hash;
}

}  // namespace

void RecordedWindows::post(std::function<void()> task) {
  queue_.post(std::move(task));
}

bool RecordedWindows::show(std::string_view label) {
  // Succeeds only for an open main or splash window; only the main window records the change, and
  // the splash reads as visible whenever it is open.
  if (label == kMainWindow && main_open_) return main_visible_ = true;
  return label == kSplashWindow && splash_open_;
}

bool RecordedWindows::focus(std::string_view label) {
  if (label == kMainWindow && main_open_) return main_focused_ = true;
  return label == kSplashWindow && splash_open_;
}

bool RecordedWindows::close(std::string_view label) {
  // For an unknown label this binds splash_open_, but the check below returns before it is
  // written.
  bool& open = label == kMainWindow ? main_open_ : splash_open_;
  if ((label != kMainWindow && label != kSplashWindow) || !open) return false;
  open = false;
  return true;
}

void RecordedWindows::choose_file(const bridge::FileDialogRequest& request,
                                  bridge::FileChosen done) {
  // Answered synchronously from the queued paths, so done runs before choose_file returns.
  done(dialogs_.answer(request));
}

Json RecordedWindows::state() const {
  Json state = Json::object();
  state[kMainWindow] =
      main_open_ ? Json{{"visible", main_visible_}, {"focused", main_focused_}} : Json(nullptr);
  state[kSplashWindow] = splash_open_ ? Json{{"visible", true}} : Json(nullptr);
  return state;
}

std::string RecordedLauncher::launch(std::string_view url) {
  opened_.emplace_back(url);
  // The URL is only recorded, for /__opened, and an empty string is returned.
  return {};
}

// Inserts right after the first "<head>", else after a leading doctype in either case, else at the
// very start; e.g. "<!DOCTYPE html><p>" becomes "<!DOCTYPE html><script>…</script><p>". Both
// doctype spellings are 15 characters, so one length serves both.
std::string inject_page_scripts(const std::string& html, const std::string& scripts) {
  std::size_t at = 0;
  std::size_t head = html.find("<head>");
  if (head != std::string::npos) {
    at = head + std::strlen("<head>");
  } else if (html.starts_with("<!doctype html>") || html.starts_with("<!DOCTYPE html>")) {
    at = std::strlen("<!doctype html>");
  }
  return html.substr(0, at) + scripts + html.substr(at);
}

HeadlessServer::HeadlessServer(const app::AppContext& context, const bridge::Bridge& bridge,
                               const RecordedWindows& windows, const RecordedLauncher& launcher,
                               const http::ResponseStore& responses, app::ImportSources imports,
                               DialogQueue& dialogs, app::TextMaker::Post to_main)
    : assets_(*context.assets),
      responses_(responses),
      bridge_(bridge),
      windows_(windows),
      launcher_(launcher),
      dialogs_(dialogs),
      maker_(to_main),
      imports_(imports, std::move(to_main)) {}

HeadlessServer::~HeadlessServer() {
  // Stops the server's listening before the members its handler uses are destroyed.
  if (server_) soup_server_disconnect(server_.get());
}

Result<std::string> HeadlessServer::listen(int port) {
  // Each call to listen replaces any earlier server.
  server_.reset(SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, nullptr)));
  soup_server_add_handler(server_.get(), nullptr, on_request, this, nullptr);
  ObjectPtr<GInetAddress> loopback(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
  ObjectPtr<GSocketAddress> address(
      g_inet_socket_address_new(loopback.get(), static_cast<guint16>(port)));
  GError* failure = nullptr;
  if (!soup_server_listen(server_.get(), address.get(), SoupServerListenOptions(0), &failure)) {
    ErrorPtr error(failure);
    return Error{std::string("cannot listen on 127.0.0.1: ") + error->message};
  }
  GSList* uris = soup_server_get_uris(server_.get());
  // Reads back the bound port, which differs from the argument when that was 0; the argument is
  // kept if no URI is reported.
  port_ = uris ? g_uri_get_port(static_cast<GUri*>(uris->data)) : port;
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  return "http://127.0.0.1:" + std::to_string(port_);
}

void HeadlessServer::on_request(SoupServer*, SoupServerMessage* message, const char* path,
                                GHashTable*, gpointer self) {
  static_cast<HeadlessServer*>(self)->handle(message, path);
}

std::optional<std::string> HeadlessServer::own_origin(SoupServerMessage* message) const {
  const char* host = request_header(message, "Host");
  if (!host) return std::nullopt;
  const std::string port = ":" + std::to_string(port_);
  for (const char* name : {"127.0.0.1", "localhost"}) {
    if (host == name + port) return "http://" + std::string(host);
  }
  return std::nullopt;
}

void HeadlessServer::handle(SoupServerMessage* message, const char* path) {
  std::optional<std::string> origin = own_origin(message);
  if (!origin) {
    // Any other host name gets 421 and no body, so nothing is served under a different name.
    soup_server_message_set_status(message, SOUP_STATUS_MISDIRECTED_REQUEST, nullptr);
    return;
  }
  std::string_view method = soup_server_message_get_method(message);
  std::string_view route = path ? path : "/";
  // Order matters: the test routes come first, then imports, which accept any method, then the
  // GET/HEAD-only kept bodies and assets.
  if (route == "/__bridge" && method == "POST") return answer_bridge(message, *origin);
  if (route == "/__windows" && method == "GET") return reply_json(message, 200, windows_.state());
  if (route == "/__dialogs" && method == "POST") return answer_dialogs(message);
  if (route == "/__dialogs" && method == "GET") return reply_json(message, 200, dialogs_.asked());
  if (route == "/__opened" && method == "GET") {
    return reply_json(message, 200, Json(launcher_.opened()));
  }
  if (route == "/__served" && method == "GET") return reply_json(message, 200, Json(served_));
  if (route == "/__notices" && method == "GET") {
    return reply_json(message, 200, Json(windows_.notices()));
  }
  if (answer_import(message, method, route)) return;
  if (method != "GET" && method != "HEAD") {
    soup_server_message_set_status(message, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
    return;
  }
  if (answer_body(message, route)) return;
  answer_asset(message, path, *origin);
}

namespace {

// Marks the reply uncacheable and passes the unpacked length along when the answer has one.
void reply_body(SoupServerMessage* message, app::BodyRouteAnswer answer) {
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  soup_message_headers_set_content_type(headers, answer.content_type.c_str(), nullptr);
  if (answer.unpacked_length) {
    soup_message_headers_append(headers, std::string(app::kUnpackedLengthHeader).c_str(),
                                std::to_string(*answer.unpacked_length).c_str());
  }
  soup_server_message_set_status(message, static_cast<guint>(answer.status), nullptr);
  // Sent from the kept bytes themselves: the reply holds a reference until it is written.
  auto held = std::make_unique<http::Bytes>(std::move(answer.bytes));
  Owned<GBytes, g_bytes_unref> bytes(g_bytes_new_with_free_func(
      answer.data.data(), answer.data.size(),
      [](gpointer kept) { delete static_cast<http::Bytes*>(kept); }, held.release()));
  // The body takes its own reference to the GBytes, and the local one is dropped on return.
  soup_message_body_append_bytes(soup_server_message_get_response_body(message), bytes.get());
}

// An answer given at once, or later to its message, paused meanwhile (its client may go away).
class LaterReply {
 public:
  using Deliver = std::function<void(SoupServerMessage*, app::BodyRouteAnswer)>;
  // The state is shared, so every copy captured by a callback sees the same answered flag and
  // pending message.
  LaterReply(SoupServerMessage* message, Deliver deliver)
      : state_(std::make_shared<State>(message, std::move(deliver))) {}

  // Runs once, before wait() or after it.
  void send(app::BodyRouteAnswer answer) const {
    // now is true when wait() has not paused the message yet; the answer came during the routing
    // call, so the message is filled directly and never paused.
    bool now = !state_->pending;
    state_->answered = true;
    // pending->message() is null when the client disconnected while paused, and the answer is then
    // dropped.
    SoupServerMessage* target = now ? state_->message : state_->pending->message();
    if (target) {
      state_->deliver(target, std::move(answer));
      if (!now) soup_server_message_unpause(target);
    }
    // Releasing the PendingReply disconnects its handler and drops its extra reference.
    state_->pending.reset();
  }

  // Pauses the message when send() has not run yet.
  void wait() const {
    // If send already ran, the message was answered in place and must not be paused.
    if (!state_->answered) state_->pending = std::make_unique<PendingReply>(state_->message);
  }

 private:
  struct State {
    State(SoupServerMessage* m, Deliver d) : message(m), deliver(std::move(d)) {}
    SoupServerMessage* message;
    Deliver deliver;
    bool answered = false;
    std::unique_ptr<PendingReply> pending;
  };
  std::shared_ptr<State> state_;
};

}  // namespace

bool HeadlessServer::answer_body(SoupServerMessage* message, std::string_view path) {
  if (!path.starts_with("/")) return false;
  // The path is copied into the lambda because the view points into the caller's string, which may
  // be gone when a later answer arrives.
  LaterReply reply(message, [this, path = std::string(path)](SoupServerMessage* target,
                                                             app::BodyRouteAnswer answer) {
    reply_served(target, path, std::move(answer));
  });
  bool routed = app::serve_kept_body(
      path.substr(1), responses_, maker_,
      [reply](app::BodyRouteAnswer answer, bool) { reply.send(std::move(answer)); });
  // Only a routed request is paused; an unrouted one falls through to the asset table.
  if (routed) reply.wait();
  return routed;
}

bool HeadlessServer::answer_import(SoupServerMessage* message, std::string_view method,
                                   std::string_view path) {
  // Any method reaches the import routes, unlike kept bodies and assets.
  if (!path.starts_with("/") || !app::is_import_path(path.substr(1))) return false;
  std::string body;
  if (app::import_route_takes_body(method, path.substr(1))) {
    SoupMessageBody* request_body = soup_server_message_get_request_body(message);
    Owned<GBytes, g_bytes_unref> bytes(soup_message_body_flatten(request_body));
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    // An empty body may give null data, which is read as an empty string.
    body.assign(data ? data : "", size);
  }
  LaterReply reply(message, [this, path = std::string(path)](SoupServerMessage* target,
                                                             app::BodyRouteAnswer answer) {
    reply_served(target, path, std::move(answer));
  });
  imports_.serve(method, path.substr(1), std::move(body),
                 [reply](app::BodyRouteAnswer answer) { reply.send(std::move(answer)); });
  // Returns true every time: once a path is an import path, this route answers it, now or later.
  reply.wait();
  return true;
}

void HeadlessServer::reply_served(SoupServerMessage* message, const std::string& path,
                                  app::BodyRouteAnswer answer) {
  // served_ keeps only the most recent kServedKept paths and drops the oldest one first.
  if (served_.size() == kServedKept) served_.erase(served_.begin());
  served_.push_back(path);
  reply_body(message, std::move(answer));
}

void HeadlessServer::answer_dialogs(SoupServerMessage* message) {
  SoupMessageBody* request_body = soup_server_message_get_request_body(message);
  Owned<GBytes, g_bytes_unref> bytes(soup_message_body_flatten(request_body));
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  // Parsed with exceptions off, so malformed JSON becomes a discarded value that is not an object
  // and add rejects it with 400.
  Json body = Json::parse(std::string_view(data ? data : "", size), nullptr, false);
  auto queued = dialogs_.add(body);
  if (!queued) return reply_json(message, 400, Json{{"error", queued.error()}});
  reply_json(message, 200, queued.value());
}

void HeadlessServer::answer_bridge(SoupServerMessage* message, const std::string& origin) {
  SoupMessageBody* request_body = soup_server_message_get_request_body(message);
  Owned<GBytes, g_bytes_unref> bytes(soup_message_body_flatten(request_body));
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  // Only the page this server sent says where it comes from; a call without an Origin is not
  // taken for the app's own.
  const char* sent_from = request_header(message, "Origin");
  bridge::Caller caller{
      {}, sent_from && origin == sent_from ? bridge::Origin::Local : bridge::Origin::Remote};

  // The message is paused, and the callback holds it until the bridge answers; if the client has
  // gone by then, the answer is dropped.
  auto pending = std::make_shared<PendingReply>(message);
  bridge_.call(caller, std::string_view(data ? data : "", size),
               [pending](bridge::Disposition disposition, const std::string& envelope) {
                 SoupServerMessage* answered = pending->message();
                 if (!answered) return;
                 switch (disposition) {
                   case bridge::Disposition::Answered:
                     reply_json(answered, SOUP_STATUS_OK, envelope);
                     break;
                   case bridge::Disposition::Malformed:
                     reply_json(answered, SOUP_STATUS_BAD_REQUEST, envelope);
                     break;
                   case bridge::Disposition::Refused:
                     // A refused call gets 403 with no body, and its envelope is not sent.
                     soup_server_message_set_status(answered, SOUP_STATUS_FORBIDDEN, nullptr);
                     break;
                 }
                 // Reached for every disposition while the client is connected, so the paused
                 // reply always goes out.
                 soup_server_message_unpause(answered);
               });
}

void HeadlessServer::answer_asset(SoupServerMessage* message, const char* path,
                                  const std::string& origin) {
  // The asset table receives the full URL, query included, built on this request's own origin.
  GUri* uri = soup_server_message_get_uri(message);
  const char* query = g_uri_get_query(uri);
  std::string url = origin + (path ? path : "/") + (query ? std::string("?") + query : "");
  assets::AssetResponse answer = assets_.serve(url, origin);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  if (answer.content_type == "text/html") {
    // Only the splash page's key gets the splash window's script; every other HTML page gets the
    // main window's.
    std::string_view window = answer.key == "/splashscreen.html" ? kSplashWindow : kMainWindow;
    std::string script = bridge_.startup_script(window);
    // The script is hashed exactly as inserted, so the policy's hash matches the inline script.
    answer.body = inject_page_scripts(answer.body, "<script>" + script + "</script>");
    // Only this inline script may run besides the app's own files.
    soup_message_headers_append(headers, "Content-Security-Policy",
                                assets::content_security_policy({script_hash(script)}).c_str());
  }
  // The asset table decides the allowed origin for each answer.
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", answer.allow_origin.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  soup_server_message_set_status(message, static_cast<guint>(answer.status), nullptr);
  // SOUP_MEMORY_COPY lets the answer go out of scope on return.
  soup_server_message_set_response(message, answer.content_type.c_str(), SOUP_MEMORY_COPY,
                                   answer.body.data(), answer.body.size());
}

}  // namespace tessarin::platform

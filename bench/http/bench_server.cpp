// Server side of the HTTP benchmark: one loopback server that both clients fetch from.
// Prints its port on stdout, then serves until SIGTERM.
//   /big.json  100 MB of JSON    /huge  1 GiB of text    /small  a few bytes of JSON
#include <glib-unix.h>
#include <libsoup/soup.h>

#include <cstdio>
#include <string>

namespace {

// 100 MB of JSON: an array of small records, ASCII with some escaped text.
std::string make_big_json() {
  constexpr std::size_t kSize = 100u * 1000u * 1000u;
  std::string out = "[";
  out.reserve(kSize + 256);
  for (std::size_t i = 0; out.size() < kSize - 200; ++i) {
    if (i) out += ',';
    out += "{\"id\":" + std::to_string(i) + ",\"name\":\"item " + std::to_string(i) +
           "\",\"tags\":[\"alpha\",\"beta\"],\"price\":12.5,\"ok\":true,\"note\":null}";
  }
  out += "]";
  return out;
}

int serve() {
  static const std::string big = make_big_json();
  SoupServer* server = soup_server_new("server-header", "bench", nullptr);
  soup_server_add_handler(
      server, "/big.json",
      [](SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer) {
        soup_server_message_set_status(msg, 200, nullptr);
        soup_server_message_set_response(msg, "application/json; charset=utf-8", SOUP_MEMORY_STATIC,
                                         big.data(), big.size());
      },
      nullptr, nullptr);
  soup_server_add_handler(
      server, "/small",
      [](SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer) {
        static const char kBody[] = "{\"ok\":true}";
        soup_server_message_set_status(msg, 200, nullptr);
        soup_server_message_set_response(msg, "application/json", SOUP_MEMORY_STATIC, kBody,
                                         sizeof kBody - 1);
      },
      nullptr, nullptr);
  // 1 GiB: the same 1 MiB of text sent 1,024 times, so the server itself stays small.
  soup_server_add_handler(
      server, "/huge",
      [](SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer) {
        static const std::string chunk = [] {
          std::string text;
          while (text.size() < (1u << 20)) text += "{\"k\":\"some text\",\"n\":12345},";
          text.resize(1u << 20);
          return text;
        }();
        soup_server_message_set_status(msg, 200, nullptr);
        SoupMessageHeaders* headers = soup_server_message_get_response_headers(msg);
        soup_message_headers_set_content_type(headers, "application/json", nullptr);
        soup_message_headers_set_content_length(headers, goffset{1} << 30);
        SoupMessageBody* body = soup_server_message_get_response_body(msg);
        for (int i = 0; i < 1024; ++i) {
          soup_message_body_append(body, SOUP_MEMORY_STATIC, chunk.data(), chunk.size());
        }
      },
      nullptr, nullptr);
  // Uploads: the body is read and dropped as it arrives, so the server stays small.
  soup_server_add_early_handler(
      server, "/upload",
      [](SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer) {
        soup_message_body_set_accumulate(soup_server_message_get_request_body(msg), FALSE);
      },
      nullptr, nullptr);
  soup_server_add_handler(
      server, "/upload",
      [](SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer) {
        static const char kBody[] = "{\"received\":true}";
        soup_server_message_set_status(msg, 200, nullptr);
        soup_server_message_set_response(msg, "application/json", SOUP_MEMORY_STATIC, kBody,
                                         sizeof kBody - 1);
      },
      nullptr, nullptr);
  GError* error = nullptr;
  if (!soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
    std::fprintf(stderr, "cannot listen: %s\n", error->message);
    return 1;
  }
  GSList* uris = soup_server_get_uris(server);
  int port = g_uri_get_port(static_cast<GUri*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  std::printf("%d\n", port);
  std::fflush(stdout);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_unix_signal_add(
      SIGTERM,
      [](gpointer l) {
        g_main_loop_quit(static_cast<GMainLoop*>(l));
        return G_SOURCE_REMOVE;
      },
      loop);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  g_object_unref(server);
  return 0;
}

}  // namespace

int main() {
  return serve();
}

// The desktop's proxy setting through GSettings, used only when its schema is installed.
#include <gio/gio.h>

#include <memory>

#include "http/percent_encoding.hpp"
#include "http/proxy_settings.hpp"

namespace tessarin::http {
namespace {

// Each protocol's entries live in a child schema named by appending its name, such as this id
// followed by ".http".
constexpr char kSchema[] = "org.gnome.system.proxy";

// Deleter for `Settings`: unique_ptr calls it only for a non-null pointer, and it drops that
// reference.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using Settings = std::unique_ptr<GSettings, GObjectUnref>;

// Takes ownership of a string GSettings returned, copies it, then frees it; null becomes an empty
// string.
std::string take_string(gchar* value) {
  std::string out = value ? value : "";
  g_free(value);
  return out;
}

// The lookup is recursive (TRUE). A child schema that is not installed gives null, which
// `proxy_url` turns into nothing.
Settings child(GSettingsSchemaSource* source, const char* name) {
  std::string id = std::string(kSchema) + '.' + name;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, id.c_str(), TRUE);
  if (!schema) return nullptr;
  Settings settings(g_settings_new_full(schema, nullptr, nullptr));
  g_settings_schema_unref(schema);
  return settings;
}

// "host:port" of one protocol's entry as a proxy URL, or nothing when its host is empty.
std::optional<std::string> proxy_url(GSettings* settings, const char* scheme, bool with_auth) {
  if (!settings) return std::nullopt;
  std::string host = take_string(g_settings_get_string(settings, "host"));
  if (host.empty()) return std::nullopt;
  int port = g_settings_get_int(settings, "port");
  std::string url = std::string(scheme) + "://";
  // Credentials are percent-encoded as userinfo, so a ':' or '@' inside them cannot split the URL.
  if (with_auth && g_settings_get_boolean(settings, "use-authentication")) {
    url += percent_encode(take_string(g_settings_get_string(settings, "authentication-user")),
                          EncodeSet::Userinfo);
    url += ':';
    url += percent_encode(take_string(g_settings_get_string(settings, "authentication-password")),
                          EncodeSet::Userinfo);
    url += '@';
  }
  // A bare IPv6 literal is bracketed, so "::1" becomes "[::1]"; a host already in brackets is kept
  // as is.
  bool ipv6 = host.find(':') != std::string::npos && host.front() != '[';
  url += ipv6 ? '[' + host + ']' : host;
  // A port of 0 or less leaves the port out.
  if (port > 0) url += ':' + std::to_string(port);
  return url;
}

}  // namespace

// Gives nothing when the schema source or the main schema is missing, or when the mode is not
// "manual".
std::optional<DesktopProxy> read_desktop_proxy() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return std::nullopt;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, kSchema, TRUE);
  if (!schema) return std::nullopt;
  Settings proxy(g_settings_new_full(schema, nullptr, nullptr));
  g_settings_schema_unref(schema);
  if (!proxy) return std::nullopt;
  // "none" and "auto" (a PAC script, which we do not run) leave the desktop setting unused.
  if (take_string(g_settings_get_string(proxy.get(), "mode")) != "manual") return std::nullopt;

  DesktopProxy desktop;
  Settings http = child(source, "http");
  Settings https = child(source, "https");
  Settings socks = child(source, "socks");
  // The SOCKS entry, with the socks5h scheme and never with credentials, is the fallback for both
  // http and https.
  auto socks_url = proxy_url(socks.get(), "socks5h", false);
  desktop.http = proxy_url(http.get(), "http", true);
  if (!desktop.http) desktop.http = socks_url;
  // The https entry is read without credentials. When it is empty and use-same-proxy is set, the
  // http entry is used with its credentials, and SOCKS only after that.
  desktop.https = proxy_url(https.get(), "http", false);
  if (!desktop.https && g_settings_get_boolean(proxy.get(), "use-same-proxy")) {
    desktop.https = proxy_url(http.get(), "http", true);
  }
  if (!desktop.https) desktop.https = socks_url;

  // Turns ignore-hosts into a comma-separated list: "*.example.com" becomes "example.com" and
  // "*local" becomes "local". A lone "*" is kept, and entries left empty are skipped.
  gchar** hosts = g_settings_get_strv(proxy.get(), "ignore-hosts");
  std::string list;
  for (gchar** h = hosts; h && *h; ++h) {
    std::string entry = *h;
    if (entry.rfind("*.", 0) == 0)
      entry.erase(0, 2);
    else if (entry.rfind('*', 0) == 0 && entry != "*")
      entry.erase(0, 1);
    if (entry.empty()) continue;
    if (!list.empty()) list += ',';
    list += entry;
  }
  g_strfreev(hosts);
  // With no entries left, `no_proxy` stays unset rather than empty.
  if (!list.empty()) desktop.no_proxy = std::move(list);
  return desktop;
}

}  // namespace tessarin::http

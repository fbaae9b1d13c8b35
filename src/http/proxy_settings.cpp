/*
 * Builds proxy settings from an injected environment lookup and an optional desktop setting, and
 * picks the entry for a URL scheme; system_proxy_config wires both to the live process.
 */
#include "http/proxy_settings.hpp"

#include <cstdlib>

namespace tessarin::http {
namespace {

std::optional<std::string> env_pair(const EnvLookup& env, const char* upper, const char* lower) {
  for (const char* name : {upper, lower}) {
    auto value = env(name);
    if (value && !value->empty()) return value;
  }
  return std::nullopt;
}

}  // namespace

ProxyConfig proxy_config(const EnvLookup& env, const std::optional<DesktopProxy>& desktop) {
  ProxyConfig config;
  if (env("REQUEST_METHOD")) return config;
  auto all = env_pair(env, "ALL_PROXY", "all_proxy");
  config.http = env_pair(env, "HTTP_PROXY", "http_proxy");
  // ALL_PROXY fills in before the desktop does, so with only ALL_PROXY in the environment it wins
  // over a desktop http proxy.
  if (!config.http) config.http = all;
  config.https = env_pair(env, "HTTPS_PROXY", "https_proxy");
  if (!config.https) config.https = all;
  config.no_proxy = env_pair(env, "NO_PROXY", "no_proxy");
  if (desktop) {
    if (!config.http) config.http = desktop->http;
    if (!config.https) config.https = desktop->https;
    if (!config.no_proxy) config.no_proxy = desktop->no_proxy;
  }
  return config;
}

ProxyChoice choose_proxy(const ProxyConfig& config, const std::string& scheme) {
  // Every scheme other than "https" uses the http entry.
  const auto& proxy = scheme == "https" ? config.https : config.http;
  return ProxyChoice{proxy.value_or(""), config.no_proxy.value_or("")};
}

ProxyConfig system_proxy_config() {
  EnvLookup env = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  };
  // The desktop setting is not even read in a CGI environment, since proxy_config would drop it
  // there anyway.
  return proxy_config(env, env("REQUEST_METHOD") ? std::nullopt : read_desktop_proxy());
}

}  // namespace tessarin::http

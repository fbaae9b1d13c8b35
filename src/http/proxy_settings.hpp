#pragma once
// The system proxy configuration: environment variables first, then the desktop setting.

#include <functional>
#include <optional>
#include <string>

namespace tessarin::http {

// What the desktop's proxy setting says, when it is set to manual.
struct DesktopProxy {
  std::optional<std::string> http;      // proxy URL for http addresses
  std::optional<std::string> https;     // proxy URL for https addresses
  std::optional<std::string> no_proxy;  // comma-separated hosts
};

struct ProxyConfig {
  std::optional<std::string> http;
  std::optional<std::string> https;
  std::optional<std::string> no_proxy;
};

// What a transfer is told: the proxy URL ("" for none) and the hosts that bypass it.
struct ProxyChoice {
  std::string proxy;
  std::string no_proxy;
};

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// Upper-case variable first, then lower-case; empty values count as unset. With REQUEST_METHOD
// set (a CGI environment, where HTTP_PROXY may come from a request header) no proxy is used.
ProxyConfig proxy_config(const EnvLookup& env, const std::optional<DesktopProxy>& desktop);
ProxyChoice choose_proxy(const ProxyConfig& config, const std::string& scheme);

// The live system values: process environment and, where its schema is installed, GSettings.
ProxyConfig system_proxy_config();
std::optional<DesktopProxy> read_desktop_proxy();

}  // namespace tessarin::http

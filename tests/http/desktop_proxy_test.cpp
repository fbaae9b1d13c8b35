// The desktop proxy setting through GSettings (keyfile backend in a temporary folder), and how
// it combines with the environment variables.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "http/http_service.hpp"
#include "http/proxy_settings.hpp"
#include "http/request_plan.hpp"
#include "support/call.hpp"
#include "support/process.hpp"
#include "support/raw_server.hpp"

namespace tessarin::http {
namespace {

using testing::Connection;
using testing::RawServer;
using testing::ReceivedRequest;

// GSettings picks its backend once per process, so the desktop setting is in place before main.
struct DesktopSetting {
  testing::TempDir home;
  std::uint16_t proxy_port = testing::free_port();
  DesktopSetting() {
    auto folder = home.path() / "glib-2.0" / "settings";
    std::filesystem::create_directories(folder);
    testing::write_file(folder / "keyfile",
                        "[system/proxy]\nmode='manual'\n"
                        "ignore-hosts=['localhost', '*.internal.test', '10.0.0.0/8']\n"
                        "use-same-proxy=false\n\n"
                        "[system/proxy/http]\nhost='127.0.0.1'\nport=" +
                            std::to_string(proxy_port) +
                            "\nuse-authentication=true\nauthentication-user='me'\n"
                            "authentication-password='p@ss word'\n\n"
                            "[system/proxy/https]\nhost='secure.test'\nport=3129\n");
    ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
    ::setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    for (const char* name : {"ALL_PROXY", "all_proxy", "HTTP_PROXY", "http_proxy", "HTTPS_PROXY",
                             "https_proxy", "NO_PROXY", "no_proxy", "REQUEST_METHOD"}) {
      ::unsetenv(name);
    }
  }
};
const DesktopSetting kDesktop;

bool schema_installed() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  GSettingsSchema* schema =
      source ? g_settings_schema_source_lookup(source, "org.gnome.system.proxy", TRUE) : nullptr;
  if (schema) g_settings_schema_unref(schema);
  return schema != nullptr;
}

TEST(DesktopProxy, ManualSettingGivesProxiesPerSchemeAndTheIgnoreList) {
  if (!schema_installed()) GTEST_SKIP() << "the desktop proxy schema is not installed";
  auto desktop = read_desktop_proxy();
  ASSERT_TRUE(desktop);
  EXPECT_EQ(desktop->http,
            "http://me:p%40ss%20word@127.0.0.1:" + std::to_string(kDesktop.proxy_port));
  EXPECT_EQ(desktop->https, "http://secure.test:3129");
  EXPECT_EQ(desktop->no_proxy, "localhost,internal.test,10.0.0.0/8");
}

TEST(DesktopProxy, EnvironmentVariablesWinOverTheDesktopOneByOne) {
  DesktopProxy desktop{"http://desk-http:1", "http://desk-https:2", "desk.test"};
  auto env_of = [](const std::map<std::string, std::string>& values) -> EnvLookup {
    return [values](const char* name) -> std::optional<std::string> {
      auto it = values.find(name);
      if (it == values.end()) return std::nullopt;
      return it->second;
    };
  };
  auto only_desktop = proxy_config(env_of({}), desktop);
  EXPECT_EQ(choose_proxy(only_desktop, "http").proxy, "http://desk-http:1");
  EXPECT_EQ(choose_proxy(only_desktop, "https").proxy, "http://desk-https:2");
  EXPECT_EQ(choose_proxy(only_desktop, "https").no_proxy, "desk.test");

  auto mixed = proxy_config(
      env_of({{"http_proxy", "http://env:3"}, {"NO_PROXY", ""}, {"no_proxy", "env.test"}}),
      desktop);
  EXPECT_EQ(choose_proxy(mixed, "http").proxy, "http://env:3");
  EXPECT_EQ(choose_proxy(mixed, "https").proxy, "http://desk-https:2");
  EXPECT_EQ(choose_proxy(mixed, "http").no_proxy, "env.test");

  auto all = proxy_config(env_of({{"ALL_PROXY", "socks5h://all:4"}}), desktop);
  EXPECT_EQ(choose_proxy(all, "https").proxy, "socks5h://all:4");

  auto cgi =
      proxy_config(env_of({{"REQUEST_METHOD", "POST"}, {"HTTP_PROXY", "http://env:3"}}), desktop);
  EXPECT_EQ(choose_proxy(cgi, "http").proxy, "");
  EXPECT_EQ(choose_proxy(cgi, "http").no_proxy, "");
}

TEST(DesktopProxy, ExchangesUseTheDesktopProxyWhenTheEnvironmentSaysNothing) {
  if (!schema_installed()) GTEST_SKIP() << "the desktop proxy schema is not installed";
  std::string tinyproxy = testing::find_program("tinyproxy");
  if (tinyproxy.empty()) GTEST_SKIP() << "tinyproxy is not installed";
  testing::TempDir dir;
  std::string config = "Port " + std::to_string(kDesktop.proxy_port) +
                       "\nListen 127.0.0.1\nAllow 127.0.0.1\nLogLevel Critical\n";
  if (::geteuid() == 0) config += "User nobody\nGroup nogroup\n";
  testing::write_file(dir.path() / "tinyproxy.conf", config);
  testing::ChildProcess proxy({tinyproxy, "-d", "-c", (dir.path() / "tinyproxy.conf").string()},
                              (dir.path() / "tinyproxy.log").string());
  ASSERT_TRUE(testing::wait_for_port(kDesktop.proxy_port));

  RawServer server(
      [](const ReceivedRequest&, Connection& c) { c.send(testing::response(200, {}, "ok")); });
  HttpService service{HttpOptions{}};
  auto result = testing::call(service, testing::args("GET", server.url("/desk")));
  ASSERT_TRUE(result.ok()) << result.error();
  const auto sent = server.requests().back();
  ASSERT_TRUE(sent.field("via"));
  EXPECT_NE(sent.field("via")->find("tinyproxy"), std::string::npos);
  // The desktop's credentials are offered to the proxy (tinyproxy, having no use for them, passes
  // the field on, which shows what it got) and never as the server's Authorization.
  EXPECT_EQ(sent.field("proxy-authorization"), "Basic " + base64("me:p@ss word"));
  EXPECT_FALSE(sent.field("authorization"));
}

}  // namespace
}  // namespace tessarin::http

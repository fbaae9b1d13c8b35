// The proxy environment variables, with tinyproxy between us and our raw server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "http/http_service.hpp"
#include "support/call.hpp"
#include "support/process.hpp"
#include "support/raw_server.hpp"

namespace tessarin::http {
namespace {

using testing::args;
using testing::call;
using testing::Connection;
using testing::RawServer;
using testing::ReceivedRequest;
using testing::response;

constexpr const char* kVariables[] = {"ALL_PROXY",  "all_proxy",   "HTTP_PROXY",
                                      "http_proxy", "HTTPS_PROXY", "https_proxy",
                                      "NO_PROXY",   "no_proxy",    "REQUEST_METHOD"};

class Proxies : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) ::unsetenv(name);
    std::string tinyproxy = testing::find_program("tinyproxy");
    if (tinyproxy.empty()) GTEST_SKIP() << "tinyproxy is not installed";
    port_ = testing::free_port();
    std::string config = "Port " + std::to_string(port_) +
                         "\nListen 127.0.0.1\nTimeout 30\nAllow 127.0.0.1\nMaxClients 50\n"
                         "LogLevel Critical\nViaProxyName \"tinyproxy\"\n";
    // Run as root, it insists on dropping to an ordinary user.
    if (::geteuid() == 0) config += "User nobody\nGroup nogroup\n";
    testing::write_file(dir_.path() / "tinyproxy.conf", config);
    proxy_ = std::make_unique<testing::ChildProcess>(
        std::vector<std::string>{tinyproxy, "-d", "-c", (dir_.path() / "tinyproxy.conf").string()},
        (dir_.path() / "tinyproxy.log").string());
    ASSERT_TRUE(testing::wait_for_port(port_)) << "tinyproxy did not start";
  }
  void TearDown() override {
    for (const char* name : kVariables) ::unsetenv(name);
  }

  std::string proxy_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string dead_proxy_url() const { return "http://127.0.0.1:" + std::to_string(dead_port_); }

  // True when the request reached the server through the proxy (which adds its Via field).
  bool went_through_proxy() {
    auto result = call(service(), args("GET", server_.url("/via")));
    EXPECT_TRUE(result.ok()) << result.error();
    if (!result.ok()) return false;
    EXPECT_EQ(result.value()["body"], "reached");
    auto via = server_.requests().back().field("via");
    return via && via->find("tinyproxy") != std::string::npos;
  }

  testing::TempDir dir_;
  std::uint16_t port_ = 0;
  std::uint16_t dead_port_ = testing::free_port();
  std::unique_ptr<testing::ChildProcess> proxy_;
  RawServer server_{
      [](const ReceivedRequest&, Connection& c) { c.send(response(200, {}, "reached")); }};
  // Built at first use, once the test has set its variables: the service's thread reads the
  // environment as it starts, and setenv while another thread reads it is a data race.
  HttpService& service() {
    if (!service_) service_.emplace(HttpOptions{});
    return *service_;
  }
  std::optional<HttpService> service_;
};

TEST_F(Proxies, WithoutVariablesTheRequestGoesDirect) {
  EXPECT_FALSE(went_through_proxy());
}

TEST_F(Proxies, HttpProxyCarriesPlainRequestsAndUpperCaseWins) {
  ::setenv("HTTP_PROXY", proxy_url().c_str(), 1);
  ::setenv("http_proxy", dead_proxy_url().c_str(), 1);
  EXPECT_TRUE(went_through_proxy());
  ::unsetenv("HTTP_PROXY");
  ::setenv("http_proxy", proxy_url().c_str(), 1);
  EXPECT_TRUE(went_through_proxy());
}

TEST_F(Proxies, AllProxyServesWhenTheSchemeHasNoneOfItsOwn) {
  ::setenv("ALL_PROXY", proxy_url().c_str(), 1);
  EXPECT_TRUE(went_through_proxy());
  ::setenv("HTTPS_PROXY", dead_proxy_url().c_str(), 1);  // only for https addresses
  EXPECT_TRUE(went_through_proxy());
}

TEST_F(Proxies, NoProxyListsHostsThatGoDirect) {
  ::setenv("HTTP_PROXY", proxy_url().c_str(), 1);
  ::setenv("NO_PROXY", "example.test,127.0.0.1", 1);
  EXPECT_FALSE(went_through_proxy());
  ::setenv("NO_PROXY", "example.test", 1);
  EXPECT_TRUE(went_through_proxy());
}

TEST_F(Proxies, ACgiEnvironmentUsesNoProxyAtAll) {
  // There HTTP_PROXY may have come from a request's "Proxy:" header.
  ::setenv("REQUEST_METHOD", "GET", 1);
  ::setenv("HTTP_PROXY", dead_proxy_url().c_str(), 1);
  ::setenv("ALL_PROXY", dead_proxy_url().c_str(), 1);
  EXPECT_FALSE(went_through_proxy());
}

TEST_F(Proxies, AnUnreachableProxyIsASendingError) {
  ::setenv("HTTP_PROXY", dead_proxy_url().c_str(), 1);
  auto result = call(service(), args("GET", server_.url("/x")));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "error sending request for url (" + server_.url("/x") + ")");
}

}  // namespace
}  // namespace tessarin::http

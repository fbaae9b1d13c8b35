// The URL parser against a table of inputs and their serialisations.
#include <gtest/gtest.h>

#include <string_view>

#include "http/url.hpp"
#include "http/url_host.hpp"

namespace tessarin::http {
namespace {

using namespace std::string_view_literals;

constexpr const char* kFails = nullptr;

struct Case {
  std::string_view input;
  const char* href;  // kFails when the input must not parse
};

// Schemes, credentials, ports, paths, percent-encode sets, backslashes, IDNA, IPv4 number forms,
// IPv6 compression, opaque hosts and paths, file URLs, and the inputs a caller gets wrong.
const Case kAbsolute[] = {
    {"http://example.com"sv, "http://example.com/"},
    {"HTTP://EXAMPLE.COM/A/B"sv, "http://example.com/A/B"},
    {"  http://example.com/ \t"sv, "http://example.com/"},
    {"ht\ttp://exa\nmple.com/p\ra"sv, "http://example.com/pa"},
    {"https://example.com:443/"sv, "https://example.com/"},
    {"http://example.com:80/x"sv, "http://example.com/x"},
    {"http://example.com:8080"sv, "http://example.com:8080/"},
    {"https://example.com:0443/"sv, "https://example.com/"},
    {"http://example.com:65535/"sv, "http://example.com:65535/"},
    {"http://example.com:65536/"sv, kFails},
    {"http://example.com:8a/"sv, kFails},
    {"http://user:p%40ss@example.com/"sv, "http://user:p%40ss@example.com/"},
    {"http://user@example.com/"sv, "http://user@example.com/"},
    {"http://:secret@example.com/"sv, "http://:secret@example.com/"},
    {"http://a@b@c.com/"sv, "http://a%40b@c.com/"},
    {"http://us er:pa ss@example.com/"sv, "http://us%20er:pa%20ss@example.com/"},
    {"http://example.com/a/./b/../c"sv, "http://example.com/a/c"},
    {"http://example.com/a/%2e/b/%2E%2e/c"sv, "http://example.com/a/c"},
    {"http://example.com/a/.."sv, "http://example.com/"},
    {"http://example.com/.."sv, "http://example.com/"},
    {"http://example.com/a b/c\"d<e>f`g{h}i^j",
     "http://example.com/a%20b/c%22d%3Ce%3Ef%60g%7Bh%7Di%5Ej"},
    {"http://example.com/é?é#é"sv, "http://example.com/%C3%A9?%C3%A9#%C3%A9"},
    {R"(http://example.com/?a'b c"d)", "http://example.com/?a%27b%20c%22d"},
    {"sc://h/?a'b"sv, "sc://h/?a'b"},
    {"http://example.com/#a b`c"sv, "http://example.com/#a%20b%60c"},
    {R"(http:\\example.com\a\b)", "http://example.com/a/b"},
    {"http:example.com/x"sv, "http://example.com/x"},
    {"http:/example.com/x"sv, "http://example.com/x"},
    {"http://Ex%41mple.com/"sv, "http://example.com/"},
    {"http://EXAMPLE.com./"sv, "http://example.com./"},
    {"http://exa mple.com/"sv, kFails},
    {"http://exa%20mple.com/"sv, kFails},
    {"http://ex<ample.com/"sv, kFails},
    {"http://münchen.de/"sv, "http://xn--mnchen-3ya.de/"},
    {"http://xn--mnchen-3ya.de/"sv, "http://xn--mnchen-3ya.de/"},
    {"http://faß.de/"sv, "http://xn--fa-hia.de/"},
    {"http://ＥＸＡＭＰＬＥ．com/"sv, "http://example.com/"},
    {"http://xn--a.com/"sv, kFails},
    {"http://a..b/"sv, "http://a..b/"},
    {"http://-ab-.com/"sv, "http://-ab-.com/"},
    {"http://ab--c.com/"sv, "http://ab--c.com/"},
    {"http://a_b.com/"sv, "http://a_b.com/"},
    {"http://0x7f.1/"sv, "http://127.0.0.1/"},
    {"http://127.1/"sv, "http://127.0.0.1/"},
    {"http://2130706433/"sv, "http://127.0.0.1/"},
    {"http://017700000001/"sv, "http://127.0.0.1/"},
    {"http://0x7f000001/"sv, "http://127.0.0.1/"},
    {"http://127.0.0.1./"sv, "http://127.0.0.1/"},
    {"http://256.0.0.1/"sv, kFails},
    {"http://1.2.3.4.5/"sv, kFails},
    {"http://4294967295/"sv, "http://255.255.255.255/"},
    {"http://4294967296/"sv, kFails},
    {"http://09.1/"sv, kFails},
    {"http://1.2.3.08/"sv, kFails},
    {"http://foo.09/"sv, kFails},
    {"http://foo.0x/"sv, kFails},
    {"http://0x/"sv, "http://0.0.0.0/"},
    {"http://1.2.3.0x1g/"sv, "http://1.2.3.0x1g/"},
    {"http://[::1]/"sv, "http://[::1]/"},
    {"http://[::1]:8080/"sv, "http://[::1]:8080/"},
    {"http://[0:0:0:0:0:0:0:1]/"sv, "http://[::1]/"},
    {"http://[2001:db8:0:0:1:0:0:1]/"sv, "http://[2001:db8::1:0:0:1]/"},
    {"http://[2001:0:0:1:0:0:0:1]/"sv, "http://[2001:0:0:1::1]/"},
    {"http://[::ffff:192.168.0.1]/"sv, "http://[::ffff:c0a8:1]/"},
    {"http://[::1.2.3.4]/"sv, "http://[::102:304]/"},
    {"http://[1:2:3:4:5:6:7:8]/"sv, "http://[1:2:3:4:5:6:7:8]/"},
    {"http://[1:2:3:4:5:6:7:8:9]/"sv, kFails},
    {"http://[::1/"sv, kFails},
    {"http://[:1]/"sv, kFails},
    {"http://[1::2::3]/"sv, kFails},
    {"http://[::1.2.3]/"sv, kFails},
    {"http://[::01.2.3.4]/"sv, kFails},
    {"http://[1:0::]/"sv, "http://[1::]/"},
    {"http://[0:0:1::]/"sv, "http://[0:0:1::]/"},
    {"example.com/x"sv, kFails},
    {"localhost:8080/x"sv, "localhost:8080/x"},
    {"/relative"sv, kFails},
    {""sv, kFails},
    {"http://"sv, kFails},
    {"http:///x"sv, "http://x/"},
    {"http://@/"sv, kFails},
    {"http://user@/"sv, kFails},
    {"ftp://user:pass@ftp.example.com:21/file"sv, "ftp://user:pass@ftp.example.com/file"},
    {"ftp://example.com:2121/"sv, "ftp://example.com:2121/"},
    {"file:///C:/dir/file.txt"sv, "file:///C:/dir/file.txt"},
    {"file://localhost/etc/passwd"sv, "file:///etc/passwd"},
    {"file:///tmp/a/../b"sv, "file:///tmp/b"},
    {R"(file:c:\x)", "file:///c:/x"},
    {"file://host/share"sv, "file://host/share"},
    {"FILE:///x"sv, "file:///x"},
    {"ws://example.com:80/"sv, "ws://example.com/"},
    {"wss://example.com:443/chat"sv, "wss://example.com/chat"},
    {"mailto:someone@example.com"sv, "mailto:someone@example.com"},
    {"data:text/plain,hello world"sv, "data:text/plain,hello world"},
    {"javascript:alert(1) "sv, "javascript:alert(1)"},
    {"sc://üñí/x"sv, "sc://%C3%BC%C3%B1%C3%AD/x"},
    {"sc://a b/"sv, kFails},
    {"sc://%41/"sv, "sc://%41/"},
    {"sc:/a/../b"sv, "sc:/b"},
    {"sc://h/a/../b"sv, "sc://h/b"},
    {"sc:a b ?q"sv, "sc:a b%20?q"},
    {R"(sc:\a)", "sc:\\a"},
    {R"(non-special://host/a\b)", "non-special://host/a\\b"},
    {"sc:///x//y"sv, "sc:///x//y"},
    {"web+demo:/.//p"sv, "web+demo:/.//p"},
    {"sc:/.//p"sv, "sc:/.//p"},
    {"http://example.com/foo?bar=baz#qux"sv, "http://example.com/foo?bar=baz#qux"},
    {"http://example.com?q"sv, "http://example.com/?q"},
    {"http://example.com#f"sv, "http://example.com/#f"},
    {"https://example.com/%zz"sv, "https://example.com/%zz"},
    {"https://example.com/%7e/%7E"sv, "https://example.com/%7e/%7E"},
    {"http://example.com/\0x"sv, "http://example.com/%00x"},
    {"http://ex\0"
     "ample.com/"sv,
     kFails},
    {"http://exa\x7fmple.com/"sv, kFails},
    {"http://a%25b.com/"sv, kFails},
    {"http://[::1]x/"sv, kFails},
    {"https://x/\u2028"sv, "https://x/%E2%80%A8"},
    {"http://1.2.3.4:999999999999/"sv, kFails},
    {"http://example.com:/"sv, "http://example.com/"},
    {"https://user:pass@[::1]:443/"sv, "https://user:pass@[::1]/"},
    {"http://ab\u200Dc.com/"sv, kFails},
    {"http://xn--ls8h.la/"sv, "http://xn--ls8h.la/"},
    {"http://💩.la/"sv, "http://xn--ls8h.la/"},
    {"http://x.xn--0.com/"sv, kFails},
};

TEST(UrlParsing, AbsoluteInputsSerialiseAsBrowsersDo) {
  for (const auto& c : kAbsolute) {
    auto url = parse_url(c.input);
    if (c.href == kFails) {
      EXPECT_FALSE(url.has_value()) << "input: " << c.input << " parsed as " << url->href();
    } else {
      ASSERT_TRUE(url.has_value()) << "input: " << c.input;
      EXPECT_EQ(url->href(), c.href) << "input: " << c.input;
      // A serialised URL parses back to itself.
      auto again = parse_url(url->href());
      ASSERT_TRUE(again.has_value()) << c.href;
      EXPECT_EQ(again->href(), c.href);
    }
  }
}

TEST(UrlParsing, RelativeReferencesResolveAgainstTheirBase) {
  auto base = parse_url("http://a/b/c/d;p?q");
  ASSERT_TRUE(base);
  const std::pair<const char*, const char*> cases[] = {
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g/"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y#s", "http://a/b/c/g?y#s"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"", "http://a/b/c/d;p?q"},
      {"..", "http://a/b/"},
      {"../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {R"(\\other\x)", "http://other/x"},
      {"https://elsewhere:8443/p", "https://elsewhere:8443/p"},
      {"http:g", "http://a/b/c/g"},
  };
  for (const auto& [input, href] : cases) {
    auto url = parse_url(input, &*base);
    ASSERT_TRUE(url.has_value()) << input;
    EXPECT_EQ(url->href(), href) << input;
  }
  auto opaque = parse_url("mailto:x@y");
  ASSERT_TRUE(opaque);
  EXPECT_FALSE(parse_url("g", &*opaque).has_value());
  EXPECT_EQ(parse_url("#f", &*opaque)->href(), "mailto:x@y#f");
}

TEST(UrlParsing, ComponentsAreKeptApart) {
  auto url = parse_url("HTTPS://us%65r:p%40ss@Example.COM:8443/a/b?x=1#top");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme, "https");
  EXPECT_EQ(url->username, "us%65r");
  EXPECT_EQ(url->password, "p%40ss");
  EXPECT_EQ(url->host, "example.com");
  EXPECT_EQ(url->port, 8443);
  EXPECT_EQ(url->path, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(url->query, "x=1");
  EXPECT_EQ(url->fragment, "top");
  EXPECT_EQ(url->href(true), "https://us%65r:p%40ss@example.com:8443/a/b?x=1");
  EXPECT_EQ(parse_url("http://h/")->effective_port(), 80);
  EXPECT_EQ(parse_url("https://h/")->effective_port(), 443);
}

TEST(UrlHosts, Ipv6SerialisationCompressesTheFirstLongestZeroRun) {
  const std::pair<const char*, const char*> cases[] = {
      {"0:0:0:0:0:0:0:0", "::"},
      {"1:0:0:2:0:0:0:3", "1:0:0:2::3"},
      {"1:0:0:2:0:0:3:4", "1::2:0:0:3:4"},
      {"1:0:2:0:3:0:4:0", "1:0:2:0:3:0:4:0"},
      {"ABCD::", "abcd::"},
  };
  for (const auto& [input, text] : cases) {
    auto address = parse_ipv6(input);
    ASSERT_TRUE(address) << input;
    EXPECT_EQ(serialise_ipv6(*address), text) << input;
  }
}

}  // namespace
}  // namespace tessarin::http

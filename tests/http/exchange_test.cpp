// Whole exchanges against our raw loopback server: what goes on the wire and what comes back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "http/http_service.hpp"
#include "support/call.hpp"
#include "support/raw_server.hpp"

namespace tessarin::http {
namespace {

using namespace std::chrono_literals;
using testing::args;
using testing::call;
using testing::Connection;
using testing::RawServer;
using testing::ReceivedRequest;
using testing::response;

class Exchanges : public ::testing::Test {
 protected:
  HttpService service_{HttpOptions{}};
};

void answer_ok(const ReceivedRequest&, Connection& c) {
  c.send(response(200, {}, "fine"));
}

TEST_F(Exchanges, AGetCarriesOnlyHostAndAcceptAndNoBody) {
  RawServer server(answer_ok);
  auto result = call(service_, args("get", server.url("/p?q=1")));
  ASSERT_TRUE(result.ok()) << result.error();
  const Json& r = result.value();
  EXPECT_EQ(r.dump().substr(0, 11), "{\"status\":2");  // members keep their order
  std::vector<std::string> keys;
  for (auto it = r.begin(); it != r.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"status", "status_text", "headers", "body", "time_ms",
                                            "header_list", "timings", "sizes", "http_version",
                                            "remote_address", "redirects", "content_encoding",
                                            "body_decoded", "body_id", "body_binary"}));
  EXPECT_EQ(r["status"], 200);
  EXPECT_EQ(r["status_text"], "OK");
  EXPECT_EQ(r["body"], "fine");
  EXPECT_TRUE(r["time_ms"].is_number_unsigned());

  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& sent = requests[0];
  EXPECT_EQ(sent.method, "GET");
  EXPECT_EQ(sent.target, "/p?q=1");
  EXPECT_EQ(sent.field("host"), "127.0.0.1:" + std::to_string(server.port()));
  EXPECT_EQ(sent.all("accept"), std::vector<std::string>{"*/*"});
  std::vector<std::string> names;
  for (const auto& [name, value] : sent.fields) names.push_back(name);
  EXPECT_EQ(names.size(), 2u) << "only Host and Accept are expected";
  EXPECT_TRUE(sent.body.empty());
}

TEST_F(Exchanges, MethodsAreSentUpperCasedAndBadOnesSendNothing) {
  RawServer server(answer_ok);
  for (const auto& [given, sent] :
       {std::pair{"Patch", "PATCH"}, {"propfind", "PROPFIND"}, {"delete", "DELETE"}}) {
    ASSERT_TRUE(call(service_, args(given, server.url("/"))).ok()) << given;
    EXPECT_EQ(server.requests().back().method, sent);
  }
  std::size_t before = server.connections();
  for (const char* bad : {"", "GE T", "GET\r\n", "G\x01T"}) {
    auto result = call(service_, args(bad, server.url("/")));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "invalid HTTP method");
  }
  for (const Json& headers : {Json{{"x", "a\nb"}}, Json{{"bad name", "v"}}}) {
    auto result = call(service_, args("GET", server.url("/"), headers));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "builder error");
  }
  EXPECT_EQ(server.connections(), before) << "nothing may reach the wire";
}

TEST_F(Exchanges, BodiesAreSentWithContentLengthAndNothingElse) {
  RawServer server(answer_ok);
  struct Case {
    Json body;
    std::optional<std::string> length;
  };
  const std::string big(3 << 20, 'b');  // large enough for libcurl to think of 100-continue
  const Case cases[] = {{"", "0"},
                        {"{\"a\":\"\xC3\xA9\"}", "10"},
                        {nullptr, std::nullopt},
                        {big, std::to_string(big.size())}};
  for (const auto& c : cases) {
    ASSERT_TRUE(call(service_, args("POST", server.url("/"), Json::object(), c.body)).ok());
    const auto sent = server.requests().back();
    EXPECT_EQ(sent.field("content-length"), c.length);
    EXPECT_EQ(sent.body, c.body.is_null() ? "" : c.body.get<std::string>());
    EXPECT_FALSE(sent.field("content-type"));
    EXPECT_FALSE(sent.field("expect"));
    EXPECT_FALSE(sent.field("transfer-encoding"));
  }
}

TEST_F(Exchanges, CallerFieldsAreAppendedInLowerCase) {
  RawServer server(answer_ok);
  Json headers{{"X-Twice", "one"},      {"x-twice", "two"},
               {"Accept", "text/html"}, {"Content-Type", "application/json"},
               {"X-Empty", ""},         {"X-Bytes", "caf\xC3\xA9"}};
  ASSERT_TRUE(call(service_, args("POST", server.url("/"), headers, "{}")).ok());
  const auto sent = server.requests().back();
  EXPECT_EQ(sent.all("x-twice").size(), 2u);
  EXPECT_EQ(sent.all("accept"), std::vector<std::string>{"text/html"});
  EXPECT_EQ(sent.field("content-type"), "application/json");
  EXPECT_EQ(sent.field("x-empty"), "");
  EXPECT_EQ(sent.field("x-bytes"), "caf\xC3\xA9");
  for (const auto& [name, value] : sent.fields) {
    if (name == "Host" || name == "Content-Length") continue;  // libcurl's own
    EXPECT_EQ(name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << name;
  }
}

TEST_F(Exchanges, UrlCredentialsBecomeBasicAuthorization) {
  RawServer server(answer_ok);
  std::string url =
      "http://Aladdin:open%20sesame@127.0.0.1:" + std::to_string(server.port()) + "/x";
  ASSERT_TRUE(call(service_, args("GET", url)).ok());
  const auto sent = server.requests().back();
  EXPECT_EQ(sent.field("authorization"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  EXPECT_EQ(sent.target, "/x");
}

TEST_F(Exchanges, ResponseStatusAndFieldsFollowOurRules) {
  RawServer server([](const ReceivedRequest& request, Connection& c) {
    if (request.target == "/missing") {
      c.send(response(404, {}, "no", "Nope"));
    } else {
      c.send(response(299,
                      {{"Set-Cookie", "a=1"},
                       {"Set-Cookie", "b=2"},
                       {"X-High", "caf\xE9"},
                       {"X-Spaced", "  padded  "},
                       {"X-Tab", "a\tb"}},
                      "", "Custom Reason"));
    }
  });
  auto missing = call(service_, args("GET", server.url("/missing")));
  ASSERT_TRUE(missing.ok());
  EXPECT_EQ(missing.value()["status"], 404);
  EXPECT_EQ(missing.value()["status_text"], "Not Found");
  EXPECT_EQ(missing.value()["body"], "no");

  auto custom = call(service_, args("GET", server.url("/")));
  ASSERT_TRUE(custom.ok());
  const Json& r = custom.value();
  EXPECT_EQ(r["status"], 299);
  EXPECT_EQ(r["status_text"], "");
  EXPECT_EQ(r["headers"]["set-cookie"], "b=2");
  EXPECT_EQ(r["headers"]["x-high"], "");
  EXPECT_EQ(r["headers"]["x-spaced"], "padded");
  EXPECT_EQ(r["headers"]["x-tab"], "a\tb");
  EXPECT_EQ(r["headers"]["content-length"], "0");
  EXPECT_EQ(r["body"], "");
}

TEST_F(Exchanges, BodiesAreDecodedByCharsetAndByteOrderMark) {
  struct Case {
    const char* content_type;  // nullptr: no Content-Type at all
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"text/plain; charset=ISO-8859-1", "caf\xE9", "caf\xC3\xA9"},
      {"text/plain; charset=no-such-thing", "caf\xC3\xA9", "caf\xC3\xA9"},
      {nullptr, "caf\xC3\xA9", "caf\xC3\xA9"},
      {"text/plain; charset=ISO-8859-1",
       "\xEF\xBB\xBF"
       "A",
       "A"},
      {"text/plain",
       std::string("\xFF\xFE"
                   "A\0",
                   4),
       "A"},
      {"application/json", "bad \xFF\xFE byte", "bad \xEF\xBF\xBD\xEF\xBF\xBD byte"},
      {"text/plain; charset=\"windows-1251\"", "\xCF\xF0\xE8", "\xD0\x9F\xD1\x80\xD0\xB8"},
  };
  for (const auto& c : cases) {
    RawServer server([&](const ReceivedRequest&, Connection& conn) {
      std::vector<std::pair<std::string, std::string>> fields;
      if (c.content_type) fields.emplace_back("Content-Type", c.content_type);
      conn.send(response(200, fields, c.bytes));
    });
    auto result = call(service_, args("GET", server.url("/")));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value()["body"], c.text) << (c.content_type ? c.content_type : "none");
  }
}

TEST_F(Exchanges, TextIsDecodedRightWhenCharactersAreSplitAcrossReads) {
  struct Case {
    std::vector<std::string> pieces;
    std::string text;
  };
  const Case cases[] = {
      {{"caf\xC3", "\xA9 \xF0\x9F", "\x98\x80"}, "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {{"ok \xC3", "A"},
       "ok \xEF\xBF\xBD"
       "A"},
      {{std::string(100000, 'a'), "\xE2\x82"}, std::string(100000, 'a') + "\xEF\xBF\xBD"},
      {{"\xEF\xBB",
        "\xBF"
        "BOM"},
       "BOM"},
  };
  for (const auto& c : cases) {
    RawServer server([&](const ReceivedRequest&, Connection& conn) {
      std::size_t length = 0;
      for (const auto& piece : c.pieces) length += piece.size();
      conn.send("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                std::to_string(length) + "\r\n\r\n");
      for (const auto& piece : c.pieces) {
        std::this_thread::sleep_for(30ms);
        conn.send(piece);
      }
    });
    auto result = call(service_, args("GET", server.url("/")));
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value()["body"], c.text);
  }
}

TEST_F(Exchanges, TimeStopsWhenTheHeadArrivesNotWhenTheBodyEnds) {
  RawServer server([](const ReceivedRequest&, Connection& c) {
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 2000\r\n\r\n";
    c.send(head);
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(100ms);
      c.send(std::string(100, 'x'));
    }
  });
  auto started = std::chrono::steady_clock::now();
  auto result = call(service_, args("GET", server.url("/slow")));
  auto elapsed = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value()["body"].get<std::string>().size(), 2000u);
  EXPECT_GE(elapsed, 1900ms);
  EXPECT_LT(result.value()["time_ms"].get<std::uint64_t>(), 1000u);
}

TEST_F(Exchanges, HeadGetsNoBodyAndCompressedBodiesStayAsSent) {
  const std::string gzip_bytes("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
  RawServer server([&](const ReceivedRequest& request, Connection& c) {
    if (request.method == "HEAD") {
      c.send("HTTP/1.1 200 OK\r\nContent-Length: 1234\r\n\r\n");
    } else {
      c.send(response(200, {{"Content-Encoding", "gzip"}}, gzip_bytes));
    }
  });
  auto head = call(service_, args("head", server.url("/")));
  ASSERT_TRUE(head.ok()) << head.error();
  EXPECT_EQ(head.value()["body"], "");
  EXPECT_EQ(head.value()["headers"]["content-length"], "1234");
  EXPECT_EQ(server.requests().back().method, "HEAD");

  auto gzip = call(service_, args("GET", server.url("/")));
  ASSERT_TRUE(gzip.ok()) << gzip.error();
  EXPECT_EQ(gzip.value()["body"], "\x1f\xEF\xBF\xBD\x08" + std::string(6, '\0') + "\x03");
  EXPECT_FALSE(server.requests().back().field("accept-encoding"));
}

TEST_F(Exchanges, TenRedirectsAreFollowedAndAnEleventhFails) {
  RawServer server([](const ReceivedRequest& request, Connection& c) {
    int left = std::stoi(request.target.substr(3));
    if (left == 0) {
      c.send(response(200, {}, "arrived"));
    } else {
      c.send(response(302,
                      {{"Location", "/r/" + std::to_string(left - 1)},
                       {"Set-Cookie", "hop=" + std::to_string(left)}},
                      ""));
    }
  });
  auto ten = call(service_, args("GET", server.url("/r/10")));
  ASSERT_TRUE(ten.ok()) << ten.error();
  EXPECT_EQ(ten.value()["body"], "arrived");
  EXPECT_FALSE(ten.value()["headers"].contains("location"));
  for (const auto& sent : server.requests())
    EXPECT_FALSE(sent.field("cookie")) << "no cookie store";

  auto eleven = call(service_, args("GET", server.url("/r/11")));
  ASSERT_FALSE(eleven.ok());
  EXPECT_EQ(eleven.error(), "error following redirect for url (" + server.url("/r/1") + ")");
}

TEST_F(Exchanges, SeeOtherTurnsAPostIntoAGetWithoutBody) {
  RawServer server([](const ReceivedRequest& request, Connection& c) {
    if (request.target == "/form") {
      c.send(response(303, {{"Location", "/done"}}, ""));
    } else {
      c.send(response(200, {}, request.method));
    }
  });
  auto result = call(
      service_, args("POST", server.url("/form"), Json{{"Content-Type", "text/plain"}}, "payload"));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value()["body"], "GET");
  const auto second = server.requests().back();
  EXPECT_FALSE(second.field("content-length"));
  EXPECT_FALSE(second.field("content-type"));
  EXPECT_TRUE(second.body.empty());
}

TEST_F(Exchanges, BrokenServersGiveTheRightFailure) {
  struct Case {
    const char* name;
    std::function<void(Connection&)> answer;
    bool names_url;  // false: the body broke after the head
    const char* kind;
  };
  const Case cases[] = {
      {"garbage", [](Connection& c) { c.send("\x01\x02 this is not HTTP\r\n\r\n"); }, true,
       "error sending request"},
      {"closed before the head", [](Connection& c) { c.send("HTTP/1.1 200 OK\r\nX-A: 1\r\n"); },
       true, "error sending request"},
      {"body cut off",
       [](Connection& c) { c.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly a part"); },
       false, "error decoding response body"},
      {"bad chunk",
       [](Connection& c) {
         c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n");
       },
       false, "error decoding response body"},
  };
  for (const auto& c : cases) {
    RawServer server([&](const ReceivedRequest&, Connection& conn) { c.answer(conn); });
    auto result = call(service_, args("GET", server.url("/b")));
    ASSERT_FALSE(result.ok()) << c.name;
    std::string expected = c.names_url ? std::string(c.kind) + " for url (" + server.url("/b") + ")"
                                       : std::string(c.kind);
    EXPECT_EQ(result.error(), expected) << c.name;
  }
}

// The body's buffer grows several times on the way; each growth must carry every byte so far.
TEST_F(Exchanges, LargeBodiesArriveWholeHoweverTheyAreFramed) {
  auto text = [](std::size_t size) {
    std::string out(size, ' ');
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>('!' + i % 89);
    return out;
  };
  auto chunked = [](const std::string& body) {
    std::string out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    for (std::size_t at = 0; at < body.size(); at += kChunk) {
      const std::string piece = body.substr(at, kChunk);
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
      out += size + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
  };
  const std::string small = text(std::size_t{20} << 20);
  const std::string past_reserve = text(std::size_t{70} << 20);  // more than is reserved up front
  struct Case {
    const char* name;
    const std::string& body;
    std::string answer;
  } cases[] = {
      {"chunked", small, chunked(small)},
      {"until close", small, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + small},
      {"announced past the reserve", past_reserve,
       "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(past_reserve.size()) + "\r\n\r\n" +
           past_reserve},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawServer server([&](const ReceivedRequest&, Connection& conn) { conn.send(c.answer); });
    auto result = call(service_, args("GET", server.url("/big")));
    ASSERT_TRUE(result.ok()) << result.error();
    const auto& body = result.value()["body"].get_ref<const std::string&>();
    ASSERT_EQ(body.size(), c.body.size());
    EXPECT_TRUE(body == c.body);  // not EXPECT_EQ: a failure would print megabytes
  }
}

TEST_F(Exchanges, RefusedConnectionsAndBadUrlsFailWithTheirTexts) {
  std::string closed;
  {
    RawServer server(answer_ok);
    closed = server.url("/gone");
  }
  auto refused = call(service_, args("GET", closed));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "error sending request for url (" + closed + ")");

  const std::pair<const char*, const char*> urls[] = {
      {"127.0.0.1/x", "builder error"},
      {"ftp://127.0.0.1/f", "builder error for url (ftp://127.0.0.1/f)"},
      {"file:///etc/hosts", "builder error for url (file:///etc/hosts)"},
  };
  for (const auto& [url, error] : urls) {
    auto result = call(service_, args("GET", url));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), error);
  }
}

TEST_F(Exchanges, ArgumentsAreCheckedLikeEveryCommand) {
  auto missing = call(service_, Json{{"method", "GET"}});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(),
            "invalid args `url` for command `make_http_request`: command make_http_request missing "
            "required key url");
  auto wrong = call(service_, Json{{"method", "GET"}, {"url", "http://127.0.0.1/"}, {"body", 5}});
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error().rfind("invalid args `body` for command `make_http_request`: ", 0), 0u);
  RawServer server(answer_ok);
  EXPECT_TRUE(call(service_, Json{{"method", "GET"}, {"url", server.url("/")}}).ok());
}

}  // namespace
}  // namespace tessarin::http

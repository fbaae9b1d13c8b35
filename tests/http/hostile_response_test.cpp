// Servers that answer with too much or with odd framing: each call ends with a clear result and
// the host holds no more than its bounds.
#include <gtest/gtest.h>

#include "http/http_service.hpp"
#include "support/call.hpp"
#include "support/raw_server.hpp"

namespace tessarin::http {
namespace {

using testing::args;
using testing::call;
using testing::Connection;
using testing::RawServer;
using testing::ReceivedRequest;

const std::string kHeadTooLarge =
    "the response head is too large (more than 1000 header fields or 256 KiB)";

std::string fields(int count, std::size_t value_size) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += "X-F" + std::to_string(i) + ": " + std::string(value_size, 'v') + "\r\n";
  }
  return out;
}

class HostileResponses : public ::testing::Test {
 protected:
  HttpService service_{HttpOptions{}};
};

TEST_F(HostileResponses, OddHeadsGetAClearAnswer) {
  struct Case {
    const char* name;
    std::string answer;
    std::string error;  // empty: a 200 with body "ok"
  } cases[] = {
      {"status line without a reason phrase", "HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok", ""},
      {"mixed line endings", "HTTP/1.1 200 OK\nA: 1\r\nB: 2\nContent-Length: 2\r\n\nok", ""},
      {"10,000 header fields",
       "HTTP/1.1 200 OK\r\n" + fields(10000, 1) + "Content-Length: 2\r\n\r\nok", kHeadTooLarge},
      {"a header line of 1 MB",
       "HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'b') + "\r\nContent-Length: 2\r\n\r\nok",
       kHeadTooLarge},
      {"a head of 300 KiB in lines of 3 KiB",
       "HTTP/1.1 200 OK\r\n" + fields(100, std::size_t{3} * 1024) + "Content-Length: 2\r\n\r\nok",
       kHeadTooLarge},
      {"a length of 16 GiB for a body of 10 bytes",
       "HTTP/1.1 200 OK\r\nContent-Length: 17179869184\r\n\r\n0123456789",
       "the response is larger than the maximum response size (1 GiB)"},
      {"a length of 512 MiB, then the server closes after 10 bytes",
       "HTTP/1.1 200 OK\r\nContent-Length: 536870912\r\n\r\n0123456789",
       "error decoding response body"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawServer server([&](const ReceivedRequest&, Connection& conn) { conn.send(c.answer); });
    auto result = call(service_, args("GET", server.url("/")));
    if (c.error.empty()) {
      ASSERT_TRUE(result.ok()) << result.error();
      EXPECT_EQ(result.value()["status"], 200);
      EXPECT_EQ(result.value()["status_text"], "OK");
      EXPECT_EQ(result.value()["body"], "ok");
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), c.error);
    }
  }
}

TEST_F(HostileResponses, MixedLineEndingsKeepEveryField) {
  RawServer server([](const ReceivedRequest&, Connection& conn) {
    conn.send("HTTP/1.1 200 OK\nA: 1\r\nB: 2\nContent-Length: 0\r\n\n");
  });
  auto result = call(service_, args("GET", server.url("/")));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value()["headers"]["a"], "1");
  EXPECT_EQ(result.value()["headers"]["b"], "2");
}

TEST_F(HostileResponses, TheMaximumResponseSizeBoundsTheBodyAsReceived) {
  const std::string body(1000, 'x');
  struct Case {
    const char* name;
    std::string answer;
  } cases[] = {
      {"announced", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + body},
      {"chunked",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3e8\r\n" + body + "\r\n0\r\n\r\n"},
      {"until close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawServer server([&](const ReceivedRequest&, Connection& conn) { conn.send(c.answer); });
    for (std::uint64_t limit : {999u, 1000u, 1024u}) {
      Json request = args("GET", server.url("/"));
      request["options"] = {{"max_response_bytes", limit}};
      auto result = call(service_, request);
      if (limit < body.size()) {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(),
                  "the response is larger than the maximum response size (999 "
                  "bytes)");
      } else {
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(result.value()["body"], body);
      }
    }
  }
}

TEST_F(HostileResponses, TheLimitIsAPositiveWholeNumberOfBytes) {
  RawServer server([](const ReceivedRequest&, Connection& conn) {
    conn.send("HTTP/1.1 200 OK\r\nContent-Length: 2048\r\n\r\n" + std::string(2048, 'y'));
  });
  Json named_in_kib = args("GET", server.url("/"));
  named_in_kib["options"] = {{"max_response_bytes", 1024.0}};
  EXPECT_EQ(call(service_, named_in_kib).error(),
            "the response is larger than the maximum response size (1 KiB)");

  const std::string prefix = "invalid args `options` for command `make_http_request`: ";
  const std::string why = "max_response_bytes must be a positive whole number of bytes, not ";
  struct Case {
    Json options;
    std::string error;
  } cases[] = {
      {Json{{"max_response_bytes", 0}}, prefix + why + "integer `0`"},
      {Json{{"max_response_bytes", -1}}, prefix + why + "integer `-1`"},
      {Json{{"max_response_bytes", 1.5}}, prefix + why + "floating point `1.5`"},
      {Json{{"max_response_bytes", "1GiB"}}, prefix + why + "string \"1GiB\""},
      {Json("big"), prefix + "invalid type: string \"big\", expected a map"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.dump());
    Json request = args("GET", server.url("/"));
    request["options"] = c.options;
    auto result = call(service_, request);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.error);
  }
  EXPECT_EQ(server.requests().size(), 1u);  // refused calls send nothing
}

}  // namespace
}  // namespace tessarin::http

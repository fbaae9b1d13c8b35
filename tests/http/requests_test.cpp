// Headers in order, every body source, request options and cancel, through the real command
// against the loopback echo server.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "http/http_service.hpp"
#include "support/call.hpp"
#include "support/echo.hpp"
#include "support/process.hpp"
#include "support/raw_server.hpp"

namespace tessarin::http {
namespace {

using namespace std::chrono_literals;
using testing::call;
using testing::Connection;
using testing::echo_request;
using testing::RawServer;
using testing::ReceivedRequest;
using testing::response;
using testing::TempDir;
using Fields = std::vector<std::pair<std::string, std::string>>;

std::string all_bytes() {
  std::string bytes;
  for (int round = 0; round < 3; ++round)
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

struct Part {
  std::string disposition, type, content;
};

// Splits a multipart body at the boundary its Content-Type names.
std::vector<Part> parts_of(const ReceivedRequest& sent) {
  std::string type = sent.field("content-type").value_or("");
  std::string boundary = "--" + type.substr(type.find("boundary=") + 9);
  std::vector<Part> parts;
  const std::string& body = sent.body;
  std::size_t at = body.find(boundary);
  while (at != std::string::npos && body.compare(at + boundary.size(), 2, "--") != 0) {
    std::size_t head = at + boundary.size() + 2;
    std::size_t head_end = body.find("\r\n\r\n", head);
    std::size_t next = body.find("\r\n" + boundary, head_end);
    if (head_end == std::string::npos || next == std::string::npos) break;
    Part part;
    std::string lines = body.substr(head, head_end - head);
    for (std::size_t pos = 0; pos < lines.size();) {
      std::size_t end = std::min(lines.find("\r\n", pos), lines.size());
      std::string line = lines.substr(pos, end - pos);
      if (line.starts_with("Content-Disposition: ")) part.disposition = line.substr(21);
      if (line.starts_with("Content-Type: ")) part.type = line.substr(14);
      pos = end + 2;
    }
    part.content = body.substr(head_end + 4, next - head_end - 4);
    parts.push_back(part);
    at = next + 2;
  }
  return parts;
}

class Requests : public ::testing::Test {
 protected:
  Requests() {
    write("note.txt", "plain words\n");
    write("blob.bin", all_bytes());
    write("image.png", all_bytes().substr(0, 300));
    ::mkdir((dir_.path() / "folder").c_str(), 0700);
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_.path() / name, std::ios::binary) << bytes;
  }
  std::string path(const std::string& name) const { return (dir_.path() / name).string(); }

  TempDir dir_;
  HttpService service_{HttpOptions{}};
};

// A list of [name, value] pairs (a brace list of pairs would read as a JSON object).
Json pairs(std::initializer_list<std::pair<std::string, std::string>> list) {
  Json out = Json::array();
  for (const auto& [name, value] : list) out.push_back(Json::array({name, value}));
  return out;
}

Json request(std::string method, std::string url, Json extra = Json::object()) {
  Json args{{"method", std::move(method)}, {"url", std::move(url)}};
  for (auto it = extra.begin(); it != extra.end(); ++it) args[it.key()] = it.value();
  return args;
}

// The fields the caller chose, as they arrived: libcurl's Host and framing fields left out.
Fields caller_fields(const ReceivedRequest& sent) {
  Fields out;
  for (const auto& [name, value] : sent.fields) {
    if (name == "Host" || name == "Content-Length" || name == "accept") continue;
    out.emplace_back(name, value);
  }
  return out;
}

TEST_F(Requests, EachHeaderBodyAndOptionCaseArrivesAsChosenOrFailsWithItsText) {
  struct Case {
    const char* name;
    Json extra;
    // Exactly what the call answers when it fails; empty for a call that succeeds.
    std::string error;
    std::function<void(const ReceivedRequest&)> check;
  };
  const std::string bytes = all_bytes();
  const Case cases[] = {
      {"listed fields go out in order, a repeated name twice",
       {{"header_list", pairs({{"X-One", "1"}, {"X-Two", "2"}, {"x-one", "3"}, {"X-Empty", ""}})}},
       "",
       [](const ReceivedRequest& sent) {
         EXPECT_EQ(caller_fields(sent),
                   (Fields{{"x-one", "1"}, {"x-two", "2"}, {"x-one", "3"}, {"x-empty", ""}}));
       }},
      {"an authorization field from the list is sent as given",
       {{"header_list", pairs({{"Authorization", "Bearer abc.def"}})}},
       "",
       [](const ReceivedRequest& sent) {
         EXPECT_EQ(sent.all("authorization"), std::vector<std::string>{"Bearer abc.def"});
       }},
      {"a name that is not a token",
       {{"header_list", pairs({{"Bad Name", "v"}})}},
       "invalid header name \"Bad Name\"",
       nullptr},
      {"a value with a line feed",
       {{"header_list", pairs({{"X-A", "one\r\nX-B: two"}})}},
       "invalid value for header \"x-a\"",
       nullptr},
      {"a value with NUL",
       {{"header_list", pairs({{"X-A", std::string("a\0b", 3)}})}},
       "invalid value for header \"x-a\"",
       nullptr},
      {"Content-Length from the list",
       {{"header_list", pairs({{"Content-Length", "1"}})}, {"body", "123456"}},
       "header \"content-length\" is set by the HTTP client and cannot be given",
       nullptr},
      {"Transfer-Encoding from the map",
       {{"headers", {{"Transfer-Encoding", "chunked"}}}},
       "header \"transfer-encoding\" is set by the HTTP client and cannot be given",
       nullptr},
      {"Connection from the list",
       {{"header_list", pairs({{"connection", "close"}})}},
       "header \"connection\" is set by the HTTP client and cannot be given",
       nullptr},
      {"a text body with its type",
       {{"header_list", pairs({{"Content-Type", "application/xml"}})}, {"body", "<a>\xC3\xA9</a>"}},
       "",
       [](const ReceivedRequest& sent) {
         EXPECT_EQ(sent.field("content-type"), "application/xml");
         EXPECT_EQ(sent.body, "<a>\xC3\xA9</a>");
       }},
      {"a binary file is the whole body, typed by its name",
       {{"body_file", "{dir}/image.png"}},
       "",
       [&](const ReceivedRequest& sent) {
         EXPECT_EQ(sent.field("content-type"), "image/png");
         EXPECT_EQ(sent.field("content-length"), "300");
         EXPECT_EQ(sent.body, bytes.substr(0, 300));
       }},
      {"a Content-Type field wins over the file's",
       {{"body_file", "{dir}/blob.bin"}, {"header_list", pairs({{"Content-Type", "x/y"}})}},
       "",
       [&](const ReceivedRequest& sent) {
         EXPECT_EQ(sent.all("content-type"), std::vector<std::string>{"x/y"});
         EXPECT_EQ(sent.body, bytes);
       }},
      {"multipart: a text part and two files",
       {{"multipart",
         {{{"name", "title"}, {"value", "caf\xC3\xA9"}},
          {{"name", "doc"}, {"file", "{dir}/note.txt"}},
          {{"name", "raw"}, {"file", "{dir}/blob.bin"}}}}},
       "",
       [&](const ReceivedRequest& sent) {
         auto parts = parts_of(sent);
         ASSERT_EQ(parts.size(), 3u) << sent.body.substr(0, 400);
         EXPECT_EQ(parts[0].disposition, "form-data; name=\"title\"");
         EXPECT_EQ(parts[0].content, "caf\xC3\xA9");
         EXPECT_EQ(parts[1].disposition, "form-data; name=\"doc\"; filename=\"note.txt\"");
         EXPECT_EQ(parts[1].type, "text/plain");
         EXPECT_EQ(parts[1].content, "plain words\n");
         EXPECT_EQ(parts[2].disposition, "form-data; name=\"raw\"; filename=\"blob.bin\"");
         EXPECT_EQ(parts[2].type, "application/octet-stream");
         EXPECT_EQ(parts[2].content, bytes);
         EXPECT_EQ(sent.field("content-length"), std::to_string(sent.body.size()));
       }},
      {"a file that vanished",
       {{"body_file", "{dir}/gone.bin"}},
       "cannot read file {dir}/gone.bin: No such file or directory",
       nullptr},
      {"a multipart file that vanished",
       {{"multipart", {{{"name", "a"}, {"value", "x"}}, {{"name", "f"}, {"file", "{dir}/gone"}}}}},
       "cannot read file {dir}/gone: No such file or directory",
       nullptr},
      {"a folder instead of a file",
       {{"body_file", "{dir}/folder"}},
       "cannot read file {dir}/folder: not a regular file",
       nullptr},
      {"a relative path",
       {{"body_file", "note.txt"}},
       "cannot read file note.txt: the path is not absolute",
       nullptr},
      {"two bodies at once",
       {{"body", "x"}, {"body_file", "{dir}/note.txt"}},
       "only one of body, body_file and multipart can be given",
       nullptr},
      {"a part without a name",
       {{"multipart", {{{"name", ""}, {"value", "x"}}}}},
       "invalid args `multipart` for command `make_http_request`: part 1 has an empty name",
       nullptr},
      {"a negative timeout",
       {{"options", {{"timeout_ms", -1}}}},
       "invalid args `options` for command `make_http_request`: timeout_ms must be a whole "
       "number of 0 or more",
       nullptr},
      {"a timeout as text",
       {{"options", {{"timeout_ms", "abc"}}}},
       "invalid args `options` for command `make_http_request`: timeout_ms must be a whole "
       "number of 0 or more",
       nullptr},
  };
  const std::string dir = dir_.path().string();
  auto fill = [&](std::string text) {
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
    return text;
  };
  std::function<Json(Json)> fill_json = [&](Json value) -> Json {
    if (value.is_string()) return fill(value.get<std::string>());
    if (!value.is_structured()) return value;
    for (auto& member : value) member = fill_json(member);
    return value;
  };
  RawServer server(echo_request);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t before = server.connections();
    auto result = call(service_, request("POST", server.url("/echo?a=1"), fill_json(c.extra)));
    if (!c.error.empty()) {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), fill(c.error));
      EXPECT_EQ(server.connections(), before) << "nothing may reach the wire";
      continue;
    }
    ASSERT_TRUE(result.ok()) << result.error();
    Json echo = Json::parse(result.value()["body"].get<std::string>());
    const ReceivedRequest sent = server.requests().back();
    EXPECT_EQ(echo["method"], "POST");
    EXPECT_EQ(echo["path"], "/echo");
    EXPECT_EQ(echo["query"], "a=1");
    EXPECT_EQ(echo["body_base64"], base64(sent.body)) << "the echo answers the bytes received";
    c.check(sent);
  }
}

TEST_F(Requests, TimeoutLimitsTheWaitForTheHeadButNeverCutsABody) {
  RawServer server([](const ReceivedRequest& request, Connection& c) {
    if (request.target == "/silent") return c.hold();
    c.send("HTTP/1.1 200 OK\r\nContent-Length: 600\r\n\r\n");
    for (int i = 0; i < 6; ++i) {
      std::this_thread::sleep_for(100ms);
      c.send(std::string(100, 'x'));
    }
  });
  Json limit{{"options", {{"timeout_ms", 300}}}};
  auto started = std::chrono::steady_clock::now();
  auto silent = call(service_, request("GET", server.url("/silent"), limit));
  ASSERT_FALSE(silent.ok());
  EXPECT_EQ(silent.error(), "request timed out after 300 ms");
  EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);

  auto trickle = call(service_, request("GET", server.url("/trickle"), limit));
  ASSERT_TRUE(trickle.ok()) << trickle.error();
  EXPECT_EQ(trickle.value()["body"].get<std::string>().size(), 600u);
}

TEST_F(Requests, RedirectOptionsDecideWhatIsFollowedAndFilesAreSentAgain) {
  RawServer server([](const ReceivedRequest& request, Connection& c) {
    if (request.target.starts_with("/r/")) {
      int left = std::stoi(request.target.substr(3));
      std::string next = left == 0 ? "/end" : "/r/" + std::to_string(left - 1);
      return static_cast<void>(c.send(response(307, {{"Location", next}}, "")));
    }
    echo_request(request, c);
  });
  auto off = call(service_,
                  request("GET", server.url("/r/0"), {{"options", {{"follow_redirects", false}}}}));
  ASSERT_TRUE(off.ok()) << off.error();
  EXPECT_EQ(off.value()["status"], 307);
  EXPECT_EQ(off.value()["headers"]["location"], "/end");

  auto capped =
      call(service_, request("GET", server.url("/r/2"), {{"options", {{"max_redirects", 2}}}}));
  ASSERT_FALSE(capped.ok());
  EXPECT_EQ(capped.error(), "error following redirect for url (" + server.url("/r/0") + ")");

  // A 307 keeps method and body: the file is read again from its start.
  auto resent = call(
      service_, request("PUT", server.url("/r/1"),
                        {{"body_file", path("blob.bin")}, {"options", {{"max_redirects", 2}}}}));
  ASSERT_TRUE(resent.ok()) << resent.error();
  auto sent = server.requests();
  ASSERT_EQ(sent.size(), 7u);  // 1 unfollowed, 3 until the cap, 3 with the file
  for (std::size_t i = 4; i < 7; ++i) {
    EXPECT_EQ(sent[i].method, "PUT");
    EXPECT_EQ(sent[i].body, all_bytes());
  }
}

TEST_F(Requests, CancelEndsOnlyTheNamedCallAtOnceAndLateCancelsAreHarmless) {
  RawServer server([](const ReceivedRequest& request, Connection& c) {
    if (request.target == "/hold") return c.hold();
    std::this_thread::sleep_for(300ms);
    c.send(response(200, {}, "other"));
  });
  auto held = std::async(std::launch::async, [&] {
    return call(service_,
                request("GET", server.url("/hold"), {{"options", {{"request_id", "a"}}}}));
  });
  auto other = std::async(std::launch::async, [&] {
    return call(service_,
                request("GET", server.url("/slow"), {{"options", {{"request_id", "b"}}}}));
  });
  auto limit = std::chrono::steady_clock::now() + 10s;
  while (server.requests().size() < 2 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_EQ(server.requests().size(), 2u);

  auto cancel = [&](const std::string& id) {
    std::promise<Result<Json>> answer;
    service_.cancel_http_request(Json{{"request_id", id}},
                                 [&](Result<Json> r) { answer.set_value(std::move(r)); });
    return answer.get_future().get();
  };
  ASSERT_TRUE(cancel("a").ok());
  auto cancelled = held.get();  // the server holds it forever: only the cancel can end it
  ASSERT_FALSE(cancelled.ok());
  EXPECT_EQ(cancelled.error(), "request cancelled");

  auto finished = other.get();
  ASSERT_TRUE(finished.ok()) << finished.error();
  EXPECT_EQ(finished.value()["body"], "other");
  auto late = cancel("b");
  ASSERT_TRUE(late.ok());
  EXPECT_TRUE(late.value().is_null());
  auto bad = cancel("");
  EXPECT_TRUE(bad.ok());
}

}  // namespace
}  // namespace tessarin::http

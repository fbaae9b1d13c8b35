// The whole response through make_http_request: fields in order, timing phases, sizes, protocol,
// peer, redirects, content codings and bodies kept by id.
#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "http/http_service.hpp"
#include "http/response_result.hpp"
#include "support/call.hpp"
#include "support/raw_server.hpp"

namespace tessarin::http {
namespace {

using testing::args;
using testing::call;
using testing::Connection;
using testing::RawServer;
using testing::ReceivedRequest;
using testing::response;
using Fields = std::vector<std::pair<std::string, std::string>>;

Json kept_args(std::string url, Json headers = Json::object()) {
  Json a = args("GET", std::move(url), std::move(headers));
  a["keep_body"] = true;
  return a;
}

std::string zlib_encode(const std::string& text, int window_bits) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string brotli_encode(const std::string& text) {
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size());
  std::string out(size, '\0');
  EXPECT_TRUE(BrotliEncoderCompress(5, 22, BROTLI_MODE_TEXT, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                                    reinterpret_cast<std::uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

class WholeResponse : public ::testing::Test {
 protected:
  Result<Json> call_release(const Json& id) {
    std::promise<Result<Json>> answer;
    service_.release_response(Json{{"id", id}},
                              [&](Result<Json> result) { answer.set_value(std::move(result)); });
    return answer.get_future().get();
  }

  Result<Json> call_save(const Json& save_args) {
    std::promise<Result<Json>> answer;
    service_.save_response(save_args,
                           [&](Result<Json> result) { answer.set_value(std::move(result)); });
    return answer.get_future().get();
  }

  HttpService service_{HttpOptions{}};
};

TEST_F(WholeResponse, FieldsSizesAndPhasesDescribeTheFinalAnswerAsReceived) {
  struct Case {
    const char* what;
    Fields fields;
    std::string body;
    Fields listed;  // header_list without the server's Content-Length
  };
  const Case cases[] = {
      {"json", {{"Content-Type", "application/json"}}, "{\"a\":[1,2]}", {}},
      {"repeated fields keep each value in order",
       {{"Set-Cookie", "a=1"}, {"X-Other", "x"}, {"set-cookie", "b=2"}},
       "<p>hi</p>",
       {}},
      {"bytes that are not UTF-8 become replacement characters",
       {{"X-High", "caf\xE9"}, {"Content-Type", "text/plain; charset=iso-8859-1"}},
       "caf\xE9",
       {{"X-High", "caf\xEF\xBF\xBD"}, {"Content-Type", "text/plain; charset=iso-8859-1"}}},
      {"zero bytes", {{"Content-Type", "image/png"}}, "", {}},
  };
  for (const auto& c : cases) {
    const std::string wire = response(200, c.fields, c.body);
    RawServer server([&](const ReceivedRequest&, Connection& conn) { conn.send(wire); });
    auto result = call(service_, args("GET", server.url("/")));
    ASSERT_TRUE(result.ok()) << c.what << ": " << result.error();
    const Json& r = result.value();

    Json expected = Json::array();
    for (const auto& [name, value] : c.listed.empty() ? c.fields : c.listed) {
      expected.push_back(Json::array({name, value}));
    }
    expected.push_back(Json::array({"Content-Length", std::to_string(c.body.size())}));
    EXPECT_EQ(r["header_list"], expected) << c.what;
    EXPECT_EQ(r["sizes"], (Json{{"headers", wire.size() - c.body.size()},
                                {"body", c.body.size()},
                                {"decoded", c.body.size()}}))
        << c.what;
    EXPECT_EQ(r["http_version"], "HTTP/1.1") << c.what;
    EXPECT_EQ(r["remote_address"], "127.0.0.1:" + std::to_string(server.port())) << c.what;
    EXPECT_EQ(r["redirects"], Json::array()) << c.what;
    EXPECT_TRUE(r["content_encoding"].is_null()) << c.what;
    EXPECT_TRUE(r["body_id"].is_null()) << c.what;

    const Json& t = r["timings"];
    double phases = 0;
    for (const char* phase : {"redirect", "dns", "connect", "tls", "send", "wait", "download"}) {
      ASSERT_TRUE(t[phase].is_number()) << phase;
      EXPECT_GE(t[phase].get<double>(), 0.0) << phase;
      phases += t[phase].get<double>();
    }
    EXPECT_EQ(t["tls"], 0.0) << "plain HTTP has no TLS phase";
    EXPECT_EQ(t["redirect"], 0.0);
    EXPECT_GT(t["total"].get<double>(), 0.0);
    EXPECT_NEAR(phases, t["total"].get<double>(), 0.01) << "the phases make up the total";
  }
}

TEST_F(WholeResponse, EachRedirectFollowedIsListedWithItsStatusAndUrl) {
  RawServer server([](const ReceivedRequest& request, Connection& c) {
    if (request.target == "/a") {
      c.send(response(301, {{"Location", "/b"}}, ""));
    } else if (request.target == "/b") {
      c.send(response(307, {{"Location", "/c?x=1"}}, ""));
    } else {
      c.send(response(200, {{"X-Final", "yes"}}, "end"));
    }
  });
  auto result = call(service_, args("GET", server.url("/a")));
  ASSERT_TRUE(result.ok()) << result.error();
  const Json& r = result.value();
  EXPECT_EQ(r["redirects"], (Json::array({Json{{"status", 301}, {"url", server.url("/a")}},
                                          Json{{"status", 307}, {"url", server.url("/b")}}})));
  EXPECT_EQ(r["header_list"][0], Json::array({"X-Final", "yes"}));
  EXPECT_GT(r["timings"]["redirect"].get<double>(), 0.0);
  EXPECT_GE(r["timings"]["total"].get<double>(), r["timings"]["redirect"].get<double>());
}

TEST_F(WholeResponse, CompressedBodiesAreDecodedForDisplayOnlyWhenTheRequestAskedForThem) {
  const std::string text = R"({"greeting":")" + std::string(5000, 'h') + "\"}";
  struct Case {
    const char* coding;  // Content-Encoding sent
    std::string bytes;
    const char* accept;  // the request's Accept-Encoding, nullptr for none
    bool decoded;
  };
  const Case cases[] = {
      {"gzip", zlib_encode(text, 16 + MAX_WBITS), "gzip, deflate", true},
      {"deflate", zlib_encode(text, MAX_WBITS), "deflate", true},
      {"deflate", zlib_encode(text, -MAX_WBITS), "*", true},
      {"br", brotli_encode(text), "br;q=1.0, gzip", true},
      {"gzip", zlib_encode(text, 16 + MAX_WBITS), nullptr, false},
      {"gzip", zlib_encode(text, 16 + MAX_WBITS), "gzip;q=0, br", false},
      {"gzip", "not gzip at all", "gzip", false},
      {"zstd", "whatever", "zstd", false},
  };
  for (const auto& c : cases) {
    RawServer server([&](const ReceivedRequest&, Connection& conn) {
      conn.send(response(200, {{"Content-Encoding", c.coding}}, c.bytes));
    });
    Json headers = c.accept ? Json{{"Accept-Encoding", c.accept}} : Json::object();
    std::string what = std::string(c.coding) + " / " + (c.accept ? c.accept : "no accept");
    auto result = call(service_, kept_args(server.url("/"), headers));
    ASSERT_TRUE(result.ok()) << what << ": " << result.error();
    const Json& r = result.value();
    EXPECT_EQ(r["content_encoding"], c.coding) << what;
    EXPECT_EQ(r["body_decoded"], c.decoded) << what;
    EXPECT_EQ(r["sizes"]["body"], c.bytes.size()) << what;
    EXPECT_EQ(r["sizes"]["decoded"], c.decoded ? text.size() : c.bytes.size()) << what;

    auto kept = service_.responses().find(r["body_id"].get<std::string>());
    ASSERT_TRUE(kept) << what;
    EXPECT_EQ(*kept->raw, c.bytes) << what << ": the raw bytes stay as received";
    if (c.decoded) {
      EXPECT_EQ(*kept->text, text) << what;
      EXPECT_EQ(r["body"], text) << what;
    }
  }
}

TEST_F(WholeResponse, ACompressedBodyThatInflatesPastTheMaximumSizeIsRefused) {
  constexpr std::uint64_t kLimit = 1 << 20;
  const std::string exact(kLimit, '0');
  const std::string over(kLimit + 1, '0');
  const std::string refused =
      "the decoded response is larger than the maximum response size (1 MiB)";
  struct Case {
    const char* coding;
    std::string bytes;
    const char* accept;  // nullptr: the request asked for no coding
    std::string error;   // empty: answered, decoded when asked
  };
  const Case cases[] = {
      {"gzip", zlib_encode(over, 16 + MAX_WBITS), "gzip", refused},
      {"deflate", zlib_encode(over, MAX_WBITS), "deflate", refused},
      {"deflate", zlib_encode(over, -MAX_WBITS), "deflate", refused},
      {"br", brotli_encode(over), "br", refused},
      {"gzip", zlib_encode(exact, 16 + MAX_WBITS), "gzip", ""},
      {"br", brotli_encode(exact), "br", ""},
      {"gzip", zlib_encode(over, 16 + MAX_WBITS), nullptr, ""},
  };
  for (const auto& c : cases) {
    std::string what = std::string(c.coding) + " / " + (c.accept ? c.accept : "no accept");
    RawServer server([&](const ReceivedRequest&, Connection& conn) {
      conn.send(response(200, {{"Content-Encoding", c.coding}}, c.bytes));
    });
    Json request =
        kept_args(server.url("/"), c.accept ? Json{{"Accept-Encoding", c.accept}} : Json::object());
    request["options"] = {{"max_response_bytes", kLimit}};
    auto result = call(service_, request);
    if (!c.error.empty()) {
      ASSERT_FALSE(result.ok()) << what;
      EXPECT_EQ(result.error(), c.error) << what;
      continue;
    }
    ASSERT_TRUE(result.ok()) << what << ": " << result.error();
    EXPECT_EQ(result.value()["body_decoded"], c.accept != nullptr) << what;
    EXPECT_EQ(result.value()["sizes"]["decoded"], c.accept ? exact.size() : c.bytes.size()) << what;
  }
}

TEST_F(WholeResponse, KeptBodiesAreServedByIdUntilReleased) {
  const std::string big(kInlineBodyLimit + 1, 'x');
  const std::string latin1 = "caf\xE9";
  RawServer server([&](const ReceivedRequest& request, Connection& c) {
    if (request.target == "/big") {
      c.send(response(200, {}, big));
    } else {
      c.send(response(200, {{"Content-Type", "text/plain; charset=iso-8859-1"}}, latin1));
    }
  });
  auto large = call(service_, kept_args(server.url("/big")));
  ASSERT_TRUE(large.ok()) << large.error();
  EXPECT_EQ(large.value()["body"], "") << "a large body travels by id, not in the record";
  std::string big_id = large.value()["body_id"];
  auto kept = service_.responses().find(big_id);
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept->raw, big);
  EXPECT_EQ(kept->text, kept->raw) << "valid UTF-8 is kept once";

  auto small = call(service_, kept_args(server.url("/latin1")));
  ASSERT_TRUE(small.ok());
  EXPECT_EQ(small.value()["body"], "caf\xC3\xA9");
  std::string small_id = small.value()["body_id"];
  ASSERT_NE(small_id, big_id);
  EXPECT_EQ(small_id.size(), 32u);
  EXPECT_EQ(*service_.responses().find(small_id)->raw, latin1) << "saved as received";
  EXPECT_EQ(*service_.responses().find(small_id)->text, "caf\xC3\xA9");

  for (const Json& id : {Json(big_id), Json(big_id), Json("no-such-id")}) {
    auto released = call_release(id);
    ASSERT_TRUE(released.ok()) << released.error();
    EXPECT_TRUE(released.value().is_null());
  }
  EXPECT_FALSE(service_.responses().find(big_id));
  EXPECT_TRUE(service_.responses().find(small_id));

  auto bad = call_release(Json(42));
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().find("`release_response`"), std::string::npos) << bad.error();
  auto not_bool = call(service_, [&] {
    Json a = args("GET", server.url("/latin1"));
    a["keep_body"] = "yes";
    return a;
  }());
  ASSERT_FALSE(not_bool.ok());
  EXPECT_NE(not_bool.error().find("`keep_body`"), std::string::npos) << not_bool.error();
}

TEST_F(WholeResponse, ALargeBodysTextIsMadeOnlyWhenAViewAsksForIt) {
  // Bytes that are not UTF-8 each become U+FFFD, three bytes of text.
  const std::string binary(2 * kInlineBodyLimit + 1, '\xFF');
  const std::string latin1(2 * kInlineBodyLimit + 1, '\xE9');
  const std::string small_binary("GIF89a\0\x01", 8);
  RawServer server([&](const ReceivedRequest& request, Connection& c) {
    if (request.target == "/latin1") {
      c.send(response(200, {{"Content-Type", "text/plain; charset=iso-8859-1"}}, latin1));
    } else if (request.target == "/small") {
      c.send(response(200, {{"Content-Type", "image/gif"}}, small_binary));
    } else {
      c.send(response(200, {{"Content-Type", "application/octet-stream"}}, binary));
    }
  });
  struct Case {
    const char* target;
    const std::string& bytes;
    bool binary;
    std::string text_char;  // what each byte becomes; empty: the text is made at once
  };
  const Case cases[] = {{"/binary", binary, true, "\xEF\xBF\xBD"},
                        {"/latin1", latin1, false, "\xC3\xA9"},
                        {"/small", small_binary, true, ""}};
  for (const auto& c : cases) {
    auto result = call(service_, kept_args(server.url(c.target)));
    ASSERT_TRUE(result.ok()) << c.target << ": " << result.error();
    EXPECT_EQ(result.value()["body_binary"], c.binary) << c.target;
    std::string id = result.value()["body_id"];
    auto kept = service_.responses().find(id);
    ASSERT_TRUE(kept) << c.target;
    EXPECT_EQ(*kept->raw, c.bytes) << c.target;
    if (c.text_char.empty()) {
      ASSERT_TRUE(kept->text) << c.target << ": a small body's text is in the record";
      EXPECT_EQ(result.value()["body"], *kept->text) << c.target;
      continue;
    }
    EXPECT_EQ(result.value()["body"], "") << c.target;
    EXPECT_FALSE(kept->text) << c.target << ": no text until asked";
    const std::size_t before = service_.responses().bytes();
    EXPECT_EQ(before, c.bytes.size()) << c.target << ": the bytes are kept once";

    auto head = service_.responses().text_head(id, 5);
    ASSERT_TRUE(head) << c.target;
    EXPECT_EQ(*head, (c.text_char + c.text_char + c.text_char).substr(0, 5)) << c.target;
    EXPECT_FALSE(service_.responses().find(id)->text) << c.target << ": a head is not the text";

    auto text = service_.responses().text(id);
    ASSERT_TRUE(text) << c.target;
    EXPECT_EQ(text->size(), c.bytes.size() * c.text_char.size()) << c.target;
    EXPECT_EQ(text->substr(0, 2 * c.text_char.size()), c.text_char + c.text_char) << c.target;
    EXPECT_EQ(service_.responses().bytes(), before + text->size()) << c.target;
    EXPECT_EQ(service_.responses().text(id), text) << c.target << ": made once, then kept";
    ASSERT_TRUE(call_release(Json(id)).ok());
  }
  EXPECT_FALSE(service_.responses().text("no-such-id"));
  EXPECT_FALSE(service_.responses().text_head("no-such-id", 1));
}

TEST_F(WholeResponse, SavingWritesTheBytesAsReceivedOrSaysWhyNot) {
  const std::string latin1("caf\xE9 \x00\xFF", 7);
  RawServer server([&](const ReceivedRequest&, Connection& c) {
    c.send(response(200, {{"Content-Type", "text/plain; charset=iso-8859-1"}}, latin1));
  });
  auto result = call(service_, kept_args(server.url("/")));
  ASSERT_TRUE(result.ok()) << result.error();
  std::string id = result.value()["body_id"];
  auto dir = std::filesystem::temp_directory_path() /
             ("tessarin-save-" + std::to_string(::getpid()) + "-" + id.substr(0, 8));
  std::filesystem::create_directories(dir);

  const std::string path = (dir / "body.txt").string();
  auto saved = call_save(Json{{"id", id}, {"path", path}});
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(saved.value(), latin1.size());
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), latin1);

  struct Case {
    Json args;
    std::string error;
  };
  const std::string missing = (dir / "no-such-folder" / "x.bin").string();
  const Case cases[] = {
      {Json{{"id", id}, {"path", missing}},
       "could not save the response to " + missing + ": No such file or directory"},
      {Json{{"id", "gone"}, {"path", path}},
       "the response is no longer kept; send the request again"},
      {Json{{"id", id}, {"path", "relative.bin"}}, "could not save the response: no path"},
  };
  for (const auto& c : cases) {
    auto failed = call_save(c.args);
    ASSERT_FALSE(failed.ok()) << c.args.dump();
    EXPECT_EQ(failed.error(), c.error);
  }
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1u) << "a failed save leaves nothing behind";
  std::filesystem::remove_all(dir);
}

TEST(ResponseStoreLimits, TheOldestBodiesGoFirstAndTheNewestAlwaysStays) {
  ResponseStore store(10, 3);
  auto body = [](std::size_t n) {
    auto bytes = std::make_shared<const std::string>(n, 'b');
    return KeptBody{bytes, bytes, {}};
  };
  std::string a = store.keep(body(4));
  std::string b = store.keep(body(4));
  std::string c = store.keep(body(4));  // 12 bytes: a goes
  EXPECT_FALSE(store.find(a));
  EXPECT_TRUE(store.find(b) && store.find(c));
  EXPECT_EQ(store.bytes(), 8u);
  std::string huge = store.keep(body(50));
  EXPECT_EQ(store.size(), 1u);
  EXPECT_TRUE(store.find(huge));
  EXPECT_TRUE(store.drop(huge));
  EXPECT_EQ(store.bytes(), 0u);
}

}  // namespace
}  // namespace tessarin::http

/*
 * Starts the full `Host` on a temporary data folder with a window host and URL launcher that do
 * nothing. All posted work goes onto a `TestLoop`. A page message is JSON text holding the
 * window's key, a command name and its arguments. `send` delivers it as the main window from a
 * local origin and drains the loop until the single reply arrives. The tests check that each
 * window's startup script carries only its own key. They check that a deeply nested message is
 * refused while the host keeps answering. They also check that `store_history_body` writes the
 * cut, masked head of a kept HTTP response into a history row.
 */
#include "app/host.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "bridge/window_labels.hpp"
#include "support/raw_server.hpp"
#include "test_loop.hpp"

namespace tessarin::app {
namespace {

using namespace std::chrono_literals;
using bridge::Disposition;

// Posts work onto the test loop and refuses to show, focus or close any window.
class NoWindows : public bridge::WindowHost {
 public:
  explicit NoWindows(TestLoop& loop) : loop_(loop) {}
  void post(std::function<void()> task) override { loop_.post(std::move(task)); }
  bool show(std::string_view) override { return false; }
  bool focus(std::string_view) override { return false; }
  bool close(std::string_view) override { return false; }

 private:
  TestLoop& loop_;
};

class NoLauncher : public bridge::UrlLauncher {
 public:
  // Every launch answers with an error text.
  std::string launch(std::string_view) override { return "no launcher in tests"; }
};

struct Reply {
  Disposition disposition;
  Json envelope;
};

// The start-up core on a data folder of its own, as a backend starts it.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tessarin-host-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // `XDG_CONFIG_HOME` is set before `Host::start`, so each test starts on an empty folder of its
    // own.
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    host_ = Host::start(windows_, launcher_, [this](auto task) { loop_.post(std::move(task)); });
    ASSERT_NE(host_, nullptr);
  }

  void TearDown() override {
    // The host shuts down before it is destroyed and before its folder is removed.
    if (host_) host_->shut_down();
    host_.reset();
    std::filesystem::remove_all(folder_);
  }

  std::string message(std::string_view window, const std::string& command, const Json& args) {
    // The key comes from the bridge for the named window, so a message built for another label
    // would carry that window's key.
    return Json{{"key", host_->bridge().keys().key_for(window)}, {"cmd", command}, {"args", args}}
        .dump();
  }

  // Sends `text` from the main window's page and waits for its one reply.
  Reply send(const std::string& text) {
    std::optional<Reply> reply;
    host_->bridge().call(
        {bridge::kMainWindow, bridge::Origin::Local}, text,
        [&reply](Disposition disposition, const std::string& envelope) {
          // An empty envelope becomes a null `Json`.
          reply = Reply{disposition, envelope.empty() ? Json() : Json::parse(envelope)};
        });
    EXPECT_TRUE(loop_.run_until([&reply] { return reply.has_value(); })) << "no reply";
    // On timeout the reply counts as refused with no envelope.
    return reply.value_or(Reply{Disposition::Refused, Json()});
  }

  Json call(const std::string& command, const Json& args) {
    return send(message(bridge::kMainWindow, command, args)).envelope;
  }

  std::filesystem::path folder_;
  TestLoop loop_;
  NoWindows windows_{loop_};
  NoLauncher launcher_;
  std::unique_ptr<Host> host_;
};

TEST_F(HostTest, EachWindowsStartupScriptCarriesItsOwnKeyOnly) {
  const auto& keys = host_->bridge().keys();
  // Exactly two windows are configured.
  ASSERT_EQ(host_->context().windows.size(), 2u);
  for (const WindowConfig& window : host_->context().windows) {
    SCOPED_TRACE(window.label);
    const std::string script = host_->bridge().startup_script(window.label);
    // A window's own key appears quoted in its script, and no other window's key appears anywhere
    // in it.
    EXPECT_NE(script.find('"' + keys.key_for(window.label) + '"'), std::string::npos);
    for (const WindowConfig& other : host_->context().windows) {
      if (other.label == window.label) continue;
      EXPECT_EQ(script.find(keys.key_for(other.label)), std::string::npos);
    }
    EXPECT_NE(script.find("__BRIDGE__"), std::string::npos);
    EXPECT_NE(script.find("open_url"), std::string::npos) << "the link interceptor follows";
  }
}

TEST_F(HostTest, DeepNestingThroughTheSqlCommandIsRefusedAndTheHostCarriesOn) {
  const std::string db = kDatabaseIdentifier;
  // Loading the database answers its identifier.
  ASSERT_EQ(call("plugin:sql|load", {{"db", db}}), Json({{"ok", true}, {"value", db}}));

  // 100,000 levels of `values`, written as the page's JSON text.
  const std::size_t depth = 100'000;
  // The message is built as raw text so that all 100,000 levels reach the bridge's parser, far
  // beyond its 256-level cap.
  const std::string deep = R"({"key":")" + host_->bridge().keys().key_for(bridge::kMainWindow) +
                           R"(","cmd":"plugin:sql|execute","args":{"db":")" + db +
                           R"(","query":"SELECT $1","values":)" + std::string(depth, '[') +
                           std::string(depth, ']') + "}}";
  const Reply refused = send(deep);
  // The deep message is reported as malformed, with an envelope naming the depth limit.
  EXPECT_EQ(refused.disposition, Disposition::Malformed);
  EXPECT_EQ(
      refused.envelope,
      Json({{"ok", false}, {"error", "malformed bridge message: nested deeper than 256 levels"}}));

  // A later query still answers, so the refused message left the host working.
  EXPECT_EQ(call("plugin:sql|select", {{"db", db}, {"query", "SELECT 1 AS one"}, {"values", {}}}),
            Json::parse(R"({"ok":true,"value":[{"one":1}]})"));
}

// The history keeps the head of a kept body, made in the host from its copy: cut at the limit
// on a character's edge, secrets masked; a body no longer kept and bad arguments are refused.
TEST_F(HostTest, AKeptBodysHeadGoesIntoAHistoryRecord) {
  const std::string db = kDatabaseIdentifier;
  ASSERT_EQ(call("plugin:sql|load", {{"db", db}}), Json({{"ok", true}, {"value", db}}));
  // Latin-1 on the wire: the record keeps the decoded text, "é" as two bytes.
  const std::string wire = "tok-1 caf\xE9 tok-1 and more";
  // Every request gets the same Latin-1 body. "é" is one byte on the wire.
  http::testing::RawServer server([&](const auto&, auto& connection) {
    connection.send(
        http::testing::response(200, {{"Content-Type", "text/plain; charset=iso-8859-1"}}, wire));
  });
  // `keep_body` makes the host keep the response and answer a `body_id` for it.
  Json sent = call("make_http_request", {{"method", "GET"},
                                         {"url", server.url("/")},
                                         {"headers", Json::object()},
                                         {"body", nullptr},
                                         {"keep_body", true}});
  ASSERT_EQ(sent["ok"], true) << sent.dump();
  const std::string body_id = sent["value"]["body_id"];
  ASSERT_FALSE(body_id.empty());
  auto execute = [&](const std::string& query, const Json& values) {
    return call("plugin:sql|execute", {{"db", db}, {"query", query}, {"values", values}});
  };
  // History rows refer to project 'p', so it is inserted first.
  ASSERT_EQ(execute("INSERT INTO projects (uid, name) VALUES ('p', 'P')", Json::array())["ok"],
            true);
  auto stored = [&](const std::string& id) {
    return call("plugin:sql|select",
                {{"db", db},
                 {"query", "SELECT response_body, body_truncated FROM history WHERE id = $1"},
                 {"values", {id}}})["value"][0];
  };
  // Every store uses the same kept body and the mask "**".
  auto store = [&](const std::string& id, Json limit, Json secrets) {
    return call("store_history_body", {{"db", db},
                                       {"id", id},
                                       {"body_id", body_id},
                                       {"limit", std::move(limit)},
                                       {"secrets", std::move(secrets)},
                                       {"mask", "**"}});
  };

  struct Case {
    std::string name;
    Json limit, secrets;
    std::string body;
    int truncated;
  };
  // Decoded, the body is "tok-1 café..." in UTF-8. "tok-1 caf" is 9 bytes, and "é" takes bytes 10
  // and 11. A limit of 10 therefore cuts before "é", while a limit of 11 keeps it. Both "tok-1"
  // occurrences become "**".
  const Case cases[] = {
      {"whole, secrets masked", 1000, {"tok-1"}, "** caf\xC3\xA9 ** and more", 0},
      {"cut before the character across the limit", 10, Json::array(), "tok-1 caf", 1},
      {"cut after it", 11, nullptr, "tok-1 caf\xC3\xA9", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own history row, with the case name as its id and an empty body.
    ASSERT_EQ(execute("INSERT INTO history (id, project_id, sent_at, method, url, response_body) "
                      "VALUES ($1, 'p', 1, 'GET', '/', '')",
                      {c.name})["ok"],
              true);
    Json answer = store(c.name, c.limit, c.secrets);
    // The first value of the answer is the count of changed rows, which must be 1.
    EXPECT_EQ(answer["value"][0], 1) << answer.dump() << ": one record changed";
    EXPECT_EQ(stored(c.name), Json({{"response_body", c.body}, {"body_truncated", c.truncated}}));
  }

  EXPECT_EQ(store("whole, secrets masked", -1, nullptr)["error"],
            "invalid args `limit` for command `store_history_body`: invalid type: integer `-1`, "
            "expected a whole number");
  // A non-text secret gives an answer of "ok": false instead of an arguments error.
  EXPECT_EQ(store("whole, secrets masked", 10, {"tok", 5})["ok"], false);
  // Once the kept body is released, storing from it is refused, and the row keeps what was stored
  // earlier.
  ASSERT_EQ(call("release_response", {{"id", body_id}})["ok"], true);
  EXPECT_EQ(
      store("whole, secrets masked", 10, nullptr),
      Json({{"ok", false}, {"error", "the response is no longer kept; send the request again"}}));
  EXPECT_EQ(stored("whole, secrets masked"),
            Json({{"response_body", "** caf\xC3\xA9 ** and more"}, {"body_truncated", 0}}));
}

}  // namespace
}  // namespace tessarin::app

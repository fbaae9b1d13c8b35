/*
 * Tests the bridge that takes a page's JSON message, checks the window key, the permission table
 * and the caller's origin, and routes the call to a shell command or a plugin, answering through a
 * callback. Fixture wires recording window, launcher and SQL fakes into a real CommandDispatcher,
 * OpenerPlugin and Bridge. The bridge's posted work lands in RecordingWindows' queue, so send
 * drains that queue before it reads any reply. EchoPlugin can hold answers back to test
 * when_settled, and RecordingLauncher keeps every address the opener hands on. Tests compare whole
 * envelopes, {ok, value} or {ok, error}, built by ok and err.
 */
#include "bridge/bridge.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/args.hpp"
#include "bridge/commands/shell_commands.hpp"
#include "bridge/opener_plugin.hpp"

namespace tessarin::bridge {
namespace {

// Window operations are recorded in the order the main loop would run them.
class RecordingWindows : public WindowHost {
 public:
  // Nothing posted runs here; tasks wait in queue until run_posted, as they would wait for a main
  // loop.
  void post(std::function<void()> task) override { queue.push_back(std::move(task)); }
  // show and focus succeed only for main, or for splashscreen while it is still open, and each
  // success is logged as "op label".
  bool show(std::string_view label) override { return record("show", label); }
  bool focus(std::string_view label) override { return record("focus", label); }
  bool close(std::string_view label) override {
    // The close is recorded before the splash is marked closed, so the first close of splashscreen
    // logs and returns true, and any later close finds it gone, logs nothing and returns false.
    bool existed = record("close", label);
    if (label == "splashscreen") splash_open = false;
    return existed;
  }
  // Dialogs take the next queued path; an empty queue is a cancelled dialog.
  void choose_file(const FileDialogRequest& request, FileChosen done) override {
    // The dialog kind is logged even when the dialog then ends cancelled.
    log.emplace_back(request.kind == DialogKind::Save ? "save dialog" : "open dialog");
    if (chosen.empty()) return done(std::nullopt);
    std::string path = chosen.front();
    chosen.pop_front();
    done(path);
  }
  // Paths handed out front first, one per dialog; tests fill it before the call that opens a
  // dialog.
  std::deque<std::string> chosen;
  // Drains the queue, running tasks that earlier tasks posted as well, since emptiness is checked
  // again after each task.
  void run_posted() {
    while (!queue.empty()) {
      // The task is moved out and popped before it runs, so a task that posts more work does not
      // disturb the entry being run.
      auto task = std::move(queue.front());
      queue.pop_front();
      task();
    }
  }
  std::deque<std::function<void()>> queue;
  std::vector<std::string> log;
  bool splash_open = true;

 private:
  bool record(const char* op, std::string_view label) {
    // Only main and an open splashscreen exist; every other label fails without a log entry.
    bool exists = label == "main" || (label == "splashscreen" && splash_open);
    if (exists) log.push_back(std::string(op) + " " + std::string(label));
    return exists;
  }
};

class RecordingLauncher : public UrlLauncher {
 public:
  // Every address is recorded before failure is returned; a test that sets failure expects that
  // text back as the call's error.
  std::string launch(std::string_view url) override {
    opened.emplace_back(url);
    return failure;
  }
  std::vector<std::string> opened;
  std::string failure;
};

// A stand-in for the SQL service that answers which operation it received, at once or, while
// `hold` is set, when the test releases it.
class EchoPlugin : public Plugin {
 public:
  std::string_view name() const override { return "sql"; }
  void call(std::string_view operation, const Json&, Completion done) override {
    // The answer names the operation, so "execute" comes back as "sql:execute".
    Json answer("sql:" + std::string(operation));
    if (!hold) return done(answer);
    // While hold is set the completion is moved into held, and the call stays in flight until the
    // test runs that closure.
    held.emplace_back([done = std::move(done), answer] { done(answer); });
  }
  bool hold = false;
  std::deque<std::function<void()>> held;
};

// What one call came to.
struct Outcome {
  Disposition disposition;
  // A refused call gets an empty answer string, which send turns into nullopt.
  std::optional<Json> envelope;  // nothing when refused
};

struct Fixture {
  // Members are built in declaration order, so launcher exists before opener takes it; bridge is
  // an optional so it can be emplaced only after the commands below are registered.
  Fixture() : opener(launcher) {
    add_shell_commands(commands, windows, chosen);
    // Registers a make_http_request that checks url, then method, and answers "sent"; the first
    // bad argument ends the call with its error, which is why a missing url is reported even when
    // method is present.
    commands.add("make_http_request", [](const Json& args, const Completion& done) {
      auto url = string_arg(args, "url", "make_http_request");
      if (!url) return done(Error{url.error()});
      auto method = string_arg(args, "method", "make_http_request");
      if (!method) return done(Error{method.error()});
      done(Json("sent"));
    });
    // The bridge gets keys for exactly two windows, the application permission table, both
    // plugins, and a poster that queues work on windows.
    bridge.emplace(WindowKeys({"main", "splashscreen"}), PermissionTable::application(), commands,
                   std::vector<Plugin*>{&sql, &opener},
                   [this](std::function<void()> task) { windows.post(std::move(task)); });
  }

  const WindowKeys& keys() const { return bridge->keys(); }

  // Sends `text` as the page of `window` would and returns what came back.
  Outcome send(std::string_view window, const std::string& text, Origin origin = Origin::Local) {
    // Collects every reply so the check below can see a missing or doubled answer.
    std::vector<Outcome> replies;
    bridge->call(Caller{window, origin}, text,
                 [&](Disposition disposition, const std::string& answer) {
                   replies.push_back({disposition, answer.empty()
                                                       ? std::nullopt
                                                       : std::optional<Json>(Json::parse(answer))});
                 });
    // Replies and window actions posted by the bridge happen only here, after call returns.
    windows.run_posted();
    EXPECT_EQ(replies.size(), 1u) << "every call is answered exactly once";
    // With no reply the outcome falls back to Refused without an envelope, so the test goes on
    // after the failed expectation.
    return replies.empty() ? Outcome{Disposition::Refused, std::nullopt} : replies.front();
  }

  // Runs one call with the window's key (or `key`) and returns its envelope, or nullopt if
  // it was refused.
  std::optional<Json> call(const std::string& window, const std::string& name, Json args,
                           Origin origin = Origin::Local,
                           const std::optional<std::string>& key = {}) {
    // The window's own key is used unless the test passes another, which is how the refusal tests
    // send foreign keys.
    Json message = {{"key", key.value_or(keys().key_for(window))}, {"cmd", name}, {"args", args}};
    Outcome outcome = send(window, message.dump(), origin);
    // An envelope must exist exactly when the disposition is not Refused.
    EXPECT_EQ(outcome.envelope.has_value(), outcome.disposition != Disposition::Refused);
    return outcome.envelope;
  }

  RecordingWindows windows;
  ChosenPaths chosen;
  RecordingLauncher launcher;
  CommandDispatcher commands;
  EchoPlugin sql;
  OpenerPlugin opener;
  std::optional<Bridge> bridge;
};

// Success envelope: ok is true and value holds the command's result, null for commands that return
// nothing.
Json ok(Json value) {
  return Json{{"ok", true}, {"value", std::move(value)}};
}
// Failure envelope: ok is false and error carries the text.
Json err(const std::string& text) {
  return Json{{"ok", false}, {"error", text}};
}

// Each case runs on a fresh Fixture so that state changed by one case, such as a closed splash
// window, cannot reach the next.
TEST(Bridge, RoutesEachCallToItsAnswer) {
  const Json http_args = {{"method", "GET"}, {"url", "http://127.0.0.1:1/"}};
  struct Case {
    std::string window;
    std::string name;
    Json args;
    Json expected;
  };
  // Command names match exactly: a change of case or a trailing space gives "not found"; plugin
  // calls without a table entry for that window are refused by the ACL, while argument errors name
  // the argument and the expected type.
  const std::vector<Case> cases = {
      {"main", "make_http_request", http_args, ok("sent")},
      {"main", "Make_Http_Request", http_args, err("Command Make_Http_Request not found")},
      {"main", "make_http_request ", http_args, err("Command make_http_request  not found")},
      {"main", "launch_rockets", Json::object(), err("Command launch_rockets not found")},
      {"splashscreen", "close_splashscreen", Json::object(), ok(nullptr)},
      {"splashscreen", "make_http_request", http_args, ok("sent")},
      {"main", "plugin:sql|execute", Json::object(), ok("sql:execute")},
      {"main", "plugin:sql|load", Json::object(), ok("sql:load")},
      {"splashscreen", "plugin:sql|execute", Json::object(),
       err("Command plugin:sql|execute not allowed by ACL")},
      {"splashscreen",
       "plugin:opener|open_url",
       {{"url", "https://example.org/"}},
       err("Command plugin:opener|open_url not allowed by ACL")},
      {"main", "plugin:sql|drop_everything", Json::object(),
       err("Command plugin:sql|drop_everything not allowed by ACL")},
      {"main", "plugin:unknown|op", Json::object(),
       err("Command plugin:unknown|op not allowed by ACL")},
      {"main", "plugin:window|title", Json::object(), err("plugin window not found")},
      {"main",
       "make_http_request",
       {{"method", "GET"}},
       err("invalid args `url` for command `make_http_request`: command make_http_request missing "
           "required key url")},
      {"main",
       "make_http_request",
       {{"method", "GET"}, {"url", 5}},
       err("invalid args `url` for command `make_http_request`: invalid type: integer `5`, "
           "expected a string")},
      {"main", "make_http_request", Json::array({1}),
       err("invalid args `url` for command `make_http_request`: invalid type: sequence, expected "
           "a map")},
      {"main", "greet", {{"name", "Ada"}}, ok("Hello, Ada! You've been greeted from Tessarin!")},
      {"main", "open_file_dialog", {{"kind", "open"}}, ok(nullptr)},
      {"splashscreen",
       "open_file_dialog",
       {{"kind", "open"}},
       err("Command open_file_dialog not allowed by ACL")},
      {"splashscreen",
       "cancel_http_request",
       {{"request_id", "r"}},
       err("Command cancel_http_request not allowed by ACL")},
      {"splashscreen",
       "save_response",
       {{"id", "r"}, {"path", "/tmp/x"}},
       err("Command save_response not allowed by ACL")},
      {"splashscreen",
       "release_response",
       {{"id", "r"}},
       err("Command release_response not allowed by ACL")},
      {"splashscreen",
       "read_text_file",
       {{"path", "/tmp/x"}},
       err("Command read_text_file not allowed by ACL")},
      {"splashscreen",
       "write_text_file",
       {{"path", "/tmp/x"}, {"text", ""}},
       err("Command write_text_file not allowed by ACL")},
      {"splashscreen", "secret_status", Json::object(),
       err("Command secret_status not allowed by ACL")},
      {"splashscreen",
       "store_secret",
       {{"project", "p"}, {"scope", "request"}, {"owner", "r"}, {"name", "token"}, {"value", "v"}},
       err("Command store_secret not allowed by ACL")},
      {"splashscreen",
       "lookup_secrets",
       {{"project", "p"}},
       err("Command lookup_secrets not allowed by ACL")},
      {"splashscreen",
       "delete_secrets",
       {{"project", "p"}},
       err("Command delete_secrets not allowed by ACL")},
      {"main",
       "open_file_dialog",
       {{"kind", "folder"}},
       err(R"(invalid args `kind` for command `open_file_dialog`: expected "open" or "save")")},
      {"main",
       "greet",
       {{"name", nullptr}},
       err("invalid args `name` for command `greet`: invalid type: null, expected a string")},
      {"main",
       "greet",
       {{"name", 1.5}},
       err("invalid args `name` for command `greet`: invalid type: floating point `1.5`, expected "
           "a string")},
      {"main",
       "greet",
       {{"name", true}},
       err("invalid args `name` for command `greet`: invalid type: boolean `true`, expected a "
           "string")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window + " " + c.name);
    Fixture f;
    EXPECT_EQ(f.call(c.window, c.name, c.args), c.expected);
  }
}

// when_settled should fire each time the number of calls in flight falls to zero, not for answers
// that never entered flight.
TEST(Bridge, SaysWhenTheLastCallInFlightIsAnswered) {
  Fixture f;
  int settled = 0;
  f.bridge->when_settled([&settled] { ++settled; });
  int replies = 0;
  auto count = [&replies](Disposition, const std::string&) { ++replies; };
  auto message = [&f](const std::string& name, const std::optional<std::string>& key = {}) {
    return Json{{"key", key.value_or(f.keys().key_for("main"))}, {"cmd", name}, {"args", {}}}
        .dump();
  };

  // Both sql calls are held, so two calls stay in flight; the wrong-key call and the unreadable
  // "{" are answered at once, giving two replies.
  f.sql.hold = true;
  f.bridge->call(Caller{"main", Origin::Local}, message("plugin:sql|select"), count);
  f.bridge->call(Caller{"main", Origin::Local}, message("plugin:sql|execute"), count);
  // Answers that need no command, refused and unreadable ones, come and go in between.
  f.bridge->call(Caller{"main", Origin::Local}, message("plugin:sql|select", "wrong"), count);
  f.bridge->call(Caller{"main", Origin::Local}, "{", count);
  f.windows.run_posted();
  EXPECT_EQ(replies, 2);
  EXPECT_EQ(settled, 0) << "two calls are still in flight";

  // Releasing the first held answer leaves one call in flight, so nothing settles yet.
  f.sql.held.front()();
  f.sql.held.pop_front();
  f.windows.run_posted();
  EXPECT_EQ(settled, 0) << "one call is still in flight";
  // The second release brings all four replies and the first settlement.
  f.sql.held.front()();
  f.windows.run_posted();
  EXPECT_EQ(replies, 4);
  EXPECT_EQ(settled, 1);

  // With hold off the call is answered inside call itself, so it enters and leaves flight in one
  // go and settles a second time.
  f.sql.hold = false;
  EXPECT_TRUE(f.call("main", "plugin:sql|load", Json::object()));
  EXPECT_EQ(settled, 2) << "a lone call settles as soon as it is answered";
}

TEST(Bridge, NoWindowMayCallTheHttpClientPlugin) {
  // Every listed http plugin operation is refused for both windows, since the table has no entry
  // for them.
  for (const char* op : {"fetch", "fetch_cancel", "fetch_send", "fetch_read_body"}) {
    for (const char* window : {"main", "splashscreen"}) {
      Fixture f;
      std::string name = std::string("plugin:http|") + op;
      EXPECT_EQ(f.call(window, name, Json::object()),
                err("Command " + name + " not allowed by ACL"));
    }
  }
}

// A Remote caller is refused plugin operations even from main, yet plain commands such as greet
// still answer.
TEST(Bridge, PluginOperationsNeedTheLocalOrigin) {
  Fixture f;
  EXPECT_EQ(f.call("main", "plugin:sql|select", Json::object(), Origin::Remote),
            err("Command plugin:sql|select not allowed by ACL"));
  EXPECT_EQ(f.call("main", "greet", {{"name", "x"}}, Origin::Remote),
            ok("Hello, x! You've been greeted from Tessarin!"));
}

// The first dialog takes the queued path, the second finds the queue empty and answers null, and
// the Remote call is refused before any dialog opens, so the log holds only two dialogs.
TEST(Bridge, FileDialogsAnswerTheChosenPathOrNullAndOnlyToTheMainWindowsOwnOrigin) {
  Fixture f;
  f.windows.chosen = {"/home/user/upload.bin"};
  EXPECT_EQ(f.call("main", "open_file_dialog", {{"kind", "save"}, {"suggested_name", "r.json"}}),
            ok("/home/user/upload.bin"));
  EXPECT_EQ(f.call("main", "open_file_dialog", {{"kind", "open"}, {"title", "Choose"}}),
            ok(nullptr));
  EXPECT_EQ(f.call("main", "open_file_dialog", {{"kind", "open"}}, Origin::Remote),
            err("Command open_file_dialog not allowed by ACL"));
  EXPECT_EQ(f.windows.log, (std::vector<std::string>{"save dialog", "open dialog"}));
}

TEST(Bridge, RefusesCallsWithoutTheWindowsKey) {
  Fixture f;
  EXPECT_EQ(f.call("main", "greet", {{"name", "x"}}, Origin::Local, ""), std::nullopt);
  EXPECT_EQ(f.call("main", "greet", {{"name", "x"}}, Origin::Local, "0000"), std::nullopt);
  // The splash window's key does not open the main window's door.
  EXPECT_EQ(
      f.call("main", "greet", {{"name", "x"}}, Origin::Local, f.keys().key_for("splashscreen")),
      std::nullopt);
  // Each window has its own key, and label_for maps a key back to its window.
  EXPECT_NE(f.keys().key_for("main"), f.keys().key_for("splashscreen"));
  EXPECT_EQ(f.keys().label_for(f.keys().key_for("splashscreen")), "splashscreen");
  EXPECT_EQ(f.keys().label_for(""), std::nullopt);
}

// The caller names no window, so the window comes from the key inside the message.
TEST(Bridge, AWindowlessTransportGetsTheWindowOfTheKey) {
  Fixture f;
  // The splash window may not load databases: the key, not the transport, says who calls.
  const Json load = {{"key", f.keys().key_for("splashscreen")}, {"cmd", "plugin:sql|load"}};
  // The splash key gets the splash window's rights, refused here although the same load succeeds
  // with the main key.
  EXPECT_EQ(f.send("", load.dump()).envelope, err("Command plugin:sql|load not allowed by ACL"));
  const Json as_main = {{"key", f.keys().key_for("main")}, {"cmd", "plugin:sql|load"}};
  EXPECT_EQ(f.send("", as_main.dump()).envelope, ok("sql:load"));
  EXPECT_EQ(f.send("", Json{{"key", "0000"}, {"cmd", "greet"}}.dump()).disposition,
            Disposition::Refused);
}

TEST(Bridge, AnswersUnreadableMessagesWithTheirText) {
  Fixture f;
  // Unreadable text is answered as Malformed, with an error envelope rather than nothing.
  const Outcome outcome = f.send("main", "{");
  EXPECT_EQ(outcome.disposition, Disposition::Malformed);
  EXPECT_EQ(outcome.envelope, err("malformed bridge message: not a JSON object"));
}

// The first call shows and focuses main and then closes the splash; the repeat from main still
// answers null, but the close finds no splash and adds no log entry.
TEST(Bridge, CloseSplashscreenShowsFocusesThenClosesAndCanRepeat) {
  Fixture f;
  EXPECT_EQ(f.call("splashscreen", "close_splashscreen", Json::object()), ok(nullptr));
  EXPECT_EQ(f.windows.log,
            (std::vector<std::string>{"show main", "focus main", "close splashscreen"}));
  f.windows.log.clear();
  EXPECT_EQ(f.call("main", "close_splashscreen", Json::object()), ok(nullptr));
  EXPECT_EQ(f.windows.log, (std::vector<std::string>{"show main", "focus main"}));
}

TEST(Bridge, OpenerOpensOnlyAddressesInScope) {
  struct Case {
    std::string url;
    Json expected;
    bool launched;
  };
  // Only http, https and mailto addresses reach the launcher; every other scheme or an address
  // with a newline is refused before launch, with the input in the error.
  const std::vector<Case> cases = {
      {"https://example.org/docs", ok(nullptr), true},
      {"http://example.org", ok(nullptr), true},
      {"mailto:someone@example.org", ok(nullptr), true},
      {"tel:+34123", err("Not allowed to open url tel:+34123"), false},
      {"http://x\n--new-window", err("Not allowed to open url http://x\n--new-window"), false},
      {"file:///etc/passwd", err("Not allowed to open url file:///etc/passwd"), false},
      {"javascript:alert(1)", err("Not allowed to open url javascript:alert(1)"), false},
      {"ftp://example.org", err("Not allowed to open url ftp://example.org"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Fixture f;
    EXPECT_EQ(f.call("main", "plugin:opener|open_url", {{"url", c.url}}), c.expected);
    EXPECT_EQ(f.launcher.opened.size(), c.launched ? 1u : 0u);
  }
  // The handler gets the address as written anew, not the page's text.
  Fixture written;
  // The launcher receives the normalized address, lowercase scheme and host plus a trailing slash,
  // not the text the page sent.
  written.call("main", "plugin:opener|open_url", {{"url", "HTTPS://Example.org"}});
  EXPECT_EQ(written.launcher.opened, std::vector<std::string>{"https://example.org/"});
  Fixture f;
  // A launcher failure becomes the call's error envelope instead of success.
  f.launcher.failure = "no application is registered to open https addresses";
  EXPECT_EQ(f.call("main", "plugin:opener|open_url", {{"url", "https://example.org"}}),
            err("no application is registered to open https addresses"));
}

TEST(BridgeMessage, ParsesPageMessagesAndRejectsMalformedOnes) {
  // A good message gives key, command name and arguments as separate fields.
  auto good = parse_message(R"({"key":"k","cmd":"greet","args":{"name":"x"}})");
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(good.value().key, "k");
  EXPECT_EQ(good.value().name, "greet");
  EXPECT_EQ(good.value().args, Json({{"name", "x"}}));
  // Refused: empty text, broken JSON, a non-object top level, and objects lacking cmd or having a
  // non-string one.
  for (const char* text : {"", "{", "[1,2]", "\"greet\"", R"({"key":"k"})", R"({"cmd":5})"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse_message(text).ok());
  }
  // Nesting is limited to kMaxNesting levels, the message's own object included.
  const auto nested = [](int levels) {
    // levels - 1 brackets inside the message's object make `levels` levels: nested(3) gives
    // "args":[[]], two arrays plus the object.
    const auto depth = static_cast<std::size_t>(levels - 1);
    return R"({"key":"k","cmd":"greet","args":)" + std::string(depth, '[') +
           std::string(depth, ']') + "}";
  };
  EXPECT_TRUE(parse_message(nested(kMaxNesting)).ok());
  // One level over the limit and a very deep input both fail with the same text, so the message
  // expects kMaxNesting to be 256.
  for (int levels : {kMaxNesting + 1, 100'000}) {
    SCOPED_TRACE(levels);
    auto deep = parse_message(nested(levels));
    ASSERT_FALSE(deep.ok());
    EXPECT_EQ(deep.error(), "malformed bridge message: nested deeper than 256 levels");
  }
  // A huge argument passes through intact.
  std::string big(std::size_t{5} * 1024 * 1024, 'x');
  auto huge = parse_message(Json{{"key", "k"}, {"cmd", "greet"}, {"args", {{"name", big}}}}.dump());
  ASSERT_TRUE(huge.ok());
  EXPECT_EQ(huge.value().args["name"].get<std::string>().size(), big.size());
}

// Each table entry names a plugin command and is allowed for main from the Local origin, never for
// splashscreen.
TEST(PermissionTable, EveryEntryIsForTheMainWindowOnly) {
  const auto& table = PermissionTable::application();
  for (const Permission& p : table.entries()) {
    EXPECT_TRUE(p.command.starts_with("plugin:"));
    EXPECT_TRUE(table.allows(p.command, "main", Origin::Local));
    EXPECT_FALSE(table.allows(p.command, "splashscreen", Origin::Local));
  }
}

}  // namespace
}  // namespace tessarin::bridge

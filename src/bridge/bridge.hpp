#pragma once
// The one path of a page call, shared by every backend: parse the message, check the window's
// key, route it (plugin operations through the permission table, application commands through
// the dispatcher) and hand back the answer's text exactly once, on the main loop.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command_dispatcher.hpp"
#include "bridge/permission_table.hpp"
#include "bridge/plugin.hpp"
#include "bridge/result.hpp"

namespace tessarin::bridge {

// One call as the page sent it: {"key": …, "cmd": …, "args": …}.
// Its implicit moves only move strings and a JSON value, whose move is noexcept; clang-tidy 14
// counts the JSON library's invariant check as a throw.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct Message {
  std::string key;
  std::string name;
  Json args;
};

// Levels of arrays and objects a message may hold, its own object included. Deeper ones are
// refused while parsing: copying or printing such a value recurses once per level and would
// run past the end of a thread's stack.
inline constexpr int kMaxNesting = 256;

// Parses JSON text; a value nested deeper than kMaxNesting is refused while parsing, so nothing
// deep is ever built, and `too_deep` says so. Discarded when the text is not JSON.
Json parse_json_bounded(std::string_view text, bool& too_deep);

// Parses the page's message text; the error is a display text.
Result<Message> parse_message(std::string_view text);

// {"ok":true,"value":…} or {"ok":false,"error":…}: what the page script unwraps.
Json envelope(const Result<Json>& outcome);

// Random per-launch keys, one per window label.
class WindowKeys {
 public:
  explicit WindowKeys(const std::vector<std::string>& labels);
  const std::string& key_for(std::string_view label) const;
  std::optional<std::string> label_for(std::string_view key) const;

 private:
  std::map<std::string, std::string, std::less<>> keys_;  // label → key
};

// Where a call came from, as far as the backend that received it can tell.
struct Caller {
  // The window whose page sent it; empty when the transport cannot tell windows apart, and the
  // window is then the one the key was issued to.
  std::string_view window;
  Origin origin = Origin::Remote;
};

// What became of a call.
enum class Disposition {
  Answered,   // the text is the command's envelope
  Malformed,  // the text is an error envelope: the message could not be read
  Refused,    // no key or a wrong one: nothing is said to the page, the text is empty
};

class Bridge {
 public:
  using Post = std::function<void(std::function<void()>)>;
  using Reply = std::function<void(Disposition, std::string envelope)>;

  Bridge(WindowKeys keys, const PermissionTable& permissions, const CommandDispatcher& commands,
         std::vector<Plugin*> plugins, Post post_to_main);

  // Main thread. `reply` runs exactly once, on the main loop, whatever the message holds.
  void call(const Caller& caller, std::string_view text, Reply reply) const;

  // Main thread, before the first call. `settled` runs on the main loop each time the last call
  // in flight has been answered: the end of a burst, when what the calls used is free again.
  void when_settled(std::function<void()> settled) { traffic_->settled = std::move(settled); }

  // The script every page of `window` runs first: the bridge with the window's key, then the
  // link interceptor.
  std::string startup_script(std::string_view window) const;
  const WindowKeys& keys() const { return keys_; }

 private:
  void route(std::string_view window, Origin origin, const Message& message,
             const Completion& done) const;

  WindowKeys keys_;
  const PermissionTable& permissions_;
  const CommandDispatcher& commands_;
  std::vector<Plugin*> plugins_;
  Post post_;
  // Calls not yet answered; touched only on the main loop, where calls arrive and replies run.
  struct Traffic {
    std::size_t in_flight = 0;
    std::function<void()> settled;
  };
  std::shared_ptr<Traffic> traffic_ = std::make_shared<Traffic>();
};

}  // namespace tessarin::bridge

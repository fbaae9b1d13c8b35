#pragma once
// Routes one page call: key check, plugin operations through the permission table, application
// commands through the dispatcher; answers exactly once, on the main loop.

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
struct Message {
  std::string key;
  std::string name;
  Json args;
};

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
  bool matches(std::string_view label, std::string_view key) const;
  const std::map<std::string, std::string, std::less<>>& all() const { return keys_; }

 private:
  std::map<std::string, std::string, std::less<>> keys_;  // label → key
};

class Bridge {
 public:
  using Post = std::function<void(std::function<void()>)>;
  using Answer = std::function<void(Result<Json>)>;

  Bridge(const WindowKeys& keys, const PermissionTable& permissions,
         const CommandDispatcher& commands, std::vector<Plugin*> plugins, Post post_to_main);

  // Main thread. Returns false when the call is dropped (wrong or missing key): `answer` is then
  // never called. Otherwise `answer` runs exactly once, on the main loop.
  bool handle(std::string_view window_label, Origin origin, Message message, Answer answer);

 private:
  const WindowKeys& keys_;
  const PermissionTable& permissions_;
  const CommandDispatcher& commands_;
  std::vector<Plugin*> plugins_;
  Post post_;
};

}  // namespace tessarin::bridge

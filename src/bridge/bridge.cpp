#include "bridge/bridge.hpp"

#include <sys/random.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>

namespace tessarin::bridge {
namespace {

std::string random_key() {
  unsigned char bytes[16];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (n < 0) throw std::runtime_error("no system randomness for the bridge keys");
    filled += static_cast<std::size_t>(n);
  }
  std::string hex;
  char buf[3];
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    hex += buf;
  }
  return hex;
}

// Wraps an answer so that it runs once, on the main loop, whoever calls it and how often.
Completion once_on_main(Bridge::Answer answer, const Bridge::Post& post) {
  auto answered = std::make_shared<std::atomic<bool>>(false);
  auto shared = std::make_shared<Bridge::Answer>(std::move(answer));
  return [answered, shared, post](Result<Json> outcome) {
    if (answered->exchange(true)) return;
    post([shared, outcome = std::move(outcome)]() mutable { (*shared)(std::move(outcome)); });
  };
}

}  // namespace

Result<Message> parse_message(std::string_view text) {
  Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    return Error{"malformed bridge message: not a JSON object"};
  }
  Message message;
  auto key = parsed.find("key");
  if (key != parsed.end() && key->is_string()) message.key = key->get<std::string>();
  auto cmd = parsed.find("cmd");
  if (cmd == parsed.end() || !cmd->is_string()) {
    return Error{"malformed bridge message: the command name must be a text"};
  }
  message.name = cmd->get<std::string>();
  auto args = parsed.find("args");
  message.args = args == parsed.end() ? Json::object() : std::move(*args);
  return message;
}

Json envelope(const Result<Json>& outcome) {
  Json out = Json::object();
  out["ok"] = outcome.ok();
  if (outcome.ok()) {
    out["value"] = outcome.value();
  } else {
    out["error"] = outcome.error();
  }
  return out;
}

WindowKeys::WindowKeys(const std::vector<std::string>& labels) {
  for (const std::string& label : labels) keys_[label] = random_key();
}

const std::string& WindowKeys::key_for(std::string_view label) const {
  return keys_.find(label)->second;
}

std::optional<std::string> WindowKeys::label_for(std::string_view key) const {
  if (key.empty()) return std::nullopt;
  for (const auto& [label, k] : keys_) {
    if (k == key) return label;
  }
  return std::nullopt;
}

bool WindowKeys::matches(std::string_view label, std::string_view key) const {
  auto it = keys_.find(label);
  return it != keys_.end() && !key.empty() && it->second == key;
}

Bridge::Bridge(const WindowKeys& keys, const PermissionTable& permissions,
               const CommandDispatcher& commands, std::vector<Plugin*> plugins, Post post_to_main)
    : keys_(keys),
      permissions_(permissions),
      commands_(commands),
      plugins_(std::move(plugins)),
      post_(std::move(post_to_main)) {}

bool Bridge::handle(std::string_view window_label, Origin origin, Message message, Answer answer) {
  if (!keys_.matches(window_label, message.key)) return false;
  Completion done = once_on_main(std::move(answer), post_);
  const std::string& name = message.name;

  static constexpr std::string_view kPluginPrefix = "plugin:";
  if (name.starts_with(kPluginPrefix)) {
    std::string_view rest = std::string_view(name).substr(kPluginPrefix.size());
    std::size_t bar = rest.find('|');
    std::string_view plugin_name = rest.substr(0, bar);
    std::string_view operation = bar == std::string_view::npos ? "" : rest.substr(bar + 1);
    if (!permissions_.allows(name, window_label, origin)) {
      done(Error{"Command " + name + " not allowed by ACL"});
      return true;
    }
    for (Plugin* plugin : plugins_) {
      if (plugin->name() != plugin_name) continue;
      try {
        plugin->call(operation, name, message.args, done);
      } catch (const std::exception& e) {
        done(Error{std::string("command failed: ") + e.what()});
      }
      return true;
    }
    done(Error{"plugin " + std::string(plugin_name) + " not found"});
    return true;
  }

  if (!commands_.dispatch(name, message.args, done)) {
    done(Error{"Command " + name + " not found"});
  }
  return true;
}

}  // namespace tessarin::bridge

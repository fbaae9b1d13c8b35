/*
 * Carries a page's call from text to answer. call counts the call in flight and parses the text
 * under a depth limit. It maps the key to the window it was issued to and refuses a mismatch, then
 * routes the message. The completion from once_on_main lets only the first answer through and
 * posts its envelope text to the main loop, where answering the last call in flight runs the
 * settled callback.
 */
#include "bridge/bridge.hpp"

#include <atomic>

#include "bridge/command_table.hpp"
#include "bridge/page_scripts.hpp"
#include "text/hex.hpp"

namespace tessarin::bridge {
namespace {

// The envelope's text; invalid UTF-8 in a value becomes U+FFFD rather than an exception.
std::string envelope_text(const Result<Json>& outcome) {
  // Compact output with no indent; non-ASCII characters are written as they are rather than
  // escaped.
  return envelope(outcome).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A command's completion: whoever calls it and however often, the reply runs once, on the
// main loop. The text is made on the calling thread, so a large answer is printed off the loop.
Completion once_on_main(Bridge::Reply reply, const Bridge::Post& post) {
  auto answered = std::make_shared<std::atomic<bool>>(false);
  auto shared = std::make_shared<Bridge::Reply>(std::move(reply));
  return [answered, shared, post](const Result<Json>& outcome) {
    // exchange lets the first caller win even across threads; all copies of the completion share
    // this flag and the one reply.
    if (answered->exchange(true)) return;
    post([shared, text = envelope_text(outcome)]() mutable {
      (*shared)(Disposition::Answered, std::move(text));
    });
  };
}

}  // namespace

Json parse_json_bounded(std::string_view text, bool& too_deep) {
  // The parser itself keeps its own stack; what it builds is checked as it goes, and a value
  // past the limit is dropped at once.
  too_deep = false;
  auto guard = [&too_deep](int depth, Json::parse_event_t event, Json&) {
    // Fires on an opening bracket at depth kMaxNesting or more. Once it is set, every later event
    // returns false, so the rest of the parse is discarded too.
    if (depth >= kMaxNesting &&
        (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)) {
      too_deep = true;
    }
    return !too_deep;
  };
  return Json::parse(text, guard, /*allow_exceptions=*/false);
}

Result<Message> parse_message(std::string_view text) {
  bool too_deep = false;
  Json parsed = parse_json_bounded(text, too_deep);
  if (too_deep) {
    return Error{"malformed bridge message: nested deeper than " + std::to_string(kMaxNesting) +
                 " levels"};
  }
  // too_deep is checked first so its message wins over the generic one. A non-object top level
  // such as [1] is refused here.
  if (parsed.is_discarded() || !parsed.is_object()) {
    return Error{"malformed bridge message: not a JSON object"};
  }
  Message message;
  auto key = parsed.find("key");
  // A missing or non-string key leaves the key empty, which label_for never matches, so the call
  // is later refused.
  if (key != parsed.end() && key->is_string()) message.key = key->get<std::string>();
  auto cmd = parsed.find("cmd");
  if (cmd == parsed.end() || !cmd->is_string()) {
    return Error{"malformed bridge message: the command name must be a text"};
  }
  message.name = cmd->get<std::string>();
  auto args = parsed.find("args");
  // Absent args become {}. Present args of any type are kept, and a non-object then fails in the
  // argument readers with "expected a map".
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
  // A repeated label keeps only the last key drawn for it.
  for (const std::string& label : labels) keys_[label] = text::random_hex("the bridge keys");
}

const std::string& WindowKeys::key_for(std::string_view label) const {
  // Expects a label that was given to the constructor.
  return keys_.find(label)->second;
}

std::optional<std::string> WindowKeys::label_for(std::string_view key) const {
  if (key.empty()) return std::nullopt;
  for (const auto& [label, k] : keys_) {
    if (k == key) return label;
  }
  return std::nullopt;
}

Bridge::Bridge(WindowKeys keys, const PermissionTable& permissions,
               const CommandDispatcher& commands, std::vector<Plugin*> plugins, Post post_to_main)
    : keys_(std::move(keys)),
      permissions_(permissions),
      commands_(commands),
      plugins_(std::move(plugins)),
      post_(std::move(post_to_main)) {}

std::string Bridge::startup_script(std::string_view window) const {
  return page_startup_script(keys_.key_for(window));
}

void Bridge::call(const Caller& caller, std::string_view text, Reply reply) const {
  // Counted before any path can reply. The wrapped reply decrements after the reply runs, so each
  // path (malformed, refused or answered) settles the count once.
  ++traffic_->in_flight;
  reply = [traffic = traffic_, reply = std::move(reply)](Disposition disposition,
                                                         std::string envelope) {
    reply(disposition, std::move(envelope));
    if (--traffic->in_flight == 0 && traffic->settled) traffic->settled();
  };
  auto parsed = parse_message(text);
  if (!parsed) {
    post_([reply = std::move(reply), text = envelope_text(Error{parsed.error()})]() mutable {
      reply(Disposition::Malformed, std::move(text));
    });
    return;
  }
  const Message& message = parsed.value();
  // The window is the one the key was issued to; the message cannot choose it.
  std::optional<std::string> window = keys_.label_for(message.key);
  // A transport that names its window must agree with the key's window; otherwise the reply is
  // Refused with empty text.
  if (!window || (!caller.window.empty() && caller.window != *window)) {
    post_([reply = std::move(reply)] { reply(Disposition::Refused, {}); });
    return;
  }
  Completion done = once_on_main(std::move(reply), post_);
  try {
    route(*window, caller.origin, message, done);
  } catch (const std::exception& e) {
    // Nothing a page sends may stop the host; a second answer is a no-op.
    done(Error{std::string("command failed: ") + e.what()});
  }
}

void Bridge::route(std::string_view window, Origin origin, const Message& message,
                   const Completion& done) const {
  const std::string& name = message.name;
  static constexpr std::string_view kPluginPrefix = "plugin:";
  if (name.starts_with(kPluginPrefix)) {
    std::string_view rest = std::string_view(name).substr(kPluginPrefix.size());
    std::size_t bar = rest.find('|');
    std::string_view plugin_name = rest.substr(0, bar);
    // "plugin:fs|read" gives plugin fs and operation read; without "|" the whole rest is the
    // plugin name and the operation is empty. The ACL check uses the full name.
    std::string_view operation = bar == std::string_view::npos ? "" : rest.substr(bar + 1);
    if (!permissions_.allows(name, window, origin)) {
      return done(Error{"Command " + name + " not allowed by ACL"});
    }
    for (Plugin* plugin : plugins_) {
      if (plugin->name() == plugin_name) return plugin->call(operation, message.args, done);
    }
    return done(Error{"plugin " + std::string(plugin_name) + " not found"});
  }
  if (!command_allowed(name, window, origin)) {
    return done(Error{"Command " + name + " not allowed by ACL"});
  }
  // A name absent from the command table passes command_allowed and ends here as not found.
  if (!commands_.dispatch(name, message.args, done)) {
    done(Error{"Command " + name + " not found"});
  }
}

}  // namespace tessarin::bridge

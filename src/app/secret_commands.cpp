/*
 * Registers four keyring commands. Each one checks its arguments on the calling thread and queues
 * the keyring call onto one worker, so the calls run in order of arrival. An argument error
 * answers at once; a keyring result or error answers from the worker thread, through `done`.
 */
#include "app/secret_commands.hpp"

#include "bridge/args.hpp"
#include "secrets/secret_service.hpp"

namespace tessarin::app {
namespace {

constexpr char kStatus[] = "secret_status";
constexpr char kStore[] = "store_secret";
constexpr char kLookup[] = "lookup_secrets";
constexpr char kDelete[] = "delete_secrets";

}  // namespace

void SecretCommands::add_to(bridge::CommandDispatcher& dispatcher) {
  // Reads no arguments; even the status check is queued, since it goes through the keyring service
  // like the others.
  dispatcher.add(kStatus, [this](const Json&, Completion done) {
    keyring_.post([done = std::move(done)] {
      secrets::SecretStatus status = secrets::secret_status();
      done(Json{{"available", status.available}, {"unlocked", status.unlocked}});
    });
  });
  dispatcher.add(kStore, [this](const Json& args, Completion done) {
    // The key is parsed before the value, so a bad key is reported even when the value is missing
    // too.
    auto key = secrets::read_secret_key(args, kStore);
    if (!key) return done(Error{key.error()});
    auto value = bridge::string_arg(args, "value", kStore);
    if (!value) return done(Error{value.error()});
    keyring_.post(
        [key = std::move(key.value()), value = std::move(value.value()), done = std::move(done)] {
          auto stored = secrets::store_secret(key, value);
          if (!stored) return done(Error{stored.error()});
          // A successful store answers JSON null.
          done(Json(nullptr));
        });
  });
  dispatcher.add(kLookup, [this](const Json& args, Completion done) {
    auto query = secrets::read_secret_query(args, kLookup);
    if (!query) return done(Error{query.error()});
    keyring_.post([query = std::move(query.value()), done = std::move(done)] {
      auto found = secrets::lookup_secrets(query);
      if (!found) return done(Error{found.error()});
      done(secrets::found_to_json(found.value()));
    });
  });
  dispatcher.add(kDelete, [this](const Json& args, Completion done) {
    auto query = secrets::read_secret_query(args, kDelete);
    if (!query) return done(Error{query.error()});
    keyring_.post([query = std::move(query.value()), done = std::move(done)] {
      auto deleted = secrets::delete_secrets(query);
      if (!deleted) return done(Error{deleted.error()});
      // Answers the number of removed entries as a JSON number.
      done(Json(deleted.value()));
    });
  });
}

}  // namespace tessarin::app

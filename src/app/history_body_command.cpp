/*
 * Registers store_history_body, which checks its arguments one by one, reads the head of the kept
 * body, builds the masked and cut text with history_body, and hands an UPDATE to the SQL plugin's
 * "execute", whose answer goes straight to `done`. The first bad argument ends the call with its
 * error, so later arguments are not checked. The truncated flag is ORed into the stored one, so a
 * record once marked truncated stays marked.
 */
#include "app/history_body_command.hpp"

#include <cstdint>
#include <limits>

#include "app/history_body.hpp"
#include "bridge/args.hpp"

namespace tessarin::app {
namespace {

constexpr char kCommand[] = "store_history_body";
constexpr char kUpdate[] =
    "UPDATE history SET response_body = $1, body_truncated = (body_truncated OR $2) "
    "WHERE id = $3";

// Accepts only a non-negative JSON integer; a fraction, string, null or negative number gives the
// invalid-type error.
Result<std::size_t> limit_arg(const Json& args) {
  auto value = bridge::raw_arg(args, "limit", kCommand);
  if (!value) return Error{value.error()};
  const Json& limit = value.value();
  // A limit the host cannot hold in memory anyway is as good as none.
  if (limit.is_number_integer() && limit.get<std::int64_t>() >= 0) {
    auto wanted = limit.get<std::uint64_t>();
    // The cap is one below the maximum because the caller adds one byte of look-ahead; at the
    // maximum that sum would wrap to 0. Example: on a 64-bit host a limit of 2^64−1 becomes
    // 2^64−2, and the read asks for 2^64−1 bytes.
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(wanted, std::numeric_limits<std::size_t>::max() - 1));
  }
  return Error{bridge::invalid_args_text(
      "limit", kCommand,
      "invalid type: " + bridge::describe_unexpected(limit) + ", expected a whole number")};
}

// Null gives an empty list. An array counts only when every element is a string: the loop stops at
// the first non-string and the size check then fails. Example: ["a", 1] keeps "a", stops, and 1 ≠
// 2 gives the error.
Result<std::vector<std::string>> secrets_arg(const Json& args) {
  auto value = bridge::raw_arg(args, "secrets", kCommand);
  if (!value) return Error{value.error()};
  std::vector<std::string> secrets;
  if (value.value().is_null()) return secrets;
  if (value.value().is_array()) {
    for (const auto& secret : value.value()) {
      if (!secret.is_string()) break;
      secrets.push_back(secret.get<std::string>());
    }
    if (secrets.size() == value.value().size()) return secrets;
  }
  return Error{
      bridge::invalid_args_text("secrets", kCommand,
                                "invalid type: " + bridge::describe_unexpected(value.value()) +
                                    ", expected a sequence of strings")};
}

}  // namespace

void add_history_body_command(bridge::CommandDispatcher& dispatcher,
                              const http::ResponseStore& responses, storage::SqlPlugin& sql) {
  // The lambda holds the store and the plugin by reference, so both must outlive the dispatcher's
  // use of this command.
  dispatcher.add(kCommand, [&responses, &sql](const Json& args, const Completion& done) {
    auto db = bridge::string_arg(args, "db", kCommand);
    if (!db) return done(Error{db.error()});
    auto id = bridge::string_arg(args, "id", kCommand);
    if (!id) return done(Error{id.error()});
    auto body_id = bridge::string_arg(args, "body_id", kCommand);
    if (!body_id) return done(Error{body_id.error()});
    auto limit = limit_arg(args);
    if (!limit) return done(Error{limit.error()});
    auto secrets = secrets_arg(args);
    if (!secrets) return done(Error{secrets.error()});
    auto mask = bridge::string_arg(args, "mask", kCommand);
    if (!mask) return done(Error{mask.error()});
    // One byte past the limit shows whether the cut falls inside a character.
    http::Bytes head = responses.text_head(body_id.value(), limit.value() + 1);
    // When the store no longer holds `body_id`, no UPDATE runs, so the record keeps the body it
    // had.
    if (!head) return done(Error{"the response is no longer kept; send the request again"});
    HistoryBody body = history_body(*head, limit.value(), secrets.value(), mask.value());
    // Bound in order: $1 the text, $2 the truncated flag as 1 or 0, $3 the record id.
    Json values = Json::array({std::move(body.text), body.truncated ? 1 : 0, id.value()});
    sql.call("execute", Json{{"db", db.value()}, {"query", kUpdate}, {"values", std::move(values)}},
             done);
  });
}

}  // namespace tessarin::app

/*
 * Reads and checks the arguments that name one secret or a set of secrets, and turns them into the
 * attribute pairs and JSON the keyring code uses. read_secret_key needs all four parts given and
 * non-empty, while read_secret_query needs the project and lets the later parts trail off, each
 * only after the ones before it. Both refuse a scope outside kScopes. attributes_of lists the
 * pairs in project, scope, owner, name order and leaves absent query parts out.
 */
#include "secrets/secret_key.hpp"

#include <algorithm>
#include <iterator>

#include "bridge/args.hpp"

namespace tessarin::secrets {
namespace {

// A text that is present but empty is refused, so an empty text never becomes an attribute value;
// other failures of string_arg pass through as they are.
Result<std::string> nonempty(const Json& args, std::string_view key, std::string_view command) {
  auto text = bridge::string_arg(args, key, command);
  if (text && text.value().empty()) {
    return Error{bridge::invalid_args_text(key, command, "must not be empty")};
  }
  return text;
}

// An absent argument stays allowed as an empty optional; only a given empty text is refused.
Result<std::optional<std::string>> optional_nonempty(const Json& args, std::string_view key,
                                                     std::string_view command) {
  auto text = bridge::optional_string_arg(args, key, command);
  if (text && text.value() && text.value()->empty()) {
    return Error{bridge::invalid_args_text(key, command, "must not be empty")};
  }
  return text;
}

// An exact, case-sensitive match against the names in kScopes, so "Request" is refused.
bool known_scope(const std::string& scope) {
  return std::find(std::begin(kScopes), std::end(kScopes), scope) != std::end(kScopes);
}

constexpr std::string_view kScopeDetail = R"(expected "environment", "request" or "draft")";

}  // namespace

Result<SecretKey> read_secret_key(const Json& args, std::string_view command) {
  SecretKey key;
  // The parts are read in this order, so the error names the first missing or empty one.
  std::pair<std::string_view, std::string*> parts[] = {
      {"project", &key.project}, {"scope", &key.scope}, {"owner", &key.owner}, {"name", &key.name}};
  for (auto& [name, target] : parts) {
    auto text = nonempty(args, name, command);
    if (!text) return Error{text.error()};
    *target = std::move(text.value());
  }
  // The scope is checked only after all four parts are read, so a missing owner is reported before
  // a bad scope.
  if (!known_scope(key.scope)) {
    return Error{bridge::invalid_args_text("scope", command, kScopeDetail)};
  }
  return key;
}

Result<SecretQuery> read_secret_query(const Json& args, std::string_view command) {
  SecretQuery query;
  auto project = nonempty(args, "project", command);
  if (!project) return Error{project.error()};
  query.project = std::move(project.value());
  std::pair<std::string_view, std::optional<std::string>*> parts[] = {
      {"scope", &query.scope}, {"owner", &query.owner}, {"name", &query.name}};
  // Example: {"project":"p","owner":"e1"} reads scope as absent, which sets this to false; then
  // owner is given, and the call fails with "needs the parts before it" for owner.
  bool previous_given = true;
  for (auto& [name, target] : parts) {
    auto text = optional_nonempty(args, name, command);
    if (!text) return Error{text.error()};
    // "owner" without "scope" could reach an environment's and a request's secrets at once.
    if (text.value() && !previous_given) {
      return Error{bridge::invalid_args_text(name, command, "needs the parts before it")};
    }
    previous_given = text.value().has_value();
    *target = std::move(text.value());
  }
  if (query.scope && !known_scope(*query.scope)) {
    return Error{bridge::invalid_args_text("scope", command, kScopeDetail)};
  }
  return query;
}

std::vector<std::pair<std::string, std::string>> attributes_of(const SecretKey& key) {
  return {{"project", key.project}, {"scope", key.scope}, {"owner", key.owner}, {"name", key.name}};
}

// Absent parts are left out rather than sent empty, so the search is not narrowed by them; a query
// with only project and scope gives two pairs.
std::vector<std::pair<std::string, std::string>> attributes_of(const SecretQuery& query) {
  std::vector<std::pair<std::string, std::string>> out{{"project", query.project}};
  if (query.scope) out.emplace_back("scope", *query.scope);
  if (query.owner) out.emplace_back("owner", *query.owner);
  if (query.name) out.emplace_back("name", *query.name);
  return out;
}

// Each entry repeats the found key's four parts beside its value; an empty list gives an empty
// JSON array.
Json found_to_json(const std::vector<FoundSecret>& found) {
  Json list = Json::array();
  for (const FoundSecret& f : found) {
    list.push_back({{"project", f.key.project},
                    {"scope", f.key.scope},
                    {"owner", f.key.owner},
                    {"name", f.key.name},
                    {"value", f.value}});
  }
  return list;
}

}  // namespace tessarin::secrets

#pragma once
// Which secret: the project it belongs to, what holds it (an environment, a saved request or a
// request's unsaved draft), that holder's id and the secret's name there. A query leaves the
// trailing parts out to reach every secret under the ones it names.

#include <optional>
#include <string>
#include <vector>

#include "bridge/result.hpp"

namespace tessarin::secrets {

inline constexpr const char* kScopes[] = {"environment", "request", "draft"};

struct SecretKey {
  std::string project;
  std::string scope;  // one of kScopes
  std::string owner;  // the environment's or the request's id
  std::string name;   // the variable's name, or the auth field's ("token", "password", "value")
};

struct SecretQuery {
  std::string project;
  std::optional<std::string> scope;
  std::optional<std::string> owner;
  std::optional<std::string> name;
};

struct FoundSecret {
  SecretKey key;
  std::string value;
};

// The arguments `project`, `scope`, `owner`, `name` (all required) of `command`.
Result<SecretKey> read_secret_key(const Json& args, std::string_view command);
// `project` required; `scope`, `owner`, `name` optional, each only with the ones before it.
Result<SecretQuery> read_secret_query(const Json& args, std::string_view command);

// The attribute pairs stored with an item, in the schema's order.
std::vector<std::pair<std::string, std::string>> attributes_of(const SecretKey& key);
std::vector<std::pair<std::string, std::string>> attributes_of(const SecretQuery& query);

Json found_to_json(const std::vector<FoundSecret>& found);

}  // namespace tessarin::secrets

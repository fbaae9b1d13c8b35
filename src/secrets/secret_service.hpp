#pragma once
// The desktop's Secret Service through libsecret, items in a schema of our own
// ("org.tessarin.Secret": project, scope, owner, name). Every call talks D-Bus and may wait for
// the user to answer an unlock prompt: call them off the main loop. Values are never logged.

#include <vector>

#include "secrets/secret_key.hpp"

namespace tessarin::secrets {

inline constexpr char kSchemaName[] = "org.tessarin.Secret";

// The one text of each failure the page may see.
inline constexpr char kNoService[] = "no Secret Service is available";
inline constexpr char kLocked[] = "the keyring is locked";
inline constexpr char kRefused[] = "the keyring refused the request";

struct SecretStatus {
  bool available = false;  // a Secret Service answers on the session bus
  bool unlocked = false;   // its default keyring exists and is open
};

SecretStatus secret_status();
// Creates or replaces the item of `key`; asks to unlock a locked keyring first.
Result<bool> store_secret(const SecretKey& key, const std::string& value);
// Every item under the query, with its value; a locked keyring is asked to unlock.
Result<std::vector<FoundSecret>> lookup_secrets(const SecretQuery& query);
// Deletes every item under the query; answers how many went.
Result<int> delete_secrets(const SecretQuery& query);

}  // namespace tessarin::secrets

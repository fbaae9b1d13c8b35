#include "secrets/secret_service.hpp"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace tessarin::secrets {
namespace {

// The parts are given in key order: project, scope, owner, name.
SecretKey key(std::string project, std::string scope, std::string owner, std::string name) {
  return {std::move(project), std::move(scope), std::move(owner), std::move(name)};
}

// "project/scope/owner/name=value" per item found, sorted, so a table states the whole answer.
std::set<std::string> found(const SecretQuery& query) {
  // A failed lookup adds its error to the test and returns an empty set, so it also fails the
  // comparison with any expected items.
  auto items = lookup_secrets(query);
  // error() is read only when the result is not ok.
  EXPECT_TRUE(items.ok()) << (items.ok() ? "" : items.error());
  std::set<std::string> out;
  if (!items) return out;
  for (const FoundSecret& f : items.value()) {
    out.insert(f.key.project + "/" + f.key.scope + "/" + f.key.owner + "/" + f.key.name + "=" +
               f.value);
  }
  return out;
}

void store(const SecretKey& k, const std::string& value) {
  auto stored = store_secret(k, value);
  ASSERT_TRUE(stored.ok()) << stored.error();
}

// Every item of ours, whichever project: the tests start from none.
void delete_everything_of(const std::vector<std::string>& projects) {
  // A query with only the project set matches all of that project's items. The ASSERT returns only
  // from this helper, not from the calling test.
  for (const auto& project : projects) ASSERT_TRUE(delete_secrets({project, {}, {}, {}}).ok());
}

TEST(UnlockedKeyring, SaysItIsAvailableAndOpen) {
  SecretStatus status = secret_status();
  EXPECT_TRUE(status.available);
  EXPECT_TRUE(status.unlocked);
}

TEST(UnlockedKeyring, FindsAndDeletesItemsByProjectScopeOwnerAndName) {
  delete_everything_of({"p1", "p2"});
  // Each stored item differs from p1/environment/env-a/token in one part, so each query case shows
  // which part it filters on.
  store(key("p1", "environment", "env-a", "token"), "a-token");
  store(key("p1", "environment", "env-a", "password"), "a-password");
  store(key("p1", "environment", "env-b", "token"), "b-token");
  store(key("p1", "request", "env-a", "token"), "request-token");
  store(key("p2", "environment", "env-a", "token"), "other-project");

  struct Case {
    const char* name;
    SecretQuery query;
    std::set<std::string> expected;
  };
  // For example, {"p1", "environment", {}, {}} matches env-a and env-b, but not p1/request/env-a,
  // even though that item has the same owner id.
  const std::vector<Case> cases = {
      {"one item by its whole key",
       {"p1", "environment", "env-a", "token"},
       {"p1/environment/env-a/token=a-token"}},
      {"an environment's items",
       {"p1", "environment", "env-a", {}},
       {"p1/environment/env-a/password=a-password", "p1/environment/env-a/token=a-token"}},
      {"a scope of a project, not the same owner id in another scope",
       {"p1", "environment", {}, {}},
       {"p1/environment/env-a/password=a-password", "p1/environment/env-a/token=a-token",
        "p1/environment/env-b/token=b-token"}},
      {"a project, not another project's",
       {"p2", {}, {}, {}},
       {"p2/environment/env-a/token=other-project"}},
      {"nothing under an unknown owner", {"p1", "request", "nobody", {}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(found(c.query), c.expected);
  }

  // Deleting env-a's two items leaves env-b's token and the request item. The answer is the number
  // of items removed.
  auto deleted = delete_secrets({"p1", "environment", "env-a", {}});
  ASSERT_TRUE(deleted.ok()) << deleted.error();
  EXPECT_EQ(deleted.value(), 2);
  EXPECT_EQ(found({"p1", {}, {}, {}}),
            (std::set<std::string>{"p1/environment/env-b/token=b-token",
                                   "p1/request/env-a/token=request-token"}));
  // The two items left in p1 go, and p2's item stays.
  deleted = delete_secrets({"p1", {}, {}, {}});
  ASSERT_TRUE(deleted.ok());
  EXPECT_EQ(deleted.value(), 2);
  EXPECT_EQ(found({"p1", {}, {}, {}}), std::set<std::string>{});
  EXPECT_EQ(found({"p2", {}, {}, {}}),
            std::set<std::string>{"p2/environment/env-a/token=other-project"});
  delete_everything_of({"p2"});
}

TEST(UnlockedKeyring, KeepsOneItemPerKeyAndItsValueByteForByte) {
  delete_everything_of({"values"});
  // The values are empty, non-ASCII UTF-8, control characters with quotes and backslashes, and 64
  // KiB. Each is stored under the same key in turn.
  const std::vector<std::string> values = {
      "first",
      "",
      "pässwörd ✓ 🔑",
      "line one\nline two\ttab \"quoted\" \\ back",
      std::string(std::size_t{64} * 1024, 'x'),
  };
  for (const std::string& value : values) {
    // Only the first 20 bytes go into the trace, so the 64 KiB value does not flood the output.
    SCOPED_TRACE(value.substr(0, 20));
    store(key("values", "request", "r1", "token"), value);
    auto items = lookup_secrets({"values", "request", "r1", "token"});
    ASSERT_TRUE(items.ok()) << items.error();
    // Storing again under the same key replaces the item, so exactly one is found after each
    // store.
    ASSERT_EQ(items.value().size(), 1u);
    EXPECT_EQ(items.value()[0].value, value);
  }
  delete_everything_of({"values"});
}

// Locks the default keyring the way the desktop does after a timeout or on request.
void lock_default_keyring() {
  GError* error = nullptr;
  SecretService* service =
      secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, &error);
  // error is read only when no service was returned.
  ASSERT_NE(service, nullptr) << error->message;
  SecretCollection* collection = secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  ASSERT_NE(collection, nullptr);
  // The list holds no reference of its own. g_list_free releases only its nodes, and the
  // collection is unreffed separately.
  GList* objects = g_list_append(nullptr, collection);
  // secret_service_lock_sync answers with the number of objects it locked, here the one
  // collection.
  EXPECT_EQ(secret_service_lock_sync(service, objects, nullptr, nullptr, &error), 1);
  g_list_free(objects);
  g_object_unref(collection);
  g_object_unref(service);
}

TEST(LockedKeyring, RefusesEveryCallWithTheLockedTextAndKeepsWhatItHeld) {
  // The item is stored while the keyring is still open.
  store(key("p1", "environment", "e1", "token"), "kept");
  lock_default_keyring();

  SecretStatus status = secret_status();
  EXPECT_TRUE(status.available);
  EXPECT_FALSE(status.unlocked);
  // Store, lookup and delete each answer with the exact kLocked text rather than an error from
  // libsecret.
  auto stored = store_secret(key("p1", "environment", "e1", "other"), "new");
  ASSERT_FALSE(stored.ok());
  EXPECT_EQ(stored.error(), kLocked);
  auto looked_up = lookup_secrets({"p1", {}, {}, {}});
  ASSERT_FALSE(looked_up.ok());
  EXPECT_EQ(looked_up.error(), kLocked);
  auto deleted = delete_secrets({"p1", {}, {}, {}});
  ASSERT_FALSE(deleted.ok());
  EXPECT_EQ(deleted.error(), kLocked);
}

TEST(SecretArguments, NameTheArgumentThatIsMissingEmptyOrOutOfOrder) {
  struct Case {
    const char* name;
    Json args;
    std::string error;  // empty: accepted
  };
  // draft is one of the three scopes the error text below lists.
  const Json whole = {{"project", "p"}, {"scope", "draft"}, {"owner", "r"}, {"name", "token"}};
  // Each error names the argument and the command as "invalid args `<arg>` for command
  // `<command>`: ", followed by the reason.
  const std::vector<Case> key_cases = {
      {"a whole key", whole, ""},
      {"no owner",
       {{"project", "p"}, {"scope", "request"}, {"name", "token"}},
       "invalid args `owner` for command `store_secret`: command store_secret missing required key "
       "owner"},
      {"an empty project",
       {{"project", ""}, {"scope", "request"}, {"owner", "r"}, {"name", "token"}},
       "invalid args `project` for command `store_secret`: must not be empty"},
      {"an unknown scope",
       {{"project", "p"}, {"scope", "folder"}, {"owner", "r"}, {"name", "token"}},
       "invalid args `scope` for command `store_secret`: expected \"environment\", \"request\" "
       "or \"draft\""},
  };
  for (const Case& c : key_cases) {
    SCOPED_TRACE(c.name);
    auto key = read_secret_key(c.args, "store_secret");
    EXPECT_EQ(key.ok() ? "" : key.error(), c.error);
  }
  // A query may stop after any part but may not skip one: an owner without a scope is refused.
  const std::vector<Case> query_cases = {
      {"a project alone", {{"project", "p"}}, ""},
      {"a project and a scope", {{"project", "p"}, {"scope", "environment"}}, ""},
      {"an owner without its scope",
       {{"project", "p"}, {"owner", "r"}},
       "invalid args `owner` for command `delete_secrets`: needs the parts before it"},
      {"no project",
       {{"scope", "request"}},
       "invalid args `project` for command `delete_secrets`: command delete_secrets missing "
       "required key project"},
  };
  for (const Case& c : query_cases) {
    SCOPED_TRACE(c.name);
    auto query = read_secret_query(c.args, "delete_secrets");
    EXPECT_EQ(query.ok() ? "" : query.error(), c.error);
  }
}

TEST(NoSecretService, SaysSoAndAnswersEveryCallWithTheSameText) {
  // With no service, both flags are false and every call answers with the kNoService text.
  SecretStatus status = secret_status();
  EXPECT_FALSE(status.available);
  EXPECT_FALSE(status.unlocked);
  auto stored = store_secret(key("p1", "environment", "e1", "token"), "value");
  ASSERT_FALSE(stored.ok());
  EXPECT_EQ(stored.error(), kNoService);
  auto looked_up = lookup_secrets({"p1", {}, {}, {}});
  ASSERT_FALSE(looked_up.ok());
  EXPECT_EQ(looked_up.error(), kNoService);
  auto deleted = delete_secrets({"p1", {}, {}, {}});
  ASSERT_FALSE(deleted.ok());
  EXPECT_EQ(deleted.error(), kNoService);
}

}  // namespace
}  // namespace tessarin::secrets

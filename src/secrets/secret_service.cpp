/*
 * Runs the keyring operations through libsecret's synchronous calls. Each public function opens a
 * service connection of its own, then stores, searches, reads or deletes items of one fixed schema
 * whose four attributes are the parts of a key. Store and search first get a locked keyring
 * unlocked, which may wait on a desktop prompt. Every failure reaches the caller as one of the
 * three fixed texts, while the GLib reason goes to standard error. ErrorHolder, ItemList and the
 * owning pointer aliases release the GLib objects on every return path.
 */
#include "secrets/secret_service.hpp"

#include <libsecret/secret.h>

#include <cstdio>

#include "platform/common/owned.hpp"

namespace tessarin::secrets {
namespace {

using platform::ObjectPtr;
using platform::Owned;
using ServicePtr = ObjectPtr<SecretService>;
using CollectionPtr = ObjectPtr<SecretCollection>;
using ValuePtr = Owned<SecretValue, secret_value_unref>;
using TablePtr = Owned<GHashTable, g_hash_table_unref>;

// Frees the GError when it leaves scope, so the early returns after a failure do not leak it;
// out() is the slot libsecret fills.
struct ErrorHolder {
  GError* error = nullptr;
  ~ErrorHolder() {
    if (error) g_error_free(error);
  }
  GError** out() { return &error; }
};

// Owns the list search returns and a reference to each item in it; the SecretItem pointers search
// hands out borrow from it and stay valid only while the ItemList lives, which is why callers
// declare it before calling search.
struct ItemList {
  GList* items = nullptr;
  ~ItemList() { g_list_free_full(items, g_object_unref); }
};

// Built once on first use. The zeroing by s{} leaves the entry after the four attributes empty,
// which ends the list libsecret reads. The names must be the same as those attributes_of and
// lookup_secrets use.
const SecretSchema* schema() {
  static const SecretSchema built = [] {
    SecretSchema s{};
    s.name = kSchemaName;
    s.flags = SECRET_SCHEMA_NONE;
    const char* names[] = {"project", "scope", "owner", "name"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
      s.attributes[i] = {names[i], SECRET_SCHEMA_ATTRIBUTE_STRING};
    }
    return s;
  }();
  return &built;
}

// Borrowed texts: the table lives no longer than the pairs.
TablePtr attribute_table(const std::vector<std::pair<std::string, std::string>>& pairs) {
  // No destroy functions are given, so the table frees neither keys nor values; it points into the
  // strings of pairs.
  TablePtr table(g_hash_table_new(g_str_hash, g_str_equal));
  for (const auto& [name, value] : pairs) {
    g_hash_table_insert(table.get(), const_cast<char*>(name.c_str()),
                        const_cast<char*>(value.c_str()));
  }
  return table;
}

// The reason goes to standard error for whoever runs the app; the page gets the stable text.
Error failure(const char* doing, const GError* error) {
  // Locked maps to kLocked, a D-Bus or I/O error to kNoService, and anything else, a null error
  // included, to kRefused.
  const char* text = kRefused;
  if (error && error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED) {
    text = kLocked;
  } else if (error && (error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR)) {
    text = kNoService;
  }
  // The printed line holds the step and the GLib message; the secret's value is not passed here.
  std::fprintf(stderr, "tessarin: keyring %s: %s\n", doing, error ? error->message : text);
  return Error{text};
}

// A connection of its own per call: cached proxies of a shared one would keep stale "Locked"
// states, since their change signals go to a main context nobody runs on this thread.
Result<ServicePtr> open_service() {
  ErrorHolder error;
  // SECRET_SERVICE_OPEN_SESSION sets up the transfer session at open time, which loading and
  // storing values need.
  ServicePtr service(static_cast<SecretService*>(secret_service_open_sync(
      SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, nullptr, error.out())));
  // Whatever made the open fail, the page sees kNoService.
  if (!service) {
    std::fprintf(stderr, "tessarin: keyring: %s\n", error.error ? error.error->message : "");
    return Error{kNoService};
  }
  return service;
}

// The default keyring, or null when none is set up.
CollectionPtr default_collection(SecretService* service) {
  ErrorHolder error;
  // The error is dropped: a failed lookup and a missing default alias both give null.
  return CollectionPtr(secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, error.out()));
}

// Asks the service to unlock a locked default keyring (the desktop prompts the user).
Result<bool> unlock_default(SecretService* service) {
  CollectionPtr collection = default_collection(service);
  // Nothing is unlocked when no default keyring exists or it is already open; the store call
  // itself then reports any trouble.
  if (!collection || !secret_collection_get_locked(collection.get())) return true;
  ErrorHolder error;
  // The list holds the collection without a reference of its own, so only its cells are freed
  // afterwards and collection keeps ownership.
  GList* objects = g_list_append(nullptr, collection.get());
  gint unlocked = secret_service_unlock_sync(service, objects, nullptr, nullptr, error.out());
  g_list_free(objects);
  // The count of objects unlocked; zero, whether the prompt was dismissed or failed, is reported
  // as kLocked.
  if (unlocked > 0) return true;
  if (error.error) std::fprintf(stderr, "tessarin: keyring unlock: %s\n", error.error->message);
  return Error{kLocked};
}

Result<std::vector<SecretItem*>> search(SecretService* service, const SecretQuery& query,
                                        SecretSearchFlags flags, ItemList& owner) {
  // pairs is declared before the table that borrows its strings, so it outlives it.
  auto pairs = attributes_of(query);
  TablePtr attributes = attribute_table(pairs);
  ErrorHolder error;
  // SECRET_SEARCH_ALL returns every match instead of only the first, and SECRET_SEARCH_UNLOCK asks
  // to unlock locked items; lookups add SECRET_SEARCH_LOAD_SECRETS through flags.
  owner.items = secret_service_search_sync(
      service, schema(), attributes.get(),
      static_cast<SecretSearchFlags>(flags | SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK), nullptr,
      error.out());
  if (error.error) return failure("search", error.error);
  std::vector<SecretItem*> items;
  for (GList* at = owner.items; at; at = at->next) {
    auto* item = static_cast<SecretItem*>(at->data);
    // An item still locked after the search fails the whole call with kLocked instead of giving
    // part of the matches.
    if (secret_item_get_locked(item)) return Error{kLocked};
    items.push_back(item);
  }
  return items;
}

// A missing attribute becomes an empty text.
std::string attribute(GHashTable* table, const char* name) {
  const auto* value = static_cast<const char*>(g_hash_table_lookup(table, name));
  return value ? value : "";
}

}  // namespace

// No service gives {false, false}; a service with no default keyring, or a locked one, gives
// available but not unlocked. Nothing is unlocked here.
SecretStatus secret_status() {
  auto service = open_service();
  if (!service) return {};
  CollectionPtr collection = default_collection(service.value().get());
  return {true, collection && !secret_collection_get_locked(collection.get())};
}

Result<bool> store_secret(const SecretKey& key, const std::string& value) {
  auto service = open_service();
  if (!service) return Error{service.error()};
  auto unlocked = unlock_default(service.value().get());
  if (!unlocked) return Error{unlocked.error()};
  auto pairs = attributes_of(key);
  TablePtr attributes = attribute_table(pairs);
  // The length is passed explicitly, so a value with NUL bytes is kept whole.
  ValuePtr secret(secret_value_new(value.c_str(), static_cast<gssize>(value.size()), "text/plain"));
  // The label is the item's display name; it carries only the secret's name, not its project or
  // owner.
  std::string label = "Tessarin: " + key.name;
  ErrorHolder error;
  if (!secret_service_store_sync(service.value().get(), schema(), attributes.get(),
                                 SECRET_COLLECTION_DEFAULT, label.c_str(), secret.get(), nullptr,
                                 error.out())) {
    return failure("store", error.error);
  }
  return true;
}

Result<std::vector<FoundSecret>> lookup_secrets(const SecretQuery& query) {
  auto service = open_service();
  if (!service) return Error{service.error()};
  ItemList owner;
  // SECRET_SEARCH_LOAD_SECRETS loads the values during the search, so secret_item_get_secret can
  // return them below.
  auto items = search(service.value().get(), query, SECRET_SEARCH_LOAD_SECRETS, owner);
  if (!items) return Error{items.error()};
  std::vector<FoundSecret> found;
  for (SecretItem* item : items.value()) {
    ValuePtr secret(secret_item_get_secret(item));
    // An item whose value did not load is skipped without an error.
    if (!secret) continue;
    TablePtr attributes(secret_item_get_attributes(item));
    gsize length = 0;
    const gchar* bytes = secret_value_get(secret.get(), &length);
    found.push_back({{attribute(attributes.get(), "project"), attribute(attributes.get(), "scope"),
                      attribute(attributes.get(), "owner"), attribute(attributes.get(), "name")},
                     std::string(bytes, length)});
  }
  return found;
}

Result<int> delete_secrets(const SecretQuery& query) {
  auto service = open_service();
  if (!service) return Error{service.error()};
  ItemList owner;
  // Deleting needs no values, so none are loaded.
  auto items = search(service.value().get(), query, SECRET_SEARCH_NONE, owner);
  if (!items) return Error{items.error()};
  int deleted = 0;
  for (SecretItem* item : items.value()) {
    ErrorHolder error;
    // Stops at the first failure: items deleted before it stay deleted; with three matches and the
    // second failing, one is gone and the call returns an error.
    if (!secret_item_delete_sync(item, nullptr, error.out())) return failure("delete", error.error);
    ++deleted;
  }
  return deleted;
}

}  // namespace tessarin::secrets

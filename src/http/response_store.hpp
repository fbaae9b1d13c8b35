#pragma once
// Response bodies kept as bytes in the host, each under a random id, so a page can fetch them
// in pieces of its choosing instead of receiving one large JSON string.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace tessarin::http {

using Bytes = std::shared_ptr<const std::string>;

// How to make a body's text when a view first asks for it: a binary body nobody reads as text
// never pays for a second, larger copy.
struct TextRecipe {
  Bytes source;  // content-decoded bytes; may share `raw`
  std::string charset_label;
  bool known_valid_utf8 = false;
};

struct KeptBody {
  Bytes raw;   // as received on the wire, before any decoding
  Bytes text;  // UTF-8 text shown by the views (content- and charset-decoded); may share `raw`;
               // null until `ResponseStore::text` makes it from `recipe`
  TextRecipe recipe;
};

class ResponseStore {
 public:
  // Oldest bodies are dropped first once either limit is passed.
  explicit ResponseStore(std::size_t max_bytes = std::size_t{3} << 30,
                         std::size_t max_entries = 256);

  // Keeps the body; returns its id (32 hex digits, from the system's random source).
  std::string keep(KeptBody body);
  std::optional<KeptBody> find(const std::string& id) const;
  // The body's text, made from its recipe on the first call and kept from then on; null when
  // the id is not kept. The text is a cache of the kept bytes, so a const store fills it. Making
  // a large text takes seconds: never call this on a loop that draws windows.
  Bytes text(const std::string& id) const;
  // The first `length` bytes of the body's text (all when shorter) without making the whole
  // text; null when the id is not kept. Decodes up to about twice `length` bytes.
  Bytes text_head(const std::string& id, std::size_t length) const;
  // True when the id was kept; dropping twice is harmless.
  bool drop(const std::string& id);

  std::size_t size() const;
  std::size_t bytes() const;

 private:
  static std::size_t weight(const KeptBody& body);
  void evict_locked();

  const std::size_t max_bytes_;
  const std::size_t max_entries_;
  mutable std::mutex mutex_;
  mutable std::mutex making_;  // one text made at a time, outside `mutex_`
  mutable std::unordered_map<std::string, KeptBody> bodies_;
  std::deque<std::string> order_;  // oldest first; may hold ids dropped since
  mutable std::size_t bytes_ = 0;
};

}  // namespace tessarin::http

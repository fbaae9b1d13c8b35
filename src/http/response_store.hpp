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

namespace tessarin::http {

using Bytes = std::shared_ptr<const std::string>;

struct KeptBody {
  Bytes raw;   // as received on the wire, before any decoding
  Bytes text;  // UTF-8 text shown by the views (content- and charset-decoded); may share `raw`
};

class ResponseStore {
 public:
  // Oldest bodies are dropped first once either limit is passed.
  explicit ResponseStore(std::size_t max_bytes = std::size_t{3} << 30,
                         std::size_t max_entries = 256);

  // Keeps the body; returns its id (32 hex digits, from the system's random source).
  std::string keep(KeptBody body);
  std::optional<KeptBody> find(const std::string& id) const;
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
  std::unordered_map<std::string, KeptBody> bodies_;
  std::deque<std::string> order_;  // oldest first; may hold ids dropped since
  std::size_t bytes_ = 0;
};

}  // namespace tessarin::http

#pragma once
// The UI document compiled into the executable: key → Brotli-compressed bytes.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessarin::assets {

struct AssetEntry {
  std::string_view key;  // "/index.html", "/assets/index-….js"
  const unsigned char* data;
  std::size_t size;      // stored (compressed) bytes
  std::size_t original;  // bytes after decompression
};

class AssetTable {
 public:
  // Entries must be sorted by key.
  explicit AssetTable(std::span<const AssetEntry> entries) : entries_(entries) {}

  // The table generated from the UI build.
  static const AssetTable& embedded();

  const AssetEntry* find(std::string_view key) const;
  std::span<const AssetEntry> entries() const { return entries_; }

 private:
  std::span<const AssetEntry> entries_;
};

// Decompresses one entry; nullopt only if the stored bytes are corrupt.
std::optional<std::string> decompress(const AssetEntry& entry);

}  // namespace tessarin::assets

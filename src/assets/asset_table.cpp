/*
 * Finds entries by binary search over the sorted span and decompresses them with Brotli's one-shot
 * decoder into a buffer of the recorded original size.
 */
#include "assets/asset_table.hpp"

#include <algorithm>

#include <brotli/decode.h>

namespace tessarin::assets {

const AssetEntry* AssetTable::find(std::string_view key) const {
  // lower_bound relies on the entries being sorted by key; in an unsorted table, present keys can
  // be missed.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const AssetEntry& e, std::string_view k) { return e.key < k; });
  return it != entries_.end() && it->key == key ? &*it : nullptr;
}

std::optional<std::string> decompress(const AssetEntry& entry) {
  std::string out(entry.original, '\0');
  std::size_t out_size = out.size();
  auto rc = BrotliDecoderDecompress(entry.size, entry.data, &out_size,
                                    reinterpret_cast<uint8_t*>(out.data()));
  // A size that differs from the recorded one also counts as corrupt, so a short stream never
  // returns a body padded with zero bytes.
  if (rc != BROTLI_DECODER_RESULT_SUCCESS || out_size != entry.original) return std::nullopt;
  return out;
}

}  // namespace tessarin::assets

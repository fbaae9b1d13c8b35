/*
 * Keeps response bodies in memory under random hex ids, with a running byte total and an
 * insertion-order queue that evicts the oldest bodies once either limit is passed. One mutex
 * guards the map, the queue and the total. A second mutex lets only one text be made at a time:
 * text() decodes it from the recipe outside the first lock, then stores it in place of the
 * recipe's source. find and text_head hand out copies of the entry's shared pointers, so a later
 * drop frees nothing a caller still holds.
 */
#include "http/response_store.hpp"

#include <algorithm>

#include "http/body_decoder.hpp"
#include "http/text_head.hpp"
#include "text/hex.hpp"

namespace tessarin::http {

ResponseStore::ResponseStore(std::size_t max_bytes, std::size_t max_entries)
    : max_bytes_(max_bytes), max_entries_(std::max<std::size_t>(1, max_entries)) {}

// Counts each distinct buffer once, because a pointer equal to one already counted adds nothing.
// Example: a 100-byte raw, a text sharing raw and a separate 300-byte source weigh 400.
std::size_t ResponseStore::weight(const KeptBody& body) {
  std::size_t w = body.raw ? body.raw->size() : 0;
  if (body.text && body.text != body.raw) w += body.text->size();
  const Bytes& source = body.recipe.source;
  if (source && source != body.raw && source != body.text) w += source->size();
  return w;
}

std::string ResponseStore::keep(KeptBody body) {
  std::string id = text::random_hex("a response id");
  std::lock_guard lock(mutex_);
  bytes_ += weight(body);
  bodies_.emplace(id, std::move(body));
  order_.push_back(id);
  evict_locked();
  return id;
}

void ResponseStore::evict_locked() {
  // The newest body always stays, however large.
  while (bodies_.size() > 1 && (bytes_ > max_bytes_ || bodies_.size() > max_entries_) &&
         !order_.empty()) {
    auto it = bodies_.find(order_.front());
    order_.pop_front();
    // A stale id left by drop(), whose weight was already subtracted there, is skipped.
    if (it == bodies_.end()) continue;
    bytes_ -= weight(it->second);
    bodies_.erase(it);
  }
  // Ids dropped by the page leave stale entries behind; sweep them when they pile up.
  if (order_.size() > 2 * max_entries_) {
    std::erase_if(order_, [this](const std::string& id) { return !bodies_.contains(id); });
  }
}

std::optional<KeptBody> ResponseStore::find(const std::string& id) const {
  std::lock_guard lock(mutex_);
  auto it = bodies_.find(id);
  if (it == bodies_.end()) return std::nullopt;
  return it->second;
}

Bytes ResponseStore::text(const std::string& id) const {
  std::lock_guard making(making_);
  TextRecipe recipe;
  {
    std::lock_guard lock(mutex_);
    auto it = bodies_.find(id);
    if (it == bodies_.end()) return nullptr;
    if (it->second.text || !it->second.recipe.source) return it->second.text;
    recipe = it->second.recipe;
  }
  // Made outside the store's lock: other bodies stay served while a large one is decoded.
  std::string source = *recipe.source;
  auto text = std::make_shared<const std::string>(
      decode_body(std::move(source), recipe.charset_label, recipe.known_valid_utf8));
  std::lock_guard lock(mutex_);
  auto it = bodies_.find(id);
  if (it == bodies_.end()) return text;  // dropped meanwhile: the caller still gets its text
  // The weight is taken out and put back around the swap so the total follows it: 100 raw plus a
  // separate 300-byte source (400) becomes 100 raw plus, say, a 500-byte text (600).
  bytes_ -= weight(it->second);
  it->second.text = text;
  it->second.recipe.source = nullptr;
  bytes_ += weight(it->second);
  return text;
}

Bytes ResponseStore::text_head(const std::string& id, std::size_t length) const {
  auto kept = find(id);
  if (!kept) return nullptr;
  if (kept->text) return std::make_shared<const std::string>(kept->text->substr(0, length));
  const TextRecipe& recipe = kept->recipe;
  if (!recipe.source) return std::make_shared<const std::string>();
  return std::make_shared<const std::string>(
      decode_text_head(*recipe.source, recipe.charset_label, recipe.known_valid_utf8, length));
}

bool ResponseStore::drop(const std::string& id) {
  KeptBody dropped;  // released outside the lock: freeing a large body takes a moment
  {
    std::lock_guard lock(mutex_);
    auto it = bodies_.find(id);
    if (it == bodies_.end()) return false;
    bytes_ -= weight(it->second);
    dropped = std::move(it->second);
    bodies_.erase(it);
  }
  return true;
}

std::size_t ResponseStore::size() const {
  std::lock_guard lock(mutex_);
  return bodies_.size();
}

std::size_t ResponseStore::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

}  // namespace tessarin::http

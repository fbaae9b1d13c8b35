#include "app/history_body.hpp"

namespace tessarin::app {
namespace {

// Cuts `text` to at most `limit` bytes, backing up over UTF-8 continuation bytes so that the
// last character stays whole; true when anything was dropped.
bool cut_utf8(std::string& text, std::size_t limit) {
  if (text.size() <= limit) return false;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return true;
}

// Every occurrence, left to right and not overlapping, as splitting on it and joining would.
void replace_all(std::string& text, std::string_view secret, std::string_view mask) {
  if (secret.empty() || text.find(secret) == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, from)) {
    out.append(text, from, at - from);
    out.append(mask);
    from = at + secret.size();
  }
  out.append(text, from);
  text = std::move(out);
}

}  // namespace

HistoryBody history_body(std::string head, std::size_t limit,
                         const std::vector<std::string>& secrets, std::string_view mask) {
  // Cut before masking too: a secret past the limit must not pull its mask into the kept text.
  bool cut = cut_utf8(head, limit);
  for (const auto& secret : secrets) replace_all(head, secret, mask);
  cut = cut_utf8(head, limit) || cut;
  return {std::move(head), cut};
}

}  // namespace tessarin::app

/*
 * Turns bytes into lowercase hex, two digits per byte with the high nibble first, and makes random
 * names by encoding 16 bytes from getrandom.
 */
#include "text/hex.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace tessarin::text {

std::string to_hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 0xF];
  }
  return out;
}

std::string random_hex(std::string_view purpose) {
  std::array<char, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    // An interrupted call is retried. A short read only advances `filled`, so the loop runs until
    // all 16 bytes are set.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("no random bytes for " + std::string(purpose));
    filled += static_cast<std::size_t>(n);
  }
  return to_hex(std::string_view(bytes.data(), bytes.size()));
}

}  // namespace tessarin::text

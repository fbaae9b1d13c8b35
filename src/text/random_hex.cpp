/*
 * Draws 16 bytes from getrandom and spells them as 32 lowercase hex digits, high nibble first, for
 * names the page cannot guess.
 */
#include "text/random_hex.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace tessarin::text {

std::string random_hex(std::string_view purpose) {
  std::array<unsigned char, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    // EINTR retries the call and a partial fill advances the offset; any other failure throws.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("no random bytes for " + std::string(purpose));
    filled += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

}  // namespace tessarin::text

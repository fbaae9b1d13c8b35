/*
 * Hashes a text into SHA-384 with OpenSSL's one-shot EVP_Digest and returns the raw digest bytes.
 * A failing digest call throws instead.
 */
#include "storage/checksum.hpp"

#include <openssl/evp.h>

#include <stdexcept>

namespace tessarin::storage {

std::string sha384(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha384(), nullptr) != 1) {
    throw std::runtime_error("SHA-384 is not available");
  }
  return std::string(reinterpret_cast<const char*>(digest), length);
}

}  // namespace tessarin::storage

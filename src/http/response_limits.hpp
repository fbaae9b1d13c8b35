#pragma once
// Bounds on what a server may make the host hold: the body's size and the head's size.

#include <cstddef>
#include <cstdint>
#include <string>

#include "bridge/result.hpp"

namespace tessarin::http {

// The "Maximum response size" when the call gives none: bytes of body as received.
inline constexpr std::uint64_t kDefaultMaxResponseBytes = std::uint64_t{1} << 30;
// A response head past these is refused; a browser allows about as much.
inline constexpr std::size_t kMaxHeadBytes = std::size_t{256} * 1024;
inline constexpr std::size_t kMaxHeadFields = 1000;
// A Content-Length is a claim: memory is set aside for at most this much before bytes arrive.
inline constexpr std::uint64_t kMaxReserveBytes = std::uint64_t{64} << 20;

// `options.max_response_bytes` of a make_http_request call (a positive whole number), else the
// default. Absent or null `options` and member mean the default.
Result<std::uint64_t> max_response_bytes_arg(const Json& args, std::string_view command);

// "the response is larger than the maximum response size (1 GiB)"
std::string too_large_text(std::uint64_t limit);
// A compressed body that the request asked to have decoded and that inflates past the limit.
std::string decoded_too_large_text(std::uint64_t limit);
std::string head_too_large_text();

}  // namespace tessarin::http

/*
 * Reads the per-call response size limit from the bridge arguments and phrases the size-limit
 * error texts, naming each size in the largest binary unit that divides it exactly.
 */
#include "http/response_limits.hpp"

#include "bridge/args.hpp"

namespace tessarin::http {
namespace {

// Whole binary units where the limit is one, else bytes.
std::string size_text(std::uint64_t bytes) {
  const char* units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
  std::size_t unit = 0;
  // 1 << 30 divides down to "1 GiB" and 262144 to "256 KiB", while 1536 stays "1536 bytes"; TiB is
  // the largest unit.
  while (unit + 1 < std::size(units) && bytes >= 1024 && bytes % 1024 == 0) {
    bytes /= 1024;
    ++unit;
  }
  if (unit == 0 && bytes == 1) return "1 byte";
  return std::to_string(bytes) + " " + units[unit];
}

}  // namespace

Result<std::uint64_t> max_response_bytes_arg(const Json& args, std::string_view command) {
  auto options = bridge::raw_arg(args, "options", command);
  if (!options) return Error{options.error()};
  if (options.value().is_null()) return kDefaultMaxResponseBytes;
  if (!options.value().is_object()) {
    return Error{bridge::invalid_args_text(
        "options", command,
        "invalid type: " + bridge::describe_unexpected(options.value()) + ", expected a map")};
  }
  const auto found = options.value().find("max_response_bytes");
  if (found == options.value().end() || found->is_null()) return kDefaultMaxResponseBytes;
  // A zero or negative integer fails both tests and reaches the error.
  if (found->is_number_unsigned() && found->get<std::uint64_t>() > 0) {
    return found->get<std::uint64_t>();
  }
  if (found->is_number_float()) {
    const double value = found->get<double>();
    // A float is accepted only when it is whole and in range: 5.0 gives 5, while 5.5, 0.5 and
    // values of 2 to the 64 or more are refused.
    if (value >= 1 && value < 18446744073709551616.0 &&
        value == static_cast<double>(static_cast<std::uint64_t>(value))) {
      return static_cast<std::uint64_t>(value);
    }
  }
  return Error{bridge::invalid_args_text(
      "options", command,
      "max_response_bytes must be a positive whole number of bytes, not " +
          bridge::describe_unexpected(*found))};
}

std::string too_large_text(std::uint64_t limit) {
  return "the response is larger than the maximum response size (" + size_text(limit) + ")";
}

std::string decoded_too_large_text(std::uint64_t limit) {
  return "the decoded response is larger than the maximum response size (" + size_text(limit) + ")";
}

std::string head_too_large_text() {
  // With the present constants this reads "1000 header fields or 256 KiB".
  return "the response head is too large (more than " + std::to_string(kMaxHeadFields) +
         " header fields or " + size_text(kMaxHeadBytes) + ")";
}

}  // namespace tessarin::http

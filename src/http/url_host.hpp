#pragma once
// Host parsing of the URL rules: domains (IDNA), IPv4 in all its number forms, IPv6, opaque hosts.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessarin::http {

// Parses a host and returns its serialised form ("example.com", "10.0.0.1", "[::1]"), or nothing.
// `opaque` is for URLs whose scheme is not special.
std::optional<std::string> parse_host(std::string_view input, bool opaque);

std::optional<std::uint32_t> parse_ipv4(std::string_view input);
std::optional<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view input);
std::string serialise_ipv4(std::uint32_t address);
std::string serialise_ipv6(const std::array<std::uint16_t, 8>& address);

// IDNA processing (UTS #46, non-transitional, no STD3 rules, no hyphen or length checks).
std::optional<std::string> domain_to_ascii(std::string_view domain);

}  // namespace tessarin::http

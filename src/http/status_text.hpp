#pragma once

#include <cstdint>
#include <string_view>

namespace tessarin::http {

// The reason phrase for a status code from our own table; empty for codes it does not list.
std::string_view status_text(std::uint16_t status);

}  // namespace tessarin::http

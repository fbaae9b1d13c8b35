#pragma once
// Who the application is: names the windows, the data folders and the desktop entry.

#include <cstddef>
#include <string_view>

namespace tessarin::app {

struct Version {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned micro = 0;
};

struct Identity {
  std::string_view product_name = "Tessarin";
  std::string_view identifier = "dev.orvendal.tessarin";
  std::string_view version = "0.1.5";
  std::string_view description = "Gestiona tus APIs para tus proyectos";
  std::string_view author = "Tessarin developers <dev@tessarin.invalid>";

  // `version` as numbers: "0.1.5" is {0, 1, 5}.
  constexpr Version version_numbers() const {
    unsigned parts[3] = {0, 0, 0};
    std::size_t part = 0;
    for (char c : version) {
      if (c == '.') {
        if (++part == 3) break;
      } else if (c >= '0' && c <= '9') {
        parts[part] = parts[part] * 10 + static_cast<unsigned>(c - '0');
      }
    }
    return {parts[0], parts[1], parts[2]};
  }
};

inline constexpr Identity kIdentity{};

}  // namespace tessarin::app

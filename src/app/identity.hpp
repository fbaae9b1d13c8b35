#pragma once
// Who the application is: names the windows, the data folders and the desktop entry.

#include <string_view>

namespace tessarin::app {

struct Identity {
  std::string_view product_name = "Tessarin";
  std::string_view identifier = "dev.orvendal.tessarin";
  std::string_view version = "0.1.5";
  std::string_view description = "Gestiona tus APIs para tus proyectos";
  std::string_view author = "Tessarin developers <dev@tessarin.invalid>";
};

inline constexpr Identity kIdentity{};

}  // namespace tessarin::app

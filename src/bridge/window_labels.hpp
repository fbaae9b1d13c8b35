#pragma once
// The labels of the application's windows: pages, permissions and commands name them.

#include <string_view>

namespace tessarin::bridge {

inline constexpr std::string_view kMainWindow = "main";
inline constexpr std::string_view kSplashWindow = "splashscreen";

}  // namespace tessarin::bridge

#pragma once
// The 32x32 RGBA icon of every window, generated at build time beside the asset table.

#include <cstddef>

namespace tessarin::assets {

extern const unsigned char kWindowIconRgba[];
extern const std::size_t kWindowIconRgbaSize;
inline constexpr int kWindowIconSide = 32;

}  // namespace tessarin::assets

#pragma once
// The windows created at start, in creation order.

#include <optional>
#include <string>
#include <vector>

namespace tessarin::app {

struct WindowConfig {
  std::string label;
  std::string document;              // key in the asset table
  std::optional<std::string> title;  // none: the toolkit's default, never drawn when undecorated
  int width = 0;                     // inner size, logical pixels
  int height = 0;
  int min_width = 0;  // 0: no minimum
  int min_height = 0;
  bool visible = true;
  bool decorations = true;
  bool centered = true;
};

std::vector<WindowConfig> window_list();

}  // namespace tessarin::app

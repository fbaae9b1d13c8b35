#pragma once
// Opens addresses with the desktop's default handler through GIO: never through a shell.

#include "bridge/window_host.hpp"

namespace tessarin::platform {

class GioLauncher : public bridge::UrlLauncher {
 public:
  std::string launch(std::string_view url) override;
};

}  // namespace tessarin::platform

#pragma once
// The start-up record: identity, windows, permissions, embedded document. Immutable once built.

#include <memory>
#include <span>
#include <vector>

#include "app/identity.hpp"
#include "app/window_list.hpp"
#include "assets/asset_table.hpp"
#include "bridge/permission_table.hpp"

namespace tessarin::app {

struct AppContext {
  Identity identity;
  std::vector<WindowConfig> windows;
  const assets::AssetTable* assets = nullptr;
  const bridge::PermissionTable* permissions = nullptr;
  std::span<const unsigned char> window_icon_rgba;  // 32x32
};

std::unique_ptr<const AppContext> build_app_context();

// Builds the context on a thread with an 8 MiB stack and waits for it. On failure prints the
// reason to standard error and returns nullptr; the caller exits with code 101.
std::unique_ptr<const AppContext> build_app_context_on_context_thread();

}  // namespace tessarin::app

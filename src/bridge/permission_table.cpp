/*
 * Holds the application's fixed allow-list of plugin commands and decides whether a call may pass.
 * PermissionTable::application() wraps the constant entry array in one table built on first use;
 * allows() first refuses every origin but the local one, then scans the entries for one whose
 * command name is exactly the one called and whose window pattern glob_match accepts for the
 * caller's label. The table views its entries through a span and does not copy them, so whatever
 * array it is given must outlive it, as this namespace-scope constant does.
 */
#include "bridge/permission_table.hpp"

#include <array>

#include "bridge/window_labels.hpp"

namespace tessarin::bridge {
namespace {

// A string_view copy of the main window's label, used as every entry's window pattern; it holds no
// '*', so glob_match accepts only a window labelled exactly that.
constexpr std::string_view kMain = kMainWindow;

// Every entry is for the main window from the local origin; nothing for the splash window
// and nothing for the shell's HTTP-client plugin.
constexpr std::array<Permission, 96> kApplicationEntries = {{
    // SQL service
    {"plugin:sql|load", kMain},
    {"plugin:sql|execute", kMain},
    {"plugin:sql|open_batch", kMain},     // a batch whose parts come from the page's workers
    {"plugin:sql|execute_batch", kMain},  // many rows in one transaction, staged in parts
    {"plugin:sql|select", kMain},
    {"plugin:sql|close", kMain},
    // link opener (URL scope checked by the opener itself)
    {"plugin:opener|open_url", kMain},
    {"plugin:opener|reveal_item_in_dir", kMain},
    // application information and listeners (7)
    {"plugin:app|bundle_type", kMain},
    {"plugin:app|identifier", kMain},
    {"plugin:app|name", kMain},
    {"plugin:app|shell_version", kMain},
    {"plugin:app|version", kMain},
    {"plugin:app|register_listener", kMain},
    {"plugin:app|remove_listener", kMain},
    // events (4)
    {"plugin:event|emit", kMain},
    {"plugin:event|emit_to", kMain},
    {"plugin:event|listen", kMain},
    {"plugin:event|unlisten", kMain},
    // images (5)
    {"plugin:image|new", kMain},
    {"plugin:image|from_bytes", kMain},
    {"plugin:image|from_path", kMain},
    {"plugin:image|rgba", kMain},
    {"plugin:image|size", kMain},
    // menus (22)
    {"plugin:menu|new", kMain},
    {"plugin:menu|append", kMain},
    {"plugin:menu|prepend", kMain},
    {"plugin:menu|insert", kMain},
    {"plugin:menu|remove", kMain},
    {"plugin:menu|remove_at", kMain},
    {"plugin:menu|items", kMain},
    {"plugin:menu|get", kMain},
    {"plugin:menu|popup", kMain},
    {"plugin:menu|create_default", kMain},
    {"plugin:menu|set_as_app_menu", kMain},
    {"plugin:menu|set_as_window_menu", kMain},
    {"plugin:menu|text", kMain},
    {"plugin:menu|set_text", kMain},
    {"plugin:menu|is_enabled", kMain},
    {"plugin:menu|set_enabled", kMain},
    {"plugin:menu|set_accelerator", kMain},
    {"plugin:menu|set_as_windows_menu", kMain},
    {"plugin:menu|set_as_help_menu", kMain},
    {"plugin:menu|is_checked", kMain},
    {"plugin:menu|set_checked", kMain},
    {"plugin:menu|set_icon", kMain},
    // paths (8)
    {"plugin:path|resolve_directory", kMain},
    {"plugin:path|resolve", kMain},
    {"plugin:path|normalize", kMain},
    {"plugin:path|join", kMain},
    {"plugin:path|dirname", kMain},
    {"plugin:path|extname", kMain},
    {"plugin:path|basename", kMain},
    {"plugin:path|is_absolute", kMain},
    // resources (1)
    {"plugin:resources|close", kMain},
    // tray icons (11)
    {"plugin:tray|new", kMain},
    {"plugin:tray|get_by_id", kMain},
    {"plugin:tray|remove_by_id", kMain},
    {"plugin:tray|set_icon", kMain},
    {"plugin:tray|set_menu", kMain},
    {"plugin:tray|set_tooltip", kMain},
    {"plugin:tray|set_title", kMain},
    {"plugin:tray|set_visible", kMain},
    {"plugin:tray|set_temp_dir_path", kMain},
    {"plugin:tray|set_icon_as_template", kMain},
    {"plugin:tray|set_show_menu_on_left_click", kMain},
    // webview queries (4)
    {"plugin:webview|get_all_webviews", kMain},
    {"plugin:webview|webview_position", kMain},
    {"plugin:webview|webview_size", kMain},
    {"plugin:webview|toggle_devtools", kMain},
    // window queries (26)
    {"plugin:window|get_all_windows", kMain},
    {"plugin:window|scale_factor", kMain},
    {"plugin:window|inner_position", kMain},
    {"plugin:window|outer_position", kMain},
    {"plugin:window|inner_size", kMain},
    {"plugin:window|outer_size", kMain},
    {"plugin:window|is_fullscreen", kMain},
    {"plugin:window|is_minimized", kMain},
    {"plugin:window|is_maximized", kMain},
    {"plugin:window|is_focused", kMain},
    {"plugin:window|is_decorated", kMain},
    {"plugin:window|is_resizable", kMain},
    {"plugin:window|is_maximizable", kMain},
    {"plugin:window|is_minimizable", kMain},
    {"plugin:window|is_closable", kMain},
    {"plugin:window|is_visible", kMain},
    {"plugin:window|is_enabled", kMain},
    {"plugin:window|title", kMain},
    {"plugin:window|current_monitor", kMain},
    {"plugin:window|primary_monitor", kMain},
    {"plugin:window|monitor_from_point", kMain},
    {"plugin:window|available_monitors", kMain},
    {"plugin:window|cursor_position", kMain},
    {"plugin:window|theme", kMain},
    {"plugin:window|is_always_on_top", kMain},
    {"plugin:window|is_bottom", kMain},
}};
// std::array fills each element beyond the written initializers with empty views, so if the
// declared size is larger than the list, the last command is empty and this fails to compile; a
// list longer than the size is already a compile error.
static_assert(!kApplicationEntries.back().command.empty(), "every entry is filled in");

}  // namespace

// A function-local static is built once, on first use, and the language makes that first
// initialisation safe across threads; the span it keeps points at the constant array, which lives
// for the whole program.
const PermissionTable& PermissionTable::application() {
  static const PermissionTable table(kApplicationEntries);
  return table;
}

// At each '*' it records where the star sits and where in the text it began; on a mismatch the
// star swallows one more character and matching resumes just after it. For pattern "m*n" and text
// "main": 'm' matches, the star is recorded at text index 1, 'a' and 'i' fail against 'n' so the
// star absorbs them, then 'n' matches and the pattern is used up: true.
bool glob_match(std::string_view pattern, std::string_view text) {
  // Iterative "*" matching with backtracking to the last star.
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // With the text used up, only trailing stars may remain. So "" matches "" and "*", while pattern
  // "mainx" against "main" stops at 'x' and gives false.
  return p == pattern.size();
}

bool PermissionTable::allows(std::string_view command, std::string_view window_label,
                             Origin origin) const {
  // This is checked before any entry is looked at, so a remote origin is refused whatever the
  // command or window.
  if (origin != Origin::Local) return false;
  for (const Permission& entry : entries_) {
    // Commands compare exactly, with no patterns. The first matching entry answers, so a duplicate
    // entry changes nothing, and an unknown command runs through to false.
    if (entry.command == command && glob_match(entry.window_pattern, window_label)) return true;
  }
  return false;
}

}  // namespace tessarin::bridge

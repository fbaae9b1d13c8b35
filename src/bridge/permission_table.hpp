#pragma once
// Which window, from which origin, may call which plugin operation.

#include <span>
#include <string_view>

namespace tessarin::bridge {

enum class Origin { Local, Remote };

struct Permission {
  std::string_view command;         // "plugin:sql|load"
  std::string_view window_pattern;  // label pattern; "*" matches any run of characters
};

class PermissionTable {
 public:
  explicit PermissionTable(std::span<const Permission> entries) : entries_(entries) {}

  // The application's table: the main window only, from the local origin only.
  static const PermissionTable& application();

  bool allows(std::string_view command, std::string_view window_label, Origin origin) const;
  std::span<const Permission> entries() const { return entries_; }

 private:
  std::span<const Permission> entries_;
};

bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace tessarin::bridge

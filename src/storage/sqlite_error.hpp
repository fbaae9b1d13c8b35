#pragma once
// The display texts of database failures, as the page receives them.

#include <string>
#include <string_view>

struct sqlite3;

namespace tessarin::storage {

// "error returned from database: (code: N) message", from the handle's last error.
std::string database_error(sqlite3* db);
// The same for a result code without a usable handle.
std::string database_error(int extended_code);
// "encountered unexpected or invalid data: ..." for input the SQL layer refuses.
std::string invalid_data_error(std::string_view detail);

inline constexpr std::string_view kClosedPool =
    "attempted to acquire a connection on a closed pool";
inline constexpr std::string_view kPoolTimedOut =
    "pool timed out while waiting for an open connection";

}  // namespace tessarin::storage

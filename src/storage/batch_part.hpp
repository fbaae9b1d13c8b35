#pragma once
// One part of a batch run as it is read: each row is bound and written as soon as its values
// have been parsed, so a part of many megabytes never stands in memory as a whole JSON tree.

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "bridge/result.hpp"

namespace tessarin::storage {

// Runs the part `text`, the JSON of {"query": one statement, "rows": [[values], ...]}, the
// statement once per row, inside the caller's transaction; the number of rows changed. `index`
// names the part in errors. On an error some rows may have been written: the caller rolls back.
Result<std::uint64_t> run_batch_part(sqlite3* db, std::size_t index, const std::string& text);

}  // namespace tessarin::storage

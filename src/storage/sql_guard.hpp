#pragma once
// Limits what SQL sent by the page can reach: no other database files, no tokenizer pointers,
// no schema or journal tricks, and only the pragmas that read.

struct sqlite3;

namespace tessarin::storage {

// Applies the limits to a freshly opened handle; false when SQLite refused one of them.
bool guard_connection(sqlite3* db);

}  // namespace tessarin::storage

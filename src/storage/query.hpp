#pragma once
// Running SQL text on a session: binding page values, mapping result values back to JSON.

#include <cstdint>
#include <string_view>

#include "bridge/result.hpp"
#include "storage/session.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace tessarin::storage {

struct ExecuteSummary {
  std::uint64_t rows_affected = 0;
  std::int64_t last_insert_id = 0;
};

// Every statement of `sql` in turn, each bound to `values` and run to completion; each commits
// on its own, so statements before a failing one stay applied.
Result<ExecuteSummary> execute_query(Session& session, std::string_view sql,
                                     const Json::array_t& values);

// Binds one statement's parameters to `values` as execute_query does ($N, ?N and bare ?).
Status bind_values(sqlite3* db, sqlite3_stmt* statement, const Json::array_t& values);

// As execute_query, collecting the rows of every statement as JSON objects.
Result<Json> select_query(Session& session, std::string_view sql, const Json::array_t& values);

}  // namespace tessarin::storage

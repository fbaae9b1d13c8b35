// Page values bound into SQL and read back: the values are any JSON text, the statement one
// of a few shapes with numbered, dollar and bare placeholders.
#include <array>
#include <string_view>

#include "check.hpp"
#include "storage/query.hpp"
#include "storage/session.hpp"

namespace {

using tessarin::Json;

constexpr std::array<std::string_view, 5> kStatements = {
    "SELECT $1 AS a, ?2 AS b, ? AS c",
    "SELECT ?, ?, ?; SELECT ?",
    "INSERT INTO t (x, y) VALUES ($1, $2)",
    "SELECT x, y, typeof(x) FROM t WHERE x = $1 OR y = ?2",
    "SELECT $0, $x, :name",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tessarin::storage::Session db;
  if (!db.is_open()) {
    if (!db.open(":memory:")) return 0;
    tessarin::storage::execute_query(db, "CREATE TABLE t (x, y)", {});
  }
  if (size == 0) return 0;
  const std::string_view statement = kStatements[data[0] % kStatements.size()];
  Json values = Json::parse(reinterpret_cast<const char*>(data + 1),
                            reinterpret_cast<const char*>(data + size), nullptr, false);
  if (values.is_discarded()) return 0;
  if (!values.is_array()) values = Json::array({std::move(values)});
  auto rows =
      tessarin::storage::select_query(db, statement, values.get_ref<const Json::array_t&>());
  if (rows) {
    FUZZ_CHECK(rows.value().is_array());
    rows.value().dump(-1, ' ', false, Json::error_handler_t::strict);  // all text is valid UTF-8
  }
  tessarin::storage::execute_query(db, "DELETE FROM t WHERE rowid > 100", {});
  return 0;
}

#include "storage/query.hpp"

#include <sqlite3.h>

#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "storage/sqlite_error.hpp"
#include "text/utf8.hpp"

namespace tessarin::storage {
namespace {

std::string location(std::size_t statement, int parameter) {
  return " (statement " + std::to_string(statement + 1) + ", parameter " +
         std::to_string(parameter) + ")";
}

// Digits only, no sign, no overflow; anything else is not a number.
bool parse_index(std::string_view digits, std::size_t& out) {
  if (digits.empty()) return false;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  return ec == std::errc() && end == digits.data() + digits.size();
}

Status bind_value(sqlite3* db, sqlite3_stmt* statement, int parameter, const Json& value) {
  int rc = SQLITE_OK;
  switch (value.type()) {
    case Json::value_t::null:
      rc = sqlite3_bind_null(statement, parameter);
      break;
    case Json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      // The values outlive the statement's run, so SQLite need not copy them.
      rc = sqlite3_bind_text64(statement, parameter, text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
      break;
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      rc = sqlite3_bind_double(statement, parameter, value.get<double>());
      break;
    default: {  // booleans, arrays and objects are stored as their JSON text
      const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
      rc = sqlite3_bind_text64(statement, parameter, text.data(), text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
      break;
    }
  }
  if (rc != SQLITE_OK) return Error{database_error(db)};
  return std::monostate{};
}

// Binds the statement's parameters: $N and ?N take values[N-1], a bare ? takes the value after the
// previous bare one (counted across the statements of one text). A number past the end of the
// values leaves that parameter and the rest of the statement unbound (NULL).
Result<std::size_t> bind_parameters(sqlite3* db, sqlite3_stmt* statement, std::size_t index,
                                    const Json::array_t& values, std::size_t bare_used) {
  std::size_t bare = bare_used;
  const int count = sqlite3_bind_parameter_count(statement);
  for (int parameter = 1; parameter <= count; ++parameter) {
    const char* name = sqlite3_bind_parameter_name(statement, parameter);
    std::size_t number = 0;
    if (name == nullptr) {
      number = ++bare;
    } else if (name[0] == '?') {
      parse_index(name + 1, number);  // SQLite only accepts ?NNN with digits
    } else if (name[0] == '$') {
      if (!parse_index(name + 1, number)) {
        return Error{invalid_data_error(
            std::string("parameters with non-integer names are not currently supported: ") +
            (name + 1) + location(index, parameter))};
      }
      if (number == 0) {
        return Error{invalid_data_error(std::string("parameter numbers start at 1: ") + name +
                                        location(index, parameter))};
      }
    } else {
      return Error{invalid_data_error(std::string("unsupported SQL parameter format: ") + name +
                                      location(index, parameter))};
    }
    if (number > values.size()) break;
    if (auto bound = bind_value(db, statement, parameter, values[number - 1]); !bound) {
      return Error{bound.error()};
    }
  }
  return bare - bare_used;
}

Json column_value(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      const std::string_view view(
          text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
      if (text::is_valid_utf8(view)) return std::string(view);
      return text::to_valid_utf8(view);
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
      const int size = sqlite3_column_bytes(statement, column);
      Json array = Json::array();
      auto& items = array.get_ref<Json::array_t&>();
      items.reserve(static_cast<std::size_t>(size));
      for (int i = 0; i < size; ++i) items.emplace_back(static_cast<std::uint64_t>(bytes[i]));
      return array;
    }
    default:
      return nullptr;
  }
}

// Row objects of one statement. A name that repeats keeps the position of its first column and
// the value of its last one.
class RowBuilder {
 public:
  explicit RowBuilder(sqlite3_stmt* statement) : statement_(statement) {
    const int count = sqlite3_column_count(statement);
    slots_.reserve(static_cast<std::size_t>(count));
    for (int column = 0; column < count; ++column) {
      const char* raw = sqlite3_column_name(statement, column);
      std::string name = text::to_valid_utf8(raw ? raw : "");
      std::size_t slot = 0;
      while (slot < names_.size() && names_[slot] != name) ++slot;
      if (slot == names_.size()) names_.push_back(std::move(name));
      slots_.push_back(slot);
    }
  }

  Json row() const {
    Json object = Json::object();
    auto& members = object.get_ref<Json::object_t&>();
    members.reserve(names_.size());
    for (std::size_t column = 0; column < slots_.size(); ++column) {
      Json value = column_value(statement_, static_cast<int>(column));
      const std::size_t slot = slots_[column];
      if (slot == members.size()) {
        members.Container::emplace_back(names_[slot], std::move(value));
      } else {
        members.Container::operator[](slot).second = std::move(value);
      }
    }
    return object;
  }

 private:
  sqlite3_stmt* statement_;
  std::vector<std::string> names_;
  std::vector<std::size_t> slots_;
};

// Leaves a statement reset whichever way its run ends, so no lock or read snapshot is kept.
struct ResetOnExit {
  sqlite3_stmt* statement;
  ~ResetOnExit() { sqlite3_reset(statement); }
};

template <class OnRow>
Result<ExecuteSummary> run(Session& session, std::string_view sql, const Json::array_t& values,
                           OnRow&& on_row) {
  sqlite3* db = session.handle();
  if (db == nullptr) return Error{database_error(SQLITE_MISUSE)};
  PreparedQuery& query = session.prepared(sql);
  ExecuteSummary summary;
  std::size_t bare_used = 0;
  for (std::size_t index = 0;; ++index) {
    auto next = query.statement(db, index);
    if (!next) return Error{next.error()};
    sqlite3_stmt* statement = next.value();
    if (statement == nullptr) break;

    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    ResetOnExit reset{statement};
    auto bound = bind_parameters(db, statement, index, values, bare_used);
    if (!bound) return Error{bound.error()};
    bare_used += bound.value();

    const sqlite3_int64 total_before = sqlite3_total_changes64(db);
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      std::optional<RowBuilder> rows;
      do {
        on_row(statement, rows);
        rc = sqlite3_step(statement);
      } while (rc == SQLITE_ROW);
    }
    if (rc != SQLITE_DONE) return Error{database_error(db)};
    // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE, so statements that
    // change nothing (a SELECT, a CREATE) must not add it again.
    if (sqlite3_total_changes64(db) != total_before) {
      summary.rows_affected += static_cast<std::uint64_t>(sqlite3_changes64(db));
    }
    summary.last_insert_id = sqlite3_last_insert_rowid(db);
  }
  return summary;
}

}  // namespace

Status bind_values(sqlite3* db, sqlite3_stmt* statement, const Json::array_t& values) {
  auto bound = bind_parameters(db, statement, 0, values, 0);
  if (!bound) return Error{bound.error()};
  return std::monostate{};
}

Result<ExecuteSummary> execute_query(Session& session, std::string_view sql,
                                     const Json::array_t& values) {
  auto summary = run(session, sql, values, [](sqlite3_stmt*, std::optional<RowBuilder>&) {});
  // A text that opened a transaction and failed part-way must not leave it open: the connection
  // goes back to the pool, and the next caller's writes would join it or wait on its lock.
  sqlite3* db = session.handle();
  if (!summary && db != nullptr && sqlite3_get_autocommit(db) == 0) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return summary;
}

Result<Json> select_query(Session& session, std::string_view sql, const Json::array_t& values) {
  Json rows = Json::array();
  auto& items = rows.get_ref<Json::array_t&>();
  auto done =
      run(session, sql, values, [&](sqlite3_stmt* statement, std::optional<RowBuilder>& builder) {
        if (!builder) builder.emplace(statement);
        items.push_back(builder->row());
      });
  if (!done) return Error{done.error()};
  return rows;
}

}  // namespace tessarin::storage

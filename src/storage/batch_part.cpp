#include "storage/batch_part.hpp"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/bridge.hpp"
#include "storage/query.hpp"
#include "storage/sqlite_error.hpp"

namespace tessarin::storage {
namespace {

struct Finalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

std::string where(std::size_t part, std::size_t row) {
  return " (part " + std::to_string(part + 1) + ", row " + std::to_string(row + 1) + ")";
}

bool only_space(std::string_view rest) {
  return rest.find_first_not_of(" \t\r\n;") == std::string_view::npos;
}

std::string nested_too_deep(std::size_t part) {
  return "part " + std::to_string(part + 1) + " is nested deeper than " +
         std::to_string(bridge::kMaxNesting) + " levels";
}

// Reads a part's JSON as events: the statement is prepared when "query" is read and each row
// is run when its list ends. Depth 1 is the part's object, 2 the rows' list, 3 a row; a value
// nested in a row is built whole and bound as the row's value.
class PartReader {
 public:
  PartReader(sqlite3* db, std::size_t index) : db_(db), index_(index) {}

  bool null() { return value(Json()); }
  bool boolean(bool flag) { return value(Json(flag)); }
  bool number_integer(Json::number_integer_t number) { return value(Json(number)); }
  bool number_unsigned(Json::number_unsigned_t number) { return value(Json(number)); }
  bool number_float(Json::number_float_t number, const std::string& /*text*/) {
    return value(Json(number));
  }
  bool string(std::string& text) { return value(Json(std::move(text))); }
  bool binary(Json::binary_t& bytes) { return value(Json(std::move(bytes))); }

  bool start_object(std::size_t /*size*/) {
    if (too_deep()) return fail(nested_too_deep(index_));
    if (!nested_.empty()) return open(Json::object());
    if (depth_ == 0) return ++depth_, true;
    return open(Json::object());
  }
  bool key(std::string& name) {
    if (!nested_.empty()) {
      keys_.push_back(std::move(name));
      return true;
    }
    member_ = name == "query" ? Member::Query : name == "rows" ? Member::Rows : Member::Other;
    if (member_ == Member::Rows && !statement_) return fail(not_a_part());  // read again whole
    if ((member_ == Member::Query && statement_) || (member_ == Member::Rows && rows_seen_)) {
      return fail(not_a_part());
    }
    return true;
  }
  bool end_object() {
    if (!nested_.empty()) return close();
    --depth_;
    return statement_ && rows_seen_ ? true : fail(not_a_part());
  }
  bool start_array(std::size_t /*size*/) {
    if (too_deep()) return fail(nested_too_deep(index_));
    if (!nested_.empty()) return open(Json::array());
    if (depth_ == 0) return fail(not_a_part());
    if (depth_ == 1 && member_ == Member::Rows) {
      rows_seen_ = true;
      return ++depth_, true;
    }
    if (depth_ == 2) {
      row_.clear();
      return ++depth_, true;
    }
    return open(Json::array());
  }
  bool end_array() {
    if (!nested_.empty()) return close();
    if (depth_ == 2) return --depth_, true;
    --depth_;  // a row's end
    return run_row();
  }
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& /*error*/) {
    if (error_.empty()) error_ = not_a_part();
    return false;
  }

  // True when the part named its rows before its query: it is then read whole instead.
  [[nodiscard]] bool rows_before_query() const { return rows_first_; }
  [[nodiscard]] const std::string& error() const { return error_; }
  [[nodiscard]] std::uint64_t changed() const { return changed_; }

 private:
  enum class Member { Query, Rows, Other };

  // A value opened here would be one level too many: binding a nested value prints it, which
  // recurses once per level.
  [[nodiscard]] bool too_deep() const {
    return depth_ + nested_.size() >= static_cast<std::size_t>(bridge::kMaxNesting);
  }

  // A value at the current place: the query, a row's value, part of a nested value, or skipped.
  bool value(Json item) {
    if (!nested_.empty()) return add_nested(std::move(item)), true;
    if (depth_ == 0) return fail(not_a_part());
    if (depth_ == 1 && member_ == Member::Query) {
      return item.is_string() ? prepare(item.get_ref<const std::string&>()) : fail(not_a_part());
    }
    if (depth_ == 1 && member_ == Member::Rows) return fail(not_a_part());
    if (depth_ == 2) return fail("a row is not a list of values" + where(index_, row_index_));
    if (depth_ == 3) row_.push_back(std::move(item));
    return true;  // a member the part does not use
  }

  // Starts a nested value: in a row, or a member the part does not use (read and dropped).
  bool open(Json container) {
    if (nested_.empty() && depth_ == 1 && member_ != Member::Other) return fail(not_a_part());
    if (nested_.empty() && depth_ == 2) {
      return fail("a row is not a list of values" + where(index_, row_index_));
    }
    nested_.push_back(std::move(container));
    return true;
  }
  bool close() {
    Json done = std::move(nested_.back());
    nested_.pop_back();
    if (!nested_.empty()) return add_nested(std::move(done)), true;
    if (depth_ == 3) row_.push_back(std::move(done));
    return true;
  }
  void add_nested(Json item) {
    Json& into = nested_.back();
    if (into.is_array()) {
      into.push_back(std::move(item));
    } else {
      into[keys_.back()] = std::move(item);
      keys_.pop_back();
    }
  }

  bool prepare(const std::string& query) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, query.c_str(), static_cast<int>(query.size()), &raw, &tail) !=
        SQLITE_OK) {
      sqlite3_finalize(raw);
      return fail(database_error(db_) + where(index_, 0));
    }
    statement_.reset(raw);
    if (!statement_ || !only_space(std::string_view(tail))) {
      return fail("part " + std::to_string(index_ + 1) + " must hold exactly one statement");
    }
    // Reads have no place in a batch, and transaction statements (which count as reads) would
    // end the batch's own transaction part-way.
    if (sqlite3_stmt_readonly(statement_.get()) != 0) {
      return fail("part " + std::to_string(index_ + 1) + " must change rows");
    }
    return true;
  }

  bool run_row() {
    sqlite3_reset(statement_.get());
    sqlite3_clear_bindings(statement_.get());
    auto bound = bind_values(db_, statement_.get(), row_);
    if (!bound) return fail(bound.error() + where(index_, row_index_));
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) rc = sqlite3_step(statement_.get());
    if (rc != SQLITE_DONE) return fail(database_error(db_) + where(index_, row_index_));
    changed_ += static_cast<std::uint64_t>(sqlite3_changes64(db_));
    ++row_index_;
    return true;
  }

  bool fail(std::string text) {
    if (depth_ == 1 && member_ == Member::Rows && !statement_ && !rows_seen_) rows_first_ = true;
    error_ = std::move(text);
    return false;
  }
  [[nodiscard]] std::string not_a_part() const {
    return "part " + std::to_string(index_ + 1) + " is not a query with its rows";
  }

  sqlite3* db_;
  std::size_t index_;
  Statement statement_;
  std::size_t depth_ = 0;
  Member member_ = Member::Other;
  bool rows_seen_ = false;
  bool rows_first_ = false;
  Json::array_t row_;
  std::size_t row_index_ = 0;
  std::vector<Json> nested_;
  std::vector<std::string> keys_;
  std::uint64_t changed_ = 0;
  std::string error_;
};

}  // namespace

Result<std::uint64_t> run_batch_part(sqlite3* db, std::size_t index, const std::string& text) {
  PartReader reader(db, index);
  if (Json::sax_parse(text, &reader)) return reader.changed();
  if (!reader.rows_before_query()) return Error{reader.error()};
  // Nothing ran yet: the part is put in the usual order and read again.
  bool too_deep = false;
  const Json part = bridge::parse_json_bounded(text, too_deep);
  if (too_deep) return Error{nested_too_deep(index)};
  if (part.is_discarded() || !part.is_object() || !part.contains("query") ||
      !part.contains("rows")) {
    return Error{reader.error()};
  }
  const Json ordered = {{"query", part["query"]}, {"rows", part["rows"]}};
  PartReader again(db, index);
  if (Json::sax_parse(ordered.dump(), &again)) return again.changed();
  return Error{again.error()};
}

}  // namespace tessarin::storage

#pragma once
// Many rows written in one transaction, sent in parts: the page stages parts of a batch in
// several calls (each small, so no call holds the page long) and a last call runs them all at
// once, so a batch is written whole or not at all.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/result.hpp"
#include "storage/session.hpp"

namespace tessarin::storage {

// What each database has staged: one batch at a time, so a batch a page abandoned is dropped by
// the next one it starts.
class StagedBatches {
 public:
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;

  // Appends a part to the batch `batch` of `db`; the number of parts staged, or an error when
  // the batch would grow past kMaxBytes (it is then dropped).
  Result<std::size_t> add(const std::string& db, const std::string& batch, std::string part);
  // Starts a batch of `db` under a name made here (32 random hex digits), which the page's
  // workers may then stage parts in by name alone (add_opened); it drops what `db` staged.
  std::string open(const std::string& db);
  // Appends a part to a batch that open() started and that is still staged; else an error.
  Result<std::size_t> add_opened(const std::string& batch, std::string part);
  // Takes the parts of `batch` away for running; an error when no such batch is staged.
  Result<std::vector<std::string>> take(const std::string& db, const std::string& batch);
  void drop(const std::string& db);

 private:
  struct Staged {
    std::string name;
    std::vector<std::string> parts;
    std::size_t bytes = 0;
    bool opened = false;  // named by open(), so parts may come without the database's name
  };
  Result<std::size_t> append(const std::string& db, Staged& staged, std::string part);
  std::mutex mutex_;
  std::map<std::string, Staged> staged_;
};

// Runs every part, each the JSON text of {"query": one statement, "rows": [[values], ...]},
// the statement once per row, all in one transaction; the number of rows changed. On any
// failure the transaction is rolled back and nothing stays written.
Result<std::uint64_t> run_batch(Session& session, const std::vector<std::string>& parts);

}  // namespace tessarin::storage

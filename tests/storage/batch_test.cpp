// Rows staged in parts and written in one transaction: all of them, or none.
#include <gtest/gtest.h>

#include "support.hpp"

namespace tessarin::storage {
namespace {

using namespace testing;

// The db argument of every call. SetUp loads this database into the test's folder.
const std::string kDb = "sqlite:tessarin.db";

// Each row a list of values (braces alone would make pairs into objects).
std::string part(const std::string& query, std::initializer_list<Json::array_t> rows) {
  Json list = Json::array();
  for (const auto& row : rows) list.push_back(row);
  // A part travels as JSON text. Most malformed parts are still staged, and their errors come back
  // from the commit.
  return Json{{"query", query}, {"rows", list}}.dump();
}

class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The foreign key on child.parent is what makes a broken reference fail at commit, with code
    // 787.
    ok(call(plugin_, "load", {{"db", kDb}}));
    run_sql(plugin_, "execute",
            "CREATE TABLE parent (id TEXT PRIMARY KEY); CREATE TABLE child (id TEXT PRIMARY KEY, "
            "parent TEXT NOT NULL REFERENCES parent(id), n INTEGER)");
  }
  Result<Json> stage(const std::string& batch, const std::string& text) {
    // Answers the number of parts staged so far under this batch name: 1 after the first part, 2
    // after the second.
    return call(plugin_, "execute_batch", {{"db", kDb}, {"batch", batch}, {"part", text}});
  }
  Result<Json> commit(const std::string& batch) {
    // Answers the number of rows written by all parts together, for example 2 + 2 = 4.
    return call(plugin_, "execute_batch", {{"db", kDb}, {"batch", batch}, {"commit", true}});
  }
  std::string rows() {
    // Counts as "parents/children", for example "0/0", which shows that nothing was written before
    // a commit or after a failure.
    return run_sql(plugin_, "select",
                   "SELECT (SELECT count(*) FROM parent) || '/' || (SELECT count(*) FROM child) "
                   "AS n")[0]["n"];
  }

  TempDir tmp_;
  // Members are built in the order they are declared, so tmp_ exists before the plugin is given
  // its folder.
  SqlPlugin plugin_{folder(tmp_.path()), app_list()};
};

TEST_F(Batch, ABatchTheHostOpenedTakesPartsByNameAloneUntilItIsCommitted) {
  // The host opens a batch and gets back a generated 32-character name.
  const auto name = ok(call(plugin_, "open_batch", {{"db", kDb}})).get<std::string>();
  EXPECT_EQ(name.size(), 32U);
  // The host-side stage answers the part count, as the bridge call does.
  EXPECT_EQ(plugin_.stage(name, part("INSERT INTO parent (id) VALUES (?)", {{"p1"}})).value(), 1U);
  // The page adds the rest under the same name through the bridge, then commits.
  EXPECT_EQ(ok(stage(name, part("INSERT INTO child (id, parent, n) VALUES (?, ?, ?)",
                                {{"c1", "p1", 1}}))),
            2);
  EXPECT_EQ(rows(), "0/0");
  EXPECT_EQ(ok(commit(name)), 2);
  EXPECT_EQ(rows(), "1/1");
  // After the commit the name is gone, so host-side staging under it is refused.
  EXPECT_EQ(plugin_.stage(name, "{}").error(), "no batch " + name + " is staged");

  // A batch the page named is not reachable by name alone, and a new opening drops the last.
  ok(stage("b1", part("INSERT INTO parent (id) VALUES (?)", {{"p2"}})));
  EXPECT_EQ(plugin_.stage("b1", "{}").error(), "no batch b1 is staged");
  // Opening again drops the batch opened before it, so first can no longer be staged into.
  const auto first = ok(call(plugin_, "open_batch", {{"db", kDb}})).get<std::string>();
  const auto second = ok(call(plugin_, "open_batch", {{"db", kDb}})).get<std::string>();
  EXPECT_NE(first, second);
  EXPECT_EQ(plugin_.stage(first, "{}").error(), "no batch " + first + " is staged");
  EXPECT_EQ(call(plugin_, "open_batch", {{"db", "sqlite:other.db"}}).error(),
            "database sqlite:other.db not loaded");
  // b1's p2 was never written: the openings above dropped it.
  EXPECT_EQ(rows(), "1/1");
}

TEST_F(Batch, PartsStagedInSeveralCallsAreWrittenTogether) {
  EXPECT_EQ(ok(stage("b1", part("INSERT INTO parent (id) VALUES (?)", {{"p1"}, {"p2"}}))), 1);
  // Placeholders in the $1 form are accepted too. A null value binds SQL NULL, which ifnull turns
  // into 'null' below.
  EXPECT_EQ(ok(stage("b1", part("INSERT INTO child (id, parent, n) VALUES ($1, $2, $3)",
                                {{"c1", "p1", 1}, {"c2", "p2", nullptr}}))),
            2);
  EXPECT_EQ(rows(), "0/0");  // nothing is written before the commit
  EXPECT_EQ(ok(commit("b1")), 4);
  EXPECT_EQ(rows(), "2/2");
  EXPECT_EQ(
      run_sql(plugin_, "select", "SELECT group_concat(ifnull(n, 'null')) AS n FROM child")[0]["n"],
      "1,null");
  // The batch is gone once run.
  EXPECT_EQ(failure(commit("b1")), "no batch b1 is staged");
}

TEST_F(Batch, AFailureAnywhereLeavesNothingWritten) {
  struct Case {
    const char* name;
    std::string bad_part;
    std::string error;
  };
  // Each case fails at part 2. Row errors also give the 1-based row. The good part 1 must not
  // survive. COMMIT and SELECT are both refused as parts that change no rows.
  const Case cases[] = {
      {"a broken reference",
       part("INSERT INTO child (id, parent) VALUES (?, ?)", {{"c1", "p1"}, {"c2", "nobody"}}),
       "error returned from database: (code: 787) FOREIGN KEY constraint failed (part 2, row 2)"},
      {"two statements", part("INSERT INTO parent (id) VALUES ('x'); SELECT 1", {}),
       "part 2 must hold exactly one statement"},
      {"a part that commits", part("COMMIT", {{}}), "part 2 must change rows"},
      {"a read", part("SELECT 1", {{}}), "part 2 must change rows"},
      {"not a part", "[1, 2]", "part 2 is not a query with its rows"},
      {"a row that is not a list",
       R"j({"query": "INSERT INTO parent (id) VALUES (?)", "rows": [["p8"], "p9"]})j",
       "a row is not a list of values (part 2, row 2)"},
      {"a row that is an object",
       R"j({"query": "INSERT INTO parent (id) VALUES (?)", "rows": [{"id": "p9"}]})j",
       "a row is not a list of values (part 2, row 1)"},
      {"rows that are not a list",
       R"j({"query": "INSERT INTO parent (id) VALUES (?)", "rows": {"a": ["p9"]}})j",
       "part 2 is not a query with its rows"},
      {"a query that is not a text", R"j({"query": ["INSERT"], "rows": []})j",
       "part 2 is not a query with its rows"},
      {"no rows", R"j({"query": "INSERT INTO parent (id) VALUES ('x')"})j",
       "part 2 is not a query with its rows"},
      {"two queries",
       R"j({"query": "INSERT INTO parent (id) VALUES (?)", "rows": [["p8"]], "query": "DELETE FROM parent"})j",
       "part 2 is not a query with its rows"},
      {"a bare value", "7", "part 2 is not a query with its rows"},
      // Binding or reordering such a value would recurse once per level, past a stack's end.
      {"a value nested 100,000 deep in a row",
       R"j({"query": "INSERT INTO child (id, parent, n) VALUES (?, ?, ?)", "rows": [["c", "p1", )j" +
           std::string(100000, '[') + std::string(100000, ']') + "]]}",
       "part 2 is nested deeper than 256 levels"},
      {"rows before the query, nested 100,000 deep",
       R"j({"rows": [["c", "p1", )j" + std::string(100000, '[') + std::string(100000, ']') +
           R"j(]], "query": "INSERT INTO child (id, parent, n) VALUES (?, ?, ?)"})j",
       "part 2 is nested deeper than 256 levels"},
      // Rows run as they are read: those before the break are rolled back with the rest.
      {"broken JSON after good rows",
       R"j({"query": "INSERT INTO parent (id) VALUES (?)", "rows": [["p8"], ["p9"]], )j",
       "part 2 is not a query with its rows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same name b is staged again on each pass, since a failed commit leaves nothing behind to
    // commit.
    ok(stage("b", part("INSERT INTO parent (id) VALUES (?)", {{"p1"}})));
    ok(stage("b", c.bad_part));
    EXPECT_EQ(failure(commit("b")), c.error);
    EXPECT_EQ(rows(), "0/0");
  }
  // The connection was left with no transaction open: a good batch still goes in.
  ok(stage("b", part("INSERT INTO parent (id) VALUES (?)", {{"p1"}})));
  // After all the failures, a one-row batch still commits and answers 1.
  EXPECT_EQ(ok(commit("b")), 1);
}

TEST_F(Batch, PartsAreReadWhateverTheOrderOfTheirMembersAndValuesInARowMayNest) {
  // Unknown members such as note and after are ignored, and rows may come before query.
  ok(stage("b", R"j({"note": {"a": [1, {"b": null}]}, "rows": [["p1"], ["p2"]],
                     "query": "INSERT INTO parent (id) VALUES (?)"})j"));
  ok(stage("b", R"j({"query": "INSERT INTO child (id, parent, n) VALUES (?, ?, ?)",
                     "rows": [["c1", "p1", [1, {"x": [true, "y"]}]], ["c2", "p2", false]],
                     "after": [[1]]})j"));
  EXPECT_EQ(ok(commit("b")), 4);
  EXPECT_EQ(rows(), "2/2");
  // Lists, objects and booleans are stored as their JSON text.
  EXPECT_EQ(run_sql(plugin_, "select", "SELECT group_concat(n, ' ') AS n FROM child")[0]["n"],
            R"j([1,{"x":[true,"y"]}] false)j");
}

TEST_F(Batch, ANewBatchOrAnEmptyCallDropsTheStagedOne) {
  ok(stage("old", part("INSERT INTO parent (id) VALUES (?)", {{"p1"}})));
  ok(stage("new", part("INSERT INTO parent (id) VALUES (?)", {{"p2"}})));
  EXPECT_EQ(failure(commit("old")), "no batch old is staged");
  // A call that names a batch but gives neither part nor commit answers 0 and drops what was
  // staged.
  EXPECT_EQ(ok(call(plugin_, "execute_batch", {{"db", kDb}, {"batch", "new"}})), 0);
  EXPECT_EQ(failure(commit("new")), "no batch new is staged");
  EXPECT_EQ(rows(), "0/0");
}

TEST_F(Batch, BadArgumentsGetTheirTexts) {
  EXPECT_EQ(failure(call(plugin_, "execute_batch", {{"db", "sqlite:other.db"}, {"batch", "b"}})),
            "database sqlite:other.db not loaded");
  // commit must be a boolean: 1 is refused.
  EXPECT_NE(failure(call(plugin_, "execute_batch", {{"db", kDb}, {"batch", "b"}, {"commit", 1}}))
                .find("expected a boolean"),
            std::string::npos);
  // A call with no batch name is refused with a text that mentions batch.
  EXPECT_NE(failure(call(plugin_, "execute_batch", {{"db", kDb}, {"part", "x"}})).find("batch"),
            std::string::npos);
}

}  // namespace
}  // namespace tessarin::storage

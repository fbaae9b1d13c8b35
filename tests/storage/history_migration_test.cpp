// The history migration applied to a database file written by the six earlier migrations.
#include <gtest/gtest.h>

#include "storage/migrations.hpp"
#include "support.hpp"

namespace tessarin::storage {
namespace {

using namespace testing;

// Runs the count through the plugin's select and returns the first row's "n" as Json; the table
// name is pasted into the SQL text, so callers pass a bare table name.
Json count(SqlPlugin& plugin, const std::string& table) {
  return run_sql(plugin, "select", "SELECT count(*) AS n FROM " + table)[0]["n"];
}

// Every test starts from a database file at schema version 6 that holds one of each row the later
// checks follow: a project, a request under it, that request's header, options and draft rows, and
// a changed theme setting.
class VersionSixDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each row is inserted after the row it names (project, then request, then the request's
    // header, options and draft), so every reference already exists when the row is written.
    write_old_database(
        dir_.path(), 6,
        {
            "INSERT INTO projects (uid, name) VALUES ('p', 'Kept')",
            // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one statement on two lines
            "INSERT INTO requests (id, project_id, name, method, url) "
            "VALUES ('r', 'p', 'Get', 'GET', 'http://127.0.0.1/')",
            "INSERT INTO request_headers (id, request_id, key, value) VALUES ('h', 'r', 'A', 'b')",
            "INSERT INTO request_options (request_id, timeout_ms) VALUES ('r', 500)",
            "INSERT INTO request_drafts (request_id, project_id, data) VALUES ('r', 'p', '{}')",
            "UPDATE settings SET value = 'dark' WHERE key = 'theme'",
        });
  }

  TempDir dir_;
};

// Loading the version-6 file runs the one pending migration; the test then checks that the old
// rows are untouched, that history exists and is empty, and that version 7 is recorded as applied.
TEST_F(VersionSixDatabase, UpgradeKeepsEveryRowAndAddsAnEmptyHistory) {
  SqlPlugin plugin(folder(dir_.path()), app_list());
  ok(call(plugin, "load", {{"db", kAppDb}}));

  // Every join is an inner join, so the single expected row appears only if the request, header,
  // options, draft and theme setting all survived with their values.
  EXPECT_EQ(
      run_sql(plugin, "select",
              "SELECT r.url, h.value, o.timeout_ms, d.data, s.value AS theme FROM requests r "
              "JOIN request_headers h ON h.request_id = r.id "
              "JOIN request_options o ON o.request_id = r.id "
              "JOIN request_drafts d ON d.request_id = r.id JOIN settings s ON s.key = 'theme'"),
      Json::parse(R"([{"url":"http://127.0.0.1/","value":"b","timeout_ms":500,
                             "data":"{}","theme":"dark"}])"));
  EXPECT_EQ(count(plugin, "history"), 0);
  // Exactly one successful row for version 7 shows the migration ran once and was recorded, not
  // skipped or repeated.
  EXPECT_EQ(
      run_sql(
          plugin, "select",
          "SELECT count(*) AS n FROM _schema_migrations WHERE version = 7 AND success = 1")[0]["n"],
      1);
}

// After two sends are logged for request r, the request is deleted and then its project, and the
// entries are counted after each delete.
TEST_F(VersionSixDatabase, HistoryOutlivesItsRequestButNotItsProject) {
  SqlPlugin plugin(folder(dir_.path()), app_list());
  ok(call(plugin, "load", {{"db", kAppDb}}));
  // Only the columns named here are given, so status, body_kind, request_headers and
  // body_truncated take whatever the schema supplies, which the select below pins.
  run_sql(plugin, "execute",
          "INSERT INTO history (id, project_id, request_id, sent_at, method, url) "
          "VALUES ('e1', 'p', 'r', 1, 'GET', 'http://127.0.0.1/')");
  run_sql(plugin, "execute",
          "INSERT INTO history (id, project_id, request_id, sent_at, method, url, error) "
          "VALUES ('e2', 'p', 'r', 2, 'GET', 'http://127.0.0.1/', 'refused')");
  // Sorting by sent_at descending puts e2 (sent_at 2) before e1 (sent_at 1); both rows show the
  // same defaults, so giving e2 an error leaves the other columns unchanged.
  EXPECT_EQ(run_sql(plugin, "select",
                    "SELECT id, status, body_kind, request_headers, body_truncated FROM history "
                    "ORDER BY sent_at DESC"),
            Json::parse(R"([{"id":"e2","status":null,"body_kind":"none","request_headers":"[]",
                             "body_truncated":0},
                            {"id":"e1","status":null,"body_kind":"none","request_headers":"[]",
                             "body_truncated":0}])"));

  // A deleted request leaves its sends in the list; the project's delete takes them along.
  run_sql(plugin, "execute", "DELETE FROM requests WHERE id = 'r'");
  // Both entries still count after their request is gone.
  EXPECT_EQ(count(plugin, "history"), 2);
  run_sql(plugin, "execute", "DELETE FROM projects WHERE uid = 'p'");
  // Both entries are gone once the project is deleted.
  EXPECT_EQ(count(plugin, "history"), 0);
}

// Each case's plan must name its index, so the project list, the per-request lookup and the cut by
// age do not scan the whole table.
TEST_F(VersionSixDatabase, TheListAndTheAgeCutReadAnIndex) {
  SqlPlugin plugin(folder(dir_.path()), app_list());
  ok(call(plugin, "load", {{"db", kAppDb}}));
  struct Case {
    const char* query;
    const char* index;
  };
  for (const Case& c : {
           Case{"SELECT id FROM history WHERE project_id = 'p' ORDER BY sent_at DESC",
                "history_by_project"},
           Case{"SELECT id FROM history WHERE request_id = 'r'", "history_by_request"},
           Case{"SELECT id FROM history WHERE sent_at < 5", "history_by_time"},
       }) {
    SCOPED_TRACE(c.query);
    // The plan rows are dumped to one string and searched for the index name, so a match in any
    // step of the plan passes; on failure the whole plan is printed.
    const Json plan = run_sql(plugin, "select", std::string("EXPLAIN QUERY PLAN ") + c.query);
    EXPECT_NE(plan.dump().find(c.index), std::string::npos) << plan.dump();
  }
}

}  // namespace
}  // namespace tessarin::storage

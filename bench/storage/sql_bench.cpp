// Side-by-side figures for the SQL service against the sqlite3 command line on the same files:
// (a) selecting 100,000 rows of six mixed columns to the JSON text the page receives;
// (b) 10,000 single-row inserts, one call (or one statement) each.
// Usage: sql_bench <work-folder> [sqlite3 binary]
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "storage/sql_plugin.hpp"

namespace fs = std::filesystem;
using namespace tessarin;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRows = 100'000;
constexpr int kInserts = 10'000;
// The CLI runs kRounds times. select_rounds runs kRounds + 1 rounds, and its first round is kept
// apart as the cold figure.
constexpr int kRounds = 5;
// Both database files share this schema. Its six columns match the six literals from item_values
// and the six placeholders in insert_once.
constexpr const char* kCreate =
    "CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT NOT NULL, price REAL, "
    "created_at DATETIME DEFAULT CURRENT_TIMESTAMP, active INTEGER, note TEXT)";

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Turns the plugin's callback into a blocking call. The promise sits in a shared_ptr copied into
// the callback, so it stays alive on whatever thread sets it, and get() waits until then.
Result<Json> call(storage::SqlPlugin& plugin, const std::string& op, const Json& args) {
  auto answer = std::make_shared<std::promise<Result<Json>>>();
  plugin.call(op, args, [answer](Result<Json> r) { answer->set_value(std::move(r)); });
  return answer->get_future().get();
}

storage::SqlPlugin plugin_in(const fs::path& dir) {
  return storage::SqlPlugin([dir]() -> Result<fs::path> { return dir; }, {});
}

// Any failure ends the process with exit 1; in a child mode, run_child in the parent then reports
// the failure and exits too.
void check(const Result<Json>& result, const char* what) {
  if (!result) {
    std::fprintf(stderr, "%s failed: %s\n", what, result.error().c_str());
    std::exit(1);
  }
}

// Gives the SQL literal tuple for row i. For i = 3: "(3, 'item number 3', 3.25, '2025-01-31
// 08:05:09', 1, NULL)". Every third row has a NULL note, and the price is i % 1000 plus .25.
std::string item_values(int i) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer,
                "(%d, 'item number %d', %d.25, '2025-01-31 08:05:09', %d, %s)", i, i, i % 1000,
                i % 2, i % 3 == 0 ? "NULL" : "'a note that is a little longer than the name'");
  return buffer;
}

// All kRows inserts go into one string inside one transaction and run in a single exec; the return
// codes are not looked at.
void make_select_file(const fs::path& file) {
  fs::remove(file);
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  std::string sql = std::string("PRAGMA journal_mode=WAL; BEGIN; ") + kCreate + ";";
  for (int i = 1; i <= kRows; ++i) sql += "INSERT INTO items VALUES " + item_values(i) + ";";
  sql += "COMMIT;";
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// Also removes the -wal and -shm files, so each insert run starts from a fresh, empty table.
void make_empty_file(const fs::path& file) {
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, (std::string("PRAGMA journal_mode=WAL; ") + kCreate).c_str(), nullptr, nullptr,
               nullptr);
  sqlite3_close(db);
}

// Sums user and system time over all threads of this process, in ms.
double cpu_ms() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Child modes: one process per side, so peak memory belongs to that work alone.
// Prints per round: wall ms, CPU ms (all threads), JSON bytes. The first round is cold.
int select_rounds(const fs::path& dir) {
  auto plugin = plugin_in(dir);
  check(call(plugin, "load", {{"db", "sqlite:select.db"}}), "load");
  // Prints kRounds + 1 lines, and the parent parses exactly that many. The dump sits inside the
  // timed span so that each figure covers the JSON text, not just the query.
  for (int round = 0; round <= kRounds; ++round) {
    const auto start = Clock::now();
    const double cpu = cpu_ms();
    auto rows = call(
        plugin, "select",
        {{"db", "sqlite:select.db"}, {"query", "SELECT * FROM items"}, {"values", Json::array()}});
    check(rows, "select");
    const std::string text = rows.value().dump();
    std::printf("%.3f %.3f %zu\n", ms_since(start), cpu_ms() - cpu, text.size());
  }
  return 0;
}

int insert_once(const fs::path& dir) {
  auto plugin = plugin_in(dir);
  check(call(plugin, "load", {{"db", "sqlite:insert.db"}}), "load");
  const auto start = Clock::now();
  // Each row is its own execute call with $1..$6 bound to the same values item_values(i) writes as
  // literals, so both sides insert identical rows.
  for (int i = 1; i <= kInserts; ++i) {
    check(call(plugin, "execute",
               {{"db", "sqlite:insert.db"},
                {"query", "INSERT INTO items VALUES ($1, $2, $3, $4, $5, $6)"},
                {"values",
                 {i, "item number " + std::to_string(i), i % 1000 + 0.25, "2025-01-31 08:05:09",
                  i % 2,
                  i % 3 == 0 ? Json(nullptr)
                             : Json("a note that is a little longer than the name")}}}),
          "insert");
  }
  // Covers only the insert loop, not process start or load, whereas the CLI figure it is compared
  // with covers its whole process.
  std::printf("%.3f\n", ms_since(start));
  return 0;
}

struct Run {
  double wall_ms;
  double cpu_ms;
  long peak_kb;
  std::string output;
};

// execv does no PATH search, so words[0] must be a path; the default CLI path and /proc/self/exe
// both are. Stdout goes to a pipe, and stdin comes from a file when one is named. The wall time
// spans fork to reap, and the rusage from wait4 is the child's alone.
Run run_child(const std::vector<std::string>& words, const std::string& stdin_file) {
  int out[2];
  if (pipe(out) != 0) std::exit(1);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    if (!stdin_file.empty()) {
      const int in = open(stdin_file.c_str(), O_RDONLY);
      dup2(in, STDIN_FILENO);
    }
    std::vector<char*> argv;
    for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string output;
  char buffer[1 << 16];
  // Reading continues after the cap so the child never blocks on a full pipe. The kept text can
  // exceed 65536 by up to one buffer, because the check comes before the append.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
    // Only the short reports of our own modes are kept; the CLI's JSON is read and dropped.
    if (output.size() < 65536) output.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double wall = ms_since(start);
  // A nonzero exit or a signal in any child ends the whole benchmark.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", words[0].c_str());
    std::exit(1);
  }
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return {wall, ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_maxrss, output};
}

// Takes the upper middle value for an even count; with kRounds = 5 it is the third of five sorted
// values.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

// The child modes are checked first. The parent re-runs its own binary through /proc/self/exe for
// them, so each side's peak memory comes from a process of its own.
int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--select-rounds") return select_rounds(argv[2]);
  if (argc >= 3 && std::string(argv[1]) == "--insert-once") return insert_once(argv[2]);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <work-folder> [sqlite3]\n", argv[0]);
    return 2;
  }
  // Made absolute because the children receive it as an argument.
  const fs::path dir = fs::absolute(argv[1]);
  const std::string cli = argc > 2 ? argv[2] : "/usr/bin/sqlite3";
  const std::string self = fs::canonical("/proc/self/exe").string();
  fs::create_directories(dir);

  // (a) select. Wall time drifts with the machine's load; CPU time (user + system, all threads)
  // is the steadier figure on a shared machine, so both are shown.
  make_select_file(dir / "select.db");
  std::vector<double> cli_wall, cli_cpu;
  long cli_peak = 0;
  for (int round = 0; round < kRounds; ++round) {
    Run run = run_child({cli, "-json", (dir / "select.db").string(), "SELECT * FROM items"}, "");
    cli_wall.push_back(run.wall_ms);
    cli_cpu.push_back(run.cpu_ms);
    cli_peak = std::max(cli_peak, run.peak_kb);
  }
  Run mine = run_child({self, "--select-rounds", dir.string()}, "");
  std::vector<double> wall, cpu;
  double cold_wall = 0, cold_cpu = 0;
  std::size_t json_bytes = 0;
  // Each sscanf reports through %n how many characters it consumed, so the next line starts after
  // them. json_bytes keeps the value from the last line. If the output is short, the missing
  // rounds read as 0.
  const char* line = mine.output.c_str();
  for (int round = 0; round <= kRounds; ++round) {
    double w = 0, c = 0;
    int used = 0;
    std::sscanf(line, "%lf %lf %zu%n", &w, &c, &json_bytes, &used);
    line += used;
    if (round == 0) {
      cold_wall = w;
      cold_cpu = c;
    } else {
      wall.push_back(w);
      cpu.push_back(c);
    }
  }
  std::printf("(a) select %d rows x 6 mixed columns to JSON text (%zu bytes)\n", kRows, json_bytes);
  std::printf("                                     wall ms    CPU ms   peak RSS KiB\n");
  std::printf("  sqlite3 -json (whole process)    %8.1f  %8.1f   %8ld\n", median(cli_wall),
              median(cli_cpu), cli_peak);
  std::printf("  SqlPlugin select + dump, warm    %8.1f  %8.1f   %8ld (whole process)\n",
              median(wall), median(cpu), mine.peak_kb);
  std::printf("  SqlPlugin select + dump, cold    %8.1f  %8.1f   (first call of the process)\n",
              cold_wall, cold_cpu);
  std::printf("  ratio warm / sqlite3             %8.2fx %8.2fx  (target <= 1.5x)\n",
              median(wall) / median(cli_wall), median(cpu) / median(cli_cpu));
  std::printf("  ratio cold / sqlite3             %8.2fx %8.2fx\n\n", cold_wall / median(cli_wall),
              cold_cpu / median(cli_cpu));

  // (b) inserts
  {
    // The stream is scoped so the file is flushed and closed before sqlite3 reads it.
    std::ofstream script(dir / "inserts.sql");
    for (int i = 1; i <= kInserts; ++i)
      script << "INSERT INTO items VALUES " << item_values(i) << ";\n";
  }
  // Every commit waits for the disk in both, so one round each is enough to see the ratio.
  make_empty_file(dir / "insert.db");
  // Our side runs first, and the file is then reset so the CLI starts from the same empty table.
  // The CLI reads inserts.sql on stdin with no BEGIN, so each statement commits on its own.
  Run ours = run_child({self, "--insert-once", dir.string()}, "");
  double ours_ms = 0;
  std::sscanf(ours.output.c_str(), "%lf", &ours_ms);
  make_empty_file(dir / "insert.db");
  Run theirs = run_child({cli, (dir / "insert.db").string()}, (dir / "inserts.sql").string());
  std::printf("(b) %d single-row inserts, each committed on its own (WAL)\n", kInserts);
  std::printf("                                     wall ms    CPU ms\n");
  std::printf("  sqlite3, one statement each      %8.1f  %8.1f\n", theirs.wall_ms, theirs.cpu_ms);
  // ours.cpu_ms is the whole child process, including plugin setup and load, while ours_ms covers
  // only the insert loop.
  std::printf("  SqlPlugin execute, one call each %8.1f  %8.1f\n", ours_ms, ours.cpu_ms);
  std::printf("  ratio ours / sqlite3             %8.2fx %8.2fx\n", ours_ms / theirs.wall_ms,
              ours.cpu_ms / theirs.cpu_ms);
  return 0;
}

// Client side of the HTTP benchmark: make_http_request, and a meter for any command.
//   fetch URL                 one call; prints "ms_from_call_to_text peak_rss_kb"
//   many URL COUNT IN_FLIGHT  COUNT calls, at most IN_FLIGHT running at once
//   measure FILE CMD [ARGS]   runs CMD; appends "wall_ms peak_rss_kb" of that child to FILE
//   upload URL FILE binary|multipart
//                             one call sending FILE from disk; prints "ms peak_rss_kb idle_rss_kb"
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "http/http_service.hpp"

namespace {

using tessarin::Json;
using tessarin::Result;
using tessarin::http::HttpOptions;
using tessarin::http::HttpService;

// Builds the argument object make_http_request takes for a plain GET, with empty headers and a
// null body; fetch, the warm-up call in upload and every call made by Many use it.
Json get(const std::string& url) {
  return Json{{"method", "GET"}, {"url", url}, {"headers", Json::object()}, {"body", nullptr}};
}

// The callback may run on another thread, so the result is handed over through an optional guarded
// by the mutex. The wait predicate also covers a callback that finishes before the wait starts.
// The time runs from just before the call until the result is back.
int fetch(const std::string& url) {
  HttpService service{HttpOptions{}};
  auto started = std::chrono::steady_clock::now();
  std::mutex mutex;
  std::condition_variable done;
  std::optional<Result<Json>> outcome;
  service.make_http_request(get(url), [&](Result<Json> result) {
    std::lock_guard lock(mutex);
    outcome.emplace(std::move(result));
    done.notify_one();
  });
  std::unique_lock lock(mutex);
  done.wait(lock, [&] { return outcome.has_value(); });
  // A transport error prints its message and exits 1 before any figure is printed; a status other
  // than 200 exits 1 with nothing printed.
  if (!outcome->ok()) {
    std::fprintf(stderr, "fetch failed: %s\n", outcome->error().c_str());
    return 1;
  }
  auto elapsed =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
  const Json& response = outcome->value();
  if (response["status"] != 200) return 1;
  // ru_maxrss is this whole process's peak resident size in KiB on Linux, so it includes the
  // service's threads and the response body still held in outcome.
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // The size goes to stderr so that stdout carries only the two figures a script reads.
  std::fprintf(stderr, "%zu bytes of text\n",
               response["body"].get_ref<const std::string&>().size());
  std::printf("%.1f %ld\n", elapsed.count(), usage.ru_maxrss);
  return 0;
}

// Takes the second field of /proc/self/statm (resident pages) and turns it into KiB: 3000 pages of
// 4096 bytes give 3000 * 4 = 12000. An unreadable or unparsable file gives 0.
long current_rss_kb() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

int upload(const std::string& url, const std::string& file, const std::string& kind) {
  HttpService service{HttpOptions{}};
  Json args{{"method", "POST"}, {"url", url}, {"headers", Json::object()}, {"body", nullptr}};
  // Any kind other than "multipart" takes the body_file path, so "binary" is not checked for by
  // name.
  if (kind == "multipart") {
    args["multipart"] = Json::array({Json{{"name", "file"}, {"file", file}}});
  } else {
    args["body_file"] = file;
  }
  // Idle: the client and its transfer thread are up, nothing has been sent.
  std::mutex mutex;
  std::condition_variable done;
  std::optional<Result<Json>> warm, outcome;
  // A GET to the same URL runs first so that the client and its transfer thread already exist when
  // the idle figure is taken; its result is waited for but never checked.
  service.make_http_request(get(url), [&](Result<Json> result) {
    std::lock_guard lock(mutex);
    warm.emplace(std::move(result));
    done.notify_one();
  });
  {
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return warm.has_value(); });
  }
  // Taken after the warm-up and before the clock starts, so neither the idle figure nor the timing
  // includes the other.
  long idle = current_rss_kb();
  auto started = std::chrono::steady_clock::now();
  service.make_http_request(args, [&](Result<Json> result) {
    std::lock_guard lock(mutex);
    outcome.emplace(std::move(result));
    done.notify_one();
  });
  std::unique_lock lock(mutex);
  done.wait(lock, [&] { return outcome.has_value(); });
  // A status other than 200 prints that status as JSON text; a transport error prints its message.
  if (!outcome->ok() || outcome->value()["status"] != 200) {
    std::fprintf(
        stderr, "upload failed: %s\n",
        outcome->ok() ? outcome->value()["status"].dump().c_str() : outcome->error().c_str());
    return 1;
  }
  auto elapsed =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("%.1f %ld %ld\n", elapsed.count(), usage.ru_maxrss, idle);
  return 0;
}

// Keeps `in_flight` calls running until `count` have been made.
class Many {
 public:
  Many(std::string url, int count) : url_(std::move(url)), count_(count) {}

  // Starts in_flight calls at once. Each finishing callback starts the next, so that many stay
  // running until started_ reaches count_. Any launches beyond count return at once, and a count
  // of 0 returns immediately with 0.
  int run(int in_flight) {
    for (int i = 0; i < in_flight; ++i) launch();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return finished_ == count_; });
    if (failed_) std::fprintf(stderr, "%d of %d calls failed\n", failed_, count_);
    return failed_ ? 1 : 0;
  }

 private:
  // The slot is claimed under the lock, so started_ never passes count_ even when callbacks race.
  // The callback calls launch after its own lock scope has closed, because launch locks the same
  // non-recursive mutex again.
  void launch() {
    {
      std::lock_guard lock(mutex_);
      if (started_ == count_) return;
      ++started_;
    }
    service_.make_http_request(get(url_), [this](Result<Json> result) {
      {
        std::lock_guard lock(mutex_);
        ++finished_;
        if (!result.ok() || result.value()["status"] != 200) ++failed_;
        done_.notify_one();
      }
      launch();
    });
  }

  std::string url_;
  int count_;
  std::mutex mutex_;
  std::condition_variable done_;
  int started_ = 0, finished_ = 0, failed_ = 0;
  // Declared after the mutex and counters, so it is built after them and destroyed before them.
  HttpService service_{HttpOptions{}};
};

// The child searches PATH for argv[0] and exits 127 if exec fails. Because wait4 returns the
// child's rusage, the peak figure belongs to that child alone, and the wall time includes fork and
// exec. The line is appended, so repeated runs build up one report. A child killed by a signal
// yields 1.
int measure(const char* report, char** argv) {
  auto started = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::execvp(argv[0], argv);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  auto wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
  if (FILE* out = std::fopen(report, "a")) {
    std::fprintf(out, "%.1f %ld\n", wall.count(), usage.ru_maxrss);
    std::fclose(out);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

// Each mode needs an exact argument count, except measure, which needs at least a command after
// the report file. Anything else prints the usage line and exits 2. atoi turns a non-number into
// 0.
int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "fetch" && argc == 3) return fetch(argv[2]);
  if (mode == "upload" && argc == 5) return upload(argv[2], argv[3], argv[4]);
  if (mode == "many" && argc == 5) {
    return Many(argv[2], std::atoi(argv[3])).run(std::atoi(argv[4]));
  }
  if (mode == "measure" && argc > 3) return measure(argv[2], argv + 3);
  std::fprintf(stderr,
               "usage: %s fetch URL | many URL COUNT IN_FLIGHT | measure REPORT_FILE CMD...\n",
               argv[0]);
  return 2;
}

#pragma once
// Helpers for tests that run outside servers: temporary folders, free ports, child processes.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tessarin::http::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A loopback port that was free a moment ago.
std::uint16_t free_port();
// Waits until something accepts connections on 127.0.0.1:port.
bool wait_for_port(std::uint16_t port, int timeout_ms = 10000);
// Waits until the file holds `text` (a child's log, for instance).
bool wait_for_text(const std::filesystem::path& path, const std::string& text,
                   int timeout_ms = 30000);
// The absolute path of a program found on PATH (or its usual sbin folders), or empty.
std::string find_program(const std::string& name);
// Runs a command to completion; true when it exited with 0.
bool run(const std::vector<std::string>& argv, const std::string& log_file = "/dev/null");
void write_file(const std::filesystem::path& path, const std::string& text);

// A child process that is stopped (SIGTERM, then waited for) when this object goes.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv, const std::string& log_file);
  ~ChildProcess();
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

}  // namespace tessarin::http::testing

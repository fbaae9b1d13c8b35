/*
 * Supports tests that start outside programs and talk to them over loopback. spawn forks and execs
 * a command with its output appended to a log file and its input read from /dev/null. run waits
 * for that command to exit, while ChildProcess keeps the pid and sends SIGTERM and reaps the child
 * when it is destroyed. TempDir creates a unique folder and deletes it with everything inside.
 * free_port, wait_for_port and wait_for_text let a test pick a port and then poll every 20 ms
 * until a server answers or a log shows a line.
 */
#include "support/process.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tessarin::http::testing {
namespace {

pid_t spawn(const std::vector<std::string>& argv, const std::string& log_file) {
  // Everything the child needs is prepared before fork: other threads may hold the heap's lock.
  std::vector<char*> args;
  // execv takes a null-terminated array of non-const char pointers, so the caller's strings are
  // borrowed in place; argv must outlive the exec.
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // Taken before fork so the child can tell whether the parent died before prctl took effect:
  // getppid would then differ and the child exits at once.
  const pid_t parent = ::getpid();
  pid_t pid = ::fork();
  // The parent gets the child's pid here, or -1 when fork failed; callers treat a value of zero or
  // below as no child.
  if (pid != 0) return pid;
  // A test that aborts (a sanitizer report, a crash) must not leave its servers running.
  if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) ::_exit(127);
  // Append mode lets several children share one log; if the open fails, the child keeps the test's
  // own stdout and stderr.
  int out = ::open(log_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (out >= 0) {
    ::dup2(out, 1);
    ::dup2(out, 2);
  }
  int in = ::open("/dev/null", O_RDONLY);
  // Input from /dev/null keeps a child from reading the test's terminal.
  if (in >= 0) ::dup2(in, 0);
  ::execv(args[0], args.data());
  ::_exit(127);
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessarin-http-XXXXXX").string();
  // mkdtemp overwrites the XXXXXX in the buffer with a unique suffix and creates the folder with
  // owner-only access.
  path_ = ::mkdtemp(pattern.data());
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when the folder is already gone.
  std::filesystem::remove_all(path_, ignored);
}

// Port zero in the value-initialised address lets the kernel choose; the socket is closed before
// returning, so another process can still take the port.
std::uint16_t free_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    throw std::runtime_error("no free loopback port");
  }
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

bool wait_for_port(std::uint16_t port, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    // A fresh socket on each attempt, because a socket whose connect failed cannot be reused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (up) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool wait_for_text(const std::filesystem::path& path, const std::string& text, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream file(path, std::ios::binary);
    // The whole file is reread on each pass; a file that does not exist yet reads as empty.
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (content.find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string find_program(const std::string& name) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/sbin:/usr/bin";
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    auto candidate = std::filesystem::path(folder) / name;
    if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return "";
}

bool run(const std::vector<std::string>& argv, const std::string& log_file) {
  pid_t pid = spawn(argv, log_file);
  int status = 0;
  // An exec failure shows up as exit status 127, so it returns false like any other failing
  // command.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& log_file)
    : pid_(spawn(argv, log_file)) {}

ChildProcess::~ChildProcess() {
  // Covers a failed fork, which leaves -1.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

}  // namespace tessarin::http::testing

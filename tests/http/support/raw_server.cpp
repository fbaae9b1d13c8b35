/*
 * Runs a loopback HTTP server for tests. The constructor binds a kernel-chosen port and starts an
 * acceptor thread, which gives each accepted socket its own worker running serve. A worker reads
 * one request head and its Content-Length body, records the request, and passes a Connection to
 * the test's handler. It then closes the socket and lists its thread for join_finished. requests_,
 * open_fds_, workers_ and ended_ are guarded by mutex_, and changed_ wakes the waiting methods
 * after each request and each finished connection.
 */
#include "support/raw_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include "text/ascii.hpp"

namespace tessarin::http::testing {
namespace {

// The request line is split at its first and last space, so "GET /a b HTTP/1.1" gives the target
// "/a b"; fewer than two spaces is rejected.
std::optional<ReceivedRequest> parse_head(const std::string& head) {
  ReceivedRequest request;
  std::size_t line_end = head.find("\r\n");
  std::string line = head.substr(0, line_end);
  std::size_t a = line.find(' '), b = line.rfind(' ');
  if (a == std::string::npos || a == b) return std::nullopt;
  request.method = line.substr(0, a);
  request.target = line.substr(a + 1, b - a - 1);
  // The head ends with the last field's CRLF, so every field line is found by searching for CRLF;
  // lines without a colon are skipped, and only leading spaces are trimmed from a value.
  std::size_t pos = line_end + 2;
  while (pos < head.size()) {
    std::size_t end = head.find("\r\n", pos);
    if (end == std::string::npos) end = head.size();
    std::string field = head.substr(pos, end - pos);
    pos = end + 2;
    if (field.empty()) break;
    std::size_t colon = field.find(':');
    if (colon == std::string::npos) continue;
    std::string value = field.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    request.fields.emplace_back(field.substr(0, colon), value);
  }
  return request;
}

}  // namespace

// Keeps the order sent and every duplicate.
std::vector<std::string> ReceivedRequest::all(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [n, v] : fields) {
    if (text::equals_ignoring_ascii_case(n, name)) values.push_back(v);
  }
  return values;
}

// Returns the first occurrence when a field is repeated.
std::optional<std::string> ReceivedRequest::field(std::string_view name) const {
  auto values = all(name);
  if (values.empty()) return std::nullopt;
  return values.front();
}

bool Connection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would kill
    // the test process; the loop resends after partial writes.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void Connection::hold() {
  while (!stopping_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

std::string response(int status, const std::vector<std::pair<std::string, std::string>>& fields,
                     std::string_view body, std::string_view reason) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + ' ' + std::string(reason) + "\r\n";
  for (const auto& [name, value] : fields)
    out.append(name).append(": ").append(value).append("\r\n");
  // Content-Length is always added after the given fields, so a test that passes its own gets two.
  out += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  out += body;
  return out;
}

RawServer::RawServer(Handler handler) : handler_(std::move(handler)) {
  // CLOEXEC keeps children spawned by a test from inheriting the listener.
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 4096) != 0) {
    throw std::runtime_error("test server cannot listen on loopback");
  }
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // Started last, after the port is known and the listener is listening, because accept_loop uses
  // both.
  acceptor_ = std::thread([this] { accept_loop(); });
}

RawServer::~RawServer() {
  // Setting the flag first ends the accept loop within one 20 ms poll, so no worker is added after
  // the join; shutting down open sockets then wakes workers blocked in recv, and workers are
  // joined outside the lock because serve takes it.
  stopping_ = true;
  acceptor_.join();
  {
    std::lock_guard lock(mutex_);
    for (int fd : open_fds_) ::shutdown(fd, SHUT_RDWR);
  }
  for (auto& worker : workers_) worker.join();
  ::close(listener_);
}

std::string RawServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

bool RawServer::wait_for_requests(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // The predicate is rechecked under the lock, so a spurious wakeup or a notify that came before
  // the wait does not lose a count.
  return changed_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

bool RawServer::wait_for_finished(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return finished_.load() >= count; });
}

// Threads are moved out of workers_ under the lock but joined outside it; a std::thread::id
// matches the worker, and the kernel thread id is kept for the /proc check. One deadline covers
// all of them.
bool RawServer::join_finished(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::vector<std::thread> joinable;
  std::vector<pid_t> ids;
  {
    std::lock_guard lock(mutex_);
    for (const auto& entry : ended_) {
      auto worker = std::find_if(workers_.begin(), workers_.end(),
                                 [&](const std::thread& t) { return t.get_id() == entry.first; });
      if (worker == workers_.end()) continue;
      joinable.push_back(std::move(*worker));
      workers_.erase(worker);
      ids.push_back(entry.second);
    }
    ended_.clear();
  }
  for (auto& thread : joinable) thread.join();
  // A joined thread can stay listed for a moment while the system releases it.
  for (pid_t id : ids) {
    const std::string task = "/proc/self/task/" + std::to_string(id);
    while (::access(task.c_str(), F_OK) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
  }
  return true;
}

std::vector<ReceivedRequest> RawServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void RawServer::accept_loop() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Counted on accept, before the request is read.
    ++connections_;
    std::lock_guard lock(mutex_);
    open_fds_.push_back(fd);
    workers_.emplace_back([this, fd] { serve(fd); });
  }
}

void RawServer::serve(int fd) {
  std::string data;
  char buffer[65536];
  std::size_t head_end;
  // One recv can return the head and part of the body, so the bytes after the blank line start the
  // body.
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  std::optional<ReceivedRequest> request;
  // A peer that closes before the blank line is neither recorded nor passed to the handler.
  if (head_end != std::string::npos) request = parse_head(data.substr(0, head_end + 2));
  if (request) {
    request->body = data.substr(head_end + 4);
    std::size_t length = 0;
    // Reads until Content-Length bytes have arrived or the peer closes; with no such field the
    // body is whatever came with the head.
    if (auto value = request->field("content-length")) length = std::stoul(*value);
    while (request->body.size() < length) {
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request->body.append(buffer, static_cast<std::size_t>(n));
    }
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(*request);
    }
    changed_.notify_all();
    Connection connection(fd, stopping_);
    handler_(*request, connection);
  }
  {
    std::lock_guard lock(mutex_);
    // Removed from open_fds_ before close so the destructor never shuts down a number that was
    // closed or reused.
    open_fds_.erase(std::find(open_fds_.begin(), open_fds_.end(), fd));
  }
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
  {
    std::lock_guard lock(mutex_);
    // Listed only after the handler has returned and the socket is closed.
    ended_.emplace_back(std::this_thread::get_id(), ::gettid());
    ++finished_;
  }
  changed_.notify_all();
}

}  // namespace tessarin::http::testing

#pragma once
// A loopback HTTP/1.1 server on plain sockets: records what arrived on the wire and answers with
// whatever bytes a test writes, malformed ones included. One request per connection.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tessarin::http::testing {

struct ReceivedRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> fields;  // names as sent
  std::string body;

  // Values of a field, matched without regard to letter case.
  std::vector<std::string> all(std::string_view name) const;
  std::optional<std::string> field(std::string_view name) const;
};

class Connection {
 public:
  Connection(int fd, std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}
  // False once the peer is gone.
  bool send(std::string_view bytes);
  // Blocks until the server stops: a server that never answers.
  void hold();

 private:
  int fd_;
  std::atomic<bool>& stopping_;
};

// "HTTP/1.1 {status} {reason}" with the given fields, a Content-Length and the body.
std::string response(int status, const std::vector<std::pair<std::string, std::string>>& fields,
                     std::string_view body, std::string_view reason = "Whatever");

class RawServer {
 public:
  using Handler = std::function<void(const ReceivedRequest&, Connection&)>;

  explicit RawServer(Handler handler);
  ~RawServer();

  std::uint16_t port() const { return port_; }
  std::string url(std::string_view path) const;
  std::vector<ReceivedRequest> requests() const;
  std::size_t connections() const { return connections_.load(); }
  // Connections whose handling has ended (their threads are about to exit).
  std::size_t finished() const { return finished_.load(); }

  // Each waits until the server has seen that many; false when `limit` passes first.
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds limit) const;
  bool wait_for_finished(std::size_t count, std::chrono::milliseconds limit) const;
  // Joins the threads of finished connections and waits until the system no longer lists
  // them among the process's threads; false when `limit` passes first.
  bool join_finished(std::chrono::milliseconds limit);

 private:
  void accept_loop();
  void serve(int fd);

  Handler handler_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> connections_{0};
  std::atomic<std::size_t> finished_{0};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;  // a request arrived or a connection finished
  std::vector<ReceivedRequest> requests_;
  std::vector<std::pair<std::thread::id, pid_t>> ended_;  // finished workers, not yet joined
  std::vector<int> open_fds_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

}  // namespace tessarin::http::testing

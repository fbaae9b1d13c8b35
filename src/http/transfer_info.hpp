#pragma once
// What libcurl measured about one finished transfer: phases, sizes, protocol and peer.

#include <curl/curl.h>

#include <cstdint>
#include <string>

#include "bridge/result.hpp"

namespace tessarin::http {

struct TransferInfo {
  // Milliseconds spent in each phase; a phase that did not happen is 0.
  double dns = 0, connect = 0, tls = 0, send = 0, wait = 0, download = 0, total = 0;
  std::uint64_t header_bytes = 0;
  std::string http_version;    // "HTTP/1.1", "HTTP/2", empty when unknown
  std::string remote_address;  // "127.0.0.1:8080", "[::1]:443", empty when unknown
};

// Reads the figures of a transfer that has ended (successfully or not).
TransferInfo read_transfer_info(CURL* easy);

// {"redirect","dns","connect","tls","send","wait","download","total"}; `redirect_ms` is the time
// spent in earlier hops of the same call, counted into the total.
Json timings_json(const TransferInfo& info, double redirect_ms);

}  // namespace tessarin::http

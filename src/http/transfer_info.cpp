/*
 * Turns libcurl's cumulative timing marks for a finished transfer into per-phase milliseconds, and
 * reads its header size, HTTP version and peer address. timings_json then lays those phases out as
 * JSON, adding time spent in earlier redirect hops to the total.
 */
#include "http/transfer_info.hpp"

#include <algorithm>

namespace tessarin::http {
namespace {

// libcurl's *_TIME_T figures are microseconds from the start of the transfer.
curl_off_t micros(CURL* easy, CURLINFO what) {
  curl_off_t value = 0;
  // A failed read or a negative figure counts as 0, so a phase that never ran adds nothing.
  if (curl_easy_getinfo(easy, what, &value) != CURLE_OK || value < 0) return 0;
  return value;
}

double span_ms(curl_off_t from, curl_off_t to) {
  // Zero when the marks are equal or reversed; 2500 to 4000 microseconds gives 1.5 ms.
  return to > from ? static_cast<double>(to - from) / 1000.0 : 0.0;
}

std::string version_text(long version) {
  switch (version) {
    case CURL_HTTP_VERSION_1_0:
      return "HTTP/1.0";
    case CURL_HTTP_VERSION_1_1:
      return "HTTP/1.1";
    case CURL_HTTP_VERSION_2_0:
      return "HTTP/2";
    case CURL_HTTP_VERSION_3:
      return "HTTP/3";
    default:
      return "";
  }
}

}  // namespace

TransferInfo read_transfer_info(CURL* easy) {
  TransferInfo info;
  // Each figure is cumulative; a phase is the step from the previous mark. Marks of phases
  // that did not happen (no TLS, a reused lookup) are 0 or equal to the one before.
  curl_off_t dns = micros(easy, CURLINFO_NAMELOOKUP_TIME_T);
  // Each mark is raised to at least the one before, so no phase comes out negative. A reused
  // lookup that reports connect 0 after dns 2000 µs sets connect to 2000 and gives a connect phase
  // of 0.
  curl_off_t connect = std::max(dns, micros(easy, CURLINFO_CONNECT_TIME_T));
  curl_off_t tls = std::max(connect, micros(easy, CURLINFO_APPCONNECT_TIME_T));
  curl_off_t send = std::max(tls, micros(easy, CURLINFO_PRETRANSFER_TIME_T));
  curl_off_t first_byte = std::max(send, micros(easy, CURLINFO_STARTTRANSFER_TIME_T));
  curl_off_t total = std::max(first_byte, micros(easy, CURLINFO_TOTAL_TIME_T));
  info.dns = span_ms(0, dns);
  info.connect = span_ms(dns, connect);
  info.tls = span_ms(connect, tls);
  info.send = span_ms(tls, send);
  info.wait = span_ms(send, first_byte);
  info.download = span_ms(first_byte, total);
  info.total = span_ms(0, total);

  long header_bytes = 0;
  if (curl_easy_getinfo(easy, CURLINFO_HEADER_SIZE, &header_bytes) == CURLE_OK &&
      header_bytes > 0) {
    info.header_bytes = static_cast<std::uint64_t>(header_bytes);
  }
  long version = 0;
  if (curl_easy_getinfo(easy, CURLINFO_HTTP_VERSION, &version) == CURLE_OK) {
    info.http_version = version_text(version);
  }
  char* ip = nullptr;
  long port = 0;
  if (curl_easy_getinfo(easy, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip && *ip &&
      curl_easy_getinfo(easy, CURLINFO_PRIMARY_PORT, &port) == CURLE_OK) {
    std::string host(ip);
    // IPv6 addresses contain colons, so they are bracketed before the port is appended.
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    info.remote_address = host + ":" + std::to_string(port);
  }
  return info;
}

Json timings_json(const TransferInfo& info, double redirect_ms) {
  Json timings = Json::object();
  timings["redirect"] = redirect_ms;
  timings["dns"] = info.dns;
  timings["connect"] = info.connect;
  timings["tls"] = info.tls;
  timings["send"] = info.send;
  timings["wait"] = info.wait;
  timings["download"] = info.download;
  // Only the total includes the redirect time; the phases describe this transfer alone.
  timings["total"] = redirect_ms + info.total;
  return timings;
}

}  // namespace tessarin::http

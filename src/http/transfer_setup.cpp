#include "http/transfer_setup.hpp"

#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <climits>

namespace tessarin::http {
namespace {

class Options {
 public:
  explicit Options(CURL* easy) : easy_(easy) {}
  template <class T>
  Options& set(CURLoption option, T value) {
    if (code_ == CURLE_OK) code_ = curl_easy_setopt(easy_, option, value);
    return *this;
  }
  CURLcode code() const { return code_; }

 private:
  CURL* easy_;
  CURLcode code_ = CURLE_OK;
};

// Certificates must be good for TLS server authentication, whatever the library's default is.
CURLcode require_server_purpose(CURL*, void* ssl_ctx, void*) {
  X509_VERIFY_PARAM* param = SSL_CTX_get0_param(static_cast<SSL_CTX*>(ssl_ctx));
  if (!param || X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER) != 1) {
    return CURLE_SSL_CERTPROBLEM;
  }
  return CURLE_OK;
}

bool has_field(const HeaderList& fields, std::string_view name) {
  return std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
}

bool is_blank(std::string_view value) {
  return value.find_first_not_of(" \t") == std::string_view::npos;
}

CURLcode append(curl_slist** list, const std::string& line) {
  curl_slist* grown = curl_slist_append(*list, line.c_str());
  if (!grown) return CURLE_OUT_OF_MEMORY;
  *list = grown;
  return CURLE_OK;
}

CURLcode build_fields(const RequestPlan& plan, curl_slist** list) {
  for (const auto& [name, value] : plan.headers) {
    // libcurl drops "name:" with a blank value; "name;" is its way to send an empty one.
    std::string field = name;
    field += is_blank(value) ? ";" : ": " + value;
    CURLcode code = append(list, field);
    if (code != CURLE_OK) return code;
  }
  // "name:" removes a field libcurl would add by itself: we send only what the caller asked for.
  if (!has_field(plan.headers, "expect")) {
    if (CURLcode code = append(list, "Expect:"); code != CURLE_OK) return code;
  }
  // A text body gets no type unless the caller gives one; a file gets the one its name suggests;
  // a multipart form keeps libcurl's, which carries the boundary.
  if (!has_field(plan.headers, "content-type")) {
    std::string line;
    if (plan.body) line = "Content-Type:";
    if (plan.source && !plan.source->is_multipart() && plan.method != "HEAD") {
      line = "Content-Type: " + plan.source->file().media_type;
    }
    if (!line.empty()) {
      if (CURLcode code = append(list, line); code != CURLE_OK) return code;
    }
  }
  return CURLE_OK;
}

}  // namespace

CURLcode setup_transfer(CURL* easy, const RequestPlan& plan, const ProxyChoice& proxy,
                        const HttpOptions& options, const TransferChoices& choices,
                        const TransferCallbacks& callbacks, curl_slist** fields) {
  Options o(easy);
  std::string url = plan.url.href(true);

  // Address and protocol: the serialised URL as is, HTTP/2 only where TLS negotiates it.
  o.set(CURLOPT_URL, url.c_str())
      .set(CURLOPT_PATH_AS_IS, 1L)
      .set(CURLOPT_PROTOCOLS_STR, "http,https")
      .set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS))
      .set(CURLOPT_FOLLOWLOCATION, 0L)
      .set(CURLOPT_HTTP_CONTENT_DECODING, 0L)
      .set(CURLOPT_NOSIGNAL, 1L)
      .set(CURLOPT_BUFFERSIZE,
           512L * 1024);  // large bodies in fewer reads; pages are touched lazily

  // Nothing is shared with other calls: no connection, DNS entry or TLS session is reused.
  o.set(CURLOPT_FRESH_CONNECT, 1L)
      .set(CURLOPT_FORBID_REUSE, 1L)
      .set(CURLOPT_DNS_CACHE_TIMEOUT, 0L)
      .set(CURLOPT_SSL_SESSIONID_CACHE, 0L)
      .set(CURLOPT_PIPEWAIT, 0L);

  // No time limits: libcurl's default connect limit is lifted as far as it goes.
  o.set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(INT_MAX)).set(CURLOPT_TIMEOUT_MS, 0L);

  // TLS: verified against the given trust store or the system's, unless the call turned it off.
  o.set(CURLOPT_SSL_VERIFYPEER, choices.verify_tls ? 1L : 0L)
      .set(CURLOPT_SSL_VERIFYHOST, choices.verify_tls ? 2L : 0L)
      .set(CURLOPT_SSL_CTX_FUNCTION, &require_server_purpose);
  if (options.ca_file) {
    o.set(CURLOPT_CAINFO, options.ca_file->c_str())
        .set(CURLOPT_CAPATH, static_cast<char*>(nullptr));
  }

  // Proxy: always explicit, so libcurl's own reading of the environment never decides.
  o.set(CURLOPT_PROXY, proxy.proxy.c_str())
      .set(CURLOPT_NOPROXY, proxy.no_proxy.c_str())
      .set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

  // Method, header fields and body.
  if (plan.method == "HEAD") {
    o.set(CURLOPT_NOBODY, 1L);
  } else {
    o.set(CURLOPT_CUSTOMREQUEST, plan.method.c_str());
    if (plan.body) {
      o.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(plan.body->size()))
          .set(CURLOPT_POSTFIELDS, plan.body->data());
    } else if (choices.upload && o.code() == CURLE_OK) {
      // Files go in large reads: fewer system calls and wakeups for a big upload.
      o.set(CURLOPT_UPLOAD_BUFFERSIZE, 1024L * 1024);
      if (CURLcode code = choices.upload->attach(easy); code != CURLE_OK) return code;
    }
  }
  if (o.code() != CURLE_OK) return o.code();
  if (CURLcode code = build_fields(plan, fields); code != CURLE_OK) return code;
  o.set(CURLOPT_HTTPHEADER, *fields);

  // Where the response goes.
  o.set(CURLOPT_HEADERFUNCTION, callbacks.on_header)
      .set(CURLOPT_HEADERDATA, callbacks.owner)
      .set(CURLOPT_WRITEFUNCTION, callbacks.on_body)
      .set(CURLOPT_WRITEDATA, callbacks.owner)
      .set(CURLOPT_PRIVATE, callbacks.owner);
  return o.code();
}

}  // namespace tessarin::http

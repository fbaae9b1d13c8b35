#pragma once
// Options of one libcurl transfer, set in groups by concern; every return code is checked.

#include <curl/curl.h>

#include <string>

#include "http/body_source.hpp"
#include "http/http_options.hpp"
#include "http/proxy_settings.hpp"
#include "http/request_plan.hpp"

namespace tessarin::http {

using CurlWriteCallback = size_t (*)(char*, size_t, size_t, void*);

struct TransferCallbacks {
  void* owner;
  CurlWriteCallback on_header;
  CurlWriteCallback on_body;
};

// What one call chose for its transfers beyond the plan.
struct TransferChoices {
  bool verify_tls = true;
  TransferBody* upload = nullptr;  // the plan's body from disk, when it has one
};

// Configures `easy` (fresh from curl_easy_init) for `plan`. `fields` receives the header list,
// which the caller frees after the transfer. Returns CURLE_OK or the first failing option's code.
CURLcode setup_transfer(CURL* easy, const RequestPlan& plan, const ProxyChoice& proxy,
                        const HttpOptions& options, const TransferChoices& choices,
                        const TransferCallbacks& callbacks, curl_slist** fields);

}  // namespace tessarin::http

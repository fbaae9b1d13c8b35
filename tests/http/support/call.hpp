#pragma once
// Waits for one make_http_request call in a test, with a limit so a stuck call fails the test.

#include <chrono>
#include <future>
#include <memory>

#include "http/http_service.hpp"

namespace tessarin::http::testing {

inline Json args(std::string method, std::string url, Json headers = Json::object(),
                 Json body = nullptr) {
  return Json{{"method", std::move(method)},
              {"url", std::move(url)},
              {"headers", std::move(headers)},
              {"body", std::move(body)}};
}

inline Result<Json> call(HttpService& service, const Json& arguments,
                         std::chrono::seconds limit = std::chrono::seconds(60)) {
  auto promise = std::make_shared<std::promise<Result<Json>>>();
  auto future = promise->get_future();
  service.make_http_request(
      arguments, [promise](Result<Json> result) { promise->set_value(std::move(result)); });
  if (future.wait_for(limit) != std::future_status::ready) {
    return Error{"test: no completion within the limit"};
  }
  return future.get();
}

}  // namespace tessarin::http::testing

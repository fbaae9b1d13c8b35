#pragma once
// The echo server's answer: what arrived, as JSON, so a test reads the request back through
// the real command. {"method","path","query","headers":[[name,value],…],"body_base64"}

#include "http/request_plan.hpp"
#include "support/raw_server.hpp"

namespace tessarin::http::testing {

inline void echo_request(const ReceivedRequest& request, Connection& connection) {
  std::size_t question = request.target.find('?');
  Json fields = Json::array();
  for (const auto& [name, value] : request.fields) fields.push_back({name, value});
  Json echo{{"method", request.method},
            {"path", request.target.substr(0, question)},
            {"query", question == std::string::npos ? "" : request.target.substr(question + 1)},
            {"headers", std::move(fields)},
            {"body_base64", base64(request.body)}};
  connection.send(response(200, {{"Content-Type", "application/json"}}, echo.dump()));
}

}  // namespace tessarin::http::testing

#pragma once
// The private origin's route to kept response bodies: "__response/{id}/text" gives the text the
// views decode, "__response/{id}/raw" the bytes as received. Shared by both backends.

#include <optional>
#include <string>
#include <string_view>

#include "http/response_store.hpp"

namespace tessarin::app {

struct BodyRouteAnswer {
  int status = 404;
  http::Bytes bytes;  // empty for anything but 200
  std::string content_type = "text/plain; charset=utf-8";
};

inline constexpr std::string_view kBodyRoutePrefix = "__response/";

// Nothing when `path` (as assets::request_path gives it) is not under the route.
std::optional<BodyRouteAnswer> serve_kept_body(std::string_view path,
                                               const http::ResponseStore& store);

}  // namespace tessarin::app

#include "app/body_route.hpp"

namespace tessarin::app {

std::optional<BodyRouteAnswer> serve_kept_body(std::string_view path,
                                               const http::ResponseStore& store) {
  if (!path.starts_with(kBodyRoutePrefix)) return std::nullopt;
  std::string_view rest = path.substr(kBodyRoutePrefix.size());
  std::size_t slash = rest.find('/');
  BodyRouteAnswer answer;
  if (slash == std::string_view::npos) return answer;
  std::string_view part = rest.substr(slash + 1);
  if (part != "text" && part != "raw") return answer;
  std::string id(rest.substr(0, slash));
  http::Bytes bytes;
  if (part == "raw") {
    auto kept = store.find(id);
    if (kept) bytes = kept->raw;
  } else {
    bytes = store.text(id);  // made on the first request
  }
  if (!bytes) return answer;
  answer.status = 200;
  answer.bytes = std::move(bytes);
  // Bytes for the page to read, never a document to render.
  answer.content_type = "application/octet-stream";
  return answer;
}

}  // namespace tessarin::app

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
  auto kept = store.find(std::string(rest.substr(0, slash)));
  if (!kept) return answer;
  answer.status = 200;
  answer.bytes = part == "raw" ? kept->raw : kept->text;
  // Bytes for the page to read, never a document to render.
  answer.content_type = "application/octet-stream";
  return answer;
}

}  // namespace tessarin::app

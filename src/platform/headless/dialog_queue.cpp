#include "platform/headless/dialog_queue.hpp"

namespace tessarin::platform {

Result<Json> DialogQueue::add(const Json& body) {
  if (!body.is_object()) return Error{R"(expected {"open": [paths], "save": [paths]})"};
  for (const auto& [kind, queue] : {std::pair{"open", &open_}, std::pair{"save", &save_}}) {
    auto it = body.find(kind);
    if (it == body.end()) continue;
    if (!it->is_array()) return Error{std::string("`") + kind + "` must be a list of paths"};
    for (const Json& path : *it) {
      if (!path.is_string()) return Error{std::string("`") + kind + "` must be a list of paths"};
    }
  }
  for (const auto& [kind, queue] : {std::pair{"open", &open_}, std::pair{"save", &save_}}) {
    auto it = body.find(kind);
    if (it == body.end()) continue;
    for (const Json& path : *it) queue->push_back(path.get<std::string>());
  }
  return Json{{"open", open_.size()}, {"save", save_.size()}};
}

std::optional<std::string> DialogQueue::answer(const bridge::FileDialogRequest& request) {
  bool save = request.kind == bridge::DialogKind::Save;
  auto& queue = save ? save_ : open_;
  std::optional<std::string> path;
  if (!queue.empty()) {
    path = std::move(queue.front());
    queue.pop_front();
  }
  asked_.push_back({{"kind", save ? "save" : "open"},
                    {"title", request.title},
                    {"suggested_name", request.suggested_name},
                    {"answer", path ? Json(*path) : Json(nullptr)}});
  return path;
}

}  // namespace tessarin::platform

/*
 * Keeps three FIFO queues of test-supplied paths, one per dialog kind, and a log of every dialog
 * asked. add validates the whole request body before appending anything, then reports each queue's
 * length. answer pops the next path for the request's kind, or yields nothing when that queue is
 * empty, and logs the request with its answer either way.
 */
#include "platform/headless/dialog_queue.hpp"

#include <array>
#include <utility>

namespace tessarin::platform {
namespace {

// Open shares the final return, so any value outside the listed cases also reads as "open".
const char* kind_name(bridge::DialogKind kind) {
  switch (kind) {
    case bridge::DialogKind::Save:
      return "save";
    case bridge::DialogKind::Folder:
      return "folder";
    case bridge::DialogKind::Open:
      break;
  }
  return "open";
}

}  // namespace

Result<Json> DialogQueue::add(const Json& body) {
  const std::array queues{std::pair{"open", &open_}, std::pair{"save", &save_},
                          std::pair{"folder", &folder_}};
  if (!body.is_object()) {
    return Error{R"(expected {"open": [paths], "save": [paths], "folder": [paths]})"};
  }
  // The first pass only checks types, so a body with one bad kind leaves every queue untouched;
  // e.g. {"open": ["/a"], "save": 3} queues nothing.
  for (const auto& [kind, queue] : queues) {
    auto it = body.find(kind);
    if (it == body.end()) continue;
    if (!it->is_array()) return Error{std::string("`") + kind + "` must be a list of paths"};
    for (const Json& path : *it) {
      if (!path.is_string()) return Error{std::string("`") + kind + "` must be a list of paths"};
    }
  }
  for (const auto& [kind, queue] : queues) {
    auto it = body.find(kind);
    if (it == body.end()) continue;
    for (const Json& path : *it) queue->push_back(path.get<std::string>());
  }
  // The counts are queue lengths after appending, so they include paths queued earlier and not yet
  // used.
  return Json{{"open", open_.size()}, {"save", save_.size()}, {"folder", folder_.size()}};
}

std::optional<std::string> DialogQueue::answer(const bridge::FileDialogRequest& request) {
  // Open is the fallback here, the same as in kind_name.
  auto& queue = request.kind == bridge::DialogKind::Save     ? save_
                : request.kind == bridge::DialogKind::Folder ? folder_
                                                             : open_;
  std::optional<std::string> path;
  if (!queue.empty()) {
    path = std::move(queue.front());
    queue.pop_front();
  }
  asked_.push_back({{"kind", kind_name(request.kind)},
                    {"title", request.title},
                    {"suggested_name", request.suggested_name},
                    {"answer", path ? Json(*path) : Json(nullptr)},
                    {"start_folder", request.start_folder}});
  return path;
}

}  // namespace tessarin::platform

#pragma once
// File dialogs of tessarin-headless: answered from paths a test queued, recorded as they are asked.
// Main loop only (the server and the bridge's window work both run there).

#include <deque>
#include <optional>
#include <string>

#include "bridge/file_dialog.hpp"
#include "bridge/result.hpp"

namespace tessarin::platform {

class DialogQueue {
 public:
  // {"open": ["/path", …], "save": ["/path", …], "folder": ["/path", …]}: appends to each
  // kind's queue.
  Result<Json> add(const Json& body);
  // The next path of the request's kind, or nothing (a cancelled dialog) when none is queued.
  std::optional<std::string> answer(const bridge::FileDialogRequest& request);
  // [{"kind": "open"|"save"|"folder", "title": …, "suggested_name": …, "answer": path|null,
  //   "start_folder": …}, …]
  const Json& asked() const { return asked_; }

 private:
  std::deque<std::string> open_, save_, folder_;
  Json asked_ = Json::array();
};

}  // namespace tessarin::platform

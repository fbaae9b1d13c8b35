#pragma once
// A GInputStream fed piece by piece on the main loop: WebKit reads a scheme's answer from it
// while the rest of the answer is still being made on another thread.

#include <gio/gio.h>

#include <atomic>
#include <memory>
#include <string>

#include "platform/common/owned.hpp"

namespace tessarin::platform {

class PieceFeed;

// The feeding side of a piece stream; main loop only. Outlives the stream safely: what is fed
// after the stream is gone is dropped.
class PieceFeedHandle {
 public:
  explicit PieceFeedHandle(std::shared_ptr<PieceFeed> feed) : feed_(std::move(feed)) {}
  void push(std::string piece) const;
  // The stream ends after the pieces pushed so far: at their end when `whole`, else with an error.
  void end(bool whole) const;

 private:
  std::shared_ptr<PieceFeed> feed_;
};

struct PieceStream {
  ObjectPtr<GInputStream> stream;
  PieceFeedHandle feed;
};

// A new stream and its feed. `abandoned` is set once the stream is dropped or its read cancelled
// before its end: whoever makes the pieces can stop.
PieceStream piece_stream_new(std::shared_ptr<std::atomic<bool>> abandoned);

}  // namespace tessarin::platform

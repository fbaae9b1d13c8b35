#include "platform/common/piece_stream.hpp"

#include <algorithm>
#include <cstring>
#include <deque>
#include <new>
#include <utility>

namespace tessarin::platform {

// What a stream has been fed and has not handed out yet, and the read waiting for more.
class PieceFeed {
 public:
  explicit PieceFeed(std::shared_ptr<std::atomic<bool>> abandoned)
      : abandoned_(std::move(abandoned)) {}

  void push(std::string piece) {
    if (ended_ || piece.empty()) return;
    pieces_.push_back(std::move(piece));
    serve();
  }

  void end(bool whole) {
    if (ended_) return;
    ended_ = true;
    whole_ = whole;
    serve();
  }

  // Takes at most `count` bytes into `buffer`: how many, 0 at the end, or -1 with `failure`
  // set (at a failed end, or with G_IO_ERROR_WOULD_BLOCK when the next piece is not made yet).
  gssize take(void* buffer, gsize count, GError** failure) {
    if (!pieces_.empty()) {
      const std::string& front = pieces_.front();
      gsize n = std::min<gsize>(count, front.size() - offset_);
      std::memcpy(buffer, front.data() + offset_, n);
      offset_ += n;
      if (offset_ == front.size()) {
        pieces_.pop_front();
        offset_ = 0;
      }
      return static_cast<gssize>(n);
    }
    if (!ended_) {
      g_set_error_literal(failure, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK,
                          "The answer is not made yet");
      return -1;
    }
    if (whole_) return 0;
    g_set_error_literal(failure, G_IO_ERROR, G_IO_ERROR_FAILED, "The answer could not be made");
    return -1;
  }

  // A read waits here until a piece or the end comes.
  void wait(GTask* task, void* buffer, gsize count) {
    pending_ = task;
    buffer_ = buffer;
    count_ = count;
    serve();
  }

  // The stream is gone: nothing more is read.
  void drop() {
    if (!ended_) *abandoned_ = true;
    ended_ = true;
    pieces_.clear();
  }

 private:
  void serve() {
    if (pending_ == nullptr) return;
    // Taken first: returning may run the reader's callback, which asks for the next read.
    GTask* task = pending_;
    if (g_task_return_error_if_cancelled(task)) {
      pending_ = nullptr;
      *abandoned_ = true;
      g_object_unref(task);
      return;
    }
    GError* failure = nullptr;
    gssize n = take(buffer_, count_, &failure);
    if (n < 0 && g_error_matches(failure, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) {
      g_error_free(failure);
      return;
    }
    pending_ = nullptr;
    if (n < 0) {
      g_task_return_error(task, failure);
    } else {
      g_task_return_int(task, n);
    }
    g_object_unref(task);
  }

  std::shared_ptr<std::atomic<bool>> abandoned_;
  std::deque<std::string> pieces_;
  std::size_t offset_ = 0;  // into the first piece
  bool ended_ = false;
  bool whole_ = true;
  GTask* pending_ = nullptr;
  void* buffer_ = nullptr;
  gsize count_ = 0;
};

void PieceFeedHandle::push(std::string piece) const {
  feed_->push(std::move(piece));
}

void PieceFeedHandle::end(bool whole) const {
  feed_->end(whole);
}

}  // namespace tessarin::platform

extern "C" {

struct TessarinPieceStream {
  GInputStream parent;
  std::shared_ptr<tessarin::platform::PieceFeed> feed;
};

struct TessarinPieceStreamClass {
  GInputStreamClass parent_class;
};

// NOLINTNEXTLINE: GLib's type boilerplate
G_DEFINE_TYPE(TessarinPieceStream, tessarin_piece_stream, G_TYPE_INPUT_STREAM)

static void tessarin_piece_stream_init(TessarinPieceStream* self) {
  new (&self->feed) std::shared_ptr<tessarin::platform::PieceFeed>();
}

static void tessarin_piece_stream_finalize(GObject* object) {
  auto* self = reinterpret_cast<TessarinPieceStream*>(object);
  if (self->feed) self->feed->drop();
  self->feed.~shared_ptr();
  G_OBJECT_CLASS(tessarin_piece_stream_parent_class)->finalize(object);
}

static gssize piece_stream_read(GInputStream* stream, void* buffer, gsize count, GCancellable*,
                                GError** failure) {
  return reinterpret_cast<TessarinPieceStream*>(stream)->feed->take(buffer, count, failure);
}

static void piece_stream_read_async(GInputStream* stream, void* buffer, gsize count, int priority,
                                    GCancellable* cancellable, GAsyncReadyCallback callback,
                                    gpointer data) {
  GTask* task = g_task_new(stream, cancellable, callback, data);
  g_task_set_priority(task, priority);
  reinterpret_cast<TessarinPieceStream*>(stream)->feed->wait(task, buffer, count);
}

static gssize piece_stream_read_finish(GInputStream*, GAsyncResult* result, GError** failure) {
  return g_task_propagate_int(G_TASK(result), failure);
}

static void tessarin_piece_stream_class_init(TessarinPieceStreamClass* type) {
  G_OBJECT_CLASS(type)->finalize = tessarin_piece_stream_finalize;
  auto* input = G_INPUT_STREAM_CLASS(type);
  input->read_fn = piece_stream_read;
  input->read_async = piece_stream_read_async;
  input->read_finish = piece_stream_read_finish;
}

}  // extern "C"

namespace tessarin::platform {

PieceStream piece_stream_new(std::shared_ptr<std::atomic<bool>> abandoned) {
  auto* stream =
      static_cast<TessarinPieceStream*>(g_object_new(tessarin_piece_stream_get_type(), nullptr));
  stream->feed = std::make_shared<PieceFeed>(std::move(abandoned));
  PieceFeedHandle feed(stream->feed);
  return {ObjectPtr<GInputStream>(G_INPUT_STREAM(stream)), std::move(feed)};
}

}  // namespace tessarin::platform

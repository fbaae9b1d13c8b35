/*
 * Tests piece_stream_new, which pairs a GInputStream with a feed. Pieces pushed into the feed come
 * out of reads, end(true) ends the stream, and end(false) makes the pending read fail. A shared
 * atomic flag is set when the reader cancels its read or drops the stream. Reading runs
 * asynchronous reads on a GMainContext of its own, which each test makes thread-default. on_read
 * chains the next read until the stream ends or fails, and turn_until drives the context without
 * blocking.
 */
#include "platform/common/piece_stream.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessarin::platform {
namespace {

// Reads `stream` 8 KiB at a time as WebKit does, on a loop of its own, while `feed_at` pushes
// pieces from idle turns of the same loop.
struct Reading {
  // Reading owns the context and the cancellable and releases them in its destructor. It must
  // outlive every read it started, since the callback gets its address.
  GMainContext* context = g_main_context_new();
  GCancellable* cancel = g_cancellable_new();
  std::string got;
  bool ended = false;
  std::string failure;
  // Every read fills this one buffer, and on_read appends only its first n bytes to got.
  char buffer[8192] = {};
  ~Reading() {
    g_object_unref(cancel);
    g_main_context_unref(context);
  }
};

void read_next(GInputStream* stream, Reading* reading);

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
  auto* reading = static_cast<Reading*>(data);
  GError* error = nullptr;
  gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
  // A negative count comes with a GError whose message is kept. A zero count is the end of the
  // stream. Both stop the chain of reads.
  if (n < 0) {
    reading->failure = error->message;
    g_error_free(error);
    reading->ended = true;
  } else if (n == 0) {
    reading->ended = true;
  } else {
    reading->got.append(reading->buffer, static_cast<std::size_t>(n));
    // Each filled read starts the next one right away, so the whole stream is read with no further
    // calls from the test.
    read_next(G_INPUT_STREAM(source), reading);
  }
}

void read_next(GInputStream* stream, Reading* reading) {
  g_input_stream_read_async(stream, reading->buffer, sizeof reading->buffer, G_PRIORITY_DEFAULT,
                            reading->cancel, on_read, reading);
}

// Runs the loop until `done` holds, with a turn limit instead of a clock.
void turn_until(Reading& reading, const std::function<bool()>& done, int limit = 100000) {
  for (int turns = 0; !done() && turns < limit; ++turns) {
    // FALSE keeps an iteration from blocking when nothing is ready, so the turn limit bounds the
    // run even if no piece ever arrives.
    g_main_context_iteration(reading.context, FALSE);
  }
}

TEST(PieceStream, HandsOutPiecesFedWhileItIsReadThenItsEndOrItsFailure) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    bool whole;
  };
  // Cases cover an empty stream, a 20000-byte piece that needs at least three 8192-byte reads, a
  // one-byte piece, and a 9000-byte piece. The last case ends with a failure after one piece.
  const Case cases[] = {
      {"nothing, then the end", {}, true},
      {"pieces larger and smaller than a read",
       {std::string(20000, 'a'), "b", std::string(9000, 'c')},
       true},
      {"a failed end after a piece", {std::string(100, 'x')}, false},
  };
  for (const auto& c : cases) {
    Reading reading;
    // The context is made thread-default before the stream is made and the first read starts, so
    // the read callbacks are dispatched to this context.
    g_main_context_push_thread_default(reading.context);
    auto abandoned = std::make_shared<std::atomic<bool>>(false);
    PieceStream made = piece_stream_new(abandoned);
    read_next(made.stream.get(), &reading);
    std::string expected;
    for (const auto& piece : c.pieces) {
      // The read waits for the piece: nothing arrives before it is fed.
      turn_until(
          reading, [] { return false; }, 50);
      EXPECT_EQ(reading.got, expected) << c.name;
      made.feed.push(piece);
      expected += piece;
      // A piece larger than the buffer arrives over several reads, so the loop turns until every
      // byte of it is in got.
      turn_until(reading, [&] { return reading.got == expected; });
    }
    EXPECT_FALSE(reading.ended) << c.name;
    made.feed.end(c.whole);
    turn_until(reading, [&] { return reading.ended; });
    EXPECT_TRUE(reading.ended) << c.name;
    EXPECT_EQ(reading.got, expected) << c.name;
    // The failure text is empty exactly when the stream ended whole.
    EXPECT_EQ(reading.failure.empty(), c.whole) << c.name;
    // Reading to the end, even to a failed end, does not count as abandoning the stream.
    EXPECT_FALSE(*abandoned) << c.name;
    g_main_context_pop_thread_default(reading.context);
  }
}

TEST(PieceStream, TellsTheMakerToStopOnceItsReadIsCancelledOrItIsDropped) {
  Reading reading;
  g_main_context_push_thread_default(reading.context);
  auto abandoned = std::make_shared<std::atomic<bool>>(false);
  PieceStream made = piece_stream_new(abandoned);
  read_next(made.stream.get(), &reading);
  // The read is cancelled while it waits. The piece pushed afterwards never reaches got, and the
  // read ends with a cancellation error that sets the flag.
  g_cancellable_cancel(reading.cancel);
  made.feed.push("late");
  turn_until(reading, [&] { return reading.ended; });
  EXPECT_TRUE(*abandoned);
  EXPECT_FALSE(reading.failure.empty());
  EXPECT_EQ(reading.got, "");

  auto dropped = std::make_shared<std::atomic<bool>>(false);
  PieceStream unread = piece_stream_new(dropped);
  PieceFeedHandle feed = unread.feed;
  // Dropping the stream sets the flag at once, without a turn of the loop. The copied feed handle
  // still accepts push and end.
  unread.stream.reset();
  EXPECT_TRUE(*dropped);
  feed.push("after the stream is gone");  // dropped, harmlessly
  feed.end(true);
  g_main_context_pop_thread_default(reading.context);
}

}  // namespace
}  // namespace tessarin::platform

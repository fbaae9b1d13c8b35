#pragma once
// The private origin's route to kept response bodies, shared by both backends:
//   __response/{id}/raw                    the bytes as received
//   __response/{id}/bytes/{offset}/{length} a window of those bytes (fewer at the end)
//   __response/{id}/text                   the text the views decode
//   __response/{id}/text/gzip              that text packed as gzip
//   __response/{id}/head/{length}          the first bytes of that text
// A text not made yet is made on the maker's thread: decoding a large body takes seconds, and the
// loop that serves the route also draws the windows.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "http/response_store.hpp"
#include "http/worker_pool.hpp"

namespace tessarin::app {

struct BodyRouteAnswer {
  int status = 404;
  http::Bytes bytes;      // holds `data`
  std::string_view data;  // what is sent: all of `bytes` or a window of it
  std::string content_type = "text/plain; charset=utf-8";
  // For a packed answer, the length once inflated: the page reads into a buffer of that size.
  std::optional<std::uint64_t> unpacked_length;
};

// The header a packed answer gives its inflated length in.
inline constexpr std::string_view kUnpackedLengthHeader = "X-Unpacked-Length";

struct BodyPath {
  enum class Part { Raw, Bytes, Text, Head };
  std::string id;
  Part part = Part::Raw;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  // Packed as gzip: the desktop's scheme hands an answer over 8 KiB per turn of its loop, and
  // text packs several times smaller in less time than that saves.
  bool packed = false;
};

inline constexpr std::string_view kBodyRoutePrefix = "__response/";
// The most one window or head may ask for: a page reads a large body in pieces.
inline constexpr std::uint64_t kMaxBodyWindow = std::uint64_t{64} << 20;

// A plain-text answer: a refusal's reason, or a short result.
BodyRouteAnswer text_answer(int status, std::string text);

// Nothing when `path` (as assets::request_path gives it) is not under the route; else what it
// asks for, or the answer refusing it (404, or 400 with the reason as text).
std::optional<std::variant<BodyPath, BodyRouteAnswer>> parse_body_path(std::string_view path);

// The answer when it needs no decoding or packing (bytes, a window, a text already made); else
// nothing.
std::optional<BodyRouteAnswer> answer_at_once(const BodyPath& asked,
                                              const http::ResponseStore& store);

// Any answer, making the text first and packing it when asked.
BodyRouteAnswer answer_made(const BodyPath& asked, const http::ResponseStore& store);

// A packed text handed to the serving loop piece by piece as it is packed, so the page reads and
// inflates the first megabytes while the rest is packed. Each call comes through the loop.
struct PackedPieces {
  // First and once: the answer's head with no bytes when `pieces` follow, else a whole refusal.
  std::function<void(BodyRouteAnswer head, bool pieces)> start;
  std::function<void(std::string piece)> piece;
  // Last, after a start with pieces: false when the packing failed or was given up.
  std::function<void(bool whole)> end;
  // Set (on any thread) once nobody reads the answer any more: the packing stops.
  std::shared_ptr<std::atomic<bool>> abandoned = std::make_shared<std::atomic<bool>>(false);
};

// About how many packed bytes go to the loop at a time.
inline constexpr std::size_t kPackedPiece = std::size_t{64} << 10;

// Makes texts on its own thread and hands each answer back to the serving loop.
class TextMaker {
 public:
  using Post = std::function<void(std::function<void()>)>;
  explicit TextMaker(Post to_loop) : to_loop_(std::move(to_loop)) {}

  // `done` runs once, through `to_loop`.
  void answer(BodyPath asked, const http::ResponseStore& store,
              std::function<void(BodyRouteAnswer)> done);
  // The packed text of `asked` in pieces; `reply`'s calls run through `to_loop`.
  void pack_in_pieces(BodyPath asked, const http::ResponseStore& store, PackedPieces reply);

 private:
  Post to_loop_;
  http::WorkerPool thread_{1};  // last: joined before the rest goes
};

// False when `path` is not under the route. Else `reply` runs exactly once on the serving loop:
// before this returns (with `now` true) when the answer needs no decoding, else later.
bool serve_kept_body(std::string_view path, const http::ResponseStore& store, TextMaker& maker,
                     std::function<void(BodyRouteAnswer answer, bool now)> reply);

// False when `path` does not ask for a packed text. Else answers it through `reply`: a refusal
// at once (with `start`), the pieces later.
bool serve_packed_in_pieces(std::string_view path, const http::ResponseStore& store,
                            TextMaker& maker, PackedPieces reply);

}  // namespace tessarin::app

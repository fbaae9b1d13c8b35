/*
 * Parses paths under the kept-body route and answers them from the response store. parse_body_path
 * turns a path into a BodyPath or a refusal. answer_at_once serves what needs no work, and
 * answer_made decodes the text or gzips it when needed. serve_kept_body tries the quick answer on
 * the caller's loop; otherwise it hands the request to TextMaker's one worker thread, which posts
 * the answer back through to_loop_. serve_packed_in_pieces streams a gzipped text through that
 * same worker.
 */
#include "app/body_route.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "http/gzip_pack.hpp"

namespace tessarin::app {
namespace {

// Used whenever the store has no entry for the id, whether that is found up front or only once the
// worker's turn comes.
BodyRouteAnswer gone() {
  return text_answer(404, "This response body is no longer kept; send the request again.");
}

// Bytes for the page to read, never a document to render.
BodyRouteAnswer window(http::Bytes bytes, std::uint64_t offset, std::uint64_t length) {
  BodyRouteAnswer answer;
  // A null buffer becomes an empty one, so a body with nothing kept serves as zero bytes rather
  // than failing.
  if (!bytes) bytes = std::make_shared<const std::string>();
  if (offset > bytes->size()) {
    return text_answer(416, "The byte window starts past the end of the body (" +
                                std::to_string(bytes->size()) + " bytes).");
  }
  answer.status = 200;
  answer.content_type = "application/octet-stream";
  // An offset equal to the size passes the check above and gives an empty window. substr clamps
  // the length, so offset 95 and length 10 on a 100-byte body give 5 bytes.
  answer.data = std::string_view(*bytes).substr(offset, length);
  // The buffer moves into the answer after the view is taken, so the viewed bytes live as long as
  // the answer does.
  answer.bytes = std::move(bytes);
  return answer;
}

// A count of bytes as the page writes it: decimal digits only, nothing a body could not reach.
std::optional<std::uint64_t> byte_count(std::string_view text) {
  // With at most 15 digits the value stays below 10^15, so the multiply below cannot overflow 64
  // bits. An empty count is refused.
  if (text.empty() || text.size() > 15) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// Splits on every slash and keeps empty pieces: "a//b/" gives a, empty, b, empty.
std::vector<std::string_view> segments(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    std::size_t slash = text.find('/');
    parts.push_back(text.substr(0, slash));
    if (slash == std::string_view::npos) return parts;
    text.remove_prefix(slash + 1);
  }
}

}  // namespace

std::optional<std::variant<BodyPath, BodyRouteAnswer>> parse_body_path(std::string_view path) {
  if (!path.starts_with(kBodyRoutePrefix)) return std::nullopt;
  // For example, "__response/42/bytes/10/20" gives the parts 42, bytes, 10 and 20.
  const auto parts = segments(path.substr(kBodyRoutePrefix.size()));
  const BodyRouteAnswer unknown = text_answer(404, "There is no such part of a response body.");
  if (parts.size() < 2 || parts[0].empty()) return unknown;
  BodyPath asked;
  asked.id = std::string(parts[0]);
  const std::string_view part = parts[1];
  std::size_t counts = 0;  // how many byte counts follow the part's name
  if (part == "raw") {
    asked.part = BodyPath::Part::Raw;
  } else if (part == "text") {
    asked.part = BodyPath::Part::Text;
    // text/gzip returns here because its third part is no byte count. Text with any other third
    // part fails the size check below as unknown.
    if (parts.size() == 3 && parts[2] == "gzip") {
      asked.packed = true;
      return asked;
    }
  } else if (part == "bytes") {
    asked.part = BodyPath::Part::Bytes;
    counts = 2;
  } else if (part == "head") {
    asked.part = BodyPath::Part::Head;
    counts = 1;
  } else {
    return unknown;
  }
  // Raw and text have a count of 0, so any extra part is a 404. Bytes and head with the wrong
  // number of parts get a 400 naming the shape.
  if (parts.size() != 2 + counts) {
    return counts == 0 ? unknown
                       : text_answer(400, counts == 2 ? "A byte window is /bytes/OFFSET/LENGTH."
                                                      : "A text head is /head/LENGTH.");
  }
  std::vector<std::uint64_t> values;
  for (std::size_t i = 2; i < parts.size(); ++i) {
    auto value = byte_count(parts[i]);
    if (!value) return text_answer(400, "Byte counts are whole numbers written in digits.");
    values.push_back(*value);
  }
  if (counts == 2) asked.offset = values[0];
  // The last value is the length in both shapes: the second count for bytes, the only one for
  // head. Raw and text keep a length of 0, so they always pass the limit.
  if (counts > 0) asked.length = values.back();
  if (asked.length > kMaxBodyWindow) {
    return text_answer(400, "A window of a response body is at most " +
                                std::to_string(kMaxBodyWindow) + " bytes.");
  }
  return asked;
}

std::optional<BodyRouteAnswer> answer_at_once(const BodyPath& asked,
                                              const http::ResponseStore& store) {
  // The store is asked before the packed case, so a missing id is answered as gone even when gzip
  // was asked for.
  auto kept = store.find(asked.id);
  if (!kept) return gone();
  if (asked.packed) return std::nullopt;
  switch (asked.part) {
    case BodyPath::Part::Raw:
      return window(kept->raw, 0, std::string::npos);
    case BodyPath::Part::Bytes:
      return window(kept->raw, asked.offset, asked.length);
    case BodyPath::Part::Text:
      // A text not decoded yet gives nothing, which sends the caller to answer_made on the worker.
      if (!kept->text) return std::nullopt;
      return window(kept->text, 0, std::string::npos);
    case BodyPath::Part::Head:
      if (!kept->text) return std::nullopt;
      return window(kept->text, 0, asked.length);
  }
  // Reached only if the part holds a value outside the enum.
  return gone();
}

BodyRouteAnswer answer_made(const BodyPath& asked, const http::ResponseStore& store) {
  if (auto answer = answer_at_once(asked, store)) return std::move(*answer);
  if (asked.packed) {
    http::Bytes text = store.text(asked.id);
    if (!text) return gone();
    std::string packed = http::gzip_pack(*text);
    // An empty result from gzip_pack is taken as a failure to pack.
    if (packed.empty()) return text_answer(500, "The response body could not be packed.");
    BodyRouteAnswer answer =
        window(std::make_shared<const std::string>(std::move(packed)), 0, std::string::npos);
    answer.content_type = "application/gzip";
    answer.unpacked_length = text->size();
    return answer;
  }
  http::Bytes made = asked.part == BodyPath::Part::Head ? store.text_head(asked.id, asked.length)
                                                        : store.text(asked.id);
  if (!made) return gone();
  return window(std::move(made), 0, std::string::npos);
}

void TextMaker::answer(BodyPath asked, const http::ResponseStore& store,
                       std::function<void(BodyRouteAnswer)> done) {
  // The store and this maker are captured by reference, so both must outlive the posted job. The
  // answer is built on the worker, and done runs later through to_loop_.
  thread_.post([this, asked = std::move(asked), &store, done = std::move(done)]() mutable {
    auto answer = std::make_shared<BodyRouteAnswer>(answer_made(asked, store));
    to_loop_([answer, done = std::move(done)] { done(std::move(*answer)); });
  });
}

void TextMaker::pack_in_pieces(BodyPath asked, const http::ResponseStore& store,
                               PackedPieces reply) {
  // Only the id is carried over. The reply calls are posted in the order start, each piece, then
  // end.
  thread_.post([this, id = std::move(asked.id), &store, reply = std::move(reply)] {
    http::Bytes text = store.text(id);
    if (!text) {
      to_loop_([start = reply.start] { start(gone(), false); });
      return;
    }
    BodyRouteAnswer head;
    head.status = 200;
    head.content_type = "application/gzip";
    head.unpacked_length = text->size();
    to_loop_(
        [start = reply.start, head = std::move(head)]() mutable { start(std::move(head), true); });
    bool whole = http::gzip_pack_pieces(*text, kPackedPiece, [&](std::string piece) {
      // The flag is read before each piece, so packing stops soon after the reader gives up, and
      // end still follows.
      if (*reply.abandoned) return false;
      to_loop_([put = reply.piece, piece = std::move(piece)]() mutable { put(std::move(piece)); });
      return true;
    });
    to_loop_([end = reply.end, whole] { end(whole); });
  });
}

bool serve_packed_in_pieces(std::string_view path, const http::ResponseStore& store,
                            TextMaker& maker, PackedPieces reply) {
  auto routed = parse_body_path(path);
  if (!routed) return false;
  auto* asked = std::get_if<BodyPath>(&*routed);
  if (asked == nullptr || !asked->packed) return false;
  // A missing id is refused here, at once and without the worker. The worker asks the store again,
  // since the body may go in between.
  if (!store.find(asked->id)) {
    reply.start(gone(), false);
    return true;
  }
  maker.pack_in_pieces(std::move(*asked), store, std::move(reply));
  return true;
}

bool serve_kept_body(std::string_view path, const http::ResponseStore& store, TextMaker& maker,
                     std::function<void(BodyRouteAnswer answer, bool now)> reply) {
  auto routed = parse_body_path(path);
  if (!routed) return false;
  // A malformed path's refusal is replied now, just like an answer that needs no decoding.
  if (auto* refused = std::get_if<BodyRouteAnswer>(&*routed)) {
    reply(std::move(*refused), true);
    return true;
  }
  auto& asked = std::get<BodyPath>(*routed);
  if (auto answer = answer_at_once(asked, store)) {
    reply(std::move(*answer), true);
    return true;
  }
  // Only text that must still be made or packed reaches the worker. Its reply arrives later, with
  // now set to false.
  maker.answer(std::move(asked), store, [reply = std::move(reply)](BodyRouteAnswer answer) {
    reply(std::move(answer), false);
  });
  return true;
}

// data views the newly allocated string, and bytes keeps that string alive as the answer is moved.
BodyRouteAnswer text_answer(int status, std::string text) {
  BodyRouteAnswer answer;
  answer.status = status;
  answer.bytes = std::make_shared<const std::string>(std::move(text));
  answer.data = *answer.bytes;
  return answer;
}

}  // namespace tessarin::app

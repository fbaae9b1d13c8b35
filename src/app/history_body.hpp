#pragma once
// The response body a history record keeps: the head of a kept body's text, with the send's
// secrets masked, cut to the byte limit without splitting a character. Made in the host from
// the body it keeps, so the page never carries a large head there and back.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin::app {

struct HistoryBody {
  std::string text;
  bool truncated = false;  // something of `head` was dropped to fit the limit
};

// `head` is the start of the text, at least one byte past `limit` when the text is longer;
// each of `secrets` (longest first) is replaced by `mask` wherever it appears.
HistoryBody history_body(std::string head, std::size_t limit,
                         const std::vector<std::string>& secrets, std::string_view mask);

}  // namespace tessarin::app

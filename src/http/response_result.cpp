#include "http/response_result.hpp"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "http/body_decoder.hpp"
#include "http/content_coding.hpp"
#include "http/status_text.hpp"
#include "http/text_head.hpp"
#include "text/ascii.hpp"

namespace tessarin::http {
namespace {

bool starts_with_bom(const std::string& bytes) {
  return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
         bytes.starts_with("\xFE\xFF");
}

std::optional<std::string> field_value(
    const std::vector<std::pair<std::string, std::string>>& fields, std::string_view lower_name) {
  for (const auto& [name, value] : fields) {
    if (text::equals_ignoring_ascii_case(name, lower_name)) return value;
  }
  return std::nullopt;
}

// Header values may carry any bytes; the record is UTF-8, so malformed bytes become U+FFFD.
Json header_list(std::vector<std::pair<std::string, std::string>>& fields) {
  Json list = Json::array();
  for (auto& [name, value] : fields) {
    list.push_back(Json::array({decode_utf8(std::move(name)), decode_utf8(std::move(value))}));
  }
  return list;
}

}  // namespace

Result<Json> build_response(ResponseParts parts) {
  std::optional<std::string> encoding = field_value(parts.fields, "content-encoding");
  std::optional<std::string> coding = encoding ? known_coding(*encoding) : std::nullopt;
  std::optional<std::string> decoded;
  if (coding && request_accepts(parts.request_headers, *coding)) {
    const std::size_t limit = std::min<std::uint64_t>(parts.max_response_bytes, SIZE_MAX);
    DecodedContent content = decode_content(parts.body, *coding, limit);
    if (content.outcome == DecodedContent::Outcome::TooLarge) {
      return Error{decoded_too_large_text(parts.max_response_bytes)};
    }
    // Bytes that are not valid for their coding are shown as received.
    if (content.outcome == DecodedContent::Outcome::Decoded) decoded = std::move(content.body);
  }
  const std::size_t wire_size = parts.body.size();
  const std::size_t decoded_size = decoded ? decoded->size() : wire_size;

  // All members first: growing the ordered object later would copy the body, not move it.
  Json response = Json::object();
  response["status"] = parts.status;
  response["status_text"] = std::string(status_text(parts.status));
  response["headers"] = std::move(parts.headers);
  response["body"] = "";
  response["time_ms"] = parts.time_ms;
  response["header_list"] = header_list(parts.fields);
  response["timings"] = timings_json(parts.info, parts.redirect_ms);
  response["sizes"] =
      Json{{"headers", parts.info.header_bytes}, {"body", wire_size}, {"decoded", decoded_size}};
  response["http_version"] = parts.info.http_version;
  response["remote_address"] = parts.info.remote_address;
  response["redirects"] = std::move(parts.hops);
  response["content_encoding"] = encoding ? Json(decode_utf8(std::string(*encoding))) : Json();
  response["body_decoded"] = decoded.has_value();
  response["body_id"] = nullptr;
  response["body_binary"] = nullptr;

  if (!parts.keep_in) {
    // Without keeping, the record carries the body as always: the received bytes as text.
    response["body"] =
        decode_body(std::move(parts.body), parts.charset_label, parts.known_valid_utf8);
    return response;
  }

  // Kept: the raw bytes for saving and the hex and image views, the text for the text views.
  // Valid UTF-8 without a byte-order mark is its own text, so one buffer serves both.
  auto raw = std::make_shared<const std::string>(std::move(parts.body));
  KeptBody kept{raw, nullptr, {}};
  if (!decoded && parts.known_valid_utf8 && !starts_with_bom(*raw)) {
    kept.text = raw;
  } else {
    kept.recipe.source = decoded ? std::make_shared<const std::string>(std::move(*decoded)) : raw;
    kept.recipe.charset_label = parts.charset_label;
    kept.recipe.known_valid_utf8 = !decoded && parts.known_valid_utf8;
    // A body that may fit inline gets its text now; a larger one when a view asks for it. UTF-16
    // halves at most, so past twice the limit the text cannot fit.
    if (kept.recipe.source->size() <= 2 * kInlineBodyLimit) {
      std::string source = *kept.recipe.source;
      kept.text = std::make_shared<const std::string>(
          decode_body(std::move(source), kept.recipe.charset_label, kept.recipe.known_valid_utf8));
      kept.recipe.source = nullptr;
    }
  }
  if (kept.text && kept.text->size() <= kInlineBodyLimit) response["body"] = *kept.text;
  // Decided from the head alone, so the page need not fetch the text to know it shows bytes.
  const std::string& source = kept.text ? *kept.text : *kept.recipe.source;
  response["body_binary"] = kept.text ? text_head_looks_binary(source, "utf-8", true)
                                      : text_head_looks_binary(source, kept.recipe.charset_label,
                                                               kept.recipe.known_valid_utf8);
  try {
    response["body_id"] = parts.keep_in->keep(std::move(kept));
  } catch (const std::exception& e) {
    return Error{e.what()};
  }
  return response;
}

}  // namespace tessarin::http

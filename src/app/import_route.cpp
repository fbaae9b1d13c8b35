/*
 * Serves the import routes. A batch POST stages its body through the SQL plugin and answers at
 * once, with the staged number or a 404 reason. A file GET or HEAD resolves the id to a kept path,
 * reads the file (gzip-packed on request) on the single disk worker, and posts the reply back
 * through to_loop_. A wrong method answers 405 and touches no store.
 */
#include "app/import_route.hpp"

#include <memory>

#include "app/file_commands.hpp"
#include "files/text_file.hpp"
#include "http/gzip_pack.hpp"

namespace tessarin::app {
namespace {

// The name after the prefix: one path segment, nothing else.
std::string_view name_after(std::string_view path, std::string_view prefix) {
  // Callers have already checked the prefix. A nested name such as "a/b" comes back empty and is
  // passed on like that.
  std::string_view name = path.substr(prefix.size());
  return name.find('/') == std::string_view::npos ? name : std::string_view();
}

}  // namespace

bool is_import_path(std::string_view path) {
  return path.starts_with(kFileRoutePrefix) || path.starts_with(kBatchRoutePrefix);
}

bool import_route_takes_body(std::string_view method, std::string_view path) {
  return method == "POST" && path.starts_with(kBatchRoutePrefix);
}

bool ImportRoute::serve(std::string_view method, std::string_view path, std::string body,
                        std::function<void(BodyRouteAnswer)> reply) {
  if (path.starts_with(kBatchRoutePrefix)) {
    if (method != "POST") {
      reply(text_answer(405, "a batch part is sent with POST"));
      return true;
    }
    std::string_view name = name_after(path, kBatchRoutePrefix);
    auto staged = sources_.sql.stage(std::string(name), std::move(body));
    reply(staged ? text_answer(200, std::to_string(staged.value()))
                 : text_answer(404, staged.error()));
    return true;
  }
  if (!path.starts_with(kFileRoutePrefix)) return false;
  if (method != "GET" && method != "HEAD") {
    reply(text_answer(405, "a chosen file is read with GET"));
    return true;
  }
  // "__file/{id}/gzip": the same bytes packed, for a transport that pays per byte.
  std::string_view file_path = path;
  // Example: "__file/7/gzip" loses "/gzip", leaving "__file/7", so the name is "7" and packed is
  // true; "__file/7" gives the same name unpacked.
  const bool packed = file_path.ends_with(kPackedSuffix);
  if (packed) file_path.remove_suffix(kPackedSuffix.size());
  auto kept = sources_.files.path_of(std::string(name_after(file_path, kFileRoutePrefix)));
  if (!kept) {
    reply(text_answer(404, kNotChosenForReading));
    return true;
  }
  // Reading tens of megabytes takes a while; the serving loop also draws the windows.
  disk_.post([this, packed, file = std::move(*kept), reply = std::move(reply)]() mutable {
    auto read = files::read_text_file(file);
    // Kept behind a shared pointer, so the closure posted to the loop copies only a pointer.
    auto answer = std::make_shared<BodyRouteAnswer>();
    if (!read) {
      *answer = text_answer(422, read.error());
    } else {
      std::string body = packed ? http::gzip_pack(read.value()) : std::move(read.value());
      if (packed && body.empty()) {  // a gzip member is never empty: zlib did not start
        *answer = text_answer(500, "could not pack the chosen file");
      } else {
        answer->status = 200;
        answer->content_type = packed ? "application/gzip" : "application/octet-stream";
        answer->bytes = std::make_shared<const std::string>(std::move(body));
        answer->data = *answer->bytes;
      }
    }
    // Hands the answer to the serving loop, so `reply` never runs on the disk thread.
    to_loop_([answer, reply = std::move(reply)] { reply(std::move(*answer)); });
  });
  return true;
}

}  // namespace tessarin::app

#pragma once
// The private origin's routes for a large import, used by the import worker so that neither the
// file's text nor the rows made from it pass through the page's main thread or the bridge:
//   GET  __file/{id}     the bytes of a file chosen in an open dialog (keep_chosen_file's id)
//   GET  __file/{id}/gzip   the same bytes packed as gzip
//   POST __batch/{name}  one part of a batch that "open_batch" started; the page commits it
// An id or name the host did not hand out is refused with a reason (an unknown file id as a file
// not chosen), and staging writes nothing: only the page, through the bridge, commits a batch.

#include <functional>
#include <string>
#include <string_view>

#include "app/body_route.hpp"
#include "app/chosen_files.hpp"
#include "http/worker_pool.hpp"
#include "storage/sql_plugin.hpp"

namespace tessarin::app {

struct ImportSources {
  const ChosenFiles& files;
  storage::SqlPlugin& sql;
};

inline constexpr std::string_view kFileRoutePrefix = "__file/";
inline constexpr std::string_view kBatchRoutePrefix = "__batch/";
inline constexpr std::string_view kPackedSuffix = "/gzip";

// True when `path` (as assets::request_path gives it) is under one of the routes.
bool is_import_path(std::string_view path);
// True when the route takes the request's body (a backend then reads it before serve()).
bool import_route_takes_body(std::string_view method, std::string_view path);

class ImportRoute {
 public:
  using Post = std::function<void(std::function<void()>)>;
  ImportRoute(ImportSources sources, Post to_loop)
      : sources_(sources), to_loop_(std::move(to_loop)) {}

  // False when `path` is under neither route. Else `reply` runs exactly once on the serving
  // loop: before this returns, or later when a file is read (on a thread of its own).
  bool serve(std::string_view method, std::string_view path, std::string body,
             std::function<void(BodyRouteAnswer)> reply);

 private:
  ImportSources sources_;
  Post to_loop_;
  http::WorkerPool disk_{1};  // last: joined before the rest goes
};

}  // namespace tessarin::app

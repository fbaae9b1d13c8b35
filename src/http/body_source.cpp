/*
 * Streams request bodies from open files to libcurl. OpenedBody::open opens and checks every named
 * file up front and owns the descriptors. A TransferBody shares that OpenedBody, and attach points
 * libcurl at read and seek callbacks that each work on a Reader of their own. Reads use pread at
 * the Reader's offset, so separate transfers, or a body sent again after a rewind, never disturb
 * one another through the descriptor's position. Whole-file bodies go as a sized POST, and
 * multipart bodies as a libcurl MIME form owned by the TransferBody.
 */
#include "http/body_source.hpp"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tessarin::http {
namespace {

size_t read_file(char* buffer, size_t size, size_t count, void* data) {
  auto* reader = static_cast<TransferBody::Reader*>(data);
  // The size recorded at open time bounds the body: want is zero once offset reaches it, and
  // returning 0 tells libcurl the body is complete.
  std::uint64_t left = reader->file->size - reader->offset;
  size_t want = static_cast<size_t>(std::min<std::uint64_t>(left, size * count));
  if (want == 0) return 0;
  for (;;) {
    ssize_t n = ::pread(reader->file->fd, buffer, want, static_cast<off_t>(reader->offset));
    if (n < 0 && errno == EINTR) continue;
    // A file that shrank or failed mid-send must not look like a shorter, complete body.
    if (n <= 0) return CURL_READFUNC_ABORT;
    reader->offset += static_cast<std::uint64_t>(n);
    return static_cast<size_t>(n);
  }
}

int seek_file(void* data, curl_off_t offset, int origin) {
  auto* reader = static_cast<TransferBody::Reader*>(data);
  // Only absolute seeks from 0 up to the file's size are honoured, which is enough for libcurl to
  // rewind the body to 0 and send it again.
  if (origin != SEEK_SET || offset < 0 || static_cast<std::uint64_t>(offset) > reader->file->size) {
    return CURL_SEEKFUNC_CANTSEEK;
  }
  reader->offset = static_cast<std::uint64_t>(offset);
  return CURL_SEEKFUNC_OK;
}

Result<std::unique_ptr<OpenFile>> open_file(const std::string& path) {
  if (path.empty() || path.front() != '/') {
    return Error{unreadable_file_text(path, "the path is not absolute")};
  }
  auto file = std::make_unique<OpenFile>();
  file->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file->fd < 0) return Error{unreadable_file_text(path, std::strerror(errno))};
  struct stat info {};
  if (::fstat(file->fd, &info) != 0) return Error{unreadable_file_text(path, std::strerror(errno))};
  if (!S_ISREG(info.st_mode)) return Error{unreadable_file_text(path, "not a regular file")};
  // Readable in fact, not only by its mode bits: a file that opens may still fail to read.
  char probe;
  // Reading one byte at offset 0 catches files that open but cannot be read; an empty file has
  // nothing to probe.
  if (info.st_size > 0 && ::pread(file->fd, &probe, 1, 0) != 1) {
    return Error{unreadable_file_text(path, std::strerror(errno))};
  }
  ::posix_fadvise(file->fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  file->size = static_cast<std::uint64_t>(info.st_size);
  // The path starts with '/', so a slash is always found: "/tmp/a.txt" gives "a.txt".
  file->file_name = path.substr(path.find_last_of('/') + 1);
  file->media_type = guess_media_type(file->file_name);
  return file;
}

}  // namespace

OpenFile::~OpenFile() {
  if (fd >= 0) ::close(fd);
}

std::string unreadable_file_text(const std::string& path, const std::string& reason) {
  return "cannot read file " + path + ": " + reason;
}

std::string guess_media_type(const std::string& file_name) {
  gboolean uncertain = FALSE;
  // The guess uses the name alone, with no data, and an uncertain guess is treated as no match.
  gchar* type = g_content_type_guess(file_name.c_str(), nullptr, 0, &uncertain);
  gchar* mime = type ? g_content_type_get_mime_type(type) : nullptr;
  std::string out = mime && !uncertain ? mime : "application/octet-stream";
  g_free(mime);
  g_free(type);
  return out;
}

Result<std::shared_ptr<const OpenedBody>> OpenedBody::open(const BodySpec& spec) {
  auto body = std::make_shared<OpenedBody>();
  if (const auto* whole = std::get_if<FileBodySpec>(&spec)) {
    auto file = open_file(whole->path);
    if (!file) return Error{file.error()};
    // files_ holds exactly one file here, which file() relies on.
    body->files_.push_back(std::move(file.value()));
    return std::shared_ptr<const OpenedBody>(std::move(body));
  }
  body->multipart_ = true;
  for (const PartSpec& spec_part : std::get<MultipartSpec>(spec).parts) {
    Part part{spec_part.name, {}, nullptr};
    if (spec_part.is_file) {
      auto file = open_file(spec_part.content);
      if (!file) return Error{file.error()};
      // The pointer stays valid while files_ grows, since each OpenFile lives in its own
      // unique_ptr. An early error return closes the files already opened when body is destroyed.
      part.file = file.value().get();
      body->files_.push_back(std::move(file.value()));
    } else {
      part.text = spec_part.content;
    }
    body->parts_.push_back(std::move(part));
  }
  return std::shared_ptr<const OpenedBody>(std::move(body));
}

TransferBody::~TransferBody() {
  if (mime_) curl_mime_free(mime_);
}

CURLcode TransferBody::attach(CURL* easy) {
  if (!body_->is_multipart()) {
    // Readers are boxed so the pointer given to libcurl survives later emplace_back calls.
    auto& reader = readers_.emplace_back(std::make_unique<Reader>(Reader{&body_->file()}));
    CURLcode code = curl_easy_setopt(easy, CURLOPT_POST, 1L);
    if (code == CURLE_OK)
      code = curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                              static_cast<curl_off_t>(reader->file->size));
    if (code == CURLE_OK) code = curl_easy_setopt(easy, CURLOPT_READFUNCTION, &read_file);
    if (code == CURLE_OK) code = curl_easy_setopt(easy, CURLOPT_READDATA, reader.get());
    if (code == CURLE_OK) code = curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, &seek_file);
    if (code == CURLE_OK) code = curl_easy_setopt(easy, CURLOPT_SEEKDATA, reader.get());
    return code;
  }
  // The destructor frees mime_ even when attach stops partway through.
  mime_ = curl_mime_init(easy);
  if (!mime_) return CURLE_OUT_OF_MEMORY;
  for (const OpenedBody::Part& part : body_->parts()) {
    curl_mimepart* field = curl_mime_addpart(mime_);
    if (!field) return CURLE_OUT_OF_MEMORY;
    CURLcode code = curl_mime_name(field, part.name.c_str());
    if (code != CURLE_OK) return code;
    if (!part.file) {
      code = curl_mime_data(field, part.text.data(), part.text.size());
    } else {
      auto& reader = readers_.emplace_back(std::make_unique<Reader>(Reader{part.file}));
      code = curl_mime_data_cb(field, static_cast<curl_off_t>(part.file->size), &read_file,
                               &seek_file, nullptr, reader.get());
      if (code == CURLE_OK) code = curl_mime_filename(field, part.file->file_name.c_str());
      if (code == CURLE_OK) code = curl_mime_type(field, part.file->media_type.c_str());
    }
    if (code != CURLE_OK) return code;
  }
  return curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime_);
}

}  // namespace tessarin::http

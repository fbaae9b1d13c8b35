#pragma once
// Request bodies read from disk while they are sent: one whole file, or multipart form parts.
// The page names files by path; their bytes never pass through the page or through memory whole.

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "bridge/result.hpp"

namespace tessarin::http {

struct FileBodySpec {
  std::string path;
};
struct PartSpec {
  std::string name;
  std::string content;  // the text value, or the file's path
  bool is_file = false;
};
struct MultipartSpec {
  std::vector<PartSpec> parts;
};
using BodySpec = std::variant<FileBodySpec, MultipartSpec>;

// A file held open for one call, so that what was checked is what gets sent.
struct OpenFile {
  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();

  int fd = -1;
  std::uint64_t size = 0;
  std::string file_name;   // the last path segment
  std::string media_type;  // guessed from the name
};

// "cannot read file {path}: {reason}": the text of every file that cannot be sent.
std::string unreadable_file_text(const std::string& path, const std::string& reason);

// The media type a file's name suggests; application/octet-stream when nothing fits.
std::string guess_media_type(const std::string& file_name);

class OpenedBody {
 public:
  // Opens every file named, before anything is sent; the first that fails gives its text.
  static Result<std::shared_ptr<const OpenedBody>> open(const BodySpec& spec);

  bool is_multipart() const { return multipart_; }
  // The single file of a whole-file body.
  const OpenFile& file() const { return *files_.front(); }

  struct Part {
    std::string name;
    std::string text;  // when `file` is null
    const OpenFile* file = nullptr;
  };
  const std::vector<Part>& parts() const { return parts_; }

 private:
  bool multipart_ = false;
  std::vector<std::unique_ptr<OpenFile>> files_;
  std::vector<Part> parts_;
};

// The body of one transfer: read positions of its own (a redirect sends the files again) and,
// for multipart, the libcurl form that lives as long as the transfer.
class TransferBody {
 public:
  explicit TransferBody(std::shared_ptr<const OpenedBody> body) : body_(std::move(body)) {}
  ~TransferBody();
  TransferBody(const TransferBody&) = delete;
  TransferBody& operator=(const TransferBody&) = delete;

  // Sets the upload options of `easy`; CURLE_OK or the first failing code.
  CURLcode attach(CURL* easy);

  struct Reader {
    const OpenFile* file;
    std::uint64_t offset = 0;
  };

 private:
  std::shared_ptr<const OpenedBody> body_;
  std::vector<std::unique_ptr<Reader>> readers_;
  curl_mime* mime_ = nullptr;
};

}  // namespace tessarin::http

#pragma once
// Schema migrations: the texts are part of the stored data (their checksums live in the file).

#include <cstdint>
#include <string>
#include <vector>

namespace tessarin::storage {

struct Migration {
  std::int64_t version;
  std::string description;
  std::string sql;  // exact bytes, CR LF line ends included
};

// The application's schema in ascending version order, compiled into the executable.
std::vector<Migration> app_migrations();

}  // namespace tessarin::storage

#pragma once

#include <optional>
#include <string>

namespace tessarin::http {

struct HttpOptions {
  // PEM file of trusted certificate authorities; unset means the system's trust store.
  std::optional<std::string> ca_file;
};

}  // namespace tessarin::http

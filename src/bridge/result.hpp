#pragma once
// A value or a display text: how every command reports its outcome to the bridge.

#include <functional>
#include <string>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

namespace tessarin {

using Json = nlohmann::ordered_json;

struct Error {
  std::string text;
};

template <class T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  const std::string& error() const { return std::get<1>(state_).text; }

 private:
  std::variant<T, Error> state_;
};

// Called exactly once per call, from any thread; the bridge routes it back to the page.
using Completion = std::function<void(Result<Json>)>;

}  // namespace tessarin

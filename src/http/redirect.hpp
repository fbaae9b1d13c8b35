#pragma once
// Which response is followed to another address, and how the next request differs.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "http/request_plan.hpp"

namespace tessarin::http {

inline constexpr int kMaxRedirects = 10;

struct FinalResponse {};
struct FollowTo {
  RequestPlan next;
};
struct RedirectFailed {
  std::string error;
};
using RedirectStep = std::variant<FinalResponse, FollowTo, RedirectFailed>;

// `followed` is how many redirects this call has already taken; `most` how many it may take.
RedirectStep redirect_step(const RequestPlan& current, std::uint16_t status,
                           const std::optional<std::string>& location, int followed,
                           int most = kMaxRedirects);

}  // namespace tessarin::http

/*
 * Decides from one response whether to follow a redirect and, if so, derives the next request from
 * the current one: method and body are rewritten by status, and credentials and cross-origin
 * secrets are removed.
 */
#include "http/redirect.hpp"

#include <algorithm>
#include <initializer_list>

namespace tessarin::http {
namespace {

void drop_fields(HeaderList& headers, std::initializer_list<std::string_view> names) {
  std::erase_if(headers, [&](const auto& field) {
    return std::find(names.begin(), names.end(), field.first) != names.end();
  });
}

bool same_origin(const Url& a, const Url& b) {
  return a.scheme == b.scheme && a.host == b.host && a.effective_port() == b.effective_port();
}

}  // namespace

RedirectStep redirect_step(const RequestPlan& current, std::uint16_t status,
                           const std::optional<std::string>& location, int followed, int most) {
  // Only these five statuses with a Location count; any other response, such as a 304 or a 301
  // without Location, is final.
  if (!location ||
      (status != 301 && status != 302 && status != 303 && status != 307 && status != 308)) {
    return FinalResponse{};
  }
  auto target = parse_url(*location, &current.url);
  // A Location that is no address leaves the redirect response as the answer.
  if (!target) return FinalResponse{};
  // This is checked after parsing, so a bad Location is final even at the limit; with most at 10,
  // the eleventh redirect fails.
  if (followed >= most) {
    return RedirectFailed{error_for_url("error following redirect", current.url)};
  }
  if (target->scheme != "http" && target->scheme != "https") {
    return RedirectFailed{error_for_url("error following redirect", current.url)};
  }

  RequestPlan next = current;
  next.url = std::move(*target);
  // A user name and password in a Location are dropped rather than turned into an Authorization
  // field.
  next.url.username.clear();
  next.url.password.clear();
  // The fragment stays with the address the caller gave when the new one has none.
  if (!next.url.fragment) next.url.fragment = current.url.fragment;

  // A 303 turns every method but HEAD into GET; 301 and 302 do so only for POST; 307 and 308 keep
  // the method and body.
  bool to_get = status == 303 ? current.method != "HEAD"
                              : (status == 301 || status == 302) && current.method == "POST";
  if (to_get) {
    next.method = "GET";
    next.body.reset();
    next.source.reset();
    drop_fields(next.headers,
                {"content-type", "content-length", "content-encoding", "transfer-encoding"});
  }
  if (!same_origin(current.url, next.url)) {
    drop_fields(next.headers,
                {"authorization", "cookie", "proxy-authorization", "www-authenticate"});
  }
  return FollowTo{std::move(next)};
}

}  // namespace tessarin::http

/*
 * Parses URL strings into Url values with a per-byte state machine and serialises them back.
 * parse_url trims and strips the input, then Parser::run feeds each byte, and one final kEof, to
 * the handler for the current State. Handlers switch state, move pointer_ to see a byte again or
 * to skip one, and collect text in buffer_ until a component ends. Relative input copies scheme,
 * authority, path and query from the base Url as each state requires. Hosts go through parse_host,
 * and any handler returning false ends the parse with no result.
 */
#include "http/url.hpp"

#include <array>

#include "http/percent_encoding.hpp"
#include "http/url_host.hpp"
#include "text/ascii.hpp"

namespace tessarin::http {
namespace {

// Returned by at() past either end of the input, so every handler sees one kEof after the last
// byte; it lies outside 0..255, so no byte can match it.
constexpr int kEof = -1;

enum class State {
  SchemeStart,
  Scheme,
  NoScheme,
  SpecialRelativeOrAuthority,
  PathOrAuthority,
  Relative,
  RelativeSlash,
  SpecialAuthoritySlashes,
  SpecialAuthorityIgnoreSlashes,
  Authority,
  Host,
  Port,
  File,
  FileSlash,
  FileHost,
  PathStart,
  Path,
  OpaquePath,
  Query,
  Fragment,
};

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

bool is_special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp" || scheme == "file";
}

// A segment of "." or its encoded form "%2e", in either case; such a segment adds no segment of
// its own.
bool is_single_dot(std::string_view s) {
  return s == "." ||
         (s.size() == 3 && s[0] == '%' && s[1] == '2' && text::ascii_lower(s[2]) == 'e');
}

// Matches ".." with either dot optionally written "%2e" in any case: "..", ".%2e", "%2E." and
// "%2e%2e" all count.
bool is_double_dot(std::string_view s) {
  auto dot3 = [](std::string_view t) {
    return t.size() == 3 && t[0] == '%' && t[1] == '2' && text::ascii_lower(t[2]) == 'e';
  };
  if (s == "..") return true;
  if (s.size() == 4)
    return (s[0] == '.' && dot3(s.substr(1))) || (dot3(s.substr(0, 3)) && s[3] == '.');
  return s.size() == 6 && dot3(s.substr(0, 3)) && dot3(s.substr(3));
}

// A letter followed by ':' or '|'; path_step rewrites a first file segment "C|" to "C:".
bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalised_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && s[1] == ':';
}

// True only when the two bytes at pointer form a drive letter that ends the input or is followed
// by '/', '\\', '?' or '#': "c:/x" matches, "c:x" does not.
bool starts_with_windows_drive_letter(std::string_view input, std::size_t pointer) {
  if (pointer > input.size() || input.size() - pointer < 2) return false;
  if (!is_windows_drive_letter(input.substr(pointer, 2))) return false;
  if (input.size() - pointer == 2) return true;
  char third = input[pointer + 2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

// Drops the last segment, except that a file URL whose only segment is a normalised drive letter
// keeps it, so ".." cannot climb above "C:".
void shorten_path(Url& url) {
  if (url.path.empty()) return;
  if (url.scheme == "file" && url.path.size() == 1 &&
      is_normalised_windows_drive_letter(url.path[0])) {
    return;
  }
  url.path.pop_back();
}

// Strips bytes up to 0x20 (C0 controls and space) from the two ends only; interior ones stay.
std::string_view trim_c0_and_space(std::string_view input) {
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20)
    input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  return input;
}

// Removes tab, LF and CR anywhere in the input, so "ht\ntp" reads as "http".
std::string remove_tab_and_newline(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (char ch : input) {
    if (ch != '\t' && ch != '\n' && ch != '\r') out += ch;
  }
  return out;
}

// Used once: run() drives the handlers, and the fields carry progress between calls. base_ is
// borrowed and must outlive the Parser.
class Parser {
 public:
  Parser(std::string input, const Url* base) : input_(std::move(input)), base_(base) {}

  // Visits indices 0 through size inclusive, the last giving kEof. A handler that moves pointer_
  // back by one has the loop's increment land it on the same byte again.
  std::optional<Url> run() {
    for (pointer_ = 0; pointer_ <= static_cast<std::ptrdiff_t>(input_.size()); ++pointer_) {
      if (!step(at(pointer_))) return std::nullopt;
    }
    return std::move(url_);
  }

 private:
  int at(std::ptrdiff_t i) const {
    return i >= 0 && i < static_cast<std::ptrdiff_t>(input_.size())
               ? static_cast<unsigned char>(input_[static_cast<std::size_t>(i)])
               : kEof;
  }
  bool special() const { return is_special_scheme(url_.scheme); }
  // The characters that end an authority, host, port or path segment.
  bool ends_component(int c) const {
    // Backslash ends a component only under special schemes.
    return c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\');
  }

  bool step(int c);
  // The handlers of the states, grouped: scheme; relative and authority slashes;
  // authority, host and port; file; path, query and fragment.
  bool scheme_start(int c);
  bool scheme(int c);
  bool no_scheme(int c);
  bool special_relative_or_authority(int c);
  bool path_or_authority(int c);
  bool relative(int c);
  bool relative_slash(int c);
  bool special_authority_slashes(int c);
  bool special_authority_ignore_slashes(int c);
  bool authority(int c);
  bool host(int c);
  bool port(int c);
  bool file(int c);
  bool file_slash(int c);
  bool file_host(int c);
  bool path_start(int c);
  bool opaque_path(int c);
  bool query(int c);
  bool fragment(int c);
  bool path_step(int c);
  // Handles c again in the next state.
  void reconsume(State next) {
    state_ = next;
    --pointer_;
  }
  // '?' opens the query and '#' the fragment; false for any other code point.
  bool opens_query_or_fragment(int c) {
    if (c == '?') {
      url_.query = "";
      state_ = State::Query;
    } else if (c == '#') {
      start_fragment();
    } else {
      return false;
    }
    return true;
  }
  void start_fragment() {
    // Set to empty rather than left unset, so a bare trailing '#' survives in href().
    url_.fragment = "";
    state_ = State::Fragment;
  }
  // Parses the buffered host into the URL; false when it is not a valid host.
  bool take_host(bool opaque) {
    auto host = parse_host(buffer_, opaque);
    if (!host) return false;
    url_.host = std::move(*host);
    // buffer_ is cleared only on success; on failure the parse ends anyway.
    buffer_.clear();
    return true;
  }
  void copy_authority_from_base() {
    url_.username = base_->username;
    url_.password = base_->password;
    url_.host = base_->host;
    url_.port = base_->port;
  }

  std::string input_;
  const Url* base_;
  Url url_;
  State state_ = State::SchemeStart;
  std::string buffer_;
  // Signed so that scheme() can set -1, which the loop's increment turns into 0.
  std::ptrdiff_t pointer_ = 0;
  // Set by the first '@'; a later '@' shows the earlier one belonged to the userinfo.
  bool at_sign_seen_ = false;
  // Inside "[...]" a ':' belongs to the IPv6 address and does not start a port.
  bool inside_brackets_ = false;
  // The first ':' of the userinfo splits username from password; later ones go into the password.
  bool password_token_seen_ = false;
};

// One handler per state, listed in the order of State; each consumes one code point (or kEof).
bool Parser::step(int c) {
  using Handler = bool (Parser::*)(int);
  // Indexed by the State value, so the entries must follow State's order; the assertion below
  // checks only the count.
  static constexpr std::array<Handler, 20> kHandlers = {{
      &Parser::scheme_start,
      &Parser::scheme,
      &Parser::no_scheme,
      &Parser::special_relative_or_authority,
      &Parser::path_or_authority,
      &Parser::relative,
      &Parser::relative_slash,
      &Parser::special_authority_slashes,
      &Parser::special_authority_ignore_slashes,
      &Parser::authority,
      &Parser::host,
      &Parser::port,
      &Parser::file,
      &Parser::file_slash,
      &Parser::file_host,
      &Parser::path_start,
      &Parser::path_step,
      &Parser::opaque_path,
      &Parser::query,
      &Parser::fragment,
  }};
  static_assert(kHandlers.size() == static_cast<std::size_t>(State::Fragment) + 1);
  return (this->*kHandlers[static_cast<std::size_t>(state_)])(c);
}

bool Parser::scheme_start(int c) {
  if (is_ascii_alpha(c)) {
    buffer_ += text::ascii_lower(static_cast<char>(c));
    state_ = State::Scheme;
  } else {
    reconsume(State::NoScheme);
  }
  return true;
}

bool Parser::scheme(int c) {
  // Scheme bytes are lowercased as they arrive, so "HTTP:" gives "http".
  if (c != kEof && (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.')) {
    buffer_ += text::ascii_lower(static_cast<char>(c));
  } else if (c == ':') {
    url_.scheme = std::move(buffer_);
    buffer_.clear();
    if (url_.scheme == "file") {
      state_ = State::File;
    } else if (special() && base_ && base_->scheme == url_.scheme) {
      state_ = State::SpecialRelativeOrAuthority;
    } else if (special()) {
      state_ = State::SpecialAuthoritySlashes;
    } else if (at(pointer_ + 1) == '/') {
      state_ = State::PathOrAuthority;
      ++pointer_;
    } else {
      // When nothing after ':' starts with '/', as in "mailto:x", the rest is kept as one opaque
      // string.
      url_.has_opaque_path = true;
      state_ = State::OpaquePath;
    }
  } else {
    buffer_.clear();
    state_ = State::NoScheme;
    // Any other byte shows there was no scheme: parsing restarts at index 0 in NoScheme, with the
    // scheme buffer discarded.
    pointer_ = -1;
  }
  return true;
}

bool Parser::no_scheme(int c) {
  // Without a base, or against an opaque-path base, only a "#fragment" input can be resolved.
  if (!base_ || (base_->has_opaque_path && c != '#')) return false;
  if (base_->has_opaque_path) {
    url_.scheme = base_->scheme;
    url_.has_opaque_path = true;
    url_.opaque_path = base_->opaque_path;
    url_.query = base_->query;
    // The '#' is consumed here, and the fragment state reads what follows it.
    start_fragment();
  } else if (base_->scheme == "file") {
    reconsume(State::File);
  } else {
    reconsume(State::Relative);
  }
  return true;
}

bool Parser::special_relative_or_authority(int c) {
  // The pointer moves onto the second '/' and the loop passes it, so the authority state starts
  // after both.
  if (c == '/' && at(pointer_ + 1) == '/') {
    state_ = State::SpecialAuthorityIgnoreSlashes;
    ++pointer_;
  } else {
    reconsume(State::Relative);
  }
  return true;
}

bool Parser::path_or_authority(int c) {
  if (c == '/') {
    state_ = State::Authority;
  } else {
    reconsume(State::Path);
  }
  return true;
}

bool Parser::relative(int c) {
  // Reached only with a base, from NoScheme or SpecialRelativeOrAuthority.
  url_.scheme = base_->scheme;
  if (c == '/' || (special() && c == '\\')) {
    state_ = State::RelativeSlash;
  } else {
    copy_authority_from_base();
    url_.path = base_->path;
    url_.query = base_->query;
    if (!opens_query_or_fragment(c) && c != kEof) {
      url_.query.reset();
      if (!url_.path.empty()) url_.path.pop_back();
      reconsume(State::Path);
    }
  }
  return true;
}

bool Parser::relative_slash(int c) {
  // "//h" against a base reads a new authority, while "/p" keeps the base's authority with a new
  // path.
  if (special() && (c == '/' || c == '\\')) {
    state_ = State::SpecialAuthorityIgnoreSlashes;
  } else if (c == '/') {
    state_ = State::Authority;
  } else {
    copy_authority_from_base();
    reconsume(State::Path);
  }
  return true;
}

bool Parser::special_authority_slashes(int c) {
  state_ = State::SpecialAuthorityIgnoreSlashes;
  // After "//" the pointer rests on the second '/' and the loop passes it; otherwise stepping back
  // lets IgnoreSlashes see c again, so "http:h" still reaches Authority.
  if (c == '/' && at(pointer_ + 1) == '/') {
    ++pointer_;
  } else {
    --pointer_;
  }
  return true;
}

bool Parser::special_authority_ignore_slashes(int c) {
  if (c != '/' && c != '\\') {
    reconsume(State::Authority);
  }
  return true;
}

bool Parser::authority(int c) {
  if (c == '@') {
    // A second '@' prefixes "%40" to the buffer, so the earlier '@' becomes userinfo text instead
    // of a separator.
    if (at_sign_seen_) buffer_ = "%40" + buffer_;
    at_sign_seen_ = true;
    // The first ':' switches the target from username to password; every other byte, later ':'
    // included, goes through the userinfo encoding.
    for (unsigned char b : buffer_) {
      if (b == ':' && !password_token_seen_) {
        password_token_seen_ = true;
        continue;
      }
      append_encoded(password_token_seen_ ? url_.password : url_.username, b, EncodeSet::Userinfo);
    }
    buffer_.clear();
  } else if (ends_component(c)) {
    if (at_sign_seen_ && buffer_.empty()) return false;
    pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
    buffer_.clear();
    state_ = State::Host;
  } else {
    buffer_ += static_cast<char>(c);
  }
  return true;
}

bool Parser::host(int c) {
  if (c == ':' && !inside_brackets_) {
    if (buffer_.empty() || !take_host(!special())) return false;
    state_ = State::Port;
  } else if (ends_component(c)) {
    --pointer_;
    // Special schemes need a non-empty host; non-special ones allow an empty one, parsed as
    // opaque.
    if ((special() && buffer_.empty()) || !take_host(!special())) return false;
    state_ = State::PathStart;
  } else {
    if (c == '[') inside_brackets_ = true;
    if (c == ']') inside_brackets_ = false;
    buffer_ += static_cast<char>(c);
  }
  return true;
}

bool Parser::port(int c) {
  if (is_ascii_digit(c)) {
    buffer_ += static_cast<char>(c);
  } else if (ends_component(c)) {
    if (!buffer_.empty()) {
      // The limit is checked after each digit, so the sum cannot overflow: "65535" passes, "65536"
      // fails.
      std::uint32_t port = 0;
      for (char d : buffer_) {
        port = port * 10 + static_cast<std::uint32_t>(d - '0');
        if (port > 65535) return false;
      }
      auto fallback = default_port(url_.scheme);
      if (fallback && *fallback == port) {
        url_.port.reset();
      } else {
        url_.port = static_cast<std::uint16_t>(port);
      }
      buffer_.clear();
    }
    reconsume(State::PathStart);
  } else {
    // Any other byte before the end of the port fails, as in "h:8a".
    return false;
  }
  return true;
}

bool Parser::file(int c) {
  url_.scheme = "file";
  // A file URL always has a host, empty unless a later state sets one.
  url_.host = "";
  if (c == '/' || c == '\\') {
    state_ = State::FileSlash;
  } else if (base_ && base_->scheme == "file") {
    url_.host = base_->host;
    url_.path = base_->path;
    url_.query = base_->query;
    // Against a file base, "x" drops the base's last segment, while input starting with a drive
    // letter such as "C:/x" discards the base path entirely.
    if (!opens_query_or_fragment(c) && c != kEof) {
      url_.query.reset();
      if (!starts_with_windows_drive_letter(input_, static_cast<std::size_t>(pointer_))) {
        shorten_path(url_);
      } else {
        url_.path.clear();
      }
      reconsume(State::Path);
    }
  } else {
    reconsume(State::Path);
  }
  return true;
}

bool Parser::file_slash(int c) {
  if (c == '/' || c == '\\') {
    state_ = State::FileHost;
  } else {
    if (base_ && base_->scheme == "file") {
      if (!starts_with_windows_drive_letter(input_, static_cast<std::size_t>(pointer_)) &&
          !base_->path.empty() && is_normalised_windows_drive_letter(base_->path[0])) {
        url_.path.push_back(base_->path[0]);
      }
      url_.host = base_->host;
    }
    reconsume(State::Path);
  }
  return true;
}

bool Parser::file_host(int c) {
  if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
    --pointer_;
    if (is_windows_drive_letter(buffer_)) {
      state_ = State::Path;
    } else if (buffer_.empty()) {
      url_.host = "";
      state_ = State::PathStart;
    } else {
      auto host = parse_host(buffer_, false);
      if (!host) return false;
      // "localhost" is stored as the empty host.
      url_.host = *host == "localhost" ? std::string() : std::move(*host);
      buffer_.clear();
      state_ = State::PathStart;
    }
  } else {
    buffer_ += static_cast<char>(c);
  }
  return true;
}

bool Parser::path_start(int c) {
  if (special()) {
    state_ = State::Path;
    // For special schemes a leading '/' or '\\' is consumed; any other byte, kEof included, is
    // seen again in Path.
    if (c != '/' && c != '\\') --pointer_;
  } else if (!opens_query_or_fragment(c) && c != kEof) {
    state_ = State::Path;
    if (c != '/') --pointer_;
  }
  return true;
}

bool Parser::opaque_path(int c) {
  if (opens_query_or_fragment(c)) return true;
  if (c == ' ') {
    int next = at(pointer_ + 1);
    // A space directly before '?' or '#' becomes "%20"; other spaces stay raw.
    url_.opaque_path += (next == '?' || next == '#') ? "%20" : " ";
  } else if (c != kEof) {
    append_encoded(url_.opaque_path, static_cast<unsigned char>(c), EncodeSet::C0Control);
  }
  return true;
}

bool Parser::query(int c) {
  if (c == '#') {
    start_fragment();
  } else if (c != kEof) {
    // opens_query_or_fragment has already set query before this state is entered, so it holds a
    // value here.
    append_encoded(*url_.query, static_cast<unsigned char>(c),
                   special() ? EncodeSet::SpecialQuery : EncodeSet::Query);
  }
  return true;
}

bool Parser::fragment(int c) {
  if (c != kEof) append_encoded(*url_.fragment, static_cast<unsigned char>(c), EncodeSet::Fragment);
  return true;
}

bool Parser::path_step(int c) {
  bool slash = c == '/' || (special() && c == '\\');
  if (c == kEof || slash || c == '?' || c == '#') {
    // At a segment end ".." pops a segment and "." adds none; anything else is appended. When the
    // end is not a slash, "." and ".." leave an empty last segment, so "/a/b/.." becomes "/a/" and
    // "/a/." becomes "/a/".
    if (is_double_dot(buffer_)) {
      shorten_path(url_);
      if (!slash) url_.path.emplace_back();
    } else if (is_single_dot(buffer_) && !slash) {
      url_.path.emplace_back();
    } else if (!is_single_dot(buffer_)) {
      // Only the first segment of a file URL is rewritten, so "C|" becomes "C:".
      if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(buffer_)) {
        buffer_[1] = ':';
      }
      url_.path.push_back(std::move(buffer_));
    }
    buffer_.clear();
    // Opens the query or fragment when c is '?' or '#'; for kEof or a slash it does nothing.
    opens_query_or_fragment(c);
  } else {
    // Bytes enter buffer_ already encoded, so the dot checks see "%2e" as written.
    append_encoded(buffer_, static_cast<unsigned char>(c), EncodeSet::Path);
  }
  return true;
}

}  // namespace

bool Url::is_special() const {
  return is_special_scheme(scheme);
}

std::uint16_t Url::effective_port() const {
  if (port) return *port;
  // Gives 0 for a scheme with no default and no explicit port.
  return default_port(scheme).value_or(0);
}

std::string Url::href(bool exclude_fragment) const {
  std::string out = scheme + ':';
  if (host) {
    out += "//";
    // Userinfo is printed only when a part is non-empty; the ':' and password only when the
    // password is non-empty.
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) out += ':' + password;
      out += '@';
    }
    out += *host;
    if (port) out += ':' + std::to_string(*port);
  }
  if (has_opaque_path) {
    out += opaque_path;
  } else {
    // Without a host, a path such as ["", "x"] would print "//x" and parse back as an authority;
    // "/." keeps it a path: "/.//x".
    if (!host && path.size() > 1 && path[0].empty()) out += "/.";
    for (const auto& segment : path) out += '/' + segment;
  }
  if (query) out += '?' + *query;
  if (fragment && !exclude_fragment) out += '#' + *fragment;
  return out;
}

std::optional<Url> parse_url(std::string_view input, const Url* base) {
  // Trimming and tab and newline removal happen before the parser sees any byte, so pointer_
  // indexes the cleaned string.
  return Parser(remove_tab_and_newline(trim_c0_and_space(input)), base).run();
}

}  // namespace tessarin::http

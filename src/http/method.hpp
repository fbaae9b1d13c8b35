#pragma once
// The request method as sent: upper-cased by the full Unicode rules, then checked as a token.

#include <optional>
#include <string>
#include <string_view>

namespace tessarin::http {

// Nothing when the result is empty or holds a character that is not a token character.
std::optional<std::string> normalise_method(std::string_view method);

bool is_token_char(unsigned char c);

}  // namespace tessarin::http

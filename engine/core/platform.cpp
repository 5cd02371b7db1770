#include "engine/core/platform.h"

#include <cctype>

namespace engine {
namespace {

constexpr std::size_t kMaxUrlLength = 2048;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// The characters of a URL (RFC 3986: unreserved, reserved and '%') except '$'. The opener gets the
// address as one argument without a shell, so '&', '\'', ';' and the like are only text to it; '$',
// backquote, '"' and backslash are refused all the same, with spaces and control characters, so
// that no later hand-off can turn the address into a command. Non-ASCII bytes are refused too: an
// internationalised host or path is written percent-encoded or in punycode ("xn--...").
bool IsAllowedUrlChar(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  switch (c) {
    case '-': case '.': case '_': case '~': case ':': case '/': case '?': case '#':
    case '[': case ']': case '@': case '%': case '+': case '=': case ',':
    case '&': case '\'': case '!': case '(': case ')': case '*': case ';':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool IsSafeUrl(std::string_view url, std::string* reason) {
  auto refuse = [reason](const char* why) {
    if (reason != nullptr) *reason = why;
    return false;
  };
  if (url.empty()) return refuse("the address is empty");
  if (url.size() > kMaxUrlLength) return refuse("the address is longer than 2048 characters");
  std::size_t hostStart = 0;
  if (StartsWithNoCase(url, "https://")) {
    hostStart = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    hostStart = 7;
  } else {
    return refuse("only http:// and https:// addresses are opened");
  }
  // A host starting with '-' could read as an option to the opener; a percent-encoded one starts
  // with '%', an IPv6 one with '['.
  if (hostStart >= url.size() ||
      !(std::isalnum(static_cast<unsigned char>(url[hostStart])) || url[hostStart] == '[' || url[hostStart] == '%'))
    return refuse("the address names no host");
  for (char c : url) {
    if (static_cast<unsigned char>(c) >= 0x80)
      return refuse("the address holds a non-ASCII character; write it percent-encoded (or the host in punycode)");
    if (!IsAllowedUrlChar(c))
      return refuse("the address holds a space, control character or one of $ ` \" \\ < > | { } ^");
  }
  return true;
}

}  // namespace engine

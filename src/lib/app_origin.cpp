/*
 * Decides by comparing prefixes which pages count as the application's own and which links may
 * leave for the system's handler. Both checks are case-sensitive and do not normalise the address.
 */
#include "src/lib/app_origin.h"

#include <string>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::desktop {
namespace {

bool is_page_of(std::string_view uri, std::string_view origin) {
  if (uri.substr(0, origin.size()) != origin) return false;
  std::string_view rest = uri.substr(origin.size());
  return rest.empty() || rest.front() == '/';
}

// The first character of `text` (UTF-8) is a word character.
bool starts_with_word_char(std::string_view text) {
  if (text.empty()) return false;
  std::size_t len = 1;
  unsigned char lead = static_cast<unsigned char>(text[0]);
  if (lead >= 0xF0) {
    len = 4;
  } else if (lead >= 0xE0) {
    len = 3;
  } else if (lead >= 0xC0) {
    len = 2;
  }
  std::string_view first = text.substr(0, len);
  // Also rejects a stray continuation byte, taken as length 1, and a sequence cut off by the end
  // of the text.
  if (!core::is_valid_utf8(first)) return false;
  std::u32string c = core::to_u32(first);
  return c.size() == 1 && core::is_word_char(c[0]);
}

}  // namespace

bool is_app_page(std::string_view uri, bool allow_dev) {
  if (is_page_of(uri, APP_ORIGIN)) return true;
  return allow_dev && is_page_of(uri, DEV_ORIGIN);
}

bool in_open_scope(std::string_view url) {
  for (std::string_view prefix : {"mailto:", "tel:", "http://", "https://"}) {
    if (url.substr(0, prefix.size()) == prefix) return starts_with_word_char(url.substr(prefix.size()));
  }
  return false;
}

}  // namespace kestravane::desktop

/*
 * Reduces a name to a hyphenated ASCII slug in one pass over its decomposed bytes.
 */
#include "kestravane/clients/slugify.h"

#include "kestravane/core/unicode.h"

namespace kestravane::clients {

std::string slugify(std::string_view name) {
  const std::string decomposed = core::nfkd(core::replace_all(name, "ß", "ss"));
  std::string out;
  bool pending_hyphen = false;
  for (unsigned char c : decomposed) {
    if (c >= 0x80) continue;  // bytes of non-ASCII characters (accents, other scripts)
    char lc = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if ((lc >= 'a' && lc <= 'z') || (lc >= '0' && lc <= '9')) {
      // The hyphen is written only once a further letter or digit follows, so "A & B" gives "a-b"
      // and "A!" just "a".
      if (pending_hyphen && !out.empty()) out += '-';
      pending_hyphen = false;
      out += lc;
    } else {
      pending_hyphen = true;
    }
  }
  return out.empty() ? "client" : out;
}

}  // namespace kestravane::clients

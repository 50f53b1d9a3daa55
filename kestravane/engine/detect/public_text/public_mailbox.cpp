#include "kestravane/engine/detect/public_text/public_mailbox.h"

#include <array>
#include <string>
#include <vector>

#include "kestravane/core/unicode.h"

namespace kestravane::engine {

namespace {
using View = std::u32string_view;

bool ends_with(View s, View tail) { return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail; }
bool starts_with(View s, View head) { return s.size() >= head.size() && s.substr(0, head.size()) == head; }
}  // namespace

bool public_body_domain(std::u32string_view domain) {
  const std::u32string d = core::casefold(domain);
  const View dv = d;
  if (dv.empty()) return false;
  // The suffixes that only public bodies, schools and universities get.
  static constexpr std::array<View, 14> kSuffixes = {U".gov",    U".gouv.fr", U".gob.es", U".gov.tr", U".bel.tr",
                                                     U".edu",    U".edu.tr",  U".k12.tr", U".ac.uk",  U".nhs.uk",
                                                     U".gov.uk", U".gov.ie",  U".bund.de", U".admin.ch"};
  for (View s : kSuffixes)
    if (ends_with(dv, s)) return true;
  if (dv.find(U".gov.") != View::npos) return true;
  // A first label that begins with the name of a municipal body or a public
  // library ("stadtbibliothek", "gemeinde-", "mairie-", "ayuntamiento" and
  // its short form "ayto", "belediye"). Only its start counts: "neustadt-immobilien" is a firm's.
  const std::size_t dot = dv.find(U'.');
  const View first = dv.substr(0, dot);
  static constexpr std::array<View, 23> kBodies = {
      U"stadtbibliothek", U"stadtverwaltung", U"stadt-",      U"gemeinde",    U"landkreis",   U"landratsamt",
      U"bezirksamt",      U"rathaus",         U"bibliothek",  U"buecherei",   U"stadtbuecherei", U"mairie",
      U"ville-",          U"ayuntamiento",    U"ayto",        U"ajuntament",  U"concello",    U"belediye",    U"valilik",
      U"kaymakamlik",     U"bibliotheque",    U"biblioteca",  U"library"};
  for (View b : kBodies)
    if (starts_with(first, b)) return true;
  return false;
}

}  // namespace kestravane::engine

// Addresses said aloud in a call, a voice message or a dictation.
//
// Speech recognition writes a mail address as the words that were spoken
// ("olbricht punkt r at feinmechanik minus olbricht punkt de", "nora point
// benhamou arobase free point fr", "kerem nokta duman at proton nokta me"),
// a house number as number words ("Gneisenaustraße dreiundzwanzig",
// "douze rue des Tanneurs", "calle Santiago número veintiuno", "Karanfil
// Sokak numara on yedi", "forty-two Kingsley Road") and a post code as
// number words before its place ("zehn vier drei fünf berlin", "cuarenta y
// siete mil uno Valladolid"). The patterns of written addresses see none of
// these.
//
// A mail address needs its spoken "at" sign between a local part and a
// domain whose last label, after a spoken dot, is a top-level domain: "at"
// and "dot" of ordinary English ("at noon", "dot the i") never end in one.
// A street needs the street word of its language (a compound ending in
// -straße or -allee, "rue", "calle", "Sokak") next to the number words; a
// post code in words is taken only right after such a street, where an
// address goes on.
//
// Thread-safety: pure; the word sets are built once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestravane/engine/detect/spoken/spoken_values.h"

namespace kestravane::engine::spoken_address {

// The mail addresses, streets with house numbers in words and post codes
// in words with their place in `text`. `lang` is the text's language
// ("de", "en", "fr", "es", "tr"); mail addresses are read in every language.
// None of the findings is weak.
std::vector<spoken_values::Finding> find(std::u32string_view text, const std::string& lang);
// The same over the text's tokens, scanned once for all passes over values
// said aloud (spoken/spoken_tokens.h).
std::vector<spoken_values::Finding> find(const spoken_tokens::Tokens& tokens, const std::string& lang);

}  // namespace kestravane::engine::spoken_address

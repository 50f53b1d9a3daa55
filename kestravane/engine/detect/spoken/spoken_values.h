// Values read out in words in a dictation or a call transcript.
//
// Speech recognition writes what was said: a phone number as digit words
// ("null sechs sechs vier ..."), a birth date as words ("zwölfter februar
// neunzehnhundertneunundachtzig", "trois juin mille neuf cent
// soixante-deux"), a customer number or a plate letter by letter with a
// spoken dash ("s strich f k eins neun acht sieben"), an amount as words
// before its currency ("seventy eight thousand four hundred twelve
// dollars"). The patterns of written numbers never see these. This pass
// reads a run of number words as the number it stands for, with one table of
// number words per language, and takes the run as a value where a cue word
// before it names its kind (Telefon, geboren, Kundennummer, Kennzeichen,
// phone, born, né le, teléfono, doğum tarihi, ...) or where its digits have
// the shape of a phone number (a leading zero, nine to fifteen digits).
// A date with no birth cue, an amount in words and an hour in words ("dix-
// huit heures") are weak: the caller records them only when the call found
// some other value, as it does with written amounts.
//
// Thread-safety: pure; the tables are built once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/engine/detect/spoken/spoken_tokens.h"

namespace kestravane::engine::spoken_values {

struct Finding {
  std::u32string value;  // the words as written
  std::size_t position;  // start in the text (code points)
  std::string category;  // category key
  bool weak = false;     // record only beside another value of the call
  // A name spelled letter by letter ("O K O N K W O", "ge ü le şe e ne"):
  // the word the letters spell, case-folded, as it stands in the text. The
  // caller records the letters only where that word is part of a name it
  // found.
  std::u32string spells;
  // The value ends inside a word: a Turkish case ending is glued to it
  // ("yirmi iki ocak" in "yirmi iki ocakta"); the caller replaces it where
  // a word starts, whatever letters follow.
  bool glued = false;
};

// The values read out in `text`. `lang` is the text's language ("de", "en",
// "fr", "es", "tr"); the number words of that language are read (German
// and English ones too in a text of another language, for digits only).
std::vector<Finding> find(std::u32string_view text, const std::string& lang);
// The same over the text's tokens, scanned once for all passes over values
// said aloud (spoken_tokens.h).
std::vector<Finding> find(const spoken_tokens::Tokens& tokens, const std::string& lang);

// The number a sequence of number words stands for ("neunzehnhundert-
// neunundachtzig" 1989, "two thousand and twenty five" 2025, "quatre-vingt-
// dix" 90, "bin dokuz yüz seksen iki" 1982); ordinal words read as their
// number ("zwölfter" 12, "twenty first" 21). Nothing when a word is no
// number word of `lang`.
std::optional<std::int64_t> read_number(std::u32string_view words, const std::string& lang);

// The digits a run of number words spells out one group at a time, as a
// phone number is read ("null eins sieben zwei" "0172", "sıfır beş üç iki
// yirmi iki" "053222"). Nothing when a word is no number word of `lang`.
std::optional<std::string> read_digits(std::u32string_view words, const std::string& lang);

// Whether a word names a punctuation mark or a layout command as a dictation
// speaks it ("Komma", "Punkt", "Absatz", "comma", "virgule", "coma",
// "virgül"), in any case: such a word ends a name and is no noun a name
// stands before in the genitive.
bool is_spoken_punctuation(std::u32string_view word);

}  // namespace kestravane::engine::spoken_values

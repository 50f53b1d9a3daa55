// Rules of the Turkish language and of Turkish identifiers.
//
// Turkish text needs casing that respects the dotted and the dotless i, a
// comparison key under which every form of i is equal, an ASCII form of the
// Turkish letters, and a small model of Turkish endings (vowel harmony,
// consonant assimilation, buffer consonants) so that a surrogate name gets
// the ending that fits it ("Ahmet'e" -> "Burak Kaya'ya") and an ending glued
// to a name without an apostrophe ("Ahmedin") is recognised. The module
// also carries the check digits of the Turkish identity number (TCKN), the
// tax number (VKN) and IBANs, and the Turkish telephone numbering plan.
//
// Everything here is a pure function over constant tables: safe to call
// from any thread. No function throws on ordinary input. The casing,
// folding and ASCII functions and harmonize_suffix bring their text to NFC
// first; the others use their text unchanged.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::lexicon {

// ---- casing and folding --------------------------------------------------
// I -> ı, İ -> i, then the Unicode default lower-case mapping.
std::u32string tr_lower(std::u32string_view s);
// i -> İ, ı -> I, then the Unicode default full upper-case mapping (ß -> SS).
std::u32string tr_upper(std::u32string_view s);
// First character by tr_upper, the rest by tr_lower; empty stays empty.
std::u32string tr_capitalize(std::u32string_view s);
// İ -> i, i + U+0307 -> i, ı -> i; nothing else changes (I stays).
std::u32string fold_dotless_i(std::u32string_view s);
// fold_dotless_i, full case folding, fold_dotless_i: the key under which
// Turkish words are compared ("Işık", "IŞIK", "ışık" -> "işik").
std::u32string fold_key(std::u32string_view s);
// fold_key written into `out` (replacing its content, keeping its storage):
// for callers that fold many words one after another.
void fold_key_into(std::u32string_view s, std::u32string& out);
// ı→i İ→I ş→s Ş→S ğ→g Ğ→G ç→c Ç→C ö→o Ö→O ü→u Ü→U â→a Â→A î→i Î→I û→u Û→U,
// every combining dot above removed; case kept, other letters unchanged.
std::u32string ascii_translit(std::u32string_view s);

std::string tr_lower(std::string_view s);
std::string tr_upper(std::string_view s);
std::string fold_key(std::string_view s);
std::string ascii_translit(std::string_view s);

// The six characters that may separate a name from its ending: ' ’ ʼ ´ ‘ `
inline constexpr std::u32string_view APOSTROPHES = U"'\u2019\u02BC\u00B4\u2018`";
bool is_apostrophe(char32_t c);

// ---- endings -------------------------------------------------------------
// Case codes of the ending model.
inline constexpr std::array<std::string_view, 13> CASES = {"GEN", "DAT", "ACC", "LOC", "ABL", "INS", "COP",
                                                           "PST", "EVD", "CND", "P1S", "P2S", "P1P"};
// Verbal and personal endings: a glued ending is never read as one of these.
inline constexpr std::array<std::string_view, 6> E1_CASES = {"CND", "EVD", "P1P", "P1S", "P2S", "PST"};
bool is_e1_case(std::string_view code);

// One reading of a run of letters as a Turkish ending. Parts as written.
struct Parsed {
  std::u32string plural;     // "ler"/"lar" as written, or empty
  std::string case_code;     // a code of CASES, or empty
  std::u32string case_text;  // the case ending as written
  std::u32string tail;       // the relative tail beginning with "ki", or empty
  std::u32string run;        // the whole run
  bool operator==(const Parsed&) const = default;
};

// Reads a run of letters as [plural][case][ki-tail]; at least one part must
// be present. Absent for an empty run, a run with a non-letter, or no reading.
std::optional<Parsed> parse_ending(std::u32string_view run);

// Case code of an ending written after an apostrophe (GEN, DAT, ACC, LOC,
// ABL, INS, COP), or absent.
std::optional<std::string> suffix_case(std::u32string_view ending);

// The ending for `case_code` after the last word of `stem`, by vowel
// harmony, in lower case; absent for an unknown code, a stem without
// letters or a word without a vowel.
std::optional<std::u32string> harmonize_suffix(std::u32string_view stem, std::string_view case_code);
// Foreign letters mapped to Turkish ones before harmony (ä→e, é→e, w→v, ...).
std::u32string harmony_stem(std::u32string_view word);
// Whether the last word is a name or honorific typed without its Turkish
// letters ("Hanim", "Ozturk"): harmony_stem reads it by its Turkish
// spelling, and an ending built for it is typed without them too.
bool spelled_without_turkish_letters(std::u32string_view word);
// harmonize_suffix of harmony_stem(word).
std::optional<std::u32string> ending_for(std::u32string_view stem_word, std::string_view case_code);
// "lar" or "ler" for the word (after harmony_stem).
std::u32string plural_for(std::u32string_view stem_word);
// Whether a parsed ending agrees with the harmony of the stem word.
bool harmony_ok(const Parsed& parsed, std::u32string_view stem_word);

// Every occurrence of `marker` becomes `fake` (tr_upper of it when `upper`),
// and a plural or apostrophe ending behind it is re-harmonised to the fake.
std::u32string replace_marker_with_suffix(std::u32string_view text, std::u32string_view marker,
                                          std::u32string_view fake, bool upper = false);

struct NoapoReading {
  std::u32string stem;
  std::u32string rest;
  Parsed parsed;
};
// Readings of a word as a name stem with an ending glued on without an
// apostrophe; `is_stem` decides whether a candidate stem is a name.
std::vector<NoapoReading> split_noapo(std::u32string_view word,
                                      const std::function<bool(std::u32string_view)>& is_stem);

// Pattern (Python dialect, for case-insensitive use) of an ending written
// after an apostrophe.
extern const std::u32string SUFFIX_FRAGMENT;
// Pattern fragment of what may follow a Turkish name in folded text; also
// matches the empty text. Callers close it with (?!\w).
extern const std::u32string TR_FOLDED_ENDINGS;

// ---- identifiers -----------------------------------------------------------
// Two TCKN check digits for nine ASCII digits (negative remainders wrap to 0..9).
std::string tckn_check_digits(std::string_view first9);
bool tckn_valid(std::string_view value);
std::string vkn_check_digit(std::string_view first9);
bool vkn_valid(std::string_view value);
// ISO 13616 check digits, two characters with a leading zero.
std::string iban_check_digits(std::string_view country, std::string_view bban);
bool iban_valid(std::string_view value);

std::string tckn_check_digits(std::u32string_view first9);
bool tckn_valid(std::u32string_view value);
bool vkn_valid(std::u32string_view value);

// ---- telephone and other tables ---------------------------------------------
extern const std::vector<int> TR_MOBILE_PREFIXES;                // 50
extern const std::vector<int> TR_LANDLINE_AREA_CODES;            // 84
extern const std::vector<int> TR_GENERATED_LANDLINE_AREA_CODES;  // without 392
inline constexpr int TR_VOIP_AREA = 850;
// Exactly three decimal digits whose number is a mobile prefix, a landline
// area code or 850.
bool tr_phone_area_ok(std::u32string_view area);
bool tr_phone_area_ok(std::string_view area);

inline constexpr std::string_view TR_PLATE_LETTERS = "ABCDEFGHIJKLMNOPRSTUVYZ";
extern const std::vector<std::string> TR_MONTH_ABBREVIATIONS;  // 26

}  // namespace kestravane::lexicon

/*
 * Turns a real value of a given category into a made-up one of the same kind, so the text around
 * it still reads naturally. A call enters at generate(), finds its category in ROUTES, which is
 * built from GENERATORS and the awareness sets, and runs one generator with just the session and
 * context that category may see. Generators read the value's shape (prefix, separators, length),
 * draw numbers keyed on the value or on the persona bound at its position, and then compute check
 * digits. A value may carry a NUL and a variation suffix: shapes are mostly read before the NUL,
 * while draws mostly take the whole value. The tables are built on first use and stay unchanged
 * afterwards.
 */
#include "kestravane/engine/surrogate/generators.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "kestravane/core/crypto.h"
#include "kestravane/core/letter_runs.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/rules/checksums.h"
#include "kestravane/engine/surrogate/gen_context.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/engine/surrogate/organizations.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/turkish.h"
#include "kestravane/session/session.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;
using countries::Persona;

Text S(std::string_view ascii) { return core::to_u32(ascii); }
Text N(std::int64_t v) { return S(std::to_string(v)); }
// Zero-padded decimal of `width` digits.
std::string pad(std::int64_t v, int width) { return fmt::format("{:0{}d}", v, width); }
// The width is a minimum: a number with more digits is not cut, so callers keep the drawn range
// within the width they ask for.
Text P(std::int64_t v, int width) { return S(pad(v, width)); }

// The real value without its variation suffix. Shape tests use this part, while draws are usually
// given the full value, so the same original with another suffix can lead to another surrogate of
// the same shape.
std::u32string_view base_of(std::u32string_view value) {
  const auto nul = value.find(U'\0');
  return nul == std::u32string_view::npos ? value : value.substr(0, nul);
}
// The variation suffix with its NUL, or empty.
std::u32string_view suffix_of(std::u32string_view value) {
  const auto nul = value.find(U'\0');
  return nul == std::u32string_view::npos ? std::u32string_view() : value.substr(nul);
}

// substr stops at the end of the string, so a text shorter than the prefix compares unequal
// instead of throwing.
bool starts_with(std::u32string_view s, std::u32string_view p) { return s.substr(0, p.size()) == p; }
bool contains(std::u32string_view s, char32_t c) { return s.find(c) != std::u32string_view::npos; }

// The ASCII digits of the shape, in order.
std::string digits_of(std::u32string_view s) {
  std::string out;
  // Digits in the variation suffix are left out, so the generators that compare their result with
  // the real number see the real number alone. An empty result means the value had no ASCII digit.
  for (char32_t c : base_of(s)) {
    if (c >= U'0' && c <= U'9') out.push_back(static_cast<char>(c));
  }
  return out;
}

// Callers count on both bounds being inclusive (0 to 9 for a digit, 0 to 25 for a letter). The
// salt tells apart several draws from one value; two draws sharing a salt and a range would not be
// independent.
std::int64_t I(std::u32string_view value, std::int64_t lo, std::int64_t hi, const Text& salt) {
  return _seeded_int(value, lo, hi, salt);
}
// Gives an index below n for use with a pool or an alphabet, so n must not be larger than the
// table being indexed.
std::size_t pick(std::size_t n, std::u32string_view value, const Text& salt) { return _seeded_pick(n, value, salt); }

// Draws of a persona-bound identifier: from the persona's names (plain
// SHA-256) when one is bound, else keyed over the value string.
struct Draw {
  // A view, not a copy: the text behind it has to outlive the Draw. The order of the two fields
  // matters too, because the callers fill them by position in braces.
  std::u32string_view value;
  std::optional<Persona> persona;
  // With a persona the value plays no part: two values tied to the same person get the same number
  // for the same salt and range, so a customer number belongs to the person however it was
  // written. Without one, the number depends on the value.
  std::int64_t operator()(std::int64_t lo, std::int64_t hi, const Text& salt) const {
    if (persona) return _persona_seeded_int(*persona, lo, hi, core::to_utf8(salt));
    return _seeded_int(value, lo, hi, salt);
  }
};

// A persona can be found only with both a session and a context, since the look-up goes by the
// value's position. When either is null the generators fall back to drawing from the value.
std::optional<Persona> bound_persona(session::Session* s, const GenContext* ctx) {
  if (!s || !ctx) return std::nullopt;
  return _persona_for_position(s, *ctx);
}

Draw draw_for(std::u32string_view value, session::Session* s, const GenContext* ctx) {
  return Draw{value, bound_persona(s, ctx)};
}

// Groups of four characters separated by blanks.
Text groups_of_four(std::string_view compact) {
  std::string out;
  for (std::size_t i = 0; i < compact.size(); ++i) {
    // The test on i keeps a blank from leading the result. The last group may be shorter:
    // "DE123456789" becomes "DE12 3456 789".
    if (i > 0 && i % 4 == 0) out.push_back(' ');
    out.push_back(compact[i]);
  }
  return S(out);
}

// The check digits are computed over the finished account part, so any change to bban has to be
// made before this call.
std::string iban_compact(std::string_view country, const std::string& bban) {
  return std::string(country) + iban_check_digits(country, bban) + bban;
}

// Expects 0 to 25, where 0 gives A and 25 gives Z; a larger index would leave the alphabet.
char letter_az(std::size_t i) { return static_cast<char>('A' + i); }

}  // namespace

// ---- pools -----------------------------------------------------------------

const std::vector<std::string>& KFZ_PREFIXES() {
  // Here and in the pools below, entries are chosen by index from the pool's size. Adding,
  // removing or reordering entries therefore changes which surrogate an existing value receives.
  static const std::vector<std::string> v = {"M",  "HH", "K",  "DO", "ER", "B",  "F",  "S",  "D",  "HB",
                                             "DD", "L",  "H",  "N",  "E",  "DU", "BO", "BI", "MS"};
  return v;
}
const std::vector<std::string>& ICD_CODES() {
  static const std::vector<std::string> v = {
      "J06.9", "M54.5", "I10.0", "R51",   "E11.9", "F32.1", "K21.0", "J45.9", "M17.1", "E78.0",
      "F41.1", "I25.1", "N39.0", "J20.9", "K29.7", "M51.2", "G43.9", "L40.0", "E66.9", "F43.2",
      "H52.1", "I48.9", "J30.1", "K58.9", "M79.1", "R10.4", "Z00.0", "E03.9", "G47.0", "M75.1"};
  return v;
}
const std::vector<std::string>& BIC_POOL() {
  static const std::vector<std::string> v = {"TESTDEFFXXX", "MSTRDEFFXXX", "LICHDEFFSLD", "BSPLDEMMXXX", "NORDDEHHXXX",
                                             "SUEDDESSXXX", "WESTDEDDXXX", "OSTBDEBBXXX", "FIKTDEFFXXX", "MUSTDEMMXXX",
                                             "DEMODEHHXXX", "PROBDEFF100", "TANNDEKKXXX", "RHEIDEDDXXX", "ELBEDEHHXXX"};
  return v;
}
const std::vector<std::u32string>& URL_GENERIC_WORDS() {
  // generate_web_url compares these with words that went through url_fold, so an entry has to be
  // in that folded form: lower case, with umlauts spelled out as in "gaertnerei". An entry in any
  // other form would not match.
  static const std::vector<std::u32string> v = {
      U"kanzlei", U"praxis",   U"gaertnerei", U"solutions", U"institut", U"rechtsanwalt", U"rechtsanwaelte",
      U"anwalt",  U"steuer",   U"steuerberater", U"beratung", U"consulting", U"service", U"services",
      U"online",  U"shop",     U"group",      U"gruppe",    U"holding",  U"partner",  U"partners",
      U"home",    U"portal",   U"info",       U"kontakt",   U"mail",     U"team",     U"zentrum",
      U"center",  U"klinik",   U"apotheke",   U"immobilien", U"verwaltung", U"handel", U"technik", U"digital"};
  return v;
}
const std::vector<std::string>& GB_POSTCODE_OUTWARD() {
  static const std::vector<std::string> v = {"SW1A", "M1",  "B33", "BT1", "EC1A", "W1A", "L1",  "LS1",
                                             "G1",   "EH1", "CF10", "BS1", "NE1",  "S1",  "NG1"};
  return v;
}
const std::vector<std::string>& EIRCODE_ROUTING_KEYS() {
  static const std::vector<std::string> v = {"D01", "T12", "H91", "X91", "D02", "V94", "A91", "F91", "R95", "N37"};
  return v;
}
const std::vector<std::string>& COURT_SENATE_NUMERALS() {
  // generate_aktenzeichen picks from this list with a literal 13, so the list and that number have
  // to change together.
  static const std::vector<std::string> v = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII", "XIII"};
  return v;
}
const std::vector<int>& ITIN_GROUPS() {
  // The ranges leave out 66 to 69, 89 and 93. Every entry has two digits, which is why
  // generate_itin can print it without padding.
  static const std::vector<int> v = [] {
    std::vector<int> out;
    for (int g = 50; g <= 65; ++g) out.push_back(g);
    for (int g = 70; g <= 88; ++g) out.push_back(g);
    for (int g = 90; g <= 92; ++g) out.push_back(g);
    for (int g = 94; g <= 99; ++g) out.push_back(g);
    return out;
  }();
  return v;
}
const std::vector<int>& ABA_FIRST_TWO() {
  // Kept as plain numbers, so the values below 10 have to be padded to two digits on use: 7 stands
  // for "07".
  static const std::vector<int> v = [] {
    std::vector<int> out;
    for (int g = 0; g <= 12; ++g) out.push_back(g);
    for (int g = 21; g <= 32; ++g) out.push_back(g);
    for (int g = 61; g <= 72; ++g) out.push_back(g);
    out.push_back(80);
    return out;
  }();
  return v;
}
const std::vector<std::string>& FR_DEPARTMENTS() {
  // "2A" and "2B" contain a letter, so the number that generate_nir builds from these is not
  // always purely numeric. Each entry is two characters long, which keeps that number at its fixed
  // length.
  static const std::vector<std::string> v = {"75", "69", "13", "31", "33", "44", "35", "59", "67", "01", "2A", "2B"};
  return v;
}

const std::vector<std::string>& FORMAT_PRESERVING_CATEGORIES() {
  // GENERATORS adds an entry for each of these codes after its own rows, so a code that appeared
  // in both places would lose its dedicated generator to the format-preserving one.
  static const std::vector<std::string> v = {
      "AHV",    "UIDCH",  "SVNRAT", "STNRAT",  "VATEU", "PASS",    "FSNR",   "POSTFACH", "URNR",       "SAFEID",
      "GVDR",   "GRDBUCH", "FLUR",  "EUAZ",    "POLVG", "POLICE",  "SCHADEN", "OPS",     "DRG",        "PZN",
      "IKNR",   "FALLNR", "LABNR",  "GLAEUB",  "MANDREF", "ISIN",  "BLZ",    "KTONR",    "BERATNR",    "WIDNR",
      "ELSTER", "BBNR",   "EORI",   "ETIN",    "MERSIS", "KIMLIKSERI", "TSICIL", "PARTNERNR"};
  return v;
}

// ROUTES hands these categories the session. Those also listed in CONTEXT_AWARE get the context as
// well; the others are called with a null context, apart from the person hints that generate()
// handles itself.
const std::set<std::string, std::less<>>& PERSONA_AWARE() {
  static const std::set<std::string, std::less<>> v = {"P", "DAT", "ORT", "TEL", "MAIL", "GEBDAT", "ORT_STREET"};
  return v;
}
const std::set<std::string, std::less<>>& ORG_AWARE() {
  // These generators take the session but no context, and their rows in GENERATORS use by_session
  // accordingly.
  static const std::set<std::string, std::less<>> v = {"UFB", "AGEB", "FIRMA"};
  return v;
}
const std::set<std::string, std::less<>>& CONTEXT_AWARE() {
  // This list decides whether a generator can find a bound persona at all. One that calls
  // bound_persona but is missing here would be called without a context and would quietly draw
  // from the value instead.
  static const std::set<std::string, std::less<>> v = {"ORT",   "TEL",    "MAND",   "STID",   "STNR",    "SVNR",
                                                       "DATEV", "PATNR",  "PERSO",  "ARZTNR", "GEBDAT",  "KUNDNR",
                                                       "RECHNR", "VERSNR", "DEPOTNR", "ORT_STREET"};
  return v;
}

// ---- German and general identifiers ---------------------------------------------

namespace {
// The real IBAN without its blanks, in capitals, when it is one of another
// country than Germany: two letters, two digits and 11 to 30 letters and
// digits. Empty otherwise.
std::string foreign_iban(std::u32string_view value) {
  std::string compact;
  for (char32_t c : base_of(value)) {
    if (core::is_space(c)) continue;
    if (c >= U'a' && c <= U'z') c -= 32;
    // One character that is neither a blank, a letter nor a digit rules the value out at once.
    // Small letters were raised just before, so "pl" and "PL" are read alike.
    if (!((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z'))) return {};
    compact.push_back(static_cast<char>(c));
  }
  // Two letters and two check digits plus 11 to 30 account characters give the limits 15 and 34.
  // The length test also has to come before the tests that index the first four characters.
  if (compact.size() < 15 || compact.size() > 34) return {};
  const auto letter = [](char c) { return c >= 'A' && c <= 'Z'; };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!letter(compact[0]) || !letter(compact[1]) || !digit(compact[2]) || !digit(compact[3])) return {};
  // German accounts are turned away here because generate_iban has its own branch for them, shared
  // with values that are no IBAN.
  if (compact.compare(0, 2, "DE") == 0) return {};
  return compact;
}
}  // namespace

// A German IBAN for a German one and for any value that is no IBAN; an IBAN
// of another country keeps its country and its length, a letter where the
// real account part has a letter and a digit where it has a digit, with
// valid check digits (a Polish account stays a Polish account of 28).
Text generate_iban(std::u32string_view value) {
  if (const std::string real = foreign_iban(value); !real.empty()) {
    std::string bban;
    // The account part starts after the country letters and the check digits, hence index 4. The
    // index is part of the salt, so two equal characters in the account do not have to get the
    // same replacement.
    for (std::size_t i = 4; i < real.size(); ++i) {
      const Text salt = U"ibanx" + N(static_cast<std::int64_t>(i));
      const bool letter = real[i] >= 'A' && real[i] <= 'Z';
      bban.push_back(letter ? letter_az(pick(26, value, salt)) : static_cast<char>('0' + pick(10, value, salt)));
    }
    if (bban == real.substr(4)) {
      // Step one digit (or letter) on so the surrogate never repeats the account.
      char& c = bban.back();
      // The step wraps within its own kind: 9 becomes 0 and Z becomes A, so a letter stays a
      // letter and a digit a digit. It happens before iban_compact, so the check digits fit the
      // changed account.
      c = (c >= 'A' && c <= 'Z') ? static_cast<char>('A' + (c - 'A' + 1) % 26) : static_cast<char>('0' + (c - '0' + 1) % 10);
    }
    return groups_of_four(iban_compact(real.substr(0, 2), bban));
  }
  // Eight digits for the bank and ten for the account make the 18-digit German account part, 22
  // characters with country and check digits. The lower bounds keep a zero out of the first place
  // of both numbers.
  const std::string bban = pad(I(value, 10000000, 99999999, U"bank"), 8) + pad(I(value, 1000000000, 9999999999, U"acct"), 10);
  return groups_of_four(iban_compact("DE", bban));
}

// Tries three shapes from narrow to wide. A plain court reference is rebuilt from fixed ranges, a
// structured one keeps its register letters, separator and number length, and anything else only
// keeps its character pattern.
Text generate_aktenzeichen(std::u32string_view value) {
  const Text base = core::strip(base_of(value));
  static const auto simple = core::Regex::compile(
      std::string_view(R"((?:[A-Z]{2,5}\s+)?\d{1,3}\s+[A-Z]{1,3}\s+\d{1,5}\s*/\s*\d{2,4})"));
  static const auto court_head = core::Regex::compile(std::string_view(R"([A-Z]{2,5}\s)"));
  if (simple->fullmatch(base)) {
    Text out;
    // The matched text ends in one whitespace character, which is cut and replaced by a plain
    // blank. Without a court the text starts with a digit, so nothing matches and nothing is put
    // in front.
    if (auto m = court_head->match(base)) out = Text(m->group().substr(0, m->group().size() - 1)) + U" ";
    out += N(I(value, 1, 15, U"az1")) + U" " + Text(1, static_cast<char32_t>(U'A' + pick(26, value, U"azl"))) + U" " +
           N(I(value, 100, 9999, U"az2")) + U"/" + N(I(value, 22, 26, U"azy"));
    return out;
  }
  // Takes what the simple form rejects, such as a senate in Roman numerals, a register name with
  // small letters or a dot before the year.
  static const auto structured = core::Regex::compile(std::string_view(
      R"((?:(?P<court>[A-Za-z]{2,7})\s+)?(?P<senate>\d{1,3}[abc]?|[IVX]{1,5}[a-z]?)\s+(?P<reg>[A-Za-z]{1,6})\s+)"
      R"((?P<num>\d{1,5})\s*(?P<sep>[/.])\s*(?P<year>\d{2,4}))"));
  if (auto m = structured->fullmatch(base)) {
    const Text senate_real = m->str("senate");
    Text senate;
    // The senate group needs at least one character in both of its forms, so reading the first one
    // is within bounds here.
    if (senate_real[0] >= U'0' && senate_real[0] <= U'9') {
      std::size_t k = 0;
      while (k < senate_real.size() && senate_real[k] >= U'0' && senate_real[k] <= U'9') ++k;
      // Only the leading digits are redrawn and a letter behind them stays: "2a" may become "11a".
      senate = N(I(value, 1, 15, U"azsn")) + senate_real.substr(k);
    } else {
      std::size_t k = 0;
      while (k < senate_real.size() && (senate_real[k] == U'I' || senate_real[k] == U'V' || senate_real[k] == U'X')) ++k;
      // The scan stops at the first character other than I, V or X, so a trailing small letter
      // survives the new numeral: "IVa" may become "IXa".
      senate = S(COURT_SENATE_NUMERALS()[pick(13, value, U"azsr")]) + senate_real.substr(k);
    }
    const std::size_t n = m->group("num").size();
    // The new number has as many digits as the real one. For three digits the loop raises lo to
    // 100 and hi becomes 999; a single digit keeps 1 to 9.
    std::int64_t lo = 1, hi = 9;
    if (n > 1) {
      lo = 1;
      for (std::size_t i = 1; i < n; ++i) lo *= 10;
      hi = lo * 10 - 1;
    }
    std::int64_t number = I(value, lo, hi, U"azrn");
    const Text sep = m->str("sep");
    std::string year = m->group("year").size() == 4 ? std::to_string(I(value, 2020, 2026, U"azyr"))
                                                    : std::to_string(I(value, 20, 26, U"azyr"));
    // After a dot the year is cut to its last two digits, so a drawn 2024 is written as 24.
    if (sep == U".") year = year.substr(year.size() - 2);
    auto render = [&](std::int64_t num) {
      Text out;
      if (m->matched("court")) out = m->str("court") + U" ";
      return out + senate + U" " + m->str("reg") + U" " + N(num) + sep + S(year);
    };
    Text out = render(number);
    if (out == base) {
      // Moves one up unless that would add a digit, and otherwise one down: 412 becomes 413, while
      // 9 becomes 8 and 999 becomes 998. The digit count holds either way.
      number = std::to_string(number + 1).size() == n ? number + 1 : std::max<std::int64_t>(1, number - 1);
      out = render(number);
    }
    return out;
  }
  // base no longer has the suffix, so it goes into the salt instead; otherwise every variation of
  // one reference would get the same surrogate.
  return generate_format_preserving(base, Text(U"az") + Text(suffix_of(value)));
}

Text generate_mandantennr(std::u32string_view value, session::Session* s, const GenContext* ctx) {
  const Text base = core::strip(base_of(value));
  // A purely numeric client number keeps its own pattern. The test for empty is needed because
  // all_of is true for an empty text.
  if (!base.empty() && std::all_of(base.begin(), base.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; })) {
    return generate_format_preserving(value, U"mand");
  }
  Draw d = draw_for(value, s, ctx);
  Text prefix = U"MA";
  // Two leading capitals are taken over as the prefix, so "KL-2041" gives "KL" and six digits.
  // Anything else gets "MA".
  if (base.size() >= 2 && base[0] >= U'A' && base[0] <= U'Z' && base[1] >= U'A' && base[1] <= U'Z') prefix = base.substr(0, 2);
  return prefix + N(d(100000, 999999, U"mand"));
}

namespace {
// Eleven separate digit draws, written in groups of two, three, three and three, as in "12 345 678
// 901". persona_salts chooses between two families of salts; changing either would change the
// numbers already tied to those values or persons.
Text steuer_id_from(const Draw& d, bool persona_salts) {
  std::string digits;
  for (int i = 0; i <= 10; ++i) {
    digits += std::to_string(d(0, 9, S((persona_salts ? "stid" : "sid") + std::to_string(i))));
  }
  return S(digits.substr(0, 2) + " " + digits.substr(2, 3) + " " + digits.substr(5, 3) + " " + digits.substr(8, 3));
}
// Shared by the generator and _persona_steuernummer, so both give a person the same number. The
// form is fixed at two, three and five digits whatever the real value looked like.
Text steuernummer_from(const Draw& d) {
  return N(d(10, 99, U"sna")) + U"/" + N(d(100, 999, U"snb")) + U"/" + N(d(10000, 99999, U"snc"));
}
Text kundennr_from(const Draw& d, std::u32string_view value) {
  Text out = N(d(100000000, 999999999, U"kund"));
  // The prefix depends on the value and the digits on the draw. For one persona, "KD4711" and
  // "4711" therefore get the same nine digits, with and without "KD".
  if (starts_with(base_of(value), U"KD")) out = U"KD" + out;
  return out;
}
}  // namespace

Text generate_steuer_id(std::u32string_view value, session::Session* s, const GenContext* ctx) {
  Draw d = draw_for(value, s, ctx);
  // The kind of salt follows the source of the draw: persona salts when a person is bound, value
  // salts otherwise.
  return steuer_id_from(d, d.persona.has_value());
}

Text generate_steuernummer(std::u32string_view value, session::Session* s, const GenContext* ctx) {
  return steuernummer_from(draw_for(value, s, ctx));
}

// A German VAT id gets a German one; another country's keeps its country
// letters (and Austria's "U") and the shape of the rest ("ATU68142709",
// "IE 3481027MH"), so the fake reads as that country's number.
Text generate_ust_id(std::u32string_view value) {
  // Matched against the whole value, suffix included, so the second group carries the suffix on
  // into generate_format_preserving. The lookahead sends German ids to the line below, as does
  // anything that does not start with two capitals.
  static const auto foreign = core::Regex::compile(std::u32string_view(U"\\A(?!DE)([A-Z]{2}U?[ ]?)(.+)\\Z"));
  if (auto m = foreign->match(value)) return Text(m->group(1)) + generate_format_preserving(m->group(2), U"ust");
  return U"DE" + N(I(value, 100000000, 999999999, U"ust"));
}

Text generate_svnr(std::u32string_view value, session::Session* s, const GenContext* ctx) {
  Draw d = draw_for(value, s, ctx);
  // The layout is fixed: two digits, six digits, a letter and three digits, as in "12 345678 K
  // 901". The lower bounds keep each number at its full width without padding.
  return N(d(10, 99, U"sv1")) + U" " + N(d(100000, 999999, U"sv2")) + U" " +
         Text(1, static_cast<char32_t>(U'A' + d(0, 25, U"svl"))) + U" " + N(d(100, 999, U"sv3"));
}

Text generate_kfz(std::u32string_view value) {
  // A British registration (two letters, the age digits, three letters)
  // gets a British one: the letters I, Q and Z are not issued.
  static const auto uk = core::Regex::compile(std::u32string_view(U"[A-Z]{2}\\d{2}(\\s?)[A-Z]{3}"));
  if (auto m = uk->fullmatch(value)) {
    static constexpr std::u32string_view letters = U"ABCDEFGHJKLMNOPRSTUVWXY";
    auto letter = [&](const char32_t* salt) { return Text(1, letters[pick(letters.size(), value, salt)]); };
    const int age = static_cast<int>(I(value, 0, 45, U"kuka"));
    const int digits = age < 23 ? age + 2 : age + 28;  // 02-24 (March) or 51-72 (September)
    Text num = N(digits);
    // Registrations write the age with two digits, so a drawn 7 has to appear as "07".
    if (num.size() < 2) num = U"0" + num;
    return letter(U"kuk1") + letter(U"kuk2") + num + m->str(1) + letter(U"kuk3") + letter(U"kuk4") + letter(U"kuk5");
  }
  // A French plate of the national series gets one of that series (I, O
  // and U are not issued).
  static const auto fr = core::Regex::compile(std::u32string_view(U"[A-Z]{2}-\\d{3}-[A-Z]{2}"));
  if (fr->fullmatch(value)) {
    static constexpr std::u32string_view letters = U"ABCDEFGHJKLMNPQRSTVWXYZ";
    auto letter = [&](const char32_t* salt) { return Text(1, letters[pick(letters.size(), value, salt)]); };
    return letter(U"kfr1") + letter(U"kfr2") + U"-" + N(I(value, 101, 989, U"kfrn")) + U"-" + letter(U"kfr3") +
           letter(U"kfr4");
  }
  // Everything that matched neither plate above gets a German one: a district prefix, two letters
  // and a number of three or four digits.
  return S(KFZ_PREFIXES()[pick(KFZ_PREFIXES().size(), value, U"kpx")]) + U"-" +
         Text(1, static_cast<char32_t>(U'A' + pick(26, value, U"kl1"))) +
         Text(1, static_cast<char32_t>(U'A' + pick(26, value, U"kl2"))) + U" " + N(I(value, 100, 9999, U"knum"));
}

// Draws nine characters from one random stream, seeded by the bound persona if there is one and by
// the value otherwise. It does not go through Draw, because it needs a stream of characters and
// not single salted numbers.
Text generate_personalausweis(std::u32string_view value, session::Session* s, const GenContext* ctx) {
  auto persona = bound_persona(s, ctx);
  auto draw_chars = [](core::Random& rng) {
    std::string out;
    for (int i = 0; i < 9; ++i) out.push_back(PERSO_CHARS[rng.below(PERSO_CHARS.size())]);
    return S(out);
  };
  if (persona) {
    std::string key = persona->first_name + "|" + persona->last_name + "|";
    // The second surname joins the key only when there is one, so a person without it is keyed as
    // first name, last name and "perso". Changing the key's parts or their order gives every
    // persona another number.
    if (!persona->second_last_name.empty()) key += persona->second_last_name + "|";
    key += "perso";
    core::SeededRandom rng(core::sha256_hex(key));
    return draw_chars(rng);
  }
  core::SeededRandom rng = _seeded_rng(value);
  return draw_chars(rng);
}

Text generate_kreditkarte(std::u32string_view value) {
  core::SeededRandom rng = _seeded_rng(value);
  // The leading 4, fourteen drawn digits and the Luhn digit make sixteen. The check digit covers
  // the fifteen before it, so it has to be added last.
  std::string digits = "4";
  for (int i = 0; i < 14; ++i) digits.push_back(static_cast<char>('0' + rng.below(10)));
  digits.push_back(static_cast<char>('0' + luhn_check_digit(digits)));
  return S(digits.substr(0, 4) + " " + digits.substr(4, 4) + " " + digits.substr(8, 4) + " " + digits.substr(12, 4));
}

Text generate_icd(std::u32string_view value) { return S(ICD_CODES()[pick(ICD_CODES().size(), value, U"icd")]); }

Text generate_patient_nr(std::u32string_view value, session::Session* s, const GenContext* ctx) {
  Draw d = draw_for(value, s, ctx);
  // Drawn once for both forms. In the "P-" form only the last three digits are used, padded again:
  // 123045 gives "045".
  const std::int64_t number = d(100000, 999999, U"pat");
  if (starts_with(base_of(value), U"P-")) {
    return U"P-" + N(d(2020, 2026, U"pyr")) + U"-" + P(number % 1000, 3);
  }
  return U"PAT" + N(number);
}

Text generate_versichertennr(std::u32string_view value, session::Session* s, const GenContext* ctx) {
  Draw d = draw_for(value, s, ctx);
  return Text(1, static_cast<char32_t>(U'A' + d(0, 25, U"vl"))) + N(d(100000000, 999999999, U"vn"));
}

Text generate_befund_id(std::u32string_view value) {
  const std::int64_t year = I(value, 2020, 2026, U"byr");
  const std::int64_t number = I(value, 100000, 999999, U"bnum");
  // The prefix of the real value alone decides between the long form with a year and the bare
  // number. The number is the same draw in both.
  if (starts_with(base_of(value), U"BEF-")) return U"BEF-" + N(year) + U"-" + N(number);
  return N(number);
}

Text generate_arztnr(std::u32string_view value, session::Session* s, const GenContext* ctx) {
  return N(draw_for(value, s, ctx)(100000000, 999999999, U"arz"));
}

Text generate_bic(std::u32string_view value) { return S(BIC_POOL()[pick(BIC_POOL().size(), value, U"bic")]); }

// The same six-digit number serves both forms; the two-digit ending is written only for values
// starting with "DEP-".
Text generate_depotnr(std::u32string_view value, session::Session* s, const GenContext* ctx) {
  Draw d = draw_for(value, s, ctx);
  const std::int64_t number = d(100000, 999999, U"dep");
  const std::int64_t suffix = d(10, 99, U"dsuf");
  if (starts_with(base_of(value), U"DEP-")) return U"DEP-" + N(number) + U"-" + N(suffix);
  return N(number);
}

Text generate_kundennr(std::u32string_view value, session::Session* s, const GenContext* ctx) {
  return kundennr_from(draw_for(value, s, ctx), value);
}

Text generate_kreditnr(std::u32string_view value) {
  const std::int64_t year = I(value, 2020, 2026, U"kyr");
  const std::int64_t number = I(value, 100000, 999999, U"knum");
  if (starts_with(base_of(value), U"KR-")) return U"KR-" + N(year) + U"-" + N(number);
  return N(number);
}

Text generate_rechnungsnr(std::u32string_view value, session::Session* s, const GenContext* ctx) {
  Draw d = draw_for(value, s, ctx);
  const Text year = N(d(2020, 2026, U"ryr"));
  // At most three digits are drawn but four are written, so 57 becomes "0057".
  const Text number = P(d(1, 999, U"rnum"), 4);
  const std::u32string_view base = base_of(value);
  // A hyphen is looked for before a slash, so a value containing both takes the hyphen form. The
  // results read "RE-2023-0057", "RG 2023/0057" or "RE20230057".
  if (contains(base, U'-')) return U"RE-" + year + U"-" + number;
  if (contains(base, U'/')) return U"RG " + year + U"/" + number;
  return U"RE" + year + number;
}

Text generate_datev_beleg(std::u32string_view value, session::Session* s, const GenContext* ctx) {
  Text out = N(draw_for(value, s, ctx)(100, 99999, U"dtv"));
  const std::u32string_view base = base_of(value);
  // "BU" is recognised in either case but always written in capitals with a blank. The size test
  // guards the two index reads.
  if (base.size() >= 2 && (base[0] == U'B' || base[0] == U'b') && (base[1] == U'U' || base[1] == U'u')) out = U"BU " + out;
  return out;
}

Text generate_bwa_konto(std::u32string_view value) { return N(I(value, 1000, 99999, U"bwa")); }

Text generate_personenkonto(std::u32string_view value) {
  const std::string digits = digits_of(value);
  std::int64_t real = -1;
  // Up to 18 digits fit a 64-bit integer, so stoll cannot overflow. With no digits or too many,
  // real stays -1, which no draw can equal.
  if (!digits.empty() && digits.size() <= 18) real = std::stoll(digits);
  // Five-digit accounts from 70000 on are treated as creditors and stay between 70000 and 99999.
  // All others land between 10000 and 69999, so the surrogate keeps the side of the ledger.
  const bool creditor = digits.size() == 5 && real >= 70000;
  const std::int64_t lo = creditor ? 70000 : 10000;
  const std::int64_t hi = creditor ? 99999 : 69999;
  std::int64_t n = I(value, lo, hi, U"pkonto");
  // A draw that hits the real account moves one up and wraps inside its own range: 99999 becomes
  // 70000, not 100000.
  if (n == real) n = n == hi ? lo : n + 1;
  return N(n);
}

Text generate_personalnummer(std::u32string_view value) {
  const std::u32string_view base = base_of(value);
  std::size_t zeros = 0;
  while (zeros < base.size() && base[zeros] == U'0') ++zeros;
  // A number of zeros alone has no other digit to vary, so its last zero is replaced by 1 to 9:
  // "000" may become "004". The length stays the same.
  if (zeros > 0 && zeros == base.size()) {
    return Text(zeros - 1, U'0') + N(I(value, 1, 9, U"persnr"));
  }
  // Leading zeros are put back unchanged and only the rest is replaced, so the number keeps its
  // padding. The suffix is attached again because base had lost it and variations must still
  // differ.
  const Text rest = Text(base.substr(zeros)) + Text(suffix_of(value));
  return Text(zeros, U'0') + generate_format_preserving(rest, U"persnr");
}

Text generate_vorgangsnr(std::u32string_view value) {
  const std::u32string_view base = base_of(value);
  Text out(base);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] >= U'0' && out[i] <= U'9') {
      // The offset is never 0, so every digit changes: 7 with an offset of 5 gives 2. The place is
      // part of the salt, so equal digits can shift by different amounts. Letters and separators
      // stay where they are.
      const std::int64_t offset = I(value, 1, 9, Text(U"vorgnr") + U'\0' + N(static_cast<std::int64_t>(i)));
      out[i] = static_cast<char32_t>(U'0' + (out[i] - U'0' + offset) % 10);
    }
  }
  return out;
}

Text generate_handelsregister(std::u32string_view value) {
  static const auto prefix = core::Regex::compile(std::string_view(R"((?:HRA|HRB|GnR|PartR|VR|FN)\s?)"));
  const std::u32string_view base = base_of(value);
  if (auto m = prefix->match(base)) {
    // The register's abbreviation and the blank after it are kept; only the part behind them is
    // replaced. The suffix is joined on again so that variations of one entry stay distinct.
    const Text rest = Text(base.substr(m->end())) + Text(suffix_of(value));
    return Text(m->group()) + generate_format_preserving(rest, U"hrnr");
  }
  return generate_format_preserving(value, U"hrnr");
}

Text generate_fin(std::u32string_view value) {
  core::SeededRandom rng = _seeded_rng(value);
  std::string out;
  for (int i = 0; i < 17; ++i) out.push_back(VIN_CHARS[rng.below(VIN_CHARS.size())]);
  return S(out);
}

Text generate_api_key(std::u32string_view value) {
  static const auto vendor = core::Regex::compile(std::string_view(R"(sk-(?:[a-z]+-)*)"));
  const std::u32string_view base = base_of(value);
  Text prefix = U"sk-";
  // The kept prefix is "sk-" plus any small-letter words that end in a hyphen: "sk-ab-X9..." keeps
  // "sk-ab-". A value that does not start this way gets a plain "sk-" in front.
  if (auto m = vendor->match(base)) prefix = m->str();
  // Counts the characters behind the prefix; when the value lacks the prefix, its full length
  // counts. The clamp below then holds the new part between 20 and 80 characters, so a long input
  // cannot produce an unbounded key.
  const std::int64_t own = static_cast<std::int64_t>(base.size()) - static_cast<std::int64_t>(starts_with(base, prefix) ? prefix.size() : 0);
  const std::int64_t length = std::clamp<std::int64_t>(own, 20, 80);
  core::SeededRandom rng = _seeded_rng(value);
  std::string out;
  for (std::int64_t i = 0; i < length; ++i) out.push_back(APIKEY_CHARS[rng.below(APIKEY_CHARS.size())]);
  return prefix + S(out);
}

// Takes the persona's date of birth when one is bound, so it agrees wherever that person appears.
// The date is first made in dotted form and then rewritten in the notation of the real value.
Text generate_geburtsdatum(std::u32string_view value, session::Session* s, const GenContext* ctx) {
  auto persona = bound_persona(s, ctx);
  Text date;
  if (persona) {
    date = core::to_u32(persona->geburtsdatum);
  } else {
    // Days stop at 28, so each day and month pair is a real date without looking at month lengths
    // or leap years.
    date = P(I(value, 1, 28, U"gd"), 2) + U"." + P(I(value, 1, 12, U"gm"), 2) + U"." + N(I(value, 1950, 2005, U"gy"));
  }
  if (lexicon::active_country() == "TR" && _detect_date_format(base_of(value)) == "tr_spelled") {
    // If the date cannot be parsed, control falls through and the dotted form is returned at the
    // end.
    if (auto parsed = parse_date(date)) return format_like(*parsed, base_of(value));
  }
  // A date of birth written with slashes or in ISO order keeps that shape,
  // so the surrogate reads as the real value's kind of date.
  const std::string shape = _detect_date_format(base_of(value));
  if (shape == "slash" || shape == "iso") {
    if (auto parsed = parse_date(date)) return format_like(*parsed, base_of(value));
  }
  // A dotted date whose day or month is written without its zero
  // ("4.9.1949") gets a surrogate written the same way.
  if (shape == "de") {
    const auto fields = core::split(core::strip(base_of(value)), U".");
    const auto out = core::split(date, U".");
    // Needs three fields on both sides and a four-digit year in the real value; other dotted dates
    // keep the zero-padded form.
    if (fields.size() == 3 && out.size() == 3 && fields[2].size() == 4) {
      auto unpad = [](const Text& real, Text fake) {
        // Day and month are judged separately. With the real "4.9.1949" a surrogate of 07.11.1962
        // becomes "7.11.1962": the 07 loses its zero and the 11 has none to lose.
        if (real.size() == 1 && fake.size() == 2 && fake.front() == U'0') fake.erase(0, 1);
        return fake;
      };
      return unpad(fields[0], out[0]) + U"." + unpad(fields[1], out[1]) + U"." + out[2];
    }
  }
  return date;
}

Text _persona_kundennr(const Persona& persona, std::u32string_view value) {
  // Uses the same helper and salt as generate_kundennr, so a caller that already holds the persona
  // gets the number that a look-up by position would give. The value only decides about the "KD"
  // prefix.
  return kundennr_from(Draw{value, persona}, value);
}

// The value can stay empty because a Draw with a persona does not read it.
Text _persona_steuernummer(const Persona& persona) { return steuernummer_from(Draw{U"", persona}); }

// ---- web addresses ------------------------------------------------------------------

Text url_fold(std::u32string_view word) {
  // Brings a word to the spelling used for comparing: case folded, umlauts spelled out, and a few
  // accented vowels reduced to plain ones. Both sides of a comparison have to pass through here,
  // or equal words would be missed.
  Text folded = core::casefold(word);
  Text out;
  for (char32_t c : folded) {
    if (const auto spelled = lexicon::spelled_umlaut(c); !spelled.empty()) {
      out += spelled;
      continue;
    }
    switch (c) {
      case U'é': case U'è': out += U'e'; break;
      case U'á': case U'à': out += U'a'; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

Text recase_like(const Text& replacement, std::u32string_view run) {
  // The test for all capitals comes first, because such a word also starts with a capital. Mixed
  // case such as "myShop" falls to the last line and gives a replacement in small letters.
  if (core::isupper(run)) return core::upper(replacement);
  if (!run.empty() && core::is_upper_char(run[0])) return core::capitalize(replacement);
  return core::lower(replacement);
}

}  // namespace

Text generate_web_url(std::u32string_view value, const std::optional<std::set<std::u32string>>& words) {
  const std::u32string_view base = base_of(value);
  const Text suffix(suffix_of(value));
  static const auto head_re = core::Regex::compile(std::string_view(R"((?:https?://)?(?:www\.)?)"), core::RE_IGNORECASE);
  // Both parts of the pattern are optional, so it matches any text, if need be with length zero;
  // that is why the match can be used without a test.
  const std::size_t head_len = head_re->match(base)->end();
  const Text head(base.substr(0, head_len));
  const std::u32string_view after = base.substr(head_len);
  // find_first_of gives npos when there is no path, query or fragment; min turns that into the end
  // of the text.
  const std::size_t host_end = std::min(after.size(), after.find_first_of(U"/?#"));
  const std::u32string_view host = after.substr(0, host_end);
  const std::u32string_view rest = after.substr(host_end);
  const std::size_t dot = host.rfind(U'.');
  std::u32string_view body = host, tld;
  // A dot at the very start does not count, as the body would be empty. For "mail.sonnenhof.de"
  // the body is "mail.sonnenhof" and the ending ".de", which is passed through untouched.
  if (dot != std::u32string_view::npos && dot > 0) {
    body = host.substr(0, dot);
    tld = host.substr(dot);
  }

  std::set<Text> targets;
  // A set that is given but empty means no guess is made: nothing gets swapped, and the fallback
  // at the end replaces the host.
  if (words) {
    targets = *words;
  } else {
    const auto& generic = URL_GENERIC_WORDS();
    Text best;
    for (const core::LetterRun& r : core::letter_runs(body)) {
      const std::u32string_view run = body.substr(r.start, r.end - r.start);
      if (run.size() < 4) continue;
      if (std::find(generic.begin(), generic.end(), url_fold(run)) != generic.end()) continue;
      // The longest word wins and, on a tie, the first one, because only a longer run replaces it.
      // In "praxis-sonnenhof.de" the generic "praxis" is skipped and "sonnenhof" is the target.
      if (run.size() > best.size()) best = Text(run);
    }
    if (!best.empty()) targets.insert(url_fold(best));
  }

  std::unordered_set<Text> avoid;
  // Holds every word of the address, so a replacement cannot be a word that already stands in it,
  // be it the swapped word itself or a neighbour.
  for (const core::LetterRun& r : core::letter_runs(base)) avoid.insert(url_fold(base.substr(r.start, r.end - r.start)));

  // One address gives a folded word one replacement, so "Sonnenhof" in the host and "SONNENHOF" in
  // the path stay recognisably the same name. used keeps two different words from sharing a
  // replacement.
  std::map<Text, Text> chosen;
  std::unordered_set<Text> used;
  auto replacement_for = [&](const Text& folded) {
    auto it = chosen.find(folded);
    if (it != chosen.end()) return it->second;
    const auto& names = organizations::FIRMA_NAMES();
    Text repl;
    for (int n = 0; n < 60 && repl.empty(); ++n) {
      // Drawn from the word and the suffix, not from the whole address, so the same word in
      // another address starts with the same candidate. Later tries differ by the number in the
      // salt.
      Text cand = url_fold(names[pick(names.size(), folded + suffix, U"url" + N(n))]);
      if (!avoid.count(cand) && !used.count(cand)) repl = cand;
    }
    // Reached when all sixty candidates were refused; the bounded loop plus this fallback means a
    // replacement is always found.
    if (repl.empty()) repl = U"ref" + N(I(value, 100, 999, folded));
    used.insert(repl);
    chosen[folded] = repl;
    return repl;
  };
  auto replace_in = [&](std::u32string_view part) {
    Text out;
    std::size_t pos = 0;
    for (const core::LetterRun& r : core::letter_runs(part)) {
      const std::u32string_view run = part.substr(r.start, r.end - r.start);
      const Text folded = url_fold(run);
      // Words the caller names are swapped from three letters on (a short
      // name part); the guessed host word has four at least.
      if (folded.size() < (words ? 3u : 4u) || !targets.count(folded)) continue;
      // Copies the untouched stretch since the last swap first. pos moves only when a word is
      // swapped, so skipped words are carried along with the next stretch or with the tail.
      out += part.substr(pos, r.start - pos);
      out += recase_like(replacement_for(folded), run);
      pos = r.end;
    }
    out += part.substr(pos);
    return out;
  };

  Text result = head + replace_in(body) + Text(tld) + replace_in(rest);
  // Nothing was swapped, for instance because all host words were generic. The whole host body
  // then gives way to "ref" and three digits, so the real address is not returned as it was.
  if (result == base) result = head + U"ref" + N(I(value, 100, 999, U"urlref")) + Text(tld) + Text(rest);
  return result;
}

// ---- Great Britain, Ireland, United States -------------------------------------------

namespace {
bool nino_excluded(char a, char b) {
  // These letter pairs are not used as prefixes of British insurance numbers, although each letter
  // may be allowed on its own. The pair therefore has to be tested after both letters are drawn.
  static const std::set<std::string> pairs = {"BG", "GB", "KN", "NK", "NT", "TN", "ZZ"};
  return pairs.count(std::string{a, b}) != 0;
}
}  // namespace

Text generate_nino(std::u32string_view value) {
  char a = 'A', b = 'A';
  // The try number is part of both salts, so each round draws a fresh pair; the loop ends at the
  // first pair that is not excluded.
  for (int t = 0; t < 8; ++t) {
    a = NINO_FIRST_LETTERS[pick(NINO_FIRST_LETTERS.size(), value, U"nino" + N(t) + U"1")];
    b = NINO_SECOND_LETTERS[pick(NINO_SECOND_LETTERS.size(), value, U"nino" + N(t) + U"2")];
    if (!nino_excluded(a, b)) break;
  }
  return S(std::string{a, b} + " " + pad(I(value, 0, 999999, U"ninod"), 6) + " " +
           std::string(1, "ABCD"[I(value, 0, 3, U"ninos")]));
}

Text generate_nhsnr(std::u32string_view value) {
  const std::int64_t base = I(value, 100000000, 999999999, U"nhs");
  // Ten numbers in eleven have a check digit; the first twenty tries are the
  // rule, the longer bounded walk only makes sure a valid number comes out.
  for (std::int64_t a = 0; a < 2000; ++a) {
    // Wraps the running number into 100000000 to 999999999, so it keeps nine digits at each step:
    // 950000000 becomes 150000000. A negative check digit below means that this number has none,
    // and the walk goes on.
    const std::string nine = std::to_string(((base + a) % 900000000) + 100000000);
    const int check = nhs_check_digit(nine);
    if (check >= 0) return S(nine.substr(0, 3) + " " + nine.substr(3, 3) + " " + nine.substr(6) + std::to_string(check));
  }
  return S("943 476 5919");  // a number with a valid check digit
}

// Starts at 0, so the padding matters: 4217 is written "004217". No hyphens are added.
Text generate_sortcode(std::u32string_view value) { return P(I(value, 0, 999999, U"sortcode"), 6); }

namespace {
// The two countries share one layout: four bank letters, a six-digit sort code and an eight-digit
// account. w is the root of every salt, so the same value gives different accounts for the two.
Text iban_gb_ie(std::u32string_view value, const char* w, const char* country) {
  const Text salt = S(w);
  std::string bban;
  for (int i = 0; i < 4; ++i) bban.push_back(letter_az(pick(26, value, salt + U"b" + N(i))));
  bban += pad(I(value, 0, 999999, salt + U"s"), 6) + pad(I(value, 0, 99999999, salt + U"a"), 8);
  return groups_of_four(iban_compact(country, bban));
}
}  // namespace

Text generate_iban_gb(std::u32string_view value) { return iban_gb_ie(value, "ibangb", "GB"); }
Text generate_iban_ie(std::u32string_view value) { return iban_gb_ie(value, "ibanie", "IE"); }

Text generate_postgb(std::u32string_view value) {
  std::string out = GB_POSTCODE_OUTWARD()[pick(GB_POSTCODE_OUTWARD().size(), value, U"postout")] + " " +
                    std::to_string(I(value, 0, 9, U"postdigit"));
  // The literal 20 must not exceed the length of the letter table it indexes.
  for (int i = 0; i < 2; ++i) out.push_back(GB_POSTCODE_INWARD_LETTERS[pick(20, value, U"postin" + N(i))]);
  return S(out);
}

Text generate_ppsn(std::u32string_view value) {
  // The check letter is computed from the padded text, so leading zeros have to be in place before
  // the call.
  const std::string seven = pad(I(value, 0, 9999999, U"ppsn"), 7);
  return S(seven + std::string(1, ppsn_check_letter(seven)));
}

Text generate_eircode(std::u32string_view value) {
  std::string out = EIRCODE_ROUTING_KEYS()[pick(EIRCODE_ROUTING_KEYS().size(), value, U"eircr")] + " ";
  for (int i = 0; i < 4; ++i) out.push_back(EIRCODE_CHARS[pick(EIRCODE_CHARS.size(), value, U"eircu" + N(i))]);
  return S(out);
}

Text generate_ssn(std::u32string_view value) {
  std::int64_t area = I(value, 1, 899, U"ssn_area");
  // Area 666 is not issued and is moved to 667. The draws also avoid area 000, areas from 900 on,
  // group 00 and serial 0000, which are not issued either.
  if (area == 666) area = 667;
  return P(area, 3) + U"-" + P(I(value, 1, 99, U"ssn_group"), 2) + U"-" + P(I(value, 1, 9999, U"ssn_serial"), 4);
}

Text generate_itin(std::u32string_view value) {
  // Only the last two digits of the area draw are used after the fixed 9: 745 gives "945".
  return U"9" + P(I(value, 0, 999, U"itin_area") % 100, 2) + U"-" +
         N(ITIN_GROUPS()[pick(ITIN_GROUPS().size(), value, U"itin_group")]) + U"-" + P(I(value, 0, 9999, U"itin_serial"), 4);
}

Text generate_ein(std::u32string_view value) {
  std::string prefix;
  // Redraws the prefix with a new salt until one turns up that is in use, with at most twenty
  // tries so the loop is sure to end.
  for (int t = 0; t < 20; ++t) {
    prefix = pad(I(value, 1, 99, U"ein_prefix" + N(t)), 2);
    if (!ein_prefix_never_issued(prefix)) break;
  }
  return S(prefix + "-" + pad(I(value, 0, 9999999, U"ein_serial"), 7));
}

Text generate_aba_routing(std::u32string_view value) {
  std::string eight = pad(ABA_FIRST_TWO()[pick(ABA_FIRST_TWO().size(), value, U"aba_prefix")], 2);
  // Two prefix digits and six drawn ones make eight; the check digit is computed from them and
  // becomes the ninth.
  for (int i = 0; i < 6; ++i) eight += std::to_string(I(value, 0, 9, U"aba_d" + N(i)));
  return S(eight + std::to_string(aba_check_digit(eight)));
}

Text generate_us_zip(std::u32string_view value) {
  static const auto state_form = core::Regex::compile(std::string_view(R"(([A-Z]{2})\s+(\d{5})(-\d{4})?)"));
  const std::u32string_view base = base_of(value);
  auto m = state_form->fullmatch(base);
  // With a state in front the five digits are the second group; without one they are the first
  // five characters. substr also copes with a shorter value.
  const Text real_five = m ? m->str(2) : Text(base.substr(0, 5));
  std::int64_t zip = I(value, 1, 99999, U"us_zip");
  // Steps on by one and wraps: 90210 becomes 90211 and 99999 becomes 1, so the code neither
  // repeats the real one nor reaches 00000.
  if (P(zip, 5) == real_five) zip = zip % 99999 + 1;
  Text out = P(zip, 5);
  // The four-digit extension is added only if the real code had one. Without a state, a hyphen is
  // taken as its sign.
  const bool plus4 = m ? m->matched(3) : contains(base, U'-');
  if (plus4) out += U"-" + P(I(value, 1, 9999, U"us_zip_plus4"), 4);
  if (m) out = m->str(1) + U" " + out;
  return out;
}

// ---- France, Spain, Turkey ---------------------------------------------------------------

Text generate_nir(std::u32string_view value) {
  // Sex, year, month, department, commune and order number add up to 13 characters. The key is
  // computed over all of them, so it comes last, after a blank.
  const std::string body = std::string(I(value, 0, 1, U"nir_gender") == 0 ? "1" : "2") +
                           pad(I(value, 0, 99, U"nir_year"), 2) + pad(I(value, 1, 12, U"nir_month"), 2) +
                           FR_DEPARTMENTS()[pick(FR_DEPARTMENTS().size(), value, U"nir_dept")] +
                           pad(I(value, 1, 999, U"nir_commune"), 3) + pad(I(value, 1, 999, U"nir_order"), 3);
  return S(body + " " + nir_key(body));
}

Text generate_siren(std::u32string_view value) {
  const std::string real = digits_of(value);
  std::string out;
  for (int t = 0; t < 20; ++t) {
    const std::string eight = std::to_string(I(value, 10000000, 99999999, U"siren" + N(t)));
    out = eight + std::to_string(luhn_check_digit(eight));
    // A new number is drawn if it equals the real one or the reserved FR_LA_POSTE_SIREN. real
    // holds digits alone, so a number written with blanks is still recognised.
    if (out != real && out != FR_LA_POSTE_SIREN) break;
  }
  return S(out);
}

Text generate_siret(std::u32string_view value) {
  const std::string real = digits_of(value);
  std::string out;
  for (int t = 0; t < 20; ++t) {
    const std::string eight = std::to_string(I(value, 10000000, 99999999, U"siret_s" + N(t)));
    const std::string siren = eight + std::to_string(luhn_check_digit(eight));
    // Skips this company number before the branch part is built, because its branches follow a
    // check rule of their own and not the plain Luhn digit used below.
    if (siren == FR_LA_POSTE_SIREN) continue;
    const std::string thirteen = siren + pad(I(value, 0, 9999, U"siret_n" + N(t)), 4);
    // Two Luhn digits are nested here: the first closes the nine-digit company number, the second
    // covers those nine and the four branch digits.
    out = thirteen + std::to_string(luhn_check_digit(thirteen));
    if (out != real) break;
  }
  if (out.empty()) out = "73282932000074";  // unreachable in practice: a valid SIRET
  return S(out);
}

Text generate_iban_fr(std::u32string_view value) {
  const std::string bank = pad(I(value, 0, 99999, U"ibanfrb"), 5);
  const std::string branch = pad(I(value, 0, 99999, U"ibanfrg"), 5);
  const std::string account = pad(I(value, 0, 99999999999, U"ibanfrc"), 11);
  // The national key covers bank, branch and account and belongs to the account part, so it is
  // computed before the IBAN check digits, which then cover it too.
  return groups_of_four(iban_compact("FR", bank + branch + account + fr_rib_key(bank, branch, account)));
}

Text generate_spi(std::u32string_view value) {
  const std::string ten = std::to_string(I(value, 0, 3, U"spi_first")) + pad(I(value, 0, 999999999, U"spi_rest"), 9);
  // The last three digits are the remainder of the first ten by 511: for 0000001000 that is 489.
  // The remainder can be below 100, so it is padded.
  return S(ten + pad(std::stoll(ten) % 511, 3));
}

Text generate_dni(std::u32string_view value) {
  std::int64_t n = I(value, 0, 99999999, U"dni");
  const std::string real = digits_of(value).substr(0, 8);
  // Moves on before the letter is computed, so number and letter always agree; 99999999 wraps to
  // 0.
  if (pad(n, 8) == real) n = (n + 1) % 100000000;
  const std::string eight = pad(n, 8);
  return S(eight + std::string(1, dni_letter(eight)));
}

Text generate_nie(std::u32string_view value) {
  const std::int64_t prefix = I(value, 0, 2, U"nie_prefix");
  const std::string seven = pad(I(value, 0, 9999999, U"nie"), 7);
  // For the check letter X, Y and Z count as a leading 0, 1 and 2. Y0000042 is therefore checked
  // as 10000042.
  return S(std::string(1, "XYZ"[prefix]) + seven + std::string(1, dni_letter(std::to_string(prefix) + seven)));
}

Text generate_cif(std::u32string_view value) {
  static constexpr std::string_view leads = "ABCDEFGHJNPQRSUVW";
  const std::u32string_view base = base_of(value);
  char lead = 'B';
  if (!base.empty()) {
    const Text up = core::upper(base.substr(0, 1));
    // Upper-casing can yield two characters, hence the size test. The ASCII test must come before
    // the cast: U+0141 cut down to one byte would pass as the letter A.
    if (up.size() == 1 && up[0] < 0x80 && leads.find(static_cast<char>(up[0])) != std::string_view::npos) {
      lead = static_cast<char>(up[0]);
    }
  }
  const std::string seven = pad(I(value, 0, 9999999, U"cif"), 7);
  const int control = cif_control_value(seven);
  // The leading letter decides whether the control value is written as a digit or as a letter, so
  // lead has to be settled before this point.
  const char c = ES_CIF_DIGIT_CONTROL_LEADS.find(lead) != std::string_view::npos ? static_cast<char>('0' + control)
                                                                                : ES_CIF_CONTROL_LETTERS[control];
  return S(std::string(1, lead) + seven + std::string(1, c));
}

Text generate_nss(std::u32string_view value) {
  const std::string province = pad(I(value, 1, 52, U"nss_province"), 2);
  const std::string serial = pad(I(value, 0, 99999999, U"nss_serial"), 8);
  return S(province + serial + pad(nss_control(province, serial), 2));
}

Text generate_iban_es(std::u32string_view value) {
  const std::string entity = pad(I(value, 0, 9999, U"ibanes_e"), 4);
  const std::string office = pad(I(value, 0, 9999, U"ibanes_o"), 4);
  const std::string account = pad(I(value, 0, 9999999999, U"ibanes_c"), 10);
  // Two control digits: one for bank and office, padded with "00" to ten digits, and one for the
  // ten-digit account. Both stand between office and account.
  const std::string bban = entity + office + std::to_string(ccc_dc("00" + entity + office)) +
                           std::to_string(ccc_dc(account)) + account;
  return groups_of_four(iban_compact("ES", bban));
}

Text generate_iban_tr(std::u32string_view value) {
  const std::u32string_view base = base_of(value);
  Text real;
  for (char32_t c : base) {
    if (!core::is_space(c)) real += c;
  }
  real = core::upper(real);
  const std::int64_t bank = I(value, 90000, 99999, U"ibantr_b");
  // Two eight-digit draws are joined into one 16-digit account: the first is shifted by eight
  // places and the second fills them.
  const std::int64_t account = I(value, 0, 99999999, U"ibantr_c1") * 100000000 + I(value, 0, 99999999, U"ibantr_c2");
  std::string iban;
  for (int b = 0; b < 4; ++b) {
    // Only the account moves on with b. The remainder keeps it at 16 digits when it runs over.
    const std::string bban = pad(bank, 5) + "0" + pad((account + b) % 10000000000000000LL, 16);
    iban = iban_compact("TR", bban);
    // Compared without blanks and in capitals on both sides, so a real IBAN written in groups or
    // small letters is still recognised.
    if (S(iban) != real) break;
  }
  bool blank = false;
  // A blank anywhere in the real value asks for the grouped form; without one the result stays in
  // one piece.
  for (char32_t c : base) blank |= core::is_space(c);
  return blank ? groups_of_four(iban) : S(iban);
}

Text generate_tckn(std::u32string_view value) {
  const std::string real = digits_of(value);
  std::int64_t first = I(value, 100000000, 999999999, U"tckn");
  std::string out;
  for (int t = 0; t < 3; ++t) {
    const std::string nine = std::to_string(first);
    out = nine + lexicon::tckn_check_digits(nine);
    if (out != real) break;
    // Wraps to 100000000 and not to zero, so the number keeps nine digits and does not start with
    // 0. The check digits are recomputed on the next round.
    first = first == 999999999 ? 100000000 : first + 1;
  }
  return S(out);
}

Text generate_vkn(std::u32string_view value) {
  const std::string real = digits_of(value);
  std::int64_t first = I(value, 0, 999999999, U"vkn");
  std::string out;
  for (int t = 0; t < 3; ++t) {
    // Unlike generate_tckn, this number may start with zeros, so it is padded and wraps to 0 after
    // 999999999.
    const std::string nine = pad(first, 9);
    out = nine + lexicon::vkn_check_digit(nine);
    if (out != real) break;
    first = (first + 1) % 1000000000;
  }
  return S(out);
}

Text generate_plaka(std::u32string_view value) {
  static const auto plate = core::Regex::compile(std::string_view(R"((\d{2})( ?)([A-Z]{1,3})( ?)(\d{2,4}))"));
  const Text trimmed = core::strip(base_of(value));
  Text blank1 = U" ", blank2 = U" ";
  // These defaults serve a value that is not a plain plate. For "34 AB 1234" they are replaced by
  // two letters, four digits and the blanks exactly as written, so "34AB1234" stays without any.
  std::size_t n_letters = 3, n_digits = 3;
  if (auto m = plate->fullmatch(trimmed)) {
    blank1 = m->str(2);
    blank2 = m->str(4);
    n_letters = m->group(3).size();
    n_digits = m->group(5).size();
  }
  std::int64_t lo = 1;
  // Raises lo to the smallest number of that length: four digits give 1000 to 9999, so no padding
  // is needed.
  for (std::size_t i = 1; i < n_digits; ++i) lo *= 10;
  const Text code = P(I(value, 1, 81, U"plk_il"), 2);
  const std::string_view letters = lexicon::TR_PLATE_LETTERS;
  Text out;
  // Letters and number are redrawn on each try, while the province code stays as first drawn.
  // Comparing the finished plate is enough, since one differing part makes it another plate.
  for (int b = 0; b < 6; ++b) {
    Text lets;
    for (std::size_t i = 0; i < n_letters; ++i) {
      lets += static_cast<char32_t>(letters[pick(letters.size(), value, U"plk_l" + N(static_cast<std::int64_t>(i)) + U"_" + N(b))]);
    }
    out = code + blank1 + lets + blank2 + N(I(value, lo, lo * 10 - 1, U"plk_d" + N(b)));
    if (out != trimmed) break;
  }
  return out;
}

Text generate_esas_no(std::u32string_view value) {
  const std::u32string_view base = base_of(value);
  const std::size_t slash = base.find(U'/');
  // The year in front of the slash is kept as it stands and only the number behind it is replaced:
  // "2021/345" keeps "2021/" and gets 100 to 999. Without a slash the whole text counts as the
  // number.
  const Text year = slash == std::u32string_view::npos ? Text() : Text(base.substr(0, slash));
  const Text number = slash == std::u32string_view::npos ? Text(base) : Text(base.substr(slash + 1));
  const std::size_t n = std::max<std::size_t>(1, number.size());
  std::int64_t lo = 1, hi = 9;
  if (n > 1) {
    lo = 1;
    // The cap at 18 keeps lo * 10 within 64 bits; a longer number is replaced by one of 18 digits.
    for (std::size_t i = 1; i < n && i < 18; ++i) lo *= 10;
    hi = lo * 10 - 1;
  }
  Text fresh;
  for (int b = 0; b < 6; ++b) {
    fresh = N(I(value, lo, hi, U"esas" + N(b)));
    if (fresh != number) break;
  }
  return slash == std::u32string_view::npos ? fresh : year + U"/" + fresh;
}

// ---- the table and the dispatcher ------------------------------------------------------

namespace {

// These three adapters give generators with different parameters the one signature the table
// stores. What a generator does not declare is dropped here; what it may see is decided separately
// by ROUTES.
template <Text (*G)(std::u32string_view)>
Text by_value(std::u32string_view v, session::Session*, const GenContext*) {
  return G(v);
}
template <Text (*G)(std::u32string_view, session::Session*)>
Text by_session(std::u32string_view v, session::Session* s, const GenContext*) {
  return G(v, s);
}
template <Text (*G)(std::u32string_view, session::Session*, const GenContext*)>
Text by_context(std::u32string_view v, session::Session* s, const GenContext* c) {
  return G(v, s, c);
}
// generate_web_url has a second parameter with a default, which is not part of the function's
// type, so it does not fit by_value directly. This wrapper calls it with the default.
Text web_url(std::u32string_view v) { return generate_web_url(v); }

}  // namespace

const std::map<std::string, GeneratorEntry, std::less<>>& GENERATORS() {
  static const std::map<std::string, GeneratorEntry, std::less<>> table = [] {
    std::map<std::string, GeneratorEntry, std::less<>> t = {
        {"P", {"generate_person", by_context<generate_person>}},
        {"MAIL", {"generate_email", by_session<generate_email>}},
        {"TEL", {"generate_phone", by_context<generate_phone>}},
        {"DAT", {"generate_date", by_session<generate_date>}},
        {"UHR", {"generate_time", by_value<generate_time>}},
        {"ORT", {"generate_plz_city", by_context<generate_plz_city>}},
        {"ORT_STREET", {"generate_street", by_context<generate_street>}},
        {"B", {"generate_amount", by_value<generate_amount>}},
        {"PROJ", {"generate_project", by_value<generate_project>}},
        {"FIRMA", {"generate_firma", by_session<organizations::generate_firma>}},
        {"AGEB", {"generate_organization", by_session<organizations::generate_organization>}},
        {"UFB", {"generate_organization", by_session<organizations::generate_organization>}},
        {"GEBDAT", {"generate_geburtsdatum", by_context<generate_geburtsdatum>}},
        {"IBAN", {"generate_iban", by_value<generate_iban>}},
        {"AZ", {"generate_aktenzeichen", by_value<generate_aktenzeichen>}},
        {"MAND", {"generate_mandantennr", by_context<generate_mandantennr>}},
        {"STID", {"generate_steuer_id", by_context<generate_steuer_id>}},
        {"STNR", {"generate_steuernummer", by_context<generate_steuernummer>}},
        {"USTID", {"generate_ust_id", by_value<generate_ust_id>}},
        {"SVNR", {"generate_svnr", by_context<generate_svnr>}},
        {"KFZ", {"generate_kfz", by_value<generate_kfz>}},
        {"PERSO", {"generate_personalausweis", by_context<generate_personalausweis>}},
        {"KREDIT", {"generate_kreditkarte", by_value<generate_kreditkarte>}},
        {"ICD", {"generate_icd", by_value<generate_icd>}},
        {"PATNR", {"generate_patient_nr", by_context<generate_patient_nr>}},
        {"VERSNR", {"generate_versichertennr", by_context<generate_versichertennr>}},
        {"BEFUND", {"generate_befund_id", by_value<generate_befund_id>}},
        {"ARZTNR", {"generate_arztnr", by_context<generate_arztnr>}},
        {"BIC", {"generate_bic", by_value<generate_bic>}},
        {"DEPOTNR", {"generate_depotnr", by_context<generate_depotnr>}},
        {"KUNDNR", {"generate_kundennr", by_context<generate_kundennr>}},
        {"KREDITNR", {"generate_kreditnr", by_value<generate_kreditnr>}},
        {"RECHNR", {"generate_rechnungsnr", by_context<generate_rechnungsnr>}},
        {"DATEV", {"generate_datev_beleg", by_context<generate_datev_beleg>}},
        {"BWA", {"generate_bwa_konto", by_value<generate_bwa_konto>}},
        {"PKONTO", {"generate_personenkonto", by_value<generate_personenkonto>}},
        {"PERSNR", {"generate_personalnummer", by_value<generate_personalnummer>}},
        {"VORGNR", {"generate_vorgangsnr", by_value<generate_vorgangsnr>}},
        {"BEWNR", {"generate_vorgangsnr", by_value<generate_vorgangsnr>}},
        {"HRNR", {"generate_handelsregister", by_value<generate_handelsregister>}},
        {"FIN", {"generate_fin", by_value<generate_fin>}},
        {"URL", {"generate_web_url", by_value<web_url>}},
        {"APIKEY", {"generate_api_key", by_value<generate_api_key>}},
        {"NINO", {"generate_nino", by_value<generate_nino>}},
        {"NHSNR", {"generate_nhsnr", by_value<generate_nhsnr>}},
        {"SORTCODE", {"generate_sortcode", by_value<generate_sortcode>}},
        {"IBANGB", {"generate_iban_gb", by_value<generate_iban_gb>}},
        {"IBANIE", {"generate_iban_ie", by_value<generate_iban_ie>}},
        {"POSTGB", {"generate_postgb", by_value<generate_postgb>}},
        {"PPSN", {"generate_ppsn", by_value<generate_ppsn>}},
        {"EIRCODE", {"generate_eircode", by_value<generate_eircode>}},
        {"SSN", {"generate_ssn", by_value<generate_ssn>}},
        {"ITIN", {"generate_itin", by_value<generate_itin>}},
        {"EIN", {"generate_ein", by_value<generate_ein>}},
        {"ABAROUTING", {"generate_aba_routing", by_value<generate_aba_routing>}},
        {"USZIP", {"generate_us_zip", by_value<generate_us_zip>}},
        {"NIR", {"generate_nir", by_value<generate_nir>}},
        {"SIREN", {"generate_siren", by_value<generate_siren>}},
        {"SIRET", {"generate_siret", by_value<generate_siret>}},
        {"IBANFR", {"generate_iban_fr", by_value<generate_iban_fr>}},
        {"SPI", {"generate_spi", by_value<generate_spi>}},
        {"DNI", {"generate_dni", by_value<generate_dni>}},
        {"NIE", {"generate_nie", by_value<generate_nie>}},
        {"NIFCIF", {"generate_cif", by_value<generate_cif>}},
        {"NSS", {"generate_nss", by_value<generate_nss>}},
        {"IBANES", {"generate_iban_es", by_value<generate_iban_es>}},
        {"IBANTR", {"generate_iban_tr", by_value<generate_iban_tr>}},
        {"TCKN", {"generate_tckn", by_value<generate_tckn>}},
        {"VKN", {"generate_vkn", by_value<generate_vkn>}},
        {"PLAKA", {"generate_plaka", by_value<generate_plaka>}},
        {"ESASNO", {"generate_esas_no", by_value<generate_esas_no>}},
    };
    for (const std::string& code : FORMAT_PRESERVING_CATEGORIES()) {
      // The lower-cased code is the salt ("BLZ" uses "blz"), so the same text found under two
      // categories is not bound to get the same surrogate. The lambda holds its own copy, since it
      // outlives the loop.
      const Text salt = core::to_u32(core::lower(code));
      t[code] = {"generate_format_preserving",
                 [salt](std::u32string_view v, session::Session*, const GenContext*) {
                   return generate_format_preserving(v, salt);
                 }};
    }
    return t;
  }();
  return table;
}

namespace {

// What a generator is handed besides the value.
enum class Pass { ValueOnly, Session, SessionAndContext };
struct Route {
  const GeneratorEntry* entry;
  Pass pass;
};

// GENERATORS with each category's hand-over settled once: one hashed
// look-up per surrogate instead of a walk through four ordered tables. The
// keys view GENERATORS' own keys, which live as long as the process.
const std::unordered_map<std::string_view, Route>& ROUTES() {
  static const std::unordered_map<std::string_view, Route> table = [] {
    std::unordered_map<std::string_view, Route> out;
    // Bound by reference on purpose: the view and the pointer stored below must refer to the
    // table's own key and entry. A copy made for the loop would leave both dangling.
    for (const auto& [code, entry] : GENERATORS()) {
      Pass pass = Pass::ValueOnly;
      // CONTEXT_AWARE is asked first because GEBDAT, ORT, ORT_STREET and TEL are in PERSONA_AWARE
      // too and would otherwise lose their context.
      if (CONTEXT_AWARE().count(code)) pass = Pass::SessionAndContext;
      else if (PERSONA_AWARE().count(code) || ORG_AWARE().count(code)) pass = Pass::Session;
      out.emplace(code, Route{&entry, pass});
    }
    return out;
  }();
  return table;
}

}  // namespace

// The entry point for one surrogate. CUSTOM and unknown categories get a bracketed placeholder,
// all others go to their generator with the arguments their route allows. A generator that returns
// nothing for a non-empty value is covered by the placeholder too.
Text generate(std::string_view category, std::u32string_view value, session::Session* session, const GenContext* ctx) {
  auto bracketed = [&] {
    return U"[" + core::to_u32(category) + U"_" + N(static_cast<std::int64_t>(_seeded_pick(10000, value))) + U"]";
  };
  if (category == "CUSTOM") {
    std::int64_t n = 1;
    if (session) {
      auto it = session->counters.find("CUSTOM");
      // The counter is read but not advanced here, so repeated calls give the same number until
      // the session's counter changes elsewhere. A missing counter or session starts at 1.
      n = (it == session->counters.end() ? 0 : it->second) + 1;
    }
    return U"[CUSTOM_" + N(n) + U"]";
  }
  Text out;
  {
    auto it = ROUTES().find(category);
    if (it == ROUTES().end()) return bracketed();
    const auto& fn = it->second.entry->fn;
    const Pass pass = it->second.pass;
    // P is routed with the session alone, so its context is normally dropped. It is passed on only
    // when one of the two person hints is set.
    if (category == "P" && ctx && (ctx->single_word || ctx->female_hint)) {
      // The person generator reads only the context's person hints.
      out = fn(value, session, ctx);
    } else if (pass == Pass::SessionAndContext) {
      out = fn(value, session, ctx);
    } else if (pass == Pass::Session) {
      out = fn(value, session, nullptr);
    } else {
      // Null pointers keep a value-only generator independent of the session even if its function
      // could accept one.
      out = fn(value, nullptr, nullptr);
    }
  }
  // Never an empty surrogate for a non-empty value.
  if (out.empty() && !value.empty()) out = bracketed();
  return out;
}

}  // namespace kestravane::engine

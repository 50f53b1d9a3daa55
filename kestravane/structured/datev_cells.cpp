/*
 * Turns one table cell, or a name or place pair, into its replacement. The rule's mode picks a
 * function, which either sends the value through the context's core run or draws a substitute from
 * hash bytes seeded with the value. Core results that break the field's form give way to drawn
 * ones in the numeric modes; streets and places come from fixed lists. Finished results sit in the
 * context's memo, so a repeated cell comes out the same. The category must be set on the context
 * before a value is processed, since label_cell reads it back when it registers a pair.
 */
#include "kestravane/structured/datev_cells.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/structured/datev_format.h"
#include "kestravane/structured/marker_repair.h"

namespace kestravane::structured::datev {
namespace {

// Draws per value in shape_cell. Each attempt number enters the seed, so every draw asks for its
// own hash bytes.
constexpr int SHAPE_TRIES = 600;
// The walk through a shape's space after the draws: numbers of up to this
// many digits, at most this many steps.
constexpr std::size_t WALK_MAX_DIGITS = 18;
// Numbers of up to six digits are walked completely, as they have at most 1,000,000 values. With
// seven digits only 2,000,000 of the 10,000,000 values are visited.
constexpr std::uint64_t WALK_MAX_STEPS = 2'000'000;
// The draws choose among 28 * 12 * 60 = 20,160 dates. After 60 refusals date_cell leaves the value
// to shape_cell.
constexpr int DATE_TRIES = 60;

// The word keeps the draws for streets, dates and the kinds of shape apart, and the attempt number
// moves a refused value on to new bytes. Changing any part of this string changes the replacements
// drawn for the same key.
std::string seed_of(std::string_view word, int attempt, TextView value) {
  return std::string(word) + "|" + std::to_string(attempt) + "|" + core::to_utf8(value);
}

// Pads with zeros to the given width, so day 7 with width 2 becomes "07". The buffer is ample for
// the widths 2 and 4 used here.
Text num(int n, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, n);
  return core::to_u32(buf);
}

// Compares whole letter words, so digits play no part: two streets with the same house number
// share nothing, two with the same street name do.
bool shares_word(TextView a, TextView b) {
  const auto wa = letter_word_set(a);
  for (const Text& w : letter_words(b))
    if (wa.count(w)) return true;
  return false;
}

// True as soon as one word of the text stands in the file. Callers use it to reject a replacement
// street that could be mistaken for a real one there.
bool has_file_word(ReplacementContext& ctx, TextView s) {
  for (const Text& w : letter_words(s))
    if (ctx.file_has_word(w)) return true;
  return false;
}

bool has_blank(TextView s) {
  return std::any_of(s.begin(), s.end(), [](char32_t c) { return core::is_space(c); });
}

Text without_blanks(TextView s) {
  Text out;
  for (char32_t c : s)
    if (!core::is_space(c)) out += c;
  return out;
}

// The text after "{label}: " when the result still begins with it.
std::optional<Text> after_label(const Text& result, const Text& prefix) {
  // The prefix is missing when the core altered the label itself. The cell's part can then no
  // longer be cut out, and label_cell keeps what it had.
  if (!result.starts_with(prefix)) return std::nullopt;
  return result.substr(prefix.size());
}

// Up to four ASCII letters, an optional hyphen or blank, 4 to 12 digits.
const core::Regex& customer_number() {
  // The groups split the value into letters, separator and digits: "AB-12345" gives "AB", "-" and
  // "12345". kundnr_cell needs them apart because only the digits are replaced.
  static const auto re = core::Regex::compile(std::u32string_view(U"([A-Za-z]{0,4})([- ]?)(\\d{4,12})"));
  return *re;
}

const core::Regex& address_word() {
  // The blank demanded after the word and the check before it keep longer words from matching:
  // "Frau Holle" matches, "Frauenau" does not.
  static const auto re = core::Regex::compile(std::u32string_view(U"(?<!\\w)(?:Herr|Frau|Dr\\.)(?=\\s)"));
  return *re;
}

const core::Regex& postcode_place() {
  // A full match guarantees at least seven characters with the place starting at index 6, which is
  // what makes the substr(6) calls in pair_place valid. RE_DOTALL lets the place contain a line
  // break.
  static const auto re = core::Regex::compile(std::u32string_view(U"\\d{5} \\S.*"), core::RE_DOTALL);
  return *re;
}

// Pairs a pattern with the function that writes a date in that same notation. Day 7, month 3, year
// 1980 becomes "07.03.1980", "07031980" or "1980-03-07".
struct DateNotation {
  const char32_t* pattern;
  int day, month, year;  // group numbers
  Text (*format)(const Text& d, const Text& m, const Text& y);
};

const std::vector<std::pair<std::shared_ptr<const core::Regex>, DateNotation>>& date_notations() {
  static const std::vector<std::pair<std::shared_ptr<const core::Regex>, DateNotation>> list = [] {
    const DateNotation notations[] = {
        {U"(\\d{2})\\.(\\d{2})\\.(\\d{4})", 1, 2, 3,
         [](const Text& d, const Text& m, const Text& y) { return d + U"." + m + U"." + y; }},
        {U"(\\d{2})(\\d{2})(\\d{4})", 1, 2, 3, [](const Text& d, const Text& m, const Text& y) { return d + m + y; }},
        {U"(\\d{4})-(\\d{2})-(\\d{2})", 3, 2, 1,
         [](const Text& d, const Text& m, const Text& y) { return y + U"-" + m + U"-" + d; }},
    };
    std::vector<std::pair<std::shared_ptr<const core::Regex>, DateNotation>> out;
    for (const auto& n : notations) out.emplace_back(core::Regex::compile(std::u32string_view(n.pattern)), n);
    return out;
  }();
  return list;
}

}  // namespace

// Order and length belong to the result: street_cell takes a hash byte modulo the size as index,
// so inserting or moving an entry gives other streets for the same values and key.
const std::vector<Text>& replacement_streets() {
  static const std::vector<Text> list = {U"Ahornweg",   U"Eichenstraße", U"Fliederring", U"Gartenstraße",
                                         U"Hauptallee", U"Kiefernweg",   U"Mühlenweg",   U"Schulgasse",
                                         U"Tannenweg",  U"Ulmenstraße",  U"Wiesenpfad",  U"Buchenring"};
  return list;
}

const std::vector<Text>& replacement_places_with_plz() {
  static const std::vector<Text> list = {
      U"28195 Bremen",     U"45127 Essen",       U"76131 Karlsruhe", U"90402 Nürnberg",
      U"30159 Hannover",   U"50667 Köln",        U"70173 Stuttgart", U"01067 Dresden",
      U"20095 Hamburg",    U"80331 München",     U"40213 Düsseldorf", U"60311 Frankfurt am Main",
      U"04109 Leipzig",    U"44135 Dortmund",    U"55116 Mainz",     U"66111 Saarbrücken"};
  return list;
}

const std::vector<Text>& replacement_places() {
  static const std::vector<Text> list = [] {
    std::vector<Text> out;
    // Drops the five postcode digits and the blank, so "28195 Bremen" gives "Bremen". These 16
    // places come first, followed by the 28 below.
    for (const Text& p : replacement_places_with_plz()) out.push_back(p.substr(6));
    for (const char32_t* name :
         {U"Augsburg", U"Bielefeld", U"Bonn", U"Braunschweig", U"Chemnitz", U"Darmstadt", U"Erfurt", U"Freiburg",
          U"Göttingen", U"Heidelberg", U"Ingolstadt", U"Jena", U"Kassel", U"Kiel", U"Lübeck", U"Magdeburg",
          U"Münster", U"Oldenburg", U"Osnabrück", U"Paderborn", U"Potsdam", U"Regensburg", U"Rostock", U"Trier",
          U"Ulm", U"Würzburg", U"Wiesbaden", U"Zwickau"})
      out.push_back(name);
    return out;
  }();
  return list;
}

// Two values with equal forms have the same length, the same separators and the same letters:
// "12/345/67890" and "98/765/43210" both give "99/999/99999". The tax number and VAT modes accept
// a core result by this test.
Text digit_form(TextView s) {
  Text out(s);
  for (char32_t& c : out)
    if (is_ascii_digit(c)) c = U'9';
  return out;
}

bool place_ok(TextView real_place, TextView candidate) {
  if (is_blank(candidate) || candidate.find(U"__KQ_") != TextView::npos) return false;
  // A form of address is tolerated in the candidate only if the real place has one too; otherwise
  // the place column would seem to hold a person.
  if (address_word().contains(candidate) && !address_word().contains(real_place)) return false;
  return !shares_word(real_place, candidate);
}

namespace {

// When every drawn value of a shape is taken (a five-digit number in a file
// of 100,000 bookings holds nearly every five-digit number somewhere), the
// digits are counted on from the last draw through the whole space of the
// shape, so a free value is found whenever there is one; the start depends
// on the value and the case key, as the draws do.
std::optional<Text> walk_digits(ReplacementContext& ctx, const Text& value, const Text& start,
                                bool avoid_leading_zero) {
  // Only digit positions are counted on, so separators keep their place: "19/9" is followed by
  // "20/0".
  std::vector<std::size_t> digits;
  for (std::size_t i = 0; i < start.size(); ++i)
    if (is_ascii_digit(start[i])) digits.push_back(i);
  // The digit limit also keeps the power of ten computed below within 64 bits.
  if (digits.empty() || digits.size() > WALK_MAX_DIGITS) return std::nullopt;
  std::uint64_t space = 1;
  for (std::size_t k = 0; k < digits.size(); ++k) space *= 10;
  // When the whole space fits the limit, the last step arrives back at the start value, so each
  // number of the shape has been visited exactly once.
  const std::uint64_t steps = std::min<std::uint64_t>(space, WALK_MAX_STEPS);
  Text candidate = start;
  for (std::uint64_t step = 0; step < steps; ++step) {
    // The number formed by the digits, plus one, wrapping round.
    for (std::size_t k = digits.size(); k-- > 0;) {
      // A digit below 9 absorbs the increment and ends the carry; a 9 becomes 0 and passes it to
      // the left. All nines turn into all zeros, which is the wrap.
      char32_t& c = candidate[digits[k]];
      if (c != U'9') {
        ++c;
        break;
      }
      c = U'0';
    }
    // Skipped numbers still use up a step. For two digits, 10 of the 100 steps fall away here.
    if (avoid_leading_zero && candidate[digits.front()] == U'0') continue;
    if (ctx.accept(value, candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

Text shape_cell(ReplacementContext& ctx, TextView cell, std::string_view kind, bool letters,
                bool avoid_leading_zero) {
  const Text value = core::strip(cell);
  if (value.empty()) return Text(cell);
  if (!has_ascii_digit(value) && !(letters && !is_placeholder(value))) return Text(cell);
  const Text kind32 = core::to_u32(kind);
  // The kind is part of the key, so the same number in an account column and in a date column has
  // separate entries.
  const Text memo_key = ReplacementContext::key({U"shape", kind32, value});
  if (auto hit = ctx.memo(memo_key)) return replace_trimmed(cell, *hit);
  const std::string word = "datev-shape-" + std::string(kind);
  Text last = value;
  for (int attempt = 0; attempt < SHAPE_TRIES; ++attempt) {
    // One byte per character, separators included, so bytes[i] always belongs to candidate[i].
    const std::string bytes = ctx.hash_bytes(seed_of(word, attempt, value), value.size());
    Text candidate = value;
    bool first_digit = true;
    for (std::size_t i = 0; i < candidate.size(); ++i) {
      const unsigned b = static_cast<unsigned char>(bytes[i]);
      char32_t& c = candidate[i];
      if (is_ascii_digit(c)) {
        const char32_t d = static_cast<char32_t>(b % 10);
        // Byte 200 gives digit 0; as a first digit that may not be zero it becomes 1 + 200 % 9 =
        // 3. The rule concerns the first digit in the cell, even when letters precede it.
        c = U'0' + (first_digit && avoid_leading_zero && d == 0 ? 1 + b % 9 : d);
        first_digit = false;
      } else if (letters && c >= U'a' && c <= U'z') {
        c = U'a' + b % 26;
      } else if (letters && c >= U'A' && c <= U'Z') {
        c = U'A' + b % 26;
      }
    }
    if (ctx.accept(value, candidate)) {
      ctx.remember(memo_key, candidate);
      return replace_trimmed(cell, candidate);
    }
    last = std::move(candidate);
  }
  // The walk counts digits only, so a shape whose letters are redrawn too goes straight from the
  // draws to the failure record.
  if (!letters) {
    if (auto walked = walk_digits(ctx, value, last, avoid_leading_zero)) {
      ctx.remember(memo_key, *walked);
      return replace_trimmed(cell, *walked);
    }
  }
  // Remembering the unchanged value stops later cells with the same content from repeating all
  // draws, and the failure is recorded once, not per cell.
  ctx.remember(memo_key, value);
  ctx.shape_failed(memo_key);
  return Text(cell);
}

Text street_cell(ReplacementContext& ctx, TextView cell) {
  const Text value = core::strip(cell);
  if (value.empty()) return Text(cell);
  const Text memo_key = ReplacementContext::key({U"street", value});
  if (auto hit = ctx.memo(memo_key)) return replace_trimmed(cell, *hit);
  const auto& streets = replacement_streets();
  // With 12 streets this makes 48 attempts, each choosing street and house number anew.
  for (int attempt = 0; attempt < static_cast<int>(4 * streets.size()); ++attempt) {
    const std::string b = ctx.hash_bytes(seed_of("datev-street", attempt, value), 2);
    // The first byte picks the street, the second a house number from 1 to 120: bytes 14 and 130
    // give index 2 and number 11, "Fliederring 11".
    const Text candidate = streets[static_cast<unsigned char>(b[0]) % streets.size()] + U" " +
                           core::to_u32(std::to_string(1 + static_cast<unsigned char>(b[1]) % 120));
    // These tests come before accept, so a street that resembles the real one or occurs in the
    // file is never offered to the context.
    if (shares_word(value, candidate) || has_file_word(ctx, candidate)) continue;
    if (!ctx.accept(value, candidate)) continue;
    ctx.remember(memo_key, candidate);
    return replace_trimmed(cell, candidate);
  }
  // No street was free: the cell stays as it is and, unlike in shape_cell, no failure is recorded.
  ctx.remember(memo_key, value);
  return Text(cell);
}

Text date_cell(ReplacementContext& ctx, TextView cell) {
  const Text value = core::strip(cell);
  if (value.empty()) return Text(cell);
  const Text memo_key = ReplacementContext::key({U"dob", value});
  if (auto hit = ctx.memo(memo_key)) return replace_trimmed(cell, *hit);
  for (const auto& [re, notation] : date_notations()) {
    // The patterns test digits, not the calendar, so "99.99.2000" also counts as a date and
    // receives a valid one.
    if (!re->fullmatch(value)) continue;
    for (int attempt = 0; attempt < DATE_TRIES; ++attempt) {
      const std::string b = ctx.hash_bytes(seed_of("datev-date", attempt, value), 3);
      // Days stop at 28 so that every month is valid without a calendar check. Years run from 1945
      // to 2004.
      const Text candidate = notation.format(num(1 + static_cast<unsigned char>(b[0]) % 28, 2),
                                             num(1 + static_cast<unsigned char>(b[1]) % 12, 2),
                                             num(1945 + static_cast<unsigned char>(b[2]) % 60, 4));
      if (!ctx.accept(value, candidate)) continue;
      ctx.remember(memo_key, candidate);
      return replace_trimmed(cell, candidate);
    }
    // The notation has been found, so trying the others is pointless; the value goes on to
    // shape_cell.
    break;
  }
  // Reached for other notations, such as "1.2.1980", and when all draws were refused. Digits are
  // then redrawn singly, so the result keeps its separators but need not be a calendar date.
  return shape_cell(ctx, cell, "dob", false);
}

Text label_cell(ReplacementContext& ctx, TextView label, TextView value, std::string_view force) {
  const Text force32 = core::to_u32(force);
  // Label and forced category are part of the key because both influence what the core finds in
  // the same value.
  const Text memo_key = ReplacementContext::key({U"label", label, value, force32});
  if (auto hit = ctx.memo(memo_key)) return *hit;
  const Text prefix = Text(label) + U": ";
  Text replacement(value);
  if (auto rest = after_label(ctx.run(prefix + Text(value), ctx.groups().labelled), prefix)) replacement = *rest;
  // The second run happens only if the first left the value untouched. It hands the core the
  // trimmed value as a learned entry of the forced category.
  if (replacement == value && !force.empty() && !is_blank(value)) {
    engine::LearnedEntry forced;
    forced.id = "datev-file-forced";
    forced.category = std::string(force);
    forced.value = core::strip(value);
    if (auto rest = after_label(ctx.run(prefix + Text(value), ctx.groups().labelled, {forced}), prefix))
      replacement = *rest;
  }
  // A whole-cell pair is added only when the core would keep it on reuse:
  // a replacement that still holds a word of the cell (the core replaced
  // only part of it) or touches another real value of the case would be
  // retired at the next run, and the same cell would come out differently
  // each time; its parts already have pairs, and the way back works through
  // them.
  if (replacement != value && !shares_word(value, replacement) && !ctx.collides_with_case(replacement, value))
    repair_mapping(ctx.session(), value, replacement, ctx.category());
  ctx.remember(memo_key, replacement);
  return replacement;
}

Text fulltext_cell(ReplacementContext& ctx, TextView cell) {
  // The key uses the cell untrimmed, since the text is passed to the core with its outer blanks.
  const Text memo_key = ReplacementContext::key({U"free", cell});
  if (auto hit = ctx.memo(memo_key)) return *hit;
  Text result = ctx.run(cell, ctx.groups().free);
  if (result != cell) repair_markers(ctx.session(), cell, result, ctx.marker_pairs());
  ctx.remember(memo_key, result);
  return result;
}

namespace {

// Removes the pair the core has just made for `value` (each direction only
// while it still points at this value), so a shaped pair takes its place.
void drop_core_pair(session::Session& s, const Text& value) {
  const auto it = s.real_to_fake.find(value);
  if (it == s.real_to_fake.end()) return;
  // Copied before the erase, which would invalidate the reference; the reverse lookup still needs
  // it.
  const Text fake = it->second;
  s.real_to_fake.erase(it);
  const auto back = s.fake_to_real.find(fake);
  if (back != s.fake_to_real.end() && back->second == value) s.fake_to_real.erase(back);
}

}  // namespace

Text numeric_free_cell(ReplacementContext& ctx, TextView cell) {
  session::Session& s = ctx.session();
  const Text value(cell);
  // Must be read before fulltext_cell, which may register the number. A pair that existed earlier
  // belongs to the session and is not dropped.
  const bool was_known = s.real_to_fake.count(value) != 0;
  const Text result = fulltext_cell(ctx, cell);
  if (result == cell) return value;
  // The core's pair for the bare number gives way to a shaped one of the
  // same length.
  if (!was_known) drop_core_pair(s, value);
  return shape_cell(ctx, cell, "numfree", false);
}

namespace {

Text ustid_cell(ReplacementContext& ctx, const Rule& rule, TextView cell, const RowContext& row) {
  const Text value = core::strip(cell);
  const Text land = core::upper(core::strip(row.land));
  // Two leading letters count as a country code already in the cell, as in "DE123456789"; the
  // row's country is then not added.
  const bool prefixed = value.size() >= 2 && is_ascii_letter(value[0]) && is_ascii_letter(value[1]);
  if (prefixed || land.empty()) {
    const Text r = label_cell(ctx, rule.label, value);
    if (r != value && digit_form(r) == digit_form(value)) return replace_trimmed(cell, r);
    return shape_cell(ctx, cell, "ustid", false);
  }
  // The core sees the number with its country code: "DE" and "123456789" become "DE123456789".
  // Only the part after the code goes back into the cell, because the code has its own column.
  const Text joined = land + value;
  const Text r = label_cell(ctx, rule.label, joined);
  if (r != joined && r.size() == joined.size()) {
    const Text tail = r.substr(land.size());
    if (digit_form(tail) == digit_form(value)) return replace_trimmed(cell, tail);
  }
  return shape_cell(ctx, cell, "ustid", false);
}

// A personal account stays an account of five digits. When the core's
// replacement has another form (a case whose real values hold every
// five-digit number inside them leaves the core no number to use, and it
// falls back to a token), the account is shaped instead: an account column
// holding a token is no valid booking file, and the way back restores only
// five-digit accounts.
Text konto_cell(ReplacementContext& ctx, const Rule& rule, TextView cell) {
  const Text value = core::strip(cell);
  if (value.size() != PERSONAL_ACCOUNT_DIGITS || !all_ascii_digits(value)) return Text(cell);
  session::Session& s = ctx.session();
  // Taken before label_cell runs, for the same reason as in numeric_free_cell.
  const bool was_known = s.real_to_fake.count(value) != 0;
  const Text r = label_cell(ctx, rule.label, value, rule.force);
  if (r == value) return Text(cell);
  // A leading zero is accepted only if the real account has one, since a program reading the
  // column as a number would lose it and see four digits.
  if (r.size() == value.size() && all_ascii_digits(r) && (r[0] != U'0' || value[0] == U'0'))
    return replace_trimmed(cell, r);
  if (!was_known) drop_core_pair(s, value);
  return shape_cell(ctx, cell, "konto", false);
}

Text kundnr_cell(ReplacementContext& ctx, const Rule& rule, TextView cell) {
  const Text value = core::strip(cell);
  const auto m = customer_number().fullmatch(value);
  if (!m) return Text(cell);
  // Only the digits go to the core, so "K-12345" and "12345" share one replacement and the cell's
  // own letters and separator are put back in front.
  const Text digits = m->str(3);
  const Text r = label_cell(ctx, rule.label, digits);
  if (r == digits) return Text(cell);
  return replace_trimmed(cell, m->str(1) + m->str(2) + r);
}

Text numfield_cell(ReplacementContext& ctx, const Rule& rule, TextView cell) {
  const Text value = core::strip(cell);
  const Text r = label_cell(ctx, rule.label, value);
  // A value with other characters has no digit shape to protect, so whatever the core returned is
  // taken. Pure digits must keep their length and gain no leading zero.
  if (!all_ascii_digits(value)) return replace_trimmed(cell, r);
  if (r == value) return Text(cell);
  if (all_ascii_digits(r) && r.size() == value.size() && (r[0] != U'0' || value[0] == U'0'))
    return replace_trimmed(cell, r);
  return shape_cell(ctx, cell, "numfield", false);
}

Text stnr_cell(ReplacementContext& ctx, const Rule& rule, TextView cell) {
  const Text value = core::strip(cell);
  const Text r = label_cell(ctx, rule.label, value);
  // An unchanged result fails this test as well, so a tax number the core did not recognise is
  // still reshaped.
  if (r != value && digit_form(r) == digit_form(value)) return replace_trimmed(cell, r);
  return shape_cell(ctx, cell, "stnr", false);
}

Text compact_id_cell(ReplacementContext& ctx, const Rule& rule, TextView cell) {
  const Text value = core::strip(cell);
  Text r = label_cell(ctx, rule.label, value);
  // The core may return the identifier in blank-separated groups. A cell written without blanks
  // gets it without them, so the field does not grow.
  if (!has_blank(value) && r != value) r = without_blanks(r);
  return replace_trimmed(cell, r);
}

Text labelled_cell(ReplacementContext& ctx, const Rule& rule, TextView cell, TextView label, std::string_view force) {
  const Text value = core::strip(cell);
  const Text r = label_cell(ctx, label, value, force);
  // A street the core left alone shares its words with itself and therefore also ends up in
  // street_cell, as does one replaced only in part.
  if (force == "ORT_STREET" && (shares_word(value, r) || has_file_word(ctx, r))) return street_cell(ctx, cell);
  return replace_trimmed(cell, r);
}

}  // namespace

Text apply(ReplacementContext& ctx, const Rule& rule, TextView cell, const RowContext& row) {
  if (is_blank(cell)) return Text(cell);
  // Set before any mode runs. Free text gets an empty category, and the short-name, postcode and
  // place modes overwrite this value with their own.
  ctx.set_category(rule.category == PSEUDO_CATEGORY_FREETEXT ? "" : rule.category);
  const std::string& mode = rule.mode;
  // Tests the untrimmed cell: a number with a blank beside it is treated as ordinary text.
  if (mode == "fulltext") return all_ascii_digits(cell) ? numeric_free_cell(ctx, cell) : fulltext_cell(ctx, cell);
  if (mode == "konto") return konto_cell(ctx, rule, cell);
  if (mode == "kundnr") return kundnr_cell(ctx, rule, cell);
  if (mode == "numfield") return numfield_cell(ctx, rule, cell);
  if (mode == "stnr") return stnr_cell(ctx, rule, cell);
  if (mode == "dob") return date_cell(ctx, cell);
  if (mode == "ustid") return ustid_cell(ctx, rule, cell, row);
  if (mode == "iban" || mode == "stid") return compact_id_cell(ctx, rule, cell);
  if (mode == "kurz") {
    // Type 1 turns the short name into a person's name, with its label and forced category; other
    // types follow the rule.
    if (core::strip(row.typ) == U"1") {
      ctx.set_category("P");
      return labelled_cell(ctx, rule, cell, U"Name", "P");
    }
    return labelled_cell(ctx, rule, cell, rule.label, rule.force);
  }
  if (mode == "plz") return plz_alone(ctx, cell);
  if (mode == "ort") return place_alone(ctx, cell);
  // label, first, last
  return labelled_cell(ctx, rule, cell, rule.label.empty() ? TextView(U"Name") : TextView(rule.label), rule.force);
}

std::optional<std::pair<Text, Text>> pair_names(ReplacementContext& ctx, TextView first, TextView last) {
  const Text f = core::strip(first);
  const Text l = core::strip(last);
  // An empty last name splits into no words and is refused here too. The first name may have
  // several words.
  if (f.empty() || core::split(l).size() != 1) return std::nullopt;
  ctx.set_category("P");
  const Text real = f + U" " + l;
  const Text r = label_cell(ctx, U"Name", real, "P");
  if (r == real) return std::nullopt;
  const auto words = core::split(r);
  // The word count must match so the result can be divided again: of three words, the first two go
  // to the first-name column and the last to the other.
  if (words.size() != core::split(real).size() || words.size() < 2) return std::nullopt;
  const std::vector<Text> head(words.begin(), words.end() - 1);
  return std::make_pair(replace_trimmed(first, core::join(U" ", head)), replace_trimmed(last, words.back()));
}

std::optional<std::pair<Text, Text>> pair_place(ReplacementContext& ctx, TextView postcode, TextView place) {
  const Text plz = core::strip(postcode);
  const Text ort = core::strip(place);
  if (plz.size() != 5 || !all_ascii_digits(plz) || ort.empty() || is_placeholder(ort)) return std::nullopt;
  ctx.set_category("ORT");
  const Text real = plz + U" " + ort;
  const Text memo_key = ReplacementContext::key({U"place", real});
  std::optional<Text> chosen = ctx.memo(memo_key);
  if (!chosen) {
    session::Session& s = ctx.session();
    // A pair whose postcode stands in the file would meet that postcode as a
    // real value later and have to give way; it is never taken.
    auto in_file = [&](const Text& candidate) {
      return ctx.occurs_in_file(candidate) || ctx.occurs_in_file(candidate.substr(0, 5));
    };
    const Text r = ctx.run(real, ctx.groups().free);
    // The form is tested first because the later tests cut the text at fixed positions.
    if (r != real && postcode_place().fullmatch(r) && !in_file(r)) {
      // The core's result counts only if the session maps it back to exactly this postcode and
      // place. If it replaced just one of the two, no such pair exists and the list is used.
      const auto back = s.fake_to_real.find(r);
      if (back != s.fake_to_real.end() && back->second == real && place_ok(ort, TextView(r).substr(6))) chosen = r;
    }
    if (!chosen) {
      const auto& places = replacement_places_with_plz();
      // The hash fixes where the search starts, and each of the 16 entries is then tried at most
      // once, wrapping at the end: start 14 visits 14, 15, 0, 1 and so on.
      const std::size_t start = ctx.hash_mod(real, places.size());
      for (std::size_t i = 0; i < places.size() && !chosen; ++i) {
        const Text& candidate = places[(start + i) % places.size()];
        const auto taken = s.fake_to_real.find(candidate);
        // A candidate already standing for another real pair would make the way back ambiguous.
        if (taken != s.fake_to_real.end() && taken->second != real) continue;
        if (!place_ok(ort, TextView(candidate).substr(6)) || in_file(candidate)) continue;
        ctx.register_pair(real, candidate);
        chosen = candidate;
      }
    }
    // The real pair itself is stored as the sign that nothing was free; the check below turns it
    // into no result, now and on each later memo hit.
    ctx.remember(memo_key, chosen.value_or(real));
  }
  if (!chosen || *chosen == real) return std::nullopt;
  return std::make_pair(replace_trimmed(postcode, chosen->substr(0, 5)), replace_trimmed(place, chosen->substr(6)));
}

Text place_alone(ReplacementContext& ctx, TextView place) {
  const Text value = core::strip(place);
  if (value.empty() || is_placeholder(value)) return Text(place);
  ctx.set_category("ORT");
  const Text memo_key = ReplacementContext::key({U"ort", value});
  if (auto hit = ctx.memo(memo_key)) return replace_trimmed(place, *hit);
  const auto& places = replacement_places();
  const std::size_t start = ctx.hash_mod(value, places.size());
  for (std::size_t i = 0; i < places.size(); ++i) {
    const Text& candidate = places[(start + i) % places.size()];
    // The place rules run first, so accept sees only candidates that would be usable.
    if (!place_ok(value, candidate) || !ctx.accept(value, candidate)) continue;
    ctx.remember(memo_key, candidate);
    return replace_trimmed(place, candidate);
  }
  ctx.remember(memo_key, value);
  return Text(place);
}

Text plz_alone(ReplacementContext& ctx, TextView postcode) {
  ctx.set_category("ORT");
  // Letters are redrawn as well, so "AB1 2CD" changes throughout but keeps its blank and its upper
  // case. The first digit is never 0, even for a real "01067".
  return shape_cell(ctx, postcode, "plz", true);
}

}  // namespace kestravane::structured::datev

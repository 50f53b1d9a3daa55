/*
 * Looks through an answer for surrogates that the restore did not turn back into real values. The
 * text loses its invisible marks, then passes run in a fixed order: whole surrogates, regrouped
 * IBANs and phone numbers, redated dates, and last either the Turkish search or name parts after a
 * title. The passes share a list of reported spans, so that a later one does not report the same
 * place again, and a set of real values, whose members are no leftovers. Hits come out in pass
 * order, not in text order.
 */
#include "kestravane/engine/restore/residual_fakes.h"

#include <algorithm>
#include <set>

#include "kestravane/engine/learn/call_context.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "kestravane/engine/restore/tr_restore.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine {

using core::Regex;
using Span = std::pair<std::size_t, std::size_t>;

namespace {

constexpr std::size_t CONTEXT_RADIUS = 30;
constexpr std::size_t MIN_FULL_LENGTH = 4;
constexpr std::size_t MIN_PART_LENGTH = 3;

// Drops the marks everywhere, not just inside surrogates, as the result is only searched. Offsets
// and contexts of the hits therefore count in this shortened text, not in the caller's input.
Text remove_invisible(std::u32string_view text) {
  static const std::u32string_view invisible = U"\u200B\u200C\u200D\u2060\u00AD\uFEFF";
  Text out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (invisible.find(c) == std::u32string_view::npos) out += c;
  }
  return out;
}

// Known real values: a candidate among them is no leftover.
struct Known {
  bool turkish = false;
  // Every entry must have gone through the folding that key() uses for the same `turkish` setting,
  // else contains() misses it.
  std::unordered_set<Text> keys;

  Text key(std::u32string_view value) const {
    const Text t = core::strip(value);
    return turkish ? lexicon::fold_key(t) : core::lower(t);
  }
  bool contains(std::u32string_view value) const { return keys.count(key(value)) != 0; }
};

// Words of a real value count as well as the whole: "Herr Jonas Berger" gives "herr jonas berger",
// "jonas" and "berger" outside Turkish cases. A surrogate that equals a real word of another pair
// is thus not reported.
Known known_real_values(const RestorePairs& pairs, bool turkish) {
  Known k;
  k.turkish = turkish;
  for (const auto& [fake, real] : pairs) {
    k.keys.insert(k.key(real));
    if (turkish) {
      for (const auto& w : core::split(real)) {
        if (w.size() >= MIN_PART_LENGTH) k.keys.insert(lexicon::fold_key(w));
      }
    } else {
      for (const auto& w : words_without_titles(real)) {
        if (w.size() >= MIN_PART_LENGTH && is_name_word(w)) k.keys.insert(core::lower(w));
      }
    }
  }
  return k;
}

// Spans are half-open: one ending at 7 does not overlap one starting at 7.
bool overlaps(const std::vector<Span>& spans, std::size_t start, std::size_t end) {
  return std::any_of(spans.begin(), spans.end(), [&](const Span& s) { return start < s.second && s.first < end; });
}

bool starts_inside(const std::vector<Span>& spans, std::size_t pos) {
  return std::any_of(spans.begin(), spans.end(), [&](const Span& s) { return pos >= s.first && pos < s.second; });
}

// Any run of whitespace may stand between the words, so a surrogate broken over two lines is still
// found. A blank surrogate would give a pattern without words; the length check in the caller
// keeps it out.
Text full_pattern(std::u32string_view surrogate) {
  std::vector<Text> words;
  for (const auto& w : core::split(surrogate)) words.push_back(core::regex_escape(w));
  return U"(?<!\\w)" + core::join(U"\\s+", words) + U"(?!\\w)";
}

// An exception and an impossible calendar day both count as no date. Callers dereference
// parse_date only after this has returned true.
bool parses_as_date(std::u32string_view text) {
  try {
    auto d = parse_date(text);
    return d && d->ok();
  } catch (...) {
    return false;
  }
}

}  // namespace


// An ellipsis marks a side that was cut: a hit starting at 40 shows the text from 10 on with "…"
// before it, one starting at 12 shows it from 0 without.
Text residual_context(std::u32string_view text, std::size_t start, std::size_t end) {
  const std::size_t from = start > CONTEXT_RADIUS ? start - CONTEXT_RADIUS : 0;
  const std::size_t to = std::min(text.size(), end + CONTEXT_RADIUS);
  Text out;
  if (from > 0) out += U"…";
  out += text.substr(from, to - from);
  if (to < text.size()) out += U"…";
  return out;
}

std::vector<ResidualHit> find_residual_fakes(std::u32string_view input, const session::Session* session) {
  std::vector<ResidualHit> hits;
  if (!session || input.empty()) return hits;
  const RestorePairs pairs = _restorable_pairs(*session);
  if (pairs.empty()) return hits;
  const Text text = remove_invisible(input);
  const bool turkish = _tr_way_back(*session);
  const Known known = known_real_values(pairs, turkish);
  std::vector<Span> consumed;
  auto report = [&](Text value, const char* kind, std::size_t start, std::size_t end) {
    hits.push_back({std::move(value), kind, start, residual_context(text, start, end)});
    consumed.emplace_back(start, end);
  };

  // Whole surrogates, longest first (equal lengths in pair order).
  std::vector<const Text*> fakes;
  // The pointers lead into `pairs`, which has to stay unchanged while they are used.
  for (const auto& [fake, real] : pairs) fakes.push_back(&fake);
  std::stable_sort(fakes.begin(), fakes.end(), [](const Text* a, const Text* b) { return a->size() > b->size(); });
  for (const Text* fake : fakes) {
    const Text trimmed = core::strip(*fake);
    if (trimmed.size() < MIN_FULL_LENGTH || known.contains(trimmed)) continue;
    // Only the first occurrence is reported, so a surrogate gives at most one hit here. The
    // variant pattern is tried only when the written form is absent.
    auto m = Regex::cached(full_pattern(trimmed))->search(text);
    if (!m) {
      if (auto variant = _token_variant_regex(trimmed)) m = variant->search(text);
    }
    if (m) report(*fake, "full", m->start(), m->end());
  }

  // Reformatted identifiers and dates.
  const auto ibans = _iban_fake_map(pairs);
  if (!ibans.empty()) {
    for (const auto& m : _IBAN_RUN()->finditer(text)) {
      if (overlaps(consumed, m.start(), m.end()) || known.contains(m.group())) continue;
      // Comparing keys instead of the written text makes the grouping irrelevant; a run that
      // yields no key is passed over.
      auto key = _iban_key(m.group());
      if (key && ibans.count(*key)) report(m.str(), "reformatted", m.start(), m.end());
    }
  }
  const auto codes = _phone_country_codes(turkish);
  const auto phones = _phone_fake_map(pairs, codes);
  if (!phones.empty()) {
    for (const auto& m : _PHONE_RUN()->finditer(text)) {
      // A date can look like a run of phone digits. It is skipped without being marked as
      // consumed, which leaves it to the date pass below.
      if (overlaps(consumed, m.start(), m.end()) || parses_as_date(m.group())) continue;
      if (_looks_like_currency_context(text, m.start(), m.end()) || known.contains(m.group())) continue;
      auto key = _phone_key(m.group(), codes);
      if (key && phones.count(*key)) report(m.str(), "reformatted", m.start(), m.end());
    }
  }
  // Kept as calendar days, so that two notations of one day compare equal, whatever their order or
  // separators.
  std::set<std::chrono::sys_days> surrogate_days;
  for (const auto& [fake, real] : pairs) {
    if (parses_as_date(fake)) surrogate_days.insert(std::chrono::sys_days{*parse_date(fake)});
  }
  if (!surrogate_days.empty()) {
    for (const auto& m : _DATE_TOKEN()->finditer(text)) {
      if (overlaps(consumed, m.start(), m.end()) || known.contains(m.group())) continue;
      if (!parses_as_date(m.group())) continue;
      if (surrogate_days.count(std::chrono::sys_days{*parse_date(m.group())})) {
        report(m.str(), "reformatted", m.start(), m.end());
      }
    }
  }

  // The known keys are already in Turkish folding here, since `known` was built with the same
  // flag. The scope holds the country at "TR" until the return, and the title search below is not
  // reached.
  if (turkish) {
    CountryScope scope("TR");
    auto more = find_residuals(text, pairs, session->real_categories, known.keys, consumed, residual_context);
    hits.insert(hits.end(), more.begin(), more.end());
    return hits;
  }

  // Surrogate name parts after a title.
  std::vector<Text> parts;
  for (const auto& [fake, real] : pairs) {
    const auto words = words_without_titles(fake);
    // A single-word surrogate gives no parts, nor does one with a word that fails the name rule,
    // such as a house number.
    if (words.size() < 2 || !std::all_of(words.begin(), words.end(), [](const Text& w) { return is_name_word(w); })) {
      continue;
    }
    for (const auto& w : words) {
      if (w.size() >= MIN_PART_LENGTH && std::find(parts.begin(), parts.end(), w) == parts.end()) parts.push_back(w);
    }
  }
  if (parts.empty()) return hits;
  const auto re = Regex::cached(U"(?<!\\w)(?:" + core::alternation(parts) + U")(?!\\w)");
  static const auto title_before = Regex::compile(std::u32string_view(
      U"(?<!\\w)(?:Herrn|Herr|Frau|Hrn\\.|Hr\\.|Fr\\.|Dr\\.|Prof\\.)[ \\t]*\\Z"));
  // A part is entered only once a title was found before it, so a bare "Berger" early in the text
  // does not hide a later "Herr Berger".
  std::set<Text> reported;
  const std::vector<Span> before_parts = consumed;
  for (const auto& m : re->finditer(text)) {
    const Text part = m.str();
    if (reported.count(part) || starts_inside(before_parts, m.start()) || known.contains(part)) continue;
    // The title directly before the part, with only blanks or tabs between.
    std::size_t from = m.start();
    while (from > 0 && (text[from - 1] == U' ' || text[from - 1] == U'\t')) --from;
    // Eight characters hold the longest title, five characters, plus what precedes it for the
    // whole-word check. With the part at 20 after two blanks, the search covers 10 to 20, and
    // "\\Z" ties the title to the part.
    from = from > 8 ? from - 8 : 0;
    if (!title_before->search(text, from, m.start())) continue;
    reported.insert(part);
    hits.push_back({part, "name_part", m.start(), residual_context(text, m.start(), m.end())});
  }
  return hits;
}

}  // namespace kestravane::engine

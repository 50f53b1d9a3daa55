/*
 * Tests whether a text contains, after folding, a real value or a confirmed name part of the
 * session. Strings are folded before they enter a FoldedForms, which counts how many values give
 * each form, so the text searched has to be folded the same way. The trips_on functions choose or
 * make the fold once and pass it to both tests. Real values are decided by the index alone, while
 * name parts are only narrowed down by it and then confirmed with the word pattern. Additions and
 * removals have to come in matching pairs, or the counts drift from the session's values.
 */
#include "kestravane/engine/rules/leak_folds.h"

#include <algorithm>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/leak_rule.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;

// leak_fold(text): the Turkish dotless-i fold of the name fold, without
// the copy that fold makes of a text it leaves as it is (below U+0300, no
// dotted capital or dotless i).
Text leak_fold_of(std::u32string_view text) {
  Text n = lexicon::norm(text);
  if (std::none_of(n.begin(), n.end(), [](char32_t c) { return c >= 0x300 || c == U'İ' || c == U'ı'; })) return n;
  return lexicon::fold_dotless_i(n);
}

// A letter or digit next to a form joins it to a longer word; an underscore
// separates words for forms of _MIN_LEN characters or more, as in the
// tripwire's whole-word pattern (leak_rule.h).
bool joins_word(char32_t c) { return c != U'_' && core::is_word_char(c); }

// Whole-word forms are the short ones, which an underscore joins.
bool word_bounded(std::u32string_view text, std::size_t start, std::size_t length) {
  // Both neighbours are tested and the text's ends count as boundaries. Unlike joins_word, an
  // underscore here is a word character, so "ali" is not bounded in "ali_x".
  const std::size_t end = start + length;
  return (start == 0 || !core::is_word_char(text[start - 1])) && (end == text.size() || !core::is_word_char(text[end]));
}

}  // namespace

// Two values may fold to one form, so a repeated form only raises a count. The two counts stay
// apart because a form that one value allows anywhere must fall back to whole-word matching once
// that value goes.
void FoldedForms::add(Text form, bool whole_word) {
  if (form.empty()) return;
  if (!tables_) {
    for (Listed& l : listed_)
      if (l.form == form) {
        ++(whole_word ? l.count.whole_word : l.count.anywhere);
        return;
      }
    Listed l{std::move(form), Count{}, 0};
    l.chars = session::char_classes(l.form);
    ++(whole_word ? l.count.whole_word : l.count.anywhere);
    listed_.push_back(std::move(l));
    // The 33rd distinct form moves everything into the tables; repeats of a listed form never
    // reach this line.
    if (listed_.size() > kDirectLimit) build_tables();
    return;
  }
  const std::size_t size = form.size();
  // Taken before the form is moved into the table as its key, since the moved-from string can no
  // longer be read for it.
  const std::uint64_t start = start_key(form, 0, size);
  Count& c = forms_[std::move(form)];
  // Both counts at zero mean the entry was just created. lengths_ and starts_ count distinct
  // forms, not values, so they change only here and when a form's last value is removed.
  if (c.anywhere + c.whole_word == 0) {
    // Stored counts are at least 1, so searching for (size, 0) lands on the entry of that length
    // if there is one, else on the place that keeps the lengths ascending.
    auto len = std::lower_bound(lengths_.begin(), lengths_.end(), std::make_pair(size, std::size_t{0}));
    if (len != lengths_.end() && len->first == size) ++len->second;
    else lengths_.insert(len, {size, 1});
    ++starts_[start];
  }
  ++(whole_word ? c.whole_word : c.anywhere);
}

// An unknown form, or a count of the asked kind already at zero, is ignored, so no count wraps
// below zero. The entry goes only when both counts have reached zero.
void FoldedForms::remove(const Text& form, bool whole_word) {
  if (!tables_) {
    for (std::size_t i = 0; i < listed_.size(); ++i) {
      if (listed_[i].form != form) continue;
      Count& c = listed_[i].count;
      std::size_t& n = whole_word ? c.whole_word : c.anywhere;
      if (n == 0) return;
      --n;
      if (c.anywhere + c.whole_word == 0) {
        listed_[i] = std::move(listed_.back());
        listed_.pop_back();
      }
      return;
    }
    return;
  }
  auto it = forms_.find(form);
  if (it == forms_.end()) return;
  std::size_t& n = whole_word ? it.value().whole_word : it.value().anywhere;
  if (n == 0) return;
  --n;
  if (it->second.anywhere + it->second.whole_word) return;
  forms_.unordered_erase(it);
  auto len = std::lower_bound(lengths_.begin(), lengths_.end(), std::make_pair(form.size(), std::size_t{0}));
  // A length without forms must leave the list, because each_form reads the shortest length from
  // its front and ends its piece loop after the last.
  if (len != lengths_.end() && len->first == form.size() && --len->second == 0) lengths_.erase(len);
  auto start = starts_.find(start_key(form, 0, form.size()));
  if (start != starts_.end() && --start.value() == 0) starts_.unordered_erase(start);
}

void FoldedForms::reserve(std::size_t forms) {
  if (forms <= kDirectLimit) return;
  // Built ahead even from an empty list, so that a large load goes straight into the tables.
  if (!tables_) build_tables();
  forms_.reserve(forms);
  starts_.reserve(forms);
}

void FoldedForms::build_tables() {
  // Set before the replay below, so that add() takes its table branch instead of listing the forms
  // again.
  tables_ = true;
  std::vector<Listed> listed = std::move(listed_);
  listed_ = {};
  forms_.reserve(2 * listed.size());
  starts_.reserve(2 * listed.size());
  for (Listed& l : listed) {
    const Count c = l.count;
    // Replaying each count rebuilds lengths_ and starts_ through add() itself: a form with counts
    // 2 and 1 is added three times but counted once in its length and start.
    for (std::size_t k = 0; k < c.anywhere; ++k) add(l.form, false);
    for (std::size_t k = 0; k < c.whole_word; ++k) add(l.form, true);
  }
}

template <class AtStart, class Found>
bool FoldedForms::each_form(std::u32string_view text, AtStart&& at_start, Found&& found) const {
  if (forms_.empty()) return false;
  const bool singles = lengths_.front().first == 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!at_start(i)) continue;
    // True if some form of two or more characters begins with these two. A one-character form has
    // 0xFFFFFFFF as its second half, which is no code point, so it cannot be mistaken for a pair.
    const bool pairs = i + 1 < text.size() && starts_.find(start_key(text, i, 2)) != starts_.end();
    if (!pairs && !(singles && starts_.find(start_key(text, i, 1)) != starts_.end())) continue;
    std::uint64_t h = 0;
    auto len = lengths_.begin();
    for (std::size_t n = 1; i + n <= text.size() && len != lengths_.end(); ++n) {
      if (n == 2 && !pairs) break;
      // The hash takes in every character, even at lengths no form has. With lengths 3 and 5,
      // pieces of 1, 2 and 4 characters only advance it and look-ups happen at 3 and 5. The
      // finished value must equal the table's own hash of the same string, or the look-up misses.
      h = PieceHash::step(h, text[i + n - 1]);
      if (len->first != n) continue;
      ++len;
      auto it = forms_.find(text.substr(i, n), PieceHash::finish(h));
      if (it != forms_.end() && found(i, n, it->second)) return true;
    }
  }
  return false;
}

bool FoldedForms::found_in(std::u32string_view text) const {
  if (!tables_) {
    const std::uint64_t chars = session::char_classes(text);
    for (const Listed& l : listed_) {
      if ((l.chars & ~chars) != 0) continue;
      // The search resumes one character on, so overlapping places count and a failed boundary
      // does not end it: for the whole word "ali" in "alice ali", the hit at 0 fails and the one
      // at 6 succeeds.
      for (std::size_t p = text.find(l.form); p != std::u32string_view::npos; p = text.find(l.form, p + 1))
        if (l.count.anywhere || word_bounded(text, p, l.form.size())) return true;
    }
    return false;
  }
  return each_form(
      text, [](std::size_t) { return true; },
      [&](std::size_t start, std::size_t length, const Count& c) { return c.anywhere || word_bounded(text, start, length); });
}

// Only the left side is checked, and the count kinds are ignored: "ali" is returned for "alice"
// too. Callers have to test the ending themselves.
std::vector<Text> FoldedForms::at_word_starts(std::u32string_view text) const {
  std::vector<Text> out;
  auto at_start = [&](std::size_t i) { return i == 0 || !joins_word(text[i - 1]); };
  if (!tables_) {
    const std::uint64_t chars = session::char_classes(text);
    for (const Listed& l : listed_) {
      if ((l.chars & ~chars) != 0) continue;
      for (std::size_t p = text.find(l.form); p != std::u32string_view::npos; p = text.find(l.form, p + 1))
        if (at_start(p)) {
          out.push_back(l.form);
          break;
        }
    }
    return out;
  }
  each_form(text, at_start, [&](std::size_t start, std::size_t length, const Count&) {
    out.emplace_back(text.substr(start, length));
    // Returning false keeps the scan going, so that every form is collected rather than the first.
    return false;
  });
  return out;
}

// ---- real values -------------------------------------------------------

RealLeakFolds::RealLeakFolds(const session::IndexedMap<Text, Text>& real_to_fake) {
  // Room for the values of a letter or two in the form most values take.
  folded_.reserve(std::max<std::size_t>(real_to_fake.size(), 32));
  for (const auto& [real, fake] : real_to_fake) apply(real, true);
}

void RealLeakFolds::added(const Text& real) { apply(real, true); }
void RealLeakFolds::removed(const Text& real) { apply(real, false); }

// Adding and removing derive the forms through the same steps, so a removal reaches exactly the
// entries its addition made.
void RealLeakFolds::apply(const Text& real, bool add) {
  const Text v = core::strip(real);
  if (v.size() < _MIN_SHORT_LEN) return;
  // Measured on the trimmed value, not on its form, as folding can lengthen it: "Voß" has three
  // characters and stays a whole-word value even where its fold is the four-character "voss".
  const bool whole_word = v.size() < _MIN_LEN;
  auto put = [&](FoldedForms& forms, Text form) {
    if (add) forms.add(std::move(form), whole_word);
    else forms.remove(form, whole_word);
  };
  if (lexicon::is_case_ambiguous(v)) {
    put(exact_, v);
    put(normalised_, leak_normalise(v));
  } else {
    put(folded_, leak_fold_of(v));
  }
}

bool RealLeakFolds::found_in(std::u32string_view text) const { return found_in(text, leak_fold_of(text)); }

bool RealLeakFolds::found_in(std::u32string_view text, std::u32string_view folded) const {
  // A form kind without forms finds nothing: its fold of the text is not made.
  return exact_.found_in(text) || (!normalised_.empty() && normalised_.found_in(leak_normalise(text))) ||
         folded_.found_in(folded);
}

// ---- name parts --------------------------------------------------------

NamePartFolds::NamePartFolds(const session::NamePartList& parts) {
  parts_.reserve(std::max<std::size_t>(parts.size(), 16));
  for (const auto& p : parts) apply(p, true);
}

void NamePartFolds::added(const Text& part) { apply(part, true); }
void NamePartFolds::removed(const Text& part) { apply(part, false); }

void NamePartFolds::apply(const Text& part, bool add) {
  const Text word = core::strip(part);
  if (word.size() < _MIN_SHORT_LEN || lexicon::is_case_ambiguous(word) || lexicon::is_non_latin(word)) return;
  // The whole-word flag does not affect at_word_starts; it only has to be the same in both calls
  // so that the removal finds the count.
  if (add) parts_.add(leak_fold_of(word), true);
  else parts_.remove(leak_fold_of(word), true);
}

std::vector<Text> NamePartFolds::starting_in(std::u32string_view folded) const { return parts_.at_word_starts(folded); }

// leak_fold(text) is the case folding when the text lies below the
// combining marks (U+0300), where every text is NFC already, with single
// blanks between its words and no other white space (nothing to collapse),
// and its folding also lies there without a dotless i (the Turkish fold
// changes nothing then).
// Between U+0080 and U+0300 only U+0085 and U+00A0 are white space; the
// folding of ASCII is ASCII, which needs no look.
bool leak_fold_is_casefold(std::u32string_view text, std::u32string_view casefolded) {
  // False is the answer in doubt: it costs the caller another fold, whereas a wrong true would
  // have the text compared in the wrong form.
  if (text.empty() || text.front() == U' ' || text.back() == U' ') return false;
  char32_t prev = 0;
  char32_t bits = 0;
  for (const char32_t c : text) {
    if (c >= 0x300) return false;
    if (c <= U' ') {
      if (c == U' ' ? prev == U' ' : core::is_space(c)) return false;
    } else if (c == 0x85 || c == 0xA0) {
      return false;
    }
    bits |= c;
    prev = c;
  }
  // The bits of all characters are gathered by OR, so a value below 0x80 proves that each one is
  // ASCII.
  if (bits < 0x80) return true;
  // A text below U+0300 can fold beyond it: "ǰ" (U+01F0) becomes "j" with the combining caron
  // U+030C, and "µ" (U+00B5) becomes U+03BC.
  for (const char32_t c : casefolded)
    if (c >= 0x300 || c == U'ı') return false;
  return true;
}

// The index picks the few parts that begin a word in the text, so patterns run for those alone and
// the ending is not worked out when there are none.
bool trips_on_name_part(std::u32string_view folded, const session::Session& s) {
  const auto parts = s.confirmed_name_parts.index<NamePartFolds>().starting_in(folded);
  if (parts.empty()) return false;
  const Text ending = leak_part_ending(leak_turkish_scope(&s));
  for (const Text& part : parts)
    if (core::Regex::cached(leak_word_pattern(part, ending), core::RE_IGNORECASE)->search(folded)) return true;
  return false;
}

namespace {

bool trips_on_folded(std::u32string_view text, std::u32string_view folded, const session::Session& s) {
  return s.real_to_fake.index<RealLeakFolds>().found_in(text, folded) || trips_on_name_part(folded, s);
}

}  // namespace

bool trips_on(std::u32string_view text, const session::Session& s) { return trips_on_folded(text, leak_fold_of(text), s); }

// `casefolded` must come from this same `text`; it stands in for the leak fold only when the check
// confirms that the two agree.
bool trips_on(std::u32string_view text, std::u32string_view casefolded, const session::Session& s) {
  if (leak_fold_is_casefold(text, casefolded)) return trips_on_folded(text, casefolded, s);
  return trips_on_folded(text, leak_fold_of(text), s);
}

}  // namespace kestravane::engine

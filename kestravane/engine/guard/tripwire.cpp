#include "kestravane/engine/guard/tripwire.h"

#include "kestravane/engine/detect/encoded/encoded_text.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "kestravane/core/crypto.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/detect/handlers_address.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;

bool tr_scope(const session::Session* s) { return leak_turkish_scope(s); }

void sort_longest_first(std::vector<Text>& v) {
  std::stable_sort(v.begin(), v.end(), [](const Text& a, const Text& b) { return a.size() > b.size(); });
}

// Replaces every occurrence of `what` in `text` by one NUL.
void blank_out(Text& text, std::u32string_view what) {
  if (what.empty()) return;
  std::size_t pos = 0;
  while ((pos = text.find(what, pos)) != Text::npos) {
    text.replace(pos, what.size(), 1, U'\0');
    pos += 1;
  }
}

Text normalised(std::u32string_view t) { return leak_normalise(t); }

bool has_whitespace(std::u32string_view t) {
  return std::any_of(t.begin(), t.end(), [](char32_t c) { return core::is_space(c); });
}

Text whole_word_pattern(std::u32string_view literal, std::u32string_view ending) {
  return leak_word_pattern(literal, ending);
}

// The places where each pair of code points starts in a text, gathered in
// one pass: each place links to the place before it whose pair falls into
// the same bucket (by a hash of the pair), and each bucket counts its
// places. The places of a literal are then read from the shortest chain of
// any of its pairs and compared there, instead of searching the whole text
// once for every value the case knows: a long document and a case with many
// values made that search the bulk of the check.
class PairIndex {
 public:
  // About four places to a bucket, at most 2^15 buckets, so the table of
  // chain heads stays in the cache while the text is read once. A text too
  // long for 32-bit places is searched through instead.
  explicit PairIndex(std::u32string_view text) : text_(text) {
    const std::size_t n = text.size();
    if (n < 2 || n >= kNone) return;
    unsigned bits = 4;
    while (bits < 15 && (std::size_t{4} << bits) < n) ++bits;
    shift_ = 32 - bits;
    last_.assign(std::size_t{1} << bits, kNone);
    count_.assign(std::size_t{1} << bits, 0);
    before_.reset(new std::uint32_t[n - 1]);  // every slot is written below
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const std::size_t b = bucket(text[i], text[i + 1]);
      before_[i] = last_[b];
      last_[b] = static_cast<std::uint32_t>(i);
      ++count_[b];
    }
  }

  // Every place where `needle` (not empty) starts, overlapping ones too,
  // ascending.
  std::vector<std::size_t> places_of(std::u32string_view needle) const {
    std::vector<std::size_t> out;
    if (needle.size() < 2 || last_.empty()) {
      for (std::size_t p = text_.find(needle); p != std::u32string_view::npos; p = text_.find(needle, p + 1))
        out.push_back(p);
      return out;
    }
    // The pair at offset k of the needle stands k places after its start.
    std::size_t k = 0, b = bucket(needle[0], needle[1]);
    for (std::size_t j = 1; j + 1 < needle.size() && count_[b] > 0; ++j) {
      const std::size_t bj = bucket(needle[j], needle[j + 1]);
      if (count_[bj] < count_[b]) k = j, b = bj;
    }
    for (std::uint32_t p = last_[b]; p != kNone; p = before_[p])
      if (p >= k && text_.compare(p - k, needle.size(), needle) == 0) out.push_back(p - k);
    std::reverse(out.begin(), out.end());
    return out;
  }

 private:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  std::size_t bucket(char32_t a, char32_t b) const {
    return (static_cast<std::uint32_t>(a) * 0x9E3779B1u + static_cast<std::uint32_t>(b) * 0x85EBCA77u) >> shift_;
  }

  std::u32string_view text_;
  unsigned shift_ = 28;
  std::vector<std::uint32_t> last_;           // per bucket, the last place whose pair falls into it
  std::vector<std::uint32_t> count_;          // per bucket, how many places fall into it
  std::unique_ptr<std::uint32_t[]> before_;   // per place, the place before it in the same bucket
};

// A text the values are looked for in, with its pair index (built when
// first asked) and whether its code points were checked for the regex
// engine (checked once, at the first point where a search of the whole
// text would have checked it). A text equal to another one (the payload
// and its normalised form, which mostly agree) uses that one's index and
// check.
class Haystack {
 public:
  explicit Haystack(Text text, const Haystack* same = nullptr) : text_(std::move(text)) {
    if (same && same->text_ == text_) same_ = same;
  }
  Haystack(const Haystack&) = delete;
  Haystack& operator=(const Haystack&) = delete;

  const Text& text() const { return text_; }

  std::vector<std::size_t> places_of(std::u32string_view needle) const {
    if (same_) return same_->places_of(needle);
    if (!index_) index_.emplace(text_);
    return index_->places_of(needle);
  }

  void check() const {
    if (same_) return same_->check();
    if (checked_) return;
    core::check_text(text_);
    checked_ = true;
  }

 private:
  Text text_;
  const Haystack* same_ = nullptr;
  mutable std::optional<PairIndex> index_;
  mutable bool checked_ = false;
};

using Windows = std::vector<std::pair<std::size_t, std::size_t>>;

Windows windows_at(const std::vector<std::size_t>& places) {
  Windows out;
  out.reserve(places.size());
  for (const std::size_t p : places) out.emplace_back(p, p + 1);
  return out;
}

// The matches of the whole-word pattern of `needle` (not empty) with an
// ending, the same as a search of the whole text finds them: a match begins
// with the literal itself, so only the places where it stands are tried.
// Without a case flag the literal matches its own code points. With
// RE_IGNORECASE the texts searched are folded, as the needle is: a folded
// text holds only characters that case folding leaves as they are, and of
// those no two are the same letter in another case, so there too a match
// stands only where the literal's own code points do.
// Where the needle stands nowhere, nothing is searched and the text is not
// checked; a caller that would search the whole text anyway checks it first.
void for_each_word_match(const Haystack& hay, std::u32string_view needle, const std::vector<std::size_t>& places,
                         std::u32string_view ending, unsigned flags,
                         const std::function<bool(const core::Match&)>& fn) {
  const Windows windows = windows_at(places);
  if (windows.empty()) return;
  hay.check();
  core::Regex::cached(whole_word_pattern(needle, ending), flags)
      ->for_each_in(hay.text(), windows, fn, core::TextCheck::checked);
}

bool contains_whole_word(const Haystack& hay, std::u32string_view needle) {
  if (needle.empty()) return false;
  hay.check();
  bool hit = false;
  for_each_word_match(hay, needle, hay.places_of(needle), U"", core::RE_NONE, [&](const core::Match&) {
    hit = true;
    return false;
  });
  return hit;
}

// Whether a real value of four characters or more stands in the payload.
// A value with a digit counts anywhere, also glued to other characters
// (an account or phone number run into a word). A value of letters counts
// as a whole word, also with an ending (a genitive "s", the Turkish case
// endings): inside a longer word ("Berliner Volksbank", "Müllerei") it is
// part of another word, which the echo of known values and the detection
// steps leave in clear as well, so it is no leak.
bool stands_in(const Haystack& hay, std::u32string_view needle, std::u32string_view ending) {
  if (needle.empty()) return false;
  const std::vector<std::size_t> places = hay.places_of(needle);
  if (places.empty()) return false;
  if (std::any_of(needle.begin(), needle.end(), [](char32_t c) { return core::is_digit(c); })) return true;
  bool hit = false;
  for_each_word_match(hay, needle, places, ending, core::RE_NONE, [&](const core::Match&) {
    hit = true;
    return false;
  });
  return hit;
}

// Every real value the session knows: the reverse map first (live
// surrogates), then the forward map. Trimmed, no repeats.
std::vector<Text> known_real_values(const session::Session& s) {
  std::vector<Text> out;
  std::unordered_set<Text> seen;
  auto add = [&](const Text& v) {
    Text t = core::strip(v);
    if (!t.empty() && seen.insert(t).second) out.push_back(std::move(t));
  };
  for (const auto& [fake, real] : s.fake_to_real) add(real);
  for (const auto& [real, fake] : s.real_to_fake) add(real);
  return out;
}

// A bare place name (a place value without blank or digit) that stands
// right after a court or authority word is that court's seat, which the
// anonymisation keeps in clear on purpose ("Landgericht Köln"). These
// occurrences are blanked; every other occurrence of the place, also inside
// a longer word, still counts.
Text without_court_seats(std::u32string_view payload, const session::Session& s) {
  Text out(payload);
  for (const auto& [real, category] : s.real_categories) {
    if (category != "ORT") continue;
    Text place = core::strip(real);
    // The town of a post code and town ("48008 Bilbao") is a seat as well.
    std::size_t lead = 0;
    while (lead < place.size() && core::is_digit(place[lead])) ++lead;
    if (lead >= 4 && lead < place.size() && place[lead] == U' ') place = place.substr(lead + 1);
    if (place.size() < _MIN_LEN || has_whitespace(place) ||
        std::any_of(place.begin(), place.end(), [](char32_t c) { return core::is_digit(c); }))
      continue;
    // Court headings are often set in capitals ("JUZGADO ... DE BILBAO").
    const auto re = core::Regex::cached(whole_word_pattern(place, U""), core::RE_IGNORECASE);
    std::vector<std::pair<std::size_t, std::size_t>> seats;
    re->for_each(out, [&](const core::Match& m) {
      if (court_word_before(out, m.start())) seats.emplace_back(m.start(), m.end());
      return true;
    });
    for (auto it = seats.rbegin(); it != seats.rend(); ++it) out.replace(it->first, it->second - it->first, 1, U'\0');
  }
  return out;
}

// A saint's name in a place, church or hospital ("St Thomas' Hospital",
// "Dublin St Patrick's", "Saint-Denis", "Sankt Georg"): the word right after a saint's
// abbreviation names the saint, and the detection leaves it in clear. The
// text is the folded payload, so the abbreviations are in small letters.
bool after_saint(std::u32string_view text, std::size_t start) {
  static const std::vector<Text> saints = {U"st", U"st.", U"ste", U"ste.", U"saint", U"sainte", U"sankt",
                                           U"san", U"santa", U"santo", U"são", U"sao"};
  std::size_t e = start;
  while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\t' || text[e - 1] == U'-')) --e;
  if (e == start) return false;
  std::size_t b = e;
  while (b > 0 && (core::is_alpha(text[b - 1]) || (b == e && text[b - 1] == U'.'))) --b;
  if (b > 0 && (core::is_alpha(text[b - 1]) || core::is_digit(text[b - 1]))) return false;
  const Text word = core::lower(text.substr(b, e - b));
  return std::find(saints.begin(), saints.end(), word) != saints.end();
}

// Whether the whole-word pattern of `needle` (with an ending) matches in
// `haystack` anywhere but right after a saint's abbreviation.
bool stands_outside_saints(const Haystack& hay, std::u32string_view needle, std::u32string_view ending,
                           unsigned flags) {
  bool hit = false;
  for_each_word_match(hay, needle, hay.places_of(needle), ending, flags, [&](const core::Match& m) {
    hit = !after_saint(hay.text(), m.start());
    return !hit;
  });
  return hit;
}

}  // namespace

// A word of the case written with a capital whose small-letter form is an
// ordinary word of a dictionary ("Design", "Instancia", "Tribunales"). In a
// text that writes capitals at all, the word in small letters is that
// ordinary word ("will design the interface", "a instancia de"), as the
// detection reads it, not the value: only its own letters and its capitals
// count then. Words of three letters count too: a name part read in a
// heading in capitals ("CARIDAD POR") is the preposition "por" in the
// sentences below.
bool small_letters_are_a_word(std::u32string_view word) {
  if (word.size() < 3 || !core::is_upper_char(word.front()) || !core::isalpha(word)) return false;
  const Text low = core::lower(word);
  if (low == word) return false;
  // The lists hold the singular of most nouns: a plural in "s" or "es"
  // ("tribunales", "designs") is looked up by its singular as well.
  std::vector<Text> forms = {low};
  if (core::endswith(low, U"s")) forms.push_back(low.substr(0, low.size() - 1));
  if (core::endswith(low, U"es")) forms.push_back(low.substr(0, low.size() - 2));
  for (const std::string_view lang : {"en", "fr", "es", "de"})
    for (const Text& f : forms)
      if (f.size() >= 3 && lexicon::dictionary_has(lang, f)) return true;
  return false;
}

std::string leak_digest(std::u32string_view value) { return core::digest8(core::to_utf8(core::strip(value))); }

ReleaseTest release_matcher(const std::vector<Text>& released, FoldFn fold) {
  if (!fold) fold = [](std::u32string_view t) { return lexicon::norm(t); };
  auto folded = std::make_shared<std::unordered_set<Text>>();
  auto untitled = std::make_shared<std::unordered_set<Text>>();
  auto exact = std::make_shared<std::unordered_set<Text>>();
  for (const auto& r : released) {
    if (core::strip(r).empty()) continue;
    folded->insert(fold(r));
    if (persons::strip_titles(r).prefix.empty()) untitled->insert(fold(r));
    exact->insert(normalised(r));
  }
  return [=](std::u32string_view value, bool case_ambiguous) {
    if (case_ambiguous) return exact->count(normalised(value)) > 0;
    if (folded->count(fold(value))) return true;
    const Text core_part = core::strip(persons::strip_titles(value).core);
    return !core_part.empty() && untitled->count(fold(core_part)) > 0;
  };
}

bool release_covers(std::u32string_view value, const std::vector<Text>& released, bool case_ambiguous, FoldFn fold) {
  return release_matcher(released, std::move(fold))(value, case_ambiguous);
}

namespace {

// The leaks of the payload as it stands; `seen` holds the digests found so
// far (by the other reading of the same payload).
void leaks_in(std::u32string_view payload, const session::Session* session, const AllowSet* allow,
              std::vector<std::string>& digests, std::unordered_set<std::string>& seen) {
  if (!session) return;
  const session::Session& s = *session;
  if (s.fake_to_real.empty() && s.real_to_fake.empty() && s.confirmed_name_parts.empty()) return;

  const bool tr = tr_scope(session);
  const Text ending = leak_part_ending(tr);
  auto fold = [](std::u32string_view t) { return leak_fold(t); };

  // The payload as given, normalised and folded, with the vouched-for texts
  // and the court seats kept in clear blanked.
  const Text cleared = without_court_seats(payload, s);
  Text given(cleared), norm_form = normalised(cleared), folded = fold(cleared);
  std::unordered_set<Text> allow_norm, allow_folded;
  if (allow) {
    std::vector<Text> texts;
    for (const auto& a : *allow)
      if (!a.empty()) texts.push_back(a);
    sort_longest_first(texts);
    for (const auto& a : texts) {
      const Text an = normalised(a), af = fold(a);
      blank_out(given, a);
      blank_out(norm_form, an);
      blank_out(folded, af);
      allow_norm.insert(an);
      allow_folded.insert(af);
    }
  }

  // Released values and the folded payload without them (for name parts).
  std::vector<Text> released;
  if (s.kein_pii_allow) released.assign(s.kein_pii_allow->begin(), s.kein_pii_allow->end());
  std::sort(released.begin(), released.end());
  const ReleaseTest is_released = release_matcher(released, fold);
  std::vector<Text> released_folded;
  for (const auto& r : released) {
    if (core::strip(r).empty()) continue;
    released_folded.push_back(fold(r));
    const Text c = core::strip(persons::strip_titles(r).core);
    if (c.size() >= _MIN_LEN) released_folded.push_back(fold(c));
  }
  sort_longest_first(released_folded);
  const Haystack given_h(std::move(given)), norm_h(std::move(norm_form), &given_h), folded_h(std::move(folded));
  // A released value blanked earlier leaves one NUL where it stood, so a
  // later one (without a NUL) stands in the text only where it stood in the
  // folded payload: one that stands nowhere there is not searched for.
  std::optional<Text> name_form;  // none: the folded payload as it is
  for (const auto& rf : released_folded) {
    if (rf.empty()) continue;
    folded_h.check();
    if (rf.find(U'\0') == Text::npos && folded_h.places_of(rf).empty()) continue;
    name_form = core::Regex::cached(whole_word_pattern(rf, ending), core::RE_NONE)
                    ->sub([](const core::Match&) { return Text(1, U'\0'); }, name_form ? *name_form : folded_h.text());
  }
  std::optional<Haystack> name_blanked;
  if (name_form) name_blanked.emplace(std::move(*name_form), &folded_h);
  const Haystack& name_h = name_blanked ? *name_blanked : folded_h;

  // A chat written wholly in small letters writes names that way too.
  const bool cased_payload =
      std::any_of(payload.begin(), payload.end(), [](char32_t c) { return core::is_upper_char(c); });
  // The payload as given with the released values blanked, for the words
  // that count in their own letters only (made when first needed).
  std::optional<Haystack> cased_name_form;
  auto cased_names = [&]() -> const Haystack& {
    if (!cased_name_form) {
      Text t = given_h.text();
      std::vector<Text> blanks;
      for (const auto& r : released) {
        if (core::strip(r).empty()) continue;
        blanks.push_back(core::strip(r));
        const Text c = core::strip(persons::strip_titles(r).core);
        if (c.size() >= _MIN_LEN) blanks.push_back(c);
      }
      sort_longest_first(blanks);
      for (const auto& b : blanks)
        t = core::Regex::cached(whole_word_pattern(b, ending), core::RE_IGNORECASE)
                ->sub([](const core::Match&) { return Text(1, U'\0'); }, t);
      cased_name_form.emplace(std::move(t));
    }
    return *cased_name_form;
  };
  auto stands_cased = [&](const Haystack& hay, std::u32string_view word) {
    hay.check();
    return stands_outside_saints(hay, word, ending, core::RE_NONE) ||
           stands_outside_saints(hay, core::upper(word), ending, core::RE_NONE);
  };

  auto add = [&](std::u32string_view v) {
    std::string d = leak_digest(v);
    if (seen.insert(d).second) digests.push_back(std::move(d));
  };

  // A value recorded as the text wrote it encoded ("M=C3=BCller") counts in
  // its plain form too; a finding names the value as recorded.
  std::vector<std::pair<Text, Text>> forms;  // (form to look for, value recorded)
  for (const Text& known : known_real_values(s)) {
    Text plain = encoded::decoded_view(known);
    if (plain != known) forms.emplace_back(std::move(plain), known);
    forms.emplace_back(known, known);
  }
  for (const auto& [value, recorded] : forms) {
    if (value.size() < _MIN_SHORT_LEN) continue;
    const bool ambiguous = lexicon::is_case_ambiguous(value);
    if (is_released(value, ambiguous)) continue;
    const bool short_value = value.size() < _MIN_LEN;
    if (ambiguous) {
      const Text vn = normalised(value);
      if (allow_norm.count(vn)) continue;
      const bool hit = short_value ? (contains_whole_word(given_h, value) || contains_whole_word(norm_h, vn))
                                   : (stands_in(given_h, value, ending) || stands_in(norm_h, vn, ending));
      if (hit) add(recorded);
    } else if (!short_value && cased_payload && small_letters_are_a_word(value)) {
      if (allow_norm.count(normalised(value))) continue;
      if (stands_cased(given_h, value)) add(recorded);
    } else {
      const Text vf = fold(value);
      if (vf.empty() || allow_folded.count(vf)) continue;
      const bool one_word = !short_value && core::isalpha(value);
      const bool hit = short_value ? contains_whole_word(folded_h, vf)
                       : one_word  ? stands_outside_saints(folded_h, vf, ending, core::RE_NONE)
                                   : stands_in(folded_h, vf, ending);
      if (hit) add(recorded);
    }
  }

  for (const Text& part : s.confirmed_name_parts) {
    const Text word = core::strip(part);
    if (word.size() < _MIN_SHORT_LEN || lexicon::is_case_ambiguous(word)) continue;
    if (lexicon::is_non_latin(word)) continue;  // no word guards in that script
    if (cased_payload && small_letters_are_a_word(word)) {
      if (stands_cased(cased_names(), word)) add(word);
      continue;
    }
    name_h.check();
    if (stands_outside_saints(name_h, fold(word), ending, core::RE_IGNORECASE)) add(word);
  }
}

}  // namespace

std::vector<std::string> find_leaks(std::u32string_view payload, const session::Session* session,
                                    const AllowSet* allow) {
  std::vector<std::string> digests;
  std::unordered_set<std::string> seen;
  leaks_in(payload, session, allow, digests, seen);
  // A value may stand encoded in the payload ("J\u00fcrgen", "Bett%C3%BCl",
  // "M=C3=BCller"): the decoded view of the payload counts as well.
  if (session) {
    const Text decoded = encoded::decoded_view(payload);
    if (decoded != payload) leaks_in(decoded, session, allow, digests, seen);
  }
  return digests;
}

std::optional<std::string> find_leak(std::u32string_view payload, const session::Session* session,
                                     const AllowSet* allow) {
  auto all = find_leaks(payload, session, allow);
  if (all.empty()) return std::nullopt;
  return all.front();
}

std::string leak_message(const std::vector<std::string>& digests, const session::Session* session) {
  bool any_single = false, any_multi = false;
  for (const auto& d : digests) {
    bool single = false;
    bool decided = false;
    if (session) {
      for (const auto& [fake, real] : session->fake_to_real) {
        if (leak_digest(real) == d) {
          single = !has_whitespace(core::strip(real));
          decided = true;
          break;
        }
      }
      if (!decided) {
        for (const auto& [real, fake] : session->real_to_fake) {
          if (leak_digest(real) == d) {
            single = !has_whitespace(core::strip(real));
            decided = true;
            break;
          }
        }
      }
      if (!decided)
        for (const auto& p : session->confirmed_name_parts)
          if (leak_digest(p) == d) {
            single = true;
            break;
          }
    }
    (single ? any_single : any_multi) = true;
  }
  std::string msg;
  if (digests.size() == 1) {
    msg = "Outbound-Payload enthaelt einen echten Wert (Hash " + digests[0] +
          ") \u2014 Senden blockiert (fail-closed).";
  } else {
    std::string joined;
    for (std::size_t i = 0; i < digests.size(); ++i) joined += (i ? ", " : "") + digests[i];
    msg = "Outbound-Payload enthaelt " + std::to_string(digests.size()) + " echte Werte (Hashes " + joined +
          ") \u2014 Senden blockiert (fail-closed).";
  }
  msg += " Loesung ueber den Hash: leak_lookup/leak_dismiss.";
  if (any_multi)
    msg +=
        " Bleibt die Blockade fuer einen MEHRTOKEN-Wert (z. B. Vor- und Nachname) danach bestehen, den Wert ueber "
        "learning_accept(..., \"name_voll\") als vollstaendigen Namen markieren.";
  if (any_single)
    msg +=
        " Fuer einen EINZELTOKEN-Wert (z. B. ein blosser Vorname) hilft name_voll NICHT \u2014 stattdessen "
        "kein_pii(...) nutzen; der Wert geht danach im Klartext hinaus.";
  return msg;
}

void assert_safe(std::u32string_view payload, const session::Session* session, const AllowSet* allow) {
  auto digests = find_leaks(payload, session, allow);
  if (digests.empty()) return;
  std::string msg = leak_message(digests, session);
  throw LeakError(msg, std::move(digests));
}

}  // namespace kestravane::engine

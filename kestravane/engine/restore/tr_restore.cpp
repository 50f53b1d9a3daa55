#include "kestravane/engine/restore/tr_restore.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/engine/surrogate/tr_surrogates.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"
#include "kestravane/lexicon/tr_everyday_names.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine {
namespace {

using View = std::u32string_view;
using core::Regex;
using Span = std::pair<std::size_t, std::size_t>;

const Text& apostrophe_class() {
  static const Text s = U"[" + core::regex_escape(lexicon::APOSTROPHES) + U"]";
  return s;
}

bool letter(char32_t c) { return core::is_alpha(c) && !lexicon::is_apostrophe(c); }

Text add_note(std::vector<RestoreFinding>* findings, std::string kind, Text value, std::size_t start) {
  if (findings) findings->push_back({std::move(kind), value, static_cast<std::int64_t>(start)});
  return value;
}

// The first apostrophe of the text, else "'".
char32_t text_apostrophe(View text) {
  for (char32_t c : text)
    if (lexicon::is_apostrophe(c)) return c;
  return U'\'';
}

bool all_caps_letters(View s) {
  std::size_t letters = 0;
  for (char32_t c : s) {
    if (!core::is_alpha(c)) continue;
    if (!core::is_upper_char(c)) return false;
    ++letters;
  }
  return letters > 0;
}

Text styled_like(View token, View word) {
  if (all_caps_letters(token)) return lexicon::tr_upper(word);
  if (!token.empty() && core::is_upper_char(token.front())) return lexicon::tr_capitalize(word);
  return lexicon::tr_lower(word);
}

// Maximal runs of non-space characters that hold an "@" after a word
// character, as a mail address does; a mention ("@Kübra'ya") is a name
// with its ending.
std::vector<Span> mail_spans(View text) {
  std::vector<Span> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && core::is_space(text[i])) ++i;
    const std::size_t start = i;
    bool at = false;
    for (; i < text.size() && !core::is_space(text[i]); ++i)
      if (text[i] == U'@' && i > start && core::is_word_char(text[i - 1])) at = true;
    if (at) out.emplace_back(start, i);
  }
  return out;
}

bool inside(const std::vector<Span>& spans, std::size_t pos) {
  for (const auto& [a, b] : spans)
    if (pos >= a && pos < b) return true;
  return false;
}

// ---- titles --------------------------------------------------------------------------------

struct PostTitle {
  Text key;
  Text word;
  std::optional<bool> female;
  Text flipped;
};

const std::vector<PostTitle>& post_titles() {  // longest key first
  static const std::vector<PostTitle> v = {
      {U"hanimefendi", U"Hanımefendi", true, U"Beyefendi"},
      {U"beyefendi", U"Beyefendi", false, U"Hanımefendi"},
      {U"hanim", U"Hanım", true, U"Bey"},
      {U"abla", U"Abla", true, U"Abi"},
      {U"hoca", U"Hoca", std::nullopt, U""},
      {U"bey", U"Bey", false, U"Hanım"},
      {U"abi", U"Abi", false, U"Abla"},
  };
  return v;
}

bool is_post_title_key(View key) {
  for (const auto& t : post_titles())
    if (t.key == key) return true;
  return false;
}

const lexicon::WordSet& evidence_words() {
  static const lexicon::WordSet s = [] {
    lexicon::WordSet out;
    for (View w : {U"Sayın", U"Sn", U"Bay", U"Bayan", U"Av", U"Dr", U"Prof", U"Doç", U"Yrd", U"Uzm", U"Op", U"Dt",
                   U"Ecz", U"Hacı", U"SMMM", U"YMM", U"Müh", U"Mim", U"Vet", U"Hoca", U"Abi", U"Abla", U"Merhum",
                   U"Merhume", U"Müteveffa", U"Müvekkil", U"Davacı", U"Davalı", U"Sanık", U"Mağdur", U"Tanık",
                   U"Şüpheli", U"Mirasbırakan", U"Mimar", U"Mühendis", U"Avukat", U"Doktor", U"Sevgili", U"Değerli",
                   U"Kıymetli"})
      out.insert(lexicon::fold_key(w));
    return out;
  }();
  return s;
}

// ---- pairs and units ------------------------------------------------------------------------

bool person_category(const RealCategories& categories, const Text& real) {
  auto it = categories.find(real);
  if (it == categories.end()) return true;
  return it->second == "P" || it->second == "PER" || it->second == "PERSON";
}

bool plain_word(View w) {
  for (std::size_t i = 0; i < w.size(); ++i) {
    const char32_t c = w[i];
    if (core::is_digit(c) || c == U'@') return false;
    if (c == U'.' && i != 0 && i + 1 != w.size()) return false;
  }
  return true;
}

bool person_pair(const Text& fake, const Text& real, const RealCategories& categories) {
  if (!person_category(categories, real)) return false;
  const auto fw = core::split(fake), rw = core::split(real);
  if (fw.empty() || rw.empty() || fw.size() > 6 || rw.size() > 6) return false;
  for (const auto* words : {&fw, &rw})
    for (const auto& w : *words)
      if (!plain_word(w)) return false;
  if (lexicon::is_tr_firm_word(fw.back()) || lexicon::is_tr_firm_word(rw.back())) return false;
  for (const auto& w : fw)
    if (std::none_of(w.begin(), w.end(), [](char32_t c) { return core::is_alpha(c); })) return false;
  return true;
}

bool loose_person_pair(const Text& real, const RealCategories& categories) {
  if (!person_category(categories, real)) return false;
  const auto rw = core::split(real);
  if (rw.empty()) return false;
  for (const auto& w : rw) {
    Text bare = core::replace_all(w, U"-", U"");
    if (!bare.empty() && bare.back() == U'.') bare.pop_back();
    if (bare.empty() || !std::all_of(bare.begin(), bare.end(), [](char32_t c) { return core::is_alpha(c); }))
      return false;
  }
  return true;
}

std::vector<Text> title_free_words(const Text& value) {
  std::vector<Text> words = core::split(persons::strip_post_titles(value).core);
  std::size_t i = 0;
  while (words.size() - i > 1 && persons::is_title_token(words[i])) ++i;
  words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(i));
  return words;
}

// Drops the comma that ends a name word before the last ("Hasçelik," of
// "Hasçelik, Meryem") from `words`; returns, per word, whether it had one.
std::vector<bool> strip_name_commas(std::vector<Text>& words) {
  std::vector<bool> out(words.size(), false);
  for (std::size_t j = 0; j + 1 < words.size(); ++j) {
    if (words[j].size() < 2 || words[j].back() != U',') continue;
    words[j].pop_back();
    out[j] = true;
  }
  return out;
}

// The title words before the name in a person value ("Mrs" of "Mrs Imogen
// Ashcroft-Lyle"), as title_free_words drops them, joined by blanks.
Text leading_titles(const Text& value) {
  const std::vector<Text> words = core::split(persons::strip_post_titles(value).core);
  std::size_t i = 0;
  while (words.size() - i > 1 && persons::is_title_token(words[i])) ++i;
  return core::join(U" ", std::vector<Text>(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(i)));
}

// The part of `real` from its first name word (or, with `from_start`, from
// its beginning) to the end of its last name word `words`, as written.
std::optional<Text> written_span(const Text& real, const std::vector<Text>& words, bool from_start) {
  if (words.empty()) return std::nullopt;
  const Text value = core::strip(real);
  const std::size_t first = value.find(words.front());
  const std::size_t last = value.rfind(words.back());
  if (first == Text::npos || last == Text::npos || last < first) return std::nullopt;
  const std::size_t from = from_start ? 0 : first;
  return value.substr(from, last + words.back().size() - from);
}

Text soft_key(const Text& key) {
  if (key.size() < 4) return Text();
  static const std::map<char32_t, char32_t> soft = {{U't', U'd'}, {U'p', U'b'}, {U'ç', U'c'}, {U'k', U'ğ'}};
  auto it = soft.find(key.back());
  if (it == soft.end()) return Text();
  Text out = key;
  out.back() = it->second;
  return out;
}

// ---- tokens and readings ---------------------------------------------------------------------

struct Tok {
  std::size_t start = 0, wend = 0, end = 0;
  Text text, key, run;
  std::optional<char32_t> apo;
};

std::vector<Tok> tokenize(View text, const std::vector<Span>& skip) {
  std::vector<Tok> out;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    if (!letter(text[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < n && letter(text[i])) ++i;
    while (i + 1 < n && text[i] == U'-' && letter(text[i + 1])) {
      ++i;
      while (i < n && letter(text[i])) ++i;
    }
    Tok t;
    t.start = start;
    t.wend = t.end = i;
    t.text = Text(text.substr(start, i - start));
    t.key = lexicon::fold_key(t.text);
    if (i + 1 < n && lexicon::is_apostrophe(text[i]) && letter(text[i + 1])) {
      std::size_t j = i + 1;
      while (j < n && letter(text[j])) ++j;
      t.apo = text[i];
      t.run = Text(text.substr(i + 1, j - i - 1));
      t.end = j;
    }
    i = t.end;
    if (inside(skip, start)) continue;
    out.push_back(std::move(t));
  }
  return out;
}

// How the last word of a name unit carries the name: with an apostrophe
// before the ending, bare, with an ending joined without one, or as a
// derived word (a new word made from the name).
enum class Form : std::uint8_t { apo, bare, noapo, derived };

struct Last {
  Form mode;
  std::optional<lexicon::Parsed> parsed;
  Text plural_before;
  Text run;
  bool soft = false;
};

// The rest of `word` after its shortest prefix whose fold key is `key`.
std::optional<Text> rest_after(View word, View key) {
  for (std::size_t l = 1; l <= word.size(); ++l)
    if (lexicon::fold_key(word.substr(0, l)) == key) return Text(word.substr(l));
  return std::nullopt;
}

std::optional<Last> analyze_last(View word, std::optional<char32_t> apo, View run, View key, View soft,
                                 View surrogate_word) {
  const Text wkey = lexicon::fold_key(word);
  if (apo) {
    if (wkey == key) return Last{Form::apo, lexicon::parse_ending(run), Text(), Text(run), false};
    for (View pl : {View(U"ler"), View(U"lar")}) {
      if (wkey == Text(key) + Text(pl))
        return Last{Form::apo, lexicon::parse_ending(run), Text(word.substr(word.size() - 3)), Text(run), false};
    }
    return std::nullopt;
  }
  if (soft.empty()) {
    if (wkey == key) return Last{Form::bare, std::nullopt, Text(), Text(), false};
    if (wkey.size() > key.size() && core::startswith(wkey, key)) {
      auto rest = rest_after(word, key);
      if (!rest || rest->empty()) return std::nullopt;
      // A hyphen ends the name: what follows is another word joined to it
      // ("Özkan-Türkçe", "Kaya-woo"), no ending and no word made from the
      // name, so the name before it is restored as a word of its own.
      if (rest->front() == U'-') return std::nullopt;
      auto parsed = lexicon::parse_ending(*rest);
      if (!parsed || lexicon::is_e1_case(parsed->case_code) || (parsed->plural.empty() && parsed->case_code.empty()) ||
          !lexicon::harmony_ok(*parsed, surrogate_word))
        return Last{Form::derived, parsed, Text(), *rest, false};
      return Last{Form::noapo, parsed, Text(), *rest, false};
    }
    return std::nullopt;
  }
  if (wkey.size() > soft.size() && core::startswith(wkey, soft)) {
    auto rest = rest_after(word, soft);
    if (!rest || rest->empty()) return std::nullopt;
    static constexpr View vowels = U"aeıioöuüâîû";
    if (vowels.find(lexicon::tr_lower(rest->substr(0, 1)).front()) == View::npos) return std::nullopt;
    auto parsed = lexicon::parse_ending(*rest);
    if (!parsed || parsed->case_code.empty() || lexicon::is_e1_case(parsed->case_code) || !parsed->plural.empty() ||
        !lexicon::harmony_ok(*parsed, surrogate_word))
      return std::nullopt;
    return Last{Form::noapo, parsed, Text(), *rest, true};
  }
  return std::nullopt;
}

struct Candidate {
  std::size_t unit = 0;
  Last reading;
  std::size_t first = 0, last = 0;  // token indices
  std::size_t size = 0;
  Text last_key;
};

struct PostHit {
  const PostTitle* title = nullptr;
  Last reading;
  std::size_t tok = 0;
};

bool blanks_between(View text, std::size_t a, std::size_t b) {
  for (std::size_t i = a; i < b; ++i)
    if (text[i] != U' ' && text[i] != U'\t') return false;
  return true;
}

// ---- the name walk ----------------------------------------------------------------------------

class NameWalk {
 public:
  NameWalk(View text, const std::vector<TrUnit>& units, std::vector<Tok> toks)
      : text_(text), units_(units), toks_(std::move(toks)) {
    for (std::size_t u = 0; u < units_.size(); ++u) {
      const TrUnit& unit = units_[u];
      if (unit.kind == TrUnit::Kind::full) {
        full_.push_back(u);
        full_by_first_[unit.fkeys.front()].push_back(u);
      } else {
        part_by_key_[unit.fkeys.front()].push_back(u);
        if (!unit.soft.empty()) part_by_soft_[unit.soft].push_back(u);
      }
    }
  }

  const std::vector<Tok>& tokens() const { return toks_; }

  std::vector<Candidate> candidates(std::size_t i) const {
    std::vector<Candidate> out;
    const Tok& t = toks_[i];
    if (auto it = full_by_first_.find(t.key); it != full_by_first_.end()) {
      for (std::size_t u : it->second) {
        const TrUnit& unit = units_[u];
        const std::size_t k = unit.fwords.size();
        if (i + k > toks_.size()) continue;
        bool ok = true;
        for (std::size_t j = 0; j + 1 < k && ok; ++j) {
          const Tok& a = toks_[i + j];
          std::size_t gap = a.end;
          if (unit.comma_after[j]) {
            if (gap >= text_.size() || text_[gap] != U',') {
              ok = false;
              break;
            }
            ++gap;
          }
          ok = !a.apo && a.key == unit.fkeys[j] && blanks_between(text_, gap, toks_[i + j + 1].start);
        }
        if (!ok) continue;
        const Tok& lt = toks_[i + k - 1];
        if (auto r = analyze_last(lt.text, lt.apo, lt.run, unit.fkeys.back(), U"", unit.fwords.back()))
          out.push_back({u, *r, i, i + k - 1, k, unit.fkeys.back()});
      }
    }
    for (std::size_t u : full_) {
      const TrUnit& unit = units_[u];
      // A name written with a comma inside is never glued into one word.
      if (std::find(unit.comma_after.begin(), unit.comma_after.end(), true) != unit.comma_after.end()) continue;
      Text joined_key, joined_word;
      for (std::size_t j = 0; j < unit.fkeys.size(); ++j) {
        joined_key += unit.fkeys[j];
        joined_word += unit.fwords[j];
      }
      const Text bare = core::replace_all(t.text, U"-", U"");
      if (!core::startswith(lexicon::fold_key(bare), joined_key)) continue;
      if (auto r = analyze_last(bare, t.apo, t.run, joined_key, U"", joined_word))
        out.push_back({u, *r, i, i, unit.fwords.size(), joined_key});
    }
    for (std::size_t l = t.key.size(); l >= 3 && l <= t.key.size(); --l) {
      const Text prefix = t.key.substr(0, l);
      if (auto it = part_by_key_.find(prefix); it != part_by_key_.end())
        for (std::size_t u : it->second)
          if (auto r = analyze_last(t.text, t.apo, t.run, units_[u].fkeys.front(), U"", units_[u].fwords.front()))
            out.push_back({u, *r, i, i, 1, units_[u].fkeys.front()});
      if (auto it = part_by_soft_.find(prefix); it != part_by_soft_.end())
        for (std::size_t u : it->second)
          if (!t.apo)
            if (auto r = analyze_last(t.text, t.apo, t.run, units_[u].fkeys.front(), units_[u].soft,
                                      units_[u].fwords.front()))
              out.push_back({u, *r, i, i, 1, units_[u].fkeys.front()});
    }
    return out;
  }

  std::optional<PostHit> post_title_after(std::size_t i) const {
    if (toks_[i].apo || i + 1 >= toks_.size()) return std::nullopt;
    const Tok& n = toks_[i + 1];
    if (!blanks_between(text_, toks_[i].end, n.start)) return std::nullopt;
    for (const auto& pt : post_titles()) {
      if (!core::startswith(n.key, pt.key)) continue;
      auto r = analyze_last(n.text, n.apo, n.run, pt.key, U"", pt.word);
      if (!r || r->mode == Form::derived) continue;
      if (r->mode == Form::noapo && !core::is_upper_char(n.text.front())) continue;
      return PostHit{&pt, *r, i + 1};
    }
    return std::nullopt;
  }

  // "" when eligible, else the reason of the refusal.
  std::string refusal(const Candidate& c, const std::set<std::size_t>& full_seen) const {
    const TrUnit& unit = units_[c.unit];
    const Tok& first = toks_[c.first];
    const bool capital = core::is_upper_char(first.text.front());
    if (unit.kind == TrUnit::Kind::full || c.reading.mode == Form::apo) return "";
    if (c.reading.mode == Form::noapo && !capital) return "noapo_lower";
    if (!unit.homonym) return "";
    if (!capital) return "homonym_skipped";
    if (c.first > 0) {
      const Tok& before = toks_[c.first - 1];
      std::size_t gap = before.end;
      if (gap < first.start && text_[gap] == U'.') ++gap;
      if (!before.apo && blanks_between(text_, gap, first.start) && evidence_words().count(before.key)) return "";
      // Capitalised inside a sentence, right after a word in small letters
      // ("karşı vekil Çakmak ile"): the everyday word would be written small
      // there, so it is the name.
      if (!before.apo && before.end < first.start && blanks_between(text_, before.end, first.start) &&
          !before.text.empty() && core::is_lower_char(before.text.front()) && core::isalpha(before.text))
        return "";
      // Capitalised after a comma or semicolon that ends a word in small
      // letters ("onayını bekliyor; Şahin düşünüyor"): Turkish starts no
      // sentence there, so the capital is the name's.
      if (!before.apo && before.end < first.start && (text_[before.end] == U',' || text_[before.end] == U';') &&
          blanks_between(text_, before.end + 1, first.start) && before.end + 1 < first.start &&
          !before.text.empty() && core::is_lower_char(before.text.front()) && core::isalpha(before.text))
        return "";
    }
    if (c.reading.mode == Form::bare && post_title_after(c.last)) return "";
    if (full_seen.count(unit.pid)) return "";
    if (alone_on_line(first.start, toks_[c.last].end)) return "";
    if (capitals_in_small_line(first.start, toks_[c.last].wend)) return "";
    return "homonym_skipped";
  }

  // A word written wholly in capitals ("KESKİN 28 Ocak'ta vefat etti") on a
  // line that is otherwise written in small letters too: the everyday word
  // would be written small there, a surname is written so (the way Turkish
  // papers write surnames). A line all in capitals (a heading) tells
  // nothing. The capitals are read with the Turkish dotted and dotless I.
  bool capitals_in_small_line(std::size_t start, std::size_t end) const {
    if (end - start < 2 || !all_caps_letters(text_.substr(start, end - start))) return false;
    std::size_t from = start, to = end;
    while (from > 0 && text_[from - 1] != U'\n') --from;
    while (to < text_.size() && text_[to] != U'\n') ++to;
    for (std::size_t i = from; i < to; ++i) {
      if (i >= start && i < end) continue;
      if (core::is_lower_char(text_[i])) return true;
    }
    return false;
  }

  bool alone_on_line(std::size_t start, std::size_t end) const {
    static constexpr View before_ok = U"\"\u201C\u2018'*_#>•-:";
    static constexpr View after_ok = U"\"\u201D\u2019'*_,.;:";
    for (std::size_t i = start; i-- > 0;) {
      if (text_[i] == U'\n') break;
      if (!core::is_space(text_[i]) && before_ok.find(text_[i]) == View::npos) return false;
    }
    for (std::size_t i = end; i < text_.size() && text_[i] != U'\n'; ++i)
      if (!core::is_space(text_[i]) && after_ok.find(text_[i]) == View::npos) return false;
    return true;
  }

 private:
  View text_;
  const std::vector<TrUnit>& units_;
  std::vector<Tok> toks_;
  std::vector<std::size_t> full_;
  std::map<Text, std::vector<std::size_t>> full_by_first_, part_by_key_, part_by_soft_;
};

// The persons whose full surrogate name stands in the text, starting with a capital.
std::set<std::size_t> full_names_in_text(View text, const std::vector<TrUnit>& units) {
  std::set<std::size_t> out;
  for (const auto& u : units) {
    if (u.kind != TrUnit::Kind::full || out.count(u.pid)) continue;
    Text p = U"(?<!\\w)";
    for (std::size_t j = 0; j < u.fwords.size(); ++j)
      p += (j == 0 ? U"" : u.comma_after[j - 1] ? U",[ \\t]*" : U"[ \\t]+") + core::regex_escape(u.fwords[j]);
    p += U"(?!\\w)";
    for (const auto& m : Regex::cached(p, core::RE_IGNORECASE)->finditer(text))
      if (core::is_upper_char(text[m.start()])) {
        out.insert(u.pid);
        break;
      }
  }
  return out;
}

bool turkish_letters_only(View word) {
  static constexpr View extra = U"çğıöşüâîûÇĞİÖŞÜÂÎÛ";
  for (char32_t c : word)
    if (c >= 0x80 && core::is_alpha(c) && extra.find(c) == View::npos) return false;
  return true;
}

// The letters of `text` that only Turkish writes (ı, ş, ğ, ç, ö, ü and
// their capitals, dotted İ).
std::size_t turkish_letter_count(View text) {
  static const Text letters = U"ıİşŞğĞçÇöÖüÜ";
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char32_t c) { return letters.find(c) != Text::npos; }));
}

// The body with the ending of the reading rebuilt for its last word.
Text with_ending(const Text& body, const Last& r, std::optional<char32_t> token_apo, char32_t text_apo,
                 std::size_t start, std::vector<RestoreFinding>* findings, bool glued = false,
                 bool ascii_typing = false) {
  if (r.mode == Form::bare) return body;
  const char32_t apo = token_apo ? *token_apo : text_apo;
  const auto words = core::split(body);
  const Text base = words.empty() ? body : words.back();
  if (r.mode == Form::apo && !r.parsed) {
    add_note(findings, "suffix_unknown", r.run, start);
    const Text plural = r.plural_before.empty() ? Text() : lexicon::plural_for(base);
    // An ending no case reads (the diminutive of "ahmetcim") goes back as
    // written; glued on where the real name stood with it glued on.
    return body + plural + (glued ? Text() : Text(1, apo)) + r.run;
  }
  if (!turkish_letters_only(base)) add_note(findings, "foreign_real_stem", base, start);
  const lexicon::Parsed p = r.parsed.value_or(lexicon::Parsed{});
  const Text plural = (!p.plural.empty() || !r.plural_before.empty()) ? lexicon::plural_for(base) : Text();
  Text case_text;
  if (!p.case_code.empty()) {
    if (auto built = lexicon::harmonize_suffix(lexicon::harmony_stem(base + plural), p.case_code)) {
      case_text = *built;
    } else {
      add_note(findings, "suffix_rule_na", base, start);
      case_text = lexicon::tr_lower(p.case_text);
    }
    if (lexicon::spelled_without_turkish_letters(base)) case_text = lexicon::ascii_translit(case_text);
    if (all_caps_letters(p.case_text)) case_text = lexicon::tr_upper(case_text);
  }
  // A real name that was written with its ending glued on (chat typing in
  // small letters: "serkana") gets it back the same way; in a text typed
  // without the Turkish letters ("gulsahlarin dugunu") the ending is typed
  // without them too.
  const Text a = glued ? Text() : Text(1, apo);
  if (glued && ascii_typing && std::all_of(base.begin(), base.end(), [](char32_t c) { return c < 0x80; }))
    case_text = lexicon::ascii_translit(case_text);
  if (r.mode == Form::apo && !r.plural_before.empty()) return body + plural + a + case_text + p.tail;
  if (r.mode == Form::apo) return body + a + plural + case_text + p.tail;
  if (!plural.empty()) return body + plural + case_text + p.tail;
  return body + a + case_text + p.tail;
}

struct Edit {
  std::size_t start, end;
  Text text;
  bool plain = false;
};

}  // namespace

// ---- helpers -------------------------------------------------------------------------------------

std::vector<Text> drop_post_titles(const std::vector<Text>& words) {
  std::vector<Text> out = words;
  while (out.size() > 1 && is_post_title_key(lexicon::fold_key(out.back()))) out.pop_back();
  return out;
}

std::optional<bool> gender_of(View real) {
  if (auto g = _looks_female_tr(real)) return g;
  const auto words = core::split(real);
  // The given names tell, not the surname: a surname that is also a
  // woman's given name ("Tarkan Aydan", "Okan Günay") is a man's name.
  std::size_t from = 0, to = words.size();
  if (words.size() >= 2) {
    if (real.find(U',') != View::npos) {
      from = 1;  // "Surname, Given"
    } else {
      to = words.size() - 1;
    }
  }
  for (std::size_t i = from; i < to; ++i) {
    const Text bare = core::strip(words[i], U".,;:()\"'");
    if (lexicon::FEMALE_FIRST_NAMES_TR().count(lexicon::fold_key(bare))) return true;
  }
  if (!words.empty() && lexicon::is_tr_first_name(words.front())) return false;
  return std::nullopt;
}

bool is_everyday_word(View word) { return tr_homonym_word(word); }

std::optional<Text> last_numeral_word(View number_text) {
  auto ascii_digit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
  std::size_t e = number_text.size();
  while (e > 0 && !ascii_digit(number_text[e - 1])) --e;
  if (e == 0) return std::nullopt;
  std::size_t s = e;
  while (s > 0 && ascii_digit(number_text[s - 1])) --s;
  // A clock time on the full hour is read as the hour ("14:00'te", on
  // dörtte): the ending follows the hour's numeral. Turkish writes the time
  // with a full stop as often ("saat 17.00'de"); a full stop after an hour
  // of one or two digits that no other digit or full stop precedes is such
  // a time (a grouped number has three digits after each full stop).
  const auto hour_before = [&](std::size_t sep) {
    if (sep < 1 || !ascii_digit(number_text[sep - 1])) return false;
    if (number_text[sep] == U':') return true;
    if (number_text[sep] != U'.') return false;
    std::size_t h = sep;
    while (h > 0 && ascii_digit(number_text[h - 1])) --h;
    if (sep - h > 2 || (h > 0 && (number_text[h - 1] == U'.' || number_text[h - 1] == U','))) return false;
    int hour = 0;
    for (std::size_t i = h; i < sep; ++i) hour = hour * 10 + static_cast<int>(number_text[i] - U'0');
    return hour <= 24;
  };
  if (e - s == 2 && number_text.substr(s, 2) == U"00" && s >= 2 && hour_before(s - 1)) {
    e = s - 1;
    s = e;
    while (s > 0 && ascii_digit(number_text[s - 1])) --s;
  }
  Text digits(number_text.substr(s, e - s));
  const auto nz = digits.find_first_not_of(U'0');
  if (nz == Text::npos) return Text(U"sıfır");
  digits = digits.substr(nz);
  std::size_t z = 0;
  while (z < digits.size() && digits[digits.size() - 1 - z] == U'0') ++z;
  static const Text ones[] = {U"sıfır", U"bir", U"iki", U"üç", U"dört", U"beş", U"altı", U"yedi", U"sekiz", U"dokuz"};
  static const Text tens[] = {U"", U"on", U"yirmi", U"otuz", U"kırk", U"elli", U"altmış", U"yetmiş", U"seksen", U"doksan"};
  auto digit = [](char32_t c) { return c >= U'0' && c <= U'9' ? static_cast<int>(c - U'0') : 0; };
  if (z == 0) return ones[digit(digits.back())];
  if (z == 1) return tens[digit(digits[digits.size() - 2])];
  if (z == 2) return Text(U"yüz");
  if (z <= 5) return Text(U"bin");
  if (z <= 8) return Text(U"milyon");
  if (z <= 11) return Text(U"milyar");
  return Text(U"trilyon");
}

std::vector<TrUnit> build_units(const RestorePairs& pairs, const RealCategories& categories, bool parts) {
  std::vector<TrUnit> full, part;
  std::map<Text, std::set<Text>> aligned_reals;
  std::size_t pid = 0;
  // A name recorded a second time in small letters ("sefer" beside "Sefer",
  // each with its surrogate in its own letter case) is no unit of its own:
  // its surrogate is the other's in small letters, and two units under one
  // key would make every occurrence ambiguous. The plain restore puts it
  // back as written.
  std::set<Text> cased_fakes_lowered;
  for (const auto& [fake, real] : pairs)
    if (!core::islower(fake)) cased_fakes_lowered.insert(core::lower(fake));
  for (const auto& [fake, real] : pairs) {
    const std::size_t this_pid = pid++;
    if (core::strip(fake).empty() || core::strip(real).empty() || !person_pair(fake, real, categories)) continue;
    if (core::islower(fake) && core::islower(real) && cased_fakes_lowered.count(fake)) continue;
    auto sw = title_free_words(fake), rw = title_free_words(real);
    if (sw.empty() || rw.empty()) continue;
    // A name in the "Surname, Given" order ("Arıkan, Ahmet" for "Hasçelik,
    // Meryem") is read word by word without its commas; the unit keeps
    // where the surrogate writes them.
    const std::vector<bool> fake_commas = strip_name_commas(sw), real_commas = strip_name_commas(rw);
    const auto female = gender_of(real);
    if (sw.size() >= 2) {
      TrUnit u;
      u.kind = TrUnit::Kind::full;
      u.fwords = sw;
      u.comma_after = fake_commas;
      for (const auto& w : sw) u.fkeys.push_back(lexicon::fold_key(w));
      // The name as the real value writes it, with the white space between
      // its words ("Ayşe   Hanım" comes back with its three blanks).
      u.real = written_span(real, rw, false).value_or(core::join(U" ", rw));
      // A surrogate written without the titles its real value has before
      // the name stands for the whole value: the titles come back with it
      // (the round trip of "Mrs Imogen Ashcroft-Lyle" keeps its "Mrs").
      if (const Text titles = leading_titles(real); !titles.empty() && leading_titles(fake).empty())
        u.real = written_span(real, rw, true).value_or(titles + U" " + u.real);
      u.female = female;
      u.pid = this_pid;
      full.push_back(std::move(u));
      if (!parts) continue;
    }
    std::vector<std::pair<Text, Text>> aligned;
    // Words of one order align with the words of the other order only
    // reversed, so a surrogate and a real value written in different orders
    // ("Ramazan Yıldız" for "Korkmaz, Elif") give no parts.
    const auto has_comma = [](const std::vector<bool>& v) { return std::find(v.begin(), v.end(), true) != v.end(); };
    if (has_comma(fake_commas) == has_comma(real_commas)) {
      if (sw.size() == rw.size()) {
        for (std::size_t i = 0; i < sw.size(); ++i) aligned.emplace_back(sw[i], rw[i]);
      } else if (rw.size() == 1) {
        for (const auto& w : sw) aligned.emplace_back(w, rw[0]);
      }
    }
    for (const auto& [s, r] : aligned) {
      const Text key = lexicon::fold_key(s);
      if (s.size() < 3 || key == lexicon::fold_key(r)) continue;
      TrUnit u;
      u.kind = TrUnit::Kind::part;
      u.fwords = {s};
      u.fkeys = {key};
      u.real = r;
      u.female = female;
      u.pid = this_pid;
      u.homonym = is_everyday_word(s);
      u.soft = soft_key(key);
      aligned_reals[key].insert(r);
      part.push_back(std::move(u));
    }
  }
  // A name part recorded a second time in capitals ("KARTAL" beside
  // "Kartal", each with its surrogate in its own letter case) is no unit of
  // its own either: the rendering writes the real part in capitals where
  // the surrogate stands in capitals, and the two units under one key would
  // make every occurrence ambiguous.
  std::set<std::pair<Text, Text>> cased_parts;
  for (const auto& u : part)
    if (!all_caps_letters(u.real)) cased_parts.emplace(u.fkeys.front(), lexicon::fold_key(u.real));
  std::erase_if(part, [&](const TrUnit& u) {
    if (!all_caps_letters(u.real) || !all_caps_letters(u.fwords.front())) return false;
    if (!cased_parts.count({u.fkeys.front(), lexicon::fold_key(u.real)})) return false;
    aligned_reals[u.fkeys.front()].erase(u.real);
    return true;
  });
  for (auto& u : part) u.ambiguous = aligned_reals[u.fkeys.front()].size() > 1;
  full.insert(full.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
  return full;
}

// ---- mails and tokens -------------------------------------------------------------------------------

Text restore_mails(View text, const RestorePairs& pairs, RestorePlaceholders& map) {
  std::vector<std::pair<Text, Text>> mails;
  // A real address may be recorded as a form body wrote it ("a.b%40web.de").
  for (const auto& [fake, real] : pairs)
    if (fake.find(U'@') != Text::npos && (real.find(U'@') != Text::npos || real.find(U"%40") != Text::npos))
      mails.emplace_back(fake, real);
  std::stable_sort(mails.begin(), mails.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  Text out(text);
  for (const auto& [fake, real] : mails) {
    const auto re = Regex::cached(U"(?<![\\w.+@\\-])" + core::regex_escape(fake) + U"(?![\\w@\\-])(?!\\.\\w)",
                                  core::RE_IGNORECASE);
    out = re->sub([&](const core::Match&) { return map.park(out, real); }, out);
  }
  return out;
}

Text protect_mails(View text, RestorePlaceholders& map) { return protect_mails(text, map, {}, {}); }

Text protect_mails(View text, RestorePlaceholders& map, const RestorePairs& pairs, const RealCategories& categories) {
  if (text.find(U'@') == View::npos) return Text(text);
  static const auto re = Regex::compile(std::u32string_view(U"[\\w.+%\\-]+@[\\w\\-]+(?:\\.[\\w\\-]+)+"));
  const Text in(text);
  return re->sub(
      [&](const core::Match& m) {
        // A mail-shaped run that holds the surrogate of a value found inside
        // it (a key "sk-..." before "@openssh.com") gets that value back
        // before it is parked; a person's words inside a mail stay as they
        // are, as the address is no person's surrogate.
        Text span = m.str();
        for (const auto& [fake, real] : pairs) {
          if (fake.size() < 8 || span.find(fake) == Text::npos) continue;
          const auto cat = categories.find(real);
          if (cat == categories.end() || cat->second == "P" || cat->second == "MAIL") continue;
          span = core::replace_all(span, fake, real);
        }
        return map.park(in, span);
      },
      in);
}

Text restore_tokens(View text, const RestorePairs& pairs, const RealCategories& categories, RestorePlaceholders& map,
                    const TokenVariantBuilder& variant, std::vector<RestoreFinding>* findings) {
  Text out(text);
  if (!variant) return out;
  for (const auto& [fake, real] : pairs) {
    const auto base = variant(core::strip(fake));
    if (!base || !loose_person_pair(real, categories)) continue;
    const auto re = Regex::cached(U"(?:" + base->pattern() + U")(?:(" + apostrophe_class() +
                                  U")([^\\W\\d_]+)(?!\\w))?");
    const auto mails = mail_spans(out);
    const auto rw = core::split(real);
    const Text last = rw.empty() ? real : rw.back();
    out = re->sub([&](const core::Match& m) -> Text {
      if (inside(mails, m.start())) return m.str();
      add_note(findings, "token_mode", fake, m.start());
      Text final_text = real;
      if (m.matched(1)) {
        const Text apo = m.str(1), letters = m.str(2);
        const auto p = lexicon::parse_ending(letters);
        if (!p) {
          final_text = real + apo + letters;
        } else {
          const Text plural = p->plural.empty() ? Text() : lexicon::plural_for(last);
          Text case_text;
          if (!p->case_code.empty()) {
            auto built = lexicon::harmonize_suffix(lexicon::harmony_stem(last + plural), p->case_code);
            case_text = built ? *built : p->case_text;
          }
          final_text = real + apo + plural + case_text + p->tail;
        }
      }
      return map.park(out, final_text);
    }, out);
  }
  return out;
}

// ---- names ------------------------------------------------------------------------------------------

namespace {
// Among candidates whose records are one name with or without a leading
// form of address: the one whose title is where the text has it. A title
// word before the span picks the record without titles (its title stayed
// in the text); none picks the one record with titles. Null when the
// records name different people or the choice is not unique.
const Candidate* same_name_by_title(const std::vector<const Candidate*>& eligible, const std::vector<TrUnit>& units,
                                    const std::vector<Tok>& toks) {
  std::optional<std::vector<Text>> core_words;
  for (const Candidate* c : eligible) {
    const auto words = title_free_words(units[c->unit].real);
    if (core_words && *core_words != words) return nullptr;
    core_words = words;
  }
  const std::size_t first = eligible.front()->first;
  const bool titled_before = first > 0 && persons::is_title_token(toks[first - 1].text);
  const Candidate* pick = nullptr;
  for (const Candidate* c : eligible) {
    if (c->first != first) return nullptr;
    const bool brings_title = !leading_titles(units[c->unit].real).empty();
    if (brings_title == titled_before) continue;
    if (pick && units[pick->unit].real != units[c->unit].real) return nullptr;
    pick = c;
  }
  return pick;
}
}  // namespace

Text restore_names(View text_in, const RestorePairs& pairs, const RealCategories& categories, RestorePlaceholders& map,
                   bool parts, std::vector<RestoreFinding>* findings, const std::set<Text>* glued_reals) {
  if (text_in.empty() || pairs.empty()) return Text(text_in);
  const Text text = core::nfc(text_in);
  const auto units = build_units(pairs, categories, parts);
  if (units.empty()) return text;
  NameWalk walk(text, units, tokenize(text, mail_spans(text)));
  const auto& toks = walk.tokens();
  const auto seen = full_names_in_text(text, units);
  const char32_t text_apo = text_apostrophe(text);
  // Surrogates recorded in small letters for a name found in small letters
  // ("sefer" beside "Sefer"): such a word standing bare is that record's
  // surrogate, which the plain restore puts back in its own letter case;
  // the name walk leaves it alone.
  std::set<Text> small_fakes;
  for (const auto& [fake, real] : pairs)
    if (core::islower(fake) && core::islower(real)) small_fakes.insert(fake);
  // The text with every surrogate that holds a Turkish letter blanked out,
  // position for position (made when first needed).
  std::optional<Text> blanked;
  auto without_fakes = [&]() -> const Text& {
    if (!blanked) {
      Text t = text;
      for (const auto& [fake, real] : pairs) {
        if (fake.empty() || turkish_letter_count(fake) == 0) continue;
        for (std::size_t at = t.find(fake); at != Text::npos; at = t.find(fake, at + fake.size()))
          std::fill(t.begin() + static_cast<std::ptrdiff_t>(at), t.begin() + static_cast<std::ptrdiff_t>(at + fake.size()),
                    U' ');
      }
      blanked = std::move(t);
    }
    return *blanked;
  };
  // The surrogates of places, streets and other values that are no person
  // ("Osmangazi Bursa"): a word inside one ("Osmangazi", read as a person's
  // surrogate "Osman" with an ending) is that value's, which the plain
  // restore puts back whole.
  std::vector<bool> in_other(text.size(), false);
  for (const auto& [fake, real] : pairs) {
    if (fake.size() < 2 || person_category(categories, real)) continue;
    for (std::size_t at = text.find(fake); at != Text::npos; at = text.find(fake, at + 1)) {
      const bool open_before = at == 0 || !core::is_word_char(text[at - 1]);
      const std::size_t end = at + fake.size();
      const bool open_after = end >= text.size() || !core::is_word_char(text[end]);
      if (open_before && open_after)
        std::fill(in_other.begin() + static_cast<std::ptrdiff_t>(at), in_other.begin() + static_cast<std::ptrdiff_t>(end), true);
    }
  }
  std::vector<Edit> edits;
  auto freeze = [&](std::size_t a, std::size_t b, const std::string& kind) {
    const Text span = text.substr(toks[a].start, toks[b].end - toks[a].start);
    add_note(findings, kind, span, toks[a].start);
    edits.push_back({toks[a].start, toks[b].end, span, false});
  };

  std::size_t i = 0;
  while (i < toks.size()) {
    auto cands = walk.candidates(i);
    if (cands.empty() || small_fakes.count(toks[i].text) || in_other[toks[i].start]) {
      ++i;
      continue;
    }
    std::size_t largest = 0, last = i;
    for (const auto& c : cands) largest = std::max(largest, c.size);
    std::erase_if(cands, [&](const Candidate& c) { return c.size != largest; });
    for (const auto& c : cands) last = std::max(last, c.last);
    std::vector<const Candidate*> others;
    for (const auto& c : cands)
      if (c.reading.mode != Form::derived) others.push_back(&c);
    if (others.empty()) {
      freeze(i, last, "derived");
      i = last + 1;
      continue;
    }
    std::vector<const Candidate*> eligible;
    std::string first_refusal;
    for (const auto* c : others) {
      const std::string why = walk.refusal(*c, seen);
      if (why.empty()) eligible.push_back(c);
      else if (first_refusal.empty()) first_refusal = why;
    }
    if (eligible.empty()) {
      freeze(i, last, first_refusal);
      i = last + 1;
      continue;
    }
    std::set<Text> reals;
    bool ambiguous = false;
    for (const auto* c : eligible) {
      reals.insert(units[c->unit].real);
      ambiguous = ambiguous || units[c->unit].ambiguous;
    }
    // One person written with two forms of address ("Doña Carmen ..." and
    // "Bayan Carmen ...") has one name under two records: a surrogate with
    // its title in the text stands for the record whose title stayed in the
    // text, a bare one for the record that brings its title back.
    if (reals.size() > 1 && !ambiguous) {
      if (const Candidate* by_title = same_name_by_title(eligible, units, toks)) eligible = {by_title};
      reals = {units[eligible.front()->unit].real};
    }
    if (reals.size() > 1 || ambiguous) {
      freeze(i, last, "ambiguous_stem");
      i = last + 1;
      continue;
    }
    const Candidate* best = eligible.front();
    for (const auto* c : eligible)
      if (c->last_key.size() > best->last_key.size()) best = c;
    const TrUnit& unit = units[best->unit];

    // Rendering.
    std::size_t end_tok = best->last;
    std::optional<PostHit> post;
    if (best->reading.mode == Form::bare) post = walk.post_title_after(best->last);
    if (post) end_tok = post->tok;
    bool caps = true;
    for (std::size_t k = best->first; k <= end_tok; ++k) {
      const Text& w = toks[k].text;
      std::size_t letters = 0;
      for (char32_t c : w)
        if (core::is_alpha(c)) ++letters;
      caps = caps && letters >= 2 && all_caps_letters(w);
    }
    const std::size_t span_start = toks[best->first].start;
    Text body = unit.real;
    // A name in capitals with its ending in small letters ("KARTAL'ın")
    // comes back so: the name raised, the ending as written.
    const Text& ending_run = toks[end_tok].run;
    const bool small_ending = caps && !ending_run.empty() && !all_caps_letters(ending_run) &&
                              std::any_of(ending_run.begin(), ending_run.end(), [](char32_t c) { return core::is_alpha(c); });
    if (small_ending) body = lexicon::tr_upper(body);
    Text out;
    if (post) {
      const Tok& pt = toks[post->tok];
      Text title = post->reading.mode == Form::noapo ? styled_like(pt.text, post->title->word) : pt.text;
      if (unit.female && post->title->female && *unit.female != *post->title->female) {
        title = styled_like(pt.text, post->title->flipped);
        add_note(findings, "title_flip", pt.text, pt.start);
      }
      // The white space between the name and its title as the answer has it.
      const std::size_t gap_from = toks[best->last].end;
      const Text gap = pt.start > gap_from ? text.substr(gap_from, pt.start - gap_from) : Text();
      const bool blank_gap = !gap.empty() && std::all_of(gap.begin(), gap.end(), [](char32_t c) { return core::is_space(c); });
      body += (blank_gap ? gap : Text(U" ")) + title;
      out = with_ending(body, post->reading, pt.apo, text_apo, span_start, findings);
      if (post->reading.mode == Form::noapo) add_note(findings, "noapo", text.substr(span_start, pt.end - span_start), span_start);
    } else {
      if (best->first > 0) {
        const Tok& before = toks[best->first - 1];
        const bool bay = before.key == U"bay", bayan = before.key == U"bayan";
        if ((bay || bayan) && !before.apo && blanks_between(text, before.end, toks[best->first].start) && unit.female &&
            *unit.female != bayan) {
          edits.push_back({before.start, before.end, styled_like(before.text, bayan ? U"Bay" : U"Bayan"), true});
          add_note(findings, "title_flip", before.text, before.start);
        }
      }
      const Tok& lt = toks[best->last];
      const bool glued = glued_reals && glued_reals->count(unit.real) && best->reading.mode == Form::apo;
      // Typed without the Turkish letters: none stands in the text outside
      // this name and its ending (which the surrogate's harmony wrote), nor
      // outside the other surrogates, which bring their own letters into a
      // text typed without them ("Ömer" for "tuncay").
      const bool ascii_typing =
          glued && (turkish_letter_count(text) == turkish_letter_count(text.substr(span_start, lt.end - span_start)) ||
                    turkish_letter_count(without_fakes()) ==
                        turkish_letter_count(View(without_fakes()).substr(span_start, lt.end - span_start)));
      out = with_ending(body, best->reading, lt.apo, text_apo, span_start, findings, glued, ascii_typing);
    }
    const std::size_t span_end = toks[end_tok].end;
    if (best->reading.mode == Form::noapo) add_note(findings, "noapo", text.substr(span_start, span_end - span_start), span_start);
    if (caps && !small_ending) out = lexicon::tr_upper(out);
    edits.push_back({span_start, span_end, out, false});
    i = end_tok + 1;
  }

  std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.start < b.start; });
  Text result;
  std::size_t pos = 0;
  for (const auto& e : edits) {
    if (e.start < pos) continue;
    result += text.substr(pos, e.start - pos);
    result += e.plain ? e.text : map.park(text, e.text);
    pos = e.end;
  }
  result += text.substr(pos);
  return result;
}

// ---- numbers ----------------------------------------------------------------------------------------

namespace {

std::optional<Text> fixed_ending(View number_text, View letters) {
  auto p = lexicon::parse_ending(letters);
  if (!p || p->case_code.empty() || lexicon::is_e1_case(p->case_code) || !p->plural.empty()) return std::nullopt;
  auto word = last_numeral_word(number_text);
  if (!word) return std::nullopt;
  auto built = lexicon::harmonize_suffix(*word, p->case_code);
  if (!built) return std::nullopt;
  return *built + p->tail;
}

bool ends_with_digit(View s) {
  const Text t = core::rstrip(s);
  return !t.empty() && core::is_digit(t.back());
}

}  // namespace

Text restore_numbers(View text, const RestorePairs& pairs, RestorePlaceholders& map,
                     std::vector<RestoreFinding>* findings) {
  Text out(text);
  // A text typed without the Turkish letters ("0850 444'u arayiniz") gets
  // the rebuilt ending without them too. The surrogates standing in it
  // (a name "AYŞE ÇELİK" for "EMINE DURAN") are no one's typing.
  std::size_t turkish_letters = turkish_letter_count(text);
  for (const auto& [fake, real] : pairs) {
    const std::size_t per = turkish_letter_count(fake);
    if (per == 0) continue;
    for (std::size_t at = text.find(fake); at != View::npos && turkish_letters >= per; at = text.find(fake, at + fake.size()))
      turkish_letters -= per;
  }
  const bool ascii_typing = turkish_letters == 0;
  const auto fixed_ending = [ascii_typing](View number_text, View letters) -> std::optional<Text> {
    auto ending = ::kestravane::engine::fixed_ending(number_text, letters);
    if (ending && ascii_typing) ending = lexicon::ascii_translit(*ending);
    return ending;
  };
  const Text apo_letters = U"(" + apostrophe_class() + U")([^\\W\\d_]+)(?!\\w)";
  // 1. Placeholders of restored numbers followed by an ending.
  for (const auto& [key, final_text] : std::vector<std::pair<Text, Text>>(map.entries())) {
    if (!ends_with_digit(final_text) || out.find(key) == Text::npos) continue;
    const auto mails = mail_spans(out);
    out = Regex::cached(core::regex_escape(key) + apo_letters)->sub([&](const core::Match& m) -> Text {
      if (inside(mails, m.start())) return m.str();
      auto ending = fixed_ending(core::strip(final_text), m.group(2));
      if (!ending) return m.str();
      add_note(findings, "number_suffix", final_text, m.start());
      return key + m.str(1) + *ending;
    }, out);
  }
  // 2. Number surrogates standing in the text with an ending.
  for (const auto& [fake, real] : pairs) {
    const Text f = core::strip(fake), r = core::strip(real);
    if (!ends_with_digit(f) || !ends_with_digit(r) || f == r || out.find(f) == Text::npos) continue;
    const auto mails = mail_spans(out);
    out = Regex::cached(U"(?<!\\w)" + core::regex_escape(f) + apo_letters)->sub([&](const core::Match& m) -> Text {
      if (inside(mails, m.start())) return m.str();
      auto ending = fixed_ending(r, m.group(2));
      if (!ending) return m.str();
      add_note(findings, "number_suffix", r, m.start());
      return map.park(out, r + m.str(1) + *ending);
    }, out);
  }
  // 3. Numeric dates with an ending.
  {
    const auto mails = mail_spans(out);
    static const auto date =
        Regex::compile(U"(?<![\\w.])(\\d{1,2}[./]\\d{1,2}[./]\\d{2,4})" + apo_letters);
    out = date->sub([&](const core::Match& m) -> Text {
      if (inside(mails, m.start())) return m.str();
      auto ending = fixed_ending(m.group(1), m.group(3));
      if (!ending) return m.str();
      add_note(findings, "number_suffix", m.str(1), m.start());
      return m.str(1) + m.str(2) + *ending;
    }, out);
  }
  return out;
}

// ---- residuals -------------------------------------------------------------------------------------------

std::vector<ResidualHit> find_residuals(View text, const RestorePairs& pairs, const RealCategories& categories,
                                        const std::unordered_set<Text>& known_keys, const std::vector<Span>& skip_spans,
                                        const std::function<Text(View, std::size_t, std::size_t)>& context) {
  std::vector<ResidualHit> hits;
  const auto units = build_units(pairs, categories, true);
  if (units.empty()) return hits;
  NameWalk walk(text, units, tokenize(text, {}));
  const auto& toks = walk.tokens();
  std::size_t i = 0;
  while (i < toks.size()) {
    auto cands = walk.candidates(i);
    std::erase_if(cands, [](const Candidate& c) { return c.reading.mode == Form::derived; });
    if (cands.empty()) {
      ++i;
      continue;
    }
    const Candidate* best = &cands.front();
    for (const auto& c : cands)
      if (c.size > best->size || (c.size == best->size && c.last_key.size() > best->last_key.size())) best = &c;
    i = best->last + 1;
    const TrUnit& unit = units[best->unit];
    const Tok& first = toks[best->first];
    if (inside(skip_spans, first.start)) continue;
    if (unit.kind == TrUnit::Kind::part) {
      if (known_keys.count(first.key)) continue;
      if (unit.homonym && !first.apo && !core::is_upper_char(first.text.front())) continue;
    } else {
      Text joined;
      for (std::size_t k = best->first; k <= best->last; ++k) joined += (joined.empty() ? U"" : U" ") + toks[k].key;
      if (known_keys.count(joined)) continue;
    }
    const std::size_t end = toks[best->last].end;
    hits.push_back({core::join(U" ", unit.fwords), best->reading.mode == Form::bare ? "name_part" : "name_part_suffix",
                    first.start, context(text, first.start, end)});
  }
  return hits;
}

}  // namespace kestravane::engine

#include "kestravane/engine/detect/person_spans/spouse_words.h"

#include <string>
#include <unordered_set>

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine::person_spans {
namespace {

using View = std::u32string_view;
using WordSet = std::unordered_set<std::u32string>;

WordSet folded(std::initializer_list<const char32_t*> words) {
  WordSet out;
  for (const char32_t* w : words) out.insert(lexicon::fold_key(w));
  return out;
}

bool in(const WordSet& set, View w) { return set.count(lexicon::fold_key(w)) != 0; }

// The words for a spouse or a partner that need a possessive before them.
const WordSet& spouse_words() {
  static const WordSet s = folded({U"mann", U"ehemann", U"ehefrau", U"gatte", U"gattin", U"lebensgefährte",
                                   U"lebensgefährtin", U"partner", U"partnerin", U"freund", U"freundin",
                                   U"husband", U"wife", U"hubby", U"fiancé", U"fiancée", U"boyfriend",
                                   U"girlfriend", U"mari", U"femme", U"époux", U"épouse", U"compagnon",
                                   U"compagne", U"conjoint", U"conjointe", U"marido", U"esposo", U"esposa",
                                   U"mujer", U"pareja", U"novio", U"novia", U"eşi", U"kocası", U"karısı"});
  return s;
}

// Turkish words for a spouse with the speaker's possessive ending.
const WordSet& own_spouse_words() {
  static const WordSet s = folded({U"eşim", U"kocam", U"karım", U"nişanlım", U"sevgilim"});
  return s;
}

// The possessives of the five languages that stand before a spouse's word.
const WordSet& possessives() {
  static const WordSet s = folded({U"mein", U"meine", U"meinem", U"meinen", U"meiner", U"dein", U"deine",
                                   U"deinem", U"deinen", U"sein", U"seine", U"seinem", U"seinen", U"ihr", U"ihre",
                                   U"ihrem", U"ihren", U"unser", U"unsere", U"my", U"your", U"his", U"her", U"our",
                                   U"mon", U"ma", U"ton", U"ta", U"son", U"sa", U"notre", U"votre", U"mi", U"tu",
                                   U"su", U"nuestro", U"nuestra", U"benim", U"onun"});
  return s;
}

bool word_char(char32_t c) { return core::is_word_char(c) || c == U'-'; }

// The word right before `at` on the same line, or an empty view.
View word_before(View text, std::size_t at) {
  std::size_t e = at;
  while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\t')) --e;
  if (e == at) return View();
  std::size_t b = e;
  while (b > 0 && word_char(text[b - 1])) --b;
  return text.substr(b, e - b);
}

// True when every place `text` writes `value` as a whole word run follows
// a possessive; false when there is no such place.
bool after_possessive_everywhere(View text, View value) {
  std::size_t seen = 0;
  for (std::size_t at = text.find(value); at != View::npos; at = text.find(value, at + 1)) {
    const std::size_t e = at + value.size();
    if ((at > 0 && word_char(text[at - 1])) || (e < text.size() && word_char(text[e]))) continue;
    if (!in(possessives(), word_before(text, at))) return false;
    ++seen;
  }
  return seen > 0;
}

}  // namespace

bool spouse_word_after_possessive(View text, View value) {
  if (value.empty() || value.find(U' ') != View::npos || !in(spouse_words(), value)) return false;
  return after_possessive_everywhere(text, value);
}

std::optional<NameCore> given_name_after_spouse_word(View text, View value) {
  const std::size_t blank = value.find(U' ');
  if (blank == View::npos || blank == 0 || value.find(U' ', blank + 1) != View::npos) return std::nullopt;
  const View spouse = value.substr(0, blank);
  const View given = value.substr(blank + 1);
  const bool own = in(own_spouse_words(), spouse);
  if (!own && !in(spouse_words(), spouse)) return std::nullopt;
  if (given.empty() || !core::is_upper_char(given.front()) || !lexicon::is_known_first_name(given)) return std::nullopt;
  if (!own && !after_possessive_everywhere(text, value)) return std::nullopt;
  return NameCore{blank + 1, value.size()};
}

}  // namespace kestravane::engine::person_spans

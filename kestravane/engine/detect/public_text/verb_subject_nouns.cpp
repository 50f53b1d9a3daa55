#include "kestravane/engine/detect/public_text/verb_subject_nouns.h"

#include <string>
#include <unordered_set>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/pipeline_driver.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine {

namespace {

// The word is the last part of a compound, a setting or a code: a joining
// mark right before it with a letter, digit or mark before that (a dash
// after a blank is a list's bullet, not a join).
bool glued_to_token_before(std::u32string_view text, std::size_t start) {
  if (start < 2) return false;
  const char32_t mark = text[start - 1];
  if (mark != U'-' && mark != U'=' && mark != U'\\' && mark != U'/' && mark != U'_' && mark != U'.') return false;
  const char32_t lead = text[start - 2];
  return !core::is_space(lead);
}

// Small words with an adjective's ending that are no attribute: conjunctions,
// adverbs, prepositions, the possessives and articles (a possessive before a
// given name is family talk: "unsere Lena hat"), the greetings.
bool attribute_lookalike(std::u32string_view low) {
  static const std::unordered_set<std::u32string> words = {
      U"aber",    U"oder",     U"wieder",   U"immer",   U"sondern",  U"unter",    U"hinter",   U"über",
      U"ueber",   U"wider",    U"außer",    U"ausser",  U"weder",    U"entweder", U"oben",     U"unten",
      U"neben",   U"wegen",    U"gegen",    U"zwischen", U"binnen",  U"trotzdem", U"außerdem", U"ausserdem",
      U"seitdem", U"nachdem",  U"indem",    U"zudem",   U"bisher",   U"vorher",   U"nachher",  U"daher",
      U"seither", U"später",   U"leider",   U"sicher",  U"eben",     U"gerne",    U"heute",    U"morgen",
      U"gestern", U"ferner",   U"bitte",    U"danke",   U"liebe",    U"lieber",   U"lieben",   U"liebes",
      U"ohne",    U"sowie",    U"eine",     U"einer",    U"einen",    U"einem",
      U"eines",   U"keine",    U"keiner",   U"keinen",  U"keinem",   U"meine",    U"meiner",   U"meinen",
      U"meinem",  U"deine",    U"deiner",   U"deinen",  U"deinem",   U"seine",    U"seiner",   U"seinen",
      U"seinem",  U"ihre",     U"ihrer",    U"ihren",   U"ihrem",    U"unsere",   U"unserer",  U"unseren",
      U"unserem", U"eure",     U"eurer",    U"euren",   U"eurem",    U"jeder",    U"jede",     U"jeden",
      U"jedem",   U"diese",    U"dieser",   U"diesen",  U"diesem",   U"denen",    U"deren",    U"dessen",
      U"sagte",   U"meinte",   U"seitens"};
  return words.count(std::u32string(low)) != 0;
}

// A word in small letters with the ending of a declined adjective or
// participle right before `start` on the same line ("ideale", "erstellter",
// "ausgewählte").
bool attribute_before(std::u32string_view text, std::size_t start) {
  std::size_t i = start;
  while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\t')) --i;
  if (i == start) return false;
  const std::size_t end = i;
  while (i > 0 && core::is_alpha(text[i - 1])) --i;
  if (end - i < 4) return false;
  if (i > 0 && !core::is_space(text[i - 1]) && text[i - 1] != U'(' && text[i - 1] != U',') return false;
  const std::u32string_view word = text.substr(i, end - i);
  for (const char32_t c : word)
    if (!core::is_lower_char(c)) return false;
  const auto ends = [&](std::u32string_view tail) {
    return word.size() > tail.size() + 2 && word.substr(word.size() - tail.size()) == tail;
  };
  if (!(word.back() == U'e' || ends(U"er") || ends(U"en") || ends(U"es") || ends(U"em"))) return false;
  if (attribute_lookalike(word)) return false;
  return !lexicon::looks_like_verb_form(word);
}

// The word opens a hyphenated compound somewhere in the text
// ("Anacron-Konfigurationsdatei", "Watchdog-Zeitüberschreitung"): the
// name of a thing that the text builds its nouns on.
bool compound_head_in(std::u32string_view text, std::u32string_view word) {
  for (std::size_t at = text.find(word); at != std::u32string_view::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if (at > 0 && core::is_alpha(text[at - 1])) continue;
    if (end + 1 < text.size() && text[end] == U'-' && core::is_upper_char(text[end + 1])) return true;
  }
  return false;
}

}  // namespace

bool verb_subject_is_noun(std::u32string_view text, std::size_t start, std::u32string_view word,
                          const PipelineContext& ctx) {
  if (word.empty() || start > text.size() || !core::is_upper_char(word.front())) return false;
  if (lexicon::is_known_first_name(word) || lexicon::is_common_surname(word) || is_call_name_part(ctx, word))
    return false;
  return glued_to_token_before(text, start) || attribute_before(text, start) || compound_head_in(text, word) ||
         foreign_term(word);
}

bool foreign_term(std::u32string_view word) {
  if (word.empty() || lexicon::dictionary_language() == "en") return false;
  if (lexicon::is_known_first_name(word) || lexicon::is_common_surname(word)) return false;
  return lexicon::is_ordinary_word(word, "en");
}

}  // namespace kestravane::engine

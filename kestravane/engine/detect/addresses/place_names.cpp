#include "kestravane/engine/detect/addresses/place_names.h"

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"

#include <string>

namespace kestravane::engine::addresses {

namespace {
// Whether the German word list holds a plural or a feminine form of `word`
// (the word with one of the usual endings), or `word` is the feminine form.
bool has_noun_forms(const std::u32string& word) {
  static constexpr std::u32string_view kEndings[] = {U"n", U"en", U"e", U"er", U"in", U"innen"};
  for (std::u32string_view ending : kEndings)
    if (lexicon::dictionary_has("de", word + std::u32string(ending))) return true;
  // A woman's form is a form of its man's ("Mieterin" of "Mieter").
  return word.size() > 4 && word.ends_with(U"in") && lexicon::dictionary_has("de", word.substr(0, word.size() - 2));
}
}  // namespace

bool place_qualifier_belongs(std::u32string_view qualifier, bool slashed) {
  if (qualifier.empty() || lexicon::active_text_language() != "de") return false;
  // Only the German-speaking countries write a river or region so; a text
  // of another country brackets the country or province of a foreign
  // address ("80337 München (Alemania)", "46980 Paterna (Valencia)").
  const std::string country = lexicon::active_country();
  if (country != "DE" && country != "AT" && country != "CH") return false;
  // A region's abbreviation ("Westf.", "Oldb.", "Opf.") is no word of prose.
  if (qualifier.back() == U'.') return true;
  const std::u32string word(qualifier);
  if (lexicon::is_known_first_name(word)) return false;
  // The stop words hold the rivers and regions too ("Elbe", "Main",
  // "Harz"), so that no finder takes them for a name; a stop word the list
  // also holds in small letters is a word of prose.
  if (lexicon::STOPWORDS().count(word) && lexicon::STOPWORDS().count(core::lower(word))) return false;
  // A slash joins the river or region to the place without a blank
  // ("Lauenburg/Elbe"); a word on who lives there is bracketed, never
  // slashed. The dictionary holds the large rivers and regions as well
  // ("Elbe", "Main", "Harz"), so it cannot tell them from nouns here.
  if (slashed) return true;
  // The word list holds a few large regions too ("Allgäu", "Vogtland"),
  // written like nouns; the stop words hold them as well. A region has no
  // plural nor a woman's form, while a word on who lives there has them
  // ("Schuldner": "Schuldnern", "Schuldnerin").
  if (lexicon::STOPWORDS().count(word) && lexicon::dictionary_has("de", word) && !has_noun_forms(word)) return true;
  // A German noun is written with its capital in the word list; a river's or
  // a region's name is mostly not in it.
  // A Spanish word list writes countries and provinces in small letters: a
  // translated address brackets them too ("72764 Reutlingen (Alemania)").
  return !lexicon::dictionary_has("de", word) && !lexicon::dictionary_has("es", core::lower(word));
}

}  // namespace kestravane::engine::addresses

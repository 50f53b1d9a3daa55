#include "kestravane/engine/detect/person_spans/tr_name_nouns.h"

#include <string>

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine::person_spans {

namespace {

using View = std::u32string_view;
using Text = std::u32string;

bool izafet_vowel(char32_t c) {
  return c == U'i' || c == U'ı' || c == U'u' || c == U'ü' || c == U'İ' || c == U'I' || c == U'U' || c == U'Ü';
}

// Letters from `at` on; apostrophes inside the word belong to it.
std::size_t word_end(View text, std::size_t at) {
  std::size_t k = at;
  while (k < text.size() && (core::is_alpha(text[k]) || (lexicon::is_apostrophe(text[k]) && k > at))) ++k;
  return k;
}

// Heads of a compound whose first word is a noun: a month or a night of the
// calendar, a kind of aid, a zone or a fund ("Ramazan ayı", "Kadir gecesi",
// "Afet yardımı", "Afet bölgesi"), with their case endings.
bool compound_head(View word) {
  static const lexicon::WordSet heads = [] {
    lexicon::WordSet s;
    for (View w : {U"ayı", U"ayında", U"ayının", U"ayını", U"ayına", U"ayıdır", U"gecesi", U"gecesinde", U"kandili",
                   U"kandilinde", U"bayramı", U"bayramında", U"yardımı", U"yardımları", U"yardımına", U"yardımının",
                   U"bölgesi", U"bölgesinde", U"bölgesine", U"fonu", U"fonuna", U"sonrası", U"öncesi"})
      s.insert(lexicon::fold_key(w));
    return s;
  }();
  return heads.count(lexicon::fold_key(word)) != 0;
}

// The sum of an invoice's or a table's line, in small letters or in a
// heading's capitals ("Ara Toplam", the subtotal; "Toplam Tutar"): the
// word before it is the kind of sum, no given name.
bool sum_head(View word) {
  static const lexicon::WordSet words = [] {
    lexicon::WordSet s;
    for (View w : {U"toplam", U"toplamı", U"toplamlar", U"tutar", U"tutarı"}) s.insert(lexicon::fold_key(w));
    return s;
  }();
  return words.count(lexicon::fold_key(word)) != 0;
}

// Words that name a building or an estate after the word before them.
bool building_word(View word) {
  static const lexicon::WordSet words = [] {
    lexicon::WordSet s;
    for (View w : {U"apartmanı", U"apartman", U"apt", U"sitesi", U"konutları", U"evleri", U"rezidans", U"rezidansı",
                   U"blokları", U"pasajı", U"işhanı"})
      s.insert(lexicon::fold_key(w));
    return s;
  }();
  return words.count(lexicon::fold_key(word)) != 0;
}

// Heads of a place named after a person or a saint: a street, a square or a
// quarter, often shortened ("Mustafa Kemal Cad.", "Recep Peker Sk.", "Hacı
// Bayram Mah."), and a sight ("Meryem Ana Evi", "Yunus Emre Türbesi").
bool place_head(View word) {
  static const lexicon::WordSet words = [] {
    lexicon::WordSet s;
    for (View w : {U"caddesi", U"cadde", U"cad", U"cd", U"sokak", U"sokağı", U"sok", U"sk", U"bulvarı", U"bulvar",
                   U"blv", U"bulv", U"mahallesi", U"mah", U"mh", U"meydanı", U"evi", U"camii", U"türbesi",
                   U"köprüsü", U"parkı", U"çarşısı", U"çeşmesi", U"köşkü", U"konağı", U"müzesi", U"anıtı",
                   U"kulesi", U"limanı", U"iskelesi", U"istasyonu", U"havalimanı", U"havaalanı"})
      s.insert(lexicon::fold_key(w));
    return s;
  }();
  return words.count(lexicon::fold_key(word)) != 0;
}

// Nouns of a dwelling or a business whose place a sentence gives next
// ("Daire Cihangir'de", "Otelimiz Kaleiçi'nde"), with the possessive of
// the one who offers it.
bool premises_word(View word) {
  static const lexicon::WordSet words = [] {
    lexicon::WordSet s;
    for (View w : {U"daire", U"dairemiz", U"ev", U"evimiz", U"otel", U"otelimiz", U"pansiyon", U"pansiyonumuz",
                   U"apart", U"villa", U"villamız", U"tesis", U"tesisimiz", U"ofis", U"ofisimiz", U"büro", U"büromuz",
                   U"dükkan", U"dükkanımız", U"mağaza", U"mağazamız", U"şube", U"şubemiz", U"konut", U"kamp",
                   U"kampımız"})
      s.insert(lexicon::fold_key(w));
    return s;
  }();
  return words.count(lexicon::fold_key(word)) != 0;
}

// Whether `ending` (after the apostrophe) is the locative ("de", "da",
// "te", "ta", after a possessive "nde", "nda"), also with the copula
// ("dedir", "dadır").
bool locative(View ending) {
  static const lexicon::WordSet endings = [] {
    lexicon::WordSet s;
    for (View w : {U"de", U"da", U"te", U"ta", U"nde", U"nda", U"dedir", U"dadır", U"tedir", U"tadır"})
      s.insert(lexicon::fold_key(w));
    return s;
  }();
  return endings.count(lexicon::fold_key(ending)) != 0;
}

bool all_small(View w) {
  if (w.empty()) return false;
  for (char32_t c : w)
    if (!core::is_alpha(c) || core::is_upper_char(c)) return false;
  return true;
}

}  // namespace

bool tr_izafet_head(View word) {
  return word.size() >= 4 && word[word.size() - 2] == U'-' && izafet_vowel(word.back()) &&
         core::is_alpha(word[word.size() - 3]);
}

bool tr_name_reads_as_noun(View text, std::size_t start) {
  if (start >= text.size()) return false;
  // "Mevlid-i Şerif", "MEVLİD-İ ŞERİF": the word after an izafet's vowel.
  if (start >= 4 && (text[start - 1] == U' ') && izafet_vowel(text[start - 2]) && text[start - 3] == U'-' &&
      core::is_alpha(text[start - 4]))
    return true;
  const std::size_t end = word_end(text, start);
  if (end == start || !core::is_upper_char(text[start])) return false;
  const View word = text.substr(start, end - start);
  // "Daire Cihangir'de": a dwelling or a business and the place it is in,
  // a name with the locative after a noun of premises.
  if (const std::size_t apo = word.find_first_of(U"'’"); apo != View::npos && locative(word.substr(apo + 1)) &&
                                                         start >= 2 && text[start - 1] == U' ') {
    std::size_t b = start - 1;
    while (b > 0 && core::is_alpha(text[b - 1])) --b;
    if (premises_word(text.substr(b, start - 1 - b))) return true;
  }
  if (end >= text.size() || text[end] != U' ') return false;
  const std::size_t next = end + 1;
  const std::size_t next_end = word_end(text, next);
  if (next_end == next) return false;
  const View after = text.substr(next, next_end - next);
  // "Çamlık Apartmanı", "Gül Apt.": the building's name.
  if (core::is_upper_char(after.front()) && building_word(after)) return true;
  // "Ara Toplam": the kind of a sum.
  if (sum_head(after)) return true;
  // "Mustafa Kemal Cad.", "Meryem Ana Evi": up to two more capitalised
  // words and the head of a street, a quarter or a sight name the place.
  {
    std::size_t from = next;
    for (int n = 0; n < 3; ++n) {
      const std::size_t to = word_end(text, from);
      if (to == from || !core::is_upper_char(text[from])) break;
      if (place_head(text.substr(from, to - from))) return true;
      if (to >= text.size() || text[to] != U' ') break;
      from = to + 1;
    }
  }
  const Text key = lexicon::fold_key(word);
  const bool noun_name = lexicon::TR_ABSTRACT_NAME_WORDS().count(key) != 0 || lexicon::is_tr_ambiguous_first_name(word);
  if (!noun_name) return false;
  if (all_small(after) && compound_head(after)) return true;
  // "Dilek ve temenniler": two nouns joined, the second in small letters and
  // neither a name nor a person's role or kin ("Dilek ve eşi" names her).
  if (after == U"ve" && next_end < text.size() && text[next_end] == U' ') {
    const std::size_t third = next_end + 1;
    const std::size_t third_end = word_end(text, third);
    const View noun = text.substr(third, third_end - third);
    if (noun.size() < 4 || !all_small(noun) || lexicon::is_tr_first_name(noun) || lexicon::is_tr_surname(noun))
      return false;
    // The role or kin word may carry a possessive ("kardeşi", "annesi").
    for (std::size_t cut = 0; cut <= 2 && cut + 2 < noun.size(); ++cut)
      if (lexicon::is_tr_role_title(noun.substr(0, noun.size() - cut))) return false;
    return true;
  }
  return false;
}

}  // namespace kestravane::engine::person_spans

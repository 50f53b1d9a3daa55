#include "kestravane/engine/detect/firms/firm_words.h"

#include <algorithm>
#include <unordered_set>

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/stopwords.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine::firms {

bool text_in_language(const std::string& lang) {
  if (lang == "tr" && lexicon::active_country() == "TR") return true;
  return lexicon::active_text_language() == lang || lexicon::dictionary_language() == lang;
}
namespace {

using Text = std::u32string;
using View = std::u32string_view;

bool ends_with(const Text& s, View tail) {
  return s.size() >= tail.size() && View(s).substr(s.size() - tail.size()) == tail;
}

bool is_capitalised_word(View w) {
  return w.size() >= 2 && core::is_upper_char(w.front()) &&
         std::all_of(w.begin() + 1, w.end(), [](char32_t c) { return core::is_lower_char(c) || c == U'-'; });
}

bool all_upper_letters(View w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char32_t c) { return core::is_upper_char(c); });
}

}  // namespace

bool matter_word_de(std::u32string_view word) {
  // The parties of a matter, as whole words.
  static const std::unordered_set<Text> roles = {
      U"mandant",      U"mandantin",      U"mandanten",    U"auftraggeber", U"auftraggeberin", U"kunde",
      U"kundin",       U"lieferant",      U"lieferantin",  U"vermieter",    U"vermieterin",    U"käufer",
      U"käuferin",     U"verkäufer",      U"verkäuferin",  U"arbeitgeber",  U"arbeitgeberin",  U"gläubiger",
      U"gläubigerin",  U"schuldner",      U"schuldnerin"};
  // Contracts, offers, orders, deliveries, notices and inquiries, also as
  // the tail of a compound ("Rahmenliefervertrag", "Nachtragsangebot").
  static const std::vector<Text> tails = {U"vertrag", U"verträge", U"angebot",  U"angebote",  U"offerte",
                                          U"offerten", U"anordnung", U"auftrag", U"aufträge", U"bestellung",
                                          U"lieferung", U"anfrage",  U"bescheid"};
  Text w(word);
  while (!w.empty() && (w.back() == U',' || w.back() == U':')) w.pop_back();
  if (w.empty() || !core::is_upper_char(w.front())) return false;
  const Text low = core::lower(w);
  if (roles.count(low)) return true;
  return std::any_of(tails.begin(), tails.end(), [&](const Text& t) { return ends_with(low, t); });
}

bool form_reads_otherwise(const std::vector<std::u32string>& words, std::u32string_view subject, std::size_t end,
                          const std::string& lang) {
  (void)lang;
  const std::size_t n = words.size();
  if (n < 2) return false;
  const Text& form = words[n - 1];
  const Text& before = words[n - 2];
  // A hyphen and a digit right after the letters make them a reference's
  // prefix ("Demande INC-0093317", "Ticket AG-2231"), no legal form.
  if (end + 1 < subject.size() && subject[end] == U'-' && core::is_decimal(subject[end + 1])) return true;
  // "inc." in small letters is the English short for "including" ("Total
  // inc. VAT"): a company writes its form with a capital.
  Text bare = form;
  while (!bare.empty() && bare.back() == U'.') bare.pop_back();
  if (bare == U"inc") return true;
  // A name in camel case with a small first letter ("iPhone SE", "iPad
  // Pro") is a product's, and the capitals after it its edition.
  // A French elision glued to the word ("d'Assurances") is no camel case.
  if (!before.empty() && core::is_lower_char(before.front()) &&
      std::all_of(before.begin(), before.end(), [](char32_t c) { return core::is_alpha(c); }) &&
      std::any_of(before.begin() + 1, before.end(), [](char32_t c) { return core::is_upper_char(c); }))
    return true;
  // "AG" after a place that a word of a region or a preposition leads
  // ("Region Lenzburg AG", "in Wettingen AG", "Bezirk Brugg AG") is the
  // canton Aargau, written after a Swiss municipality: a place, no firm.
  if (form == U"AG" && n >= 3 && is_capitalised_word(before)) {
    static const std::unordered_set<Text> leads = {U"Region", U"Raum", U"Bezirk", U"Kanton", U"Gemeinde",
                                                   U"in",     U"bei",  U"nahe",   U"Nähe"};
    if (leads.count(words[n - 3])) return true;
  }
  // A bracket, one word and two capitals before a colon label a comment by
  // its author's initials in a tracked draft ("[Yorum SE: …]", "[Kommentar
  // AG: …]"); a firm's name is not written so.
  if (n == 2 && form.size() == 2 && all_upper_letters(form) && end < subject.size() && subject[end] == U':') {
    const std::size_t len = before.size() + 1 + form.size();
    if (end >= len + 1 && (subject[end - len - 1] == U'[' || subject[end - len - 1] == U'(')) return true;
  }
  return false;
}

bool initials_before_comma(const std::vector<std::u32string>& words, int count) {
  if (count != 1 || words.empty()) return false;
  Text w = words[0];
  if (w.empty() || w.back() != U',') return false;
  w.pop_back();
  return w.size() >= 2 && w.size() <= 3 && all_upper_letters(w);
}

bool name_word_before(std::u32string_view text, std::size_t at, const std::string& lang) {
  if (lang.empty() || !lexicon::dictionary_available(lang)) return false;
  std::size_t e = std::min(at, text.size());
  std::size_t b = e;
  while (b > 0 && (text[b - 1] == U' ' || text[b - 1] == U'\t')) --b;
  if (b == e) return false;
  e = b;
  while (b > 0 && (core::is_alpha(text[b - 1]) || text[b - 1] == U'-' || text[b - 1] == U'\'' || text[b - 1] == U'’'))
    --b;
  const View w = text.substr(b, e - b);
  if (w.size() < 2 || !core::is_upper_char(w.front()) || !core::is_alpha(w.back())) return false;
  if (all_upper_letters(w)) return false;
  // The word stands alone: no letter, digit or mark glued before it.
  if (b > 0 && !core::is_space(text[b - 1]) && text[b - 1] != U'(' && text[b - 1] != U'"') return false;
  if (lexicon::STOPWORDS().count(core::lower(w))) return false;
  return !lexicon::is_ordinary_word(w, lang) && !lexicon::is_ordinary_word(core::lower(w), lang);
}

bool tr_own_name_word(std::u32string_view word) {
  // Words of the sentence and forms of address that stand before a firm's
  // name and are never its first word.
  static const std::unordered_set<Text> sentence = {
      U"ve",    U"ile",   U"bu",    U"şu",   U"o",      U"bir",   U"için", U"olarak", U"sayın", U"firma",
      U"firması", U"şirket", U"şirketi", U"müvekkil", U"kiracı", U"kiraya", U"mükellef", U"alıcı", U"satıcı",
      U"tedarikçi", U"yüklenici", U"işveren", U"davalı", U"davacı", U"borçlu", U"alacaklı", U"teklif"};
  if (word.size() < 3 || !core::is_upper_char(word.front())) return false;
  if (!std::all_of(word.begin(), word.end(), [](char32_t c) { return core::is_alpha(c); })) return false;
  if (all_upper_letters(word)) return false;
  return !sentence.count(lexicon::tr_lower(word));
}

bool tr_case_adverb(std::u32string_view word) {
  static const std::vector<Text> endings = {U"sinde", U"sında", U"sunda", U"sünde", U"inden", U"ından",
                                            U"undan", U"ünden", U"sinden", U"sından"};
  if (word.size() < 7 || !core::is_upper_char(word.front())) return false;
  if (!std::all_of(word.begin(), word.end(), [](char32_t c) { return core::is_alpha(c); })) return false;
  if (all_upper_letters(word)) return false;
  const Text low = lexicon::tr_lower(word);
  return std::any_of(endings.begin(), endings.end(), [&](const Text& e) { return ends_with(low, e); });
}

bool stands_alone(std::u32string_view text, std::u32string_view short_form, std::u32string_view full) {
  if (short_form.empty()) return false;
  for (std::size_t at = text.find(short_form); at != View::npos; at = text.find(short_form, at + 1)) {
    const std::size_t end = at + short_form.size();
    if (at > 0 && (core::is_alnum(text[at - 1]) || text[at - 1] == U'@' || text[at - 1] == U'.')) continue;
    if (end < text.size() && (core::is_alnum(text[end]) || text[end] == U'@')) continue;
    if (text.substr(at, full.size()) == full) continue;
    return true;
  }
  return false;
}

}  // namespace kestravane::engine::firms

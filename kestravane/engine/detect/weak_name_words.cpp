#include "kestravane/engine/detect/weak_name_words.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "kestravane/core/letter_runs.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/handlers_generic.h"
#include "kestravane/engine/detect/public_text/personal_voice.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/word_lists.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;

// Articles, possessives and demonstratives, also contracted with a
// preposition (German "im", "vom"), per dictionary language.
const std::set<Text>& determiners(const std::string& lang) {
  static const std::map<std::string, std::set<Text>> table = {
      {"de",
       {U"der",    U"die",    U"das",    U"dem",    U"den",    U"des",    U"ein",    U"eine",   U"einem",
        U"einen",  U"einer",  U"eines",  U"kein",   U"keine",  U"keinem", U"keinen", U"keiner", U"keines",
        U"mein",   U"meine",  U"meinem", U"meinen", U"meiner", U"meines", U"dein",   U"deine",  U"deinem",
        U"deinen", U"deiner", U"deines", U"sein",   U"seine",  U"seinem", U"seinen", U"seiner", U"seines",
        U"ihr",    U"ihre",   U"ihrem",  U"ihren",  U"ihrer",  U"ihres",  U"unser",  U"unsere", U"unserem",
        U"unseren", U"unserer", U"unseres", U"euer", U"eure",  U"eurem",  U"euren",  U"eurer",  U"dieser",
        U"diese",  U"diesem", U"diesen", U"dieses", U"jener",  U"jene",   U"jenem",  U"jenen",  U"jedes",
        U"jeder",  U"jede",   U"jedem",  U"jeden",  U"welcher", U"welche", U"welches", U"im",   U"am",
        U"vom",    U"zum",    U"zur",    U"beim",   U"ins",    U"ans"}},
      {"en",
       {U"the", U"a", U"an", U"this", U"that", U"these", U"those", U"my", U"your", U"his", U"her", U"its",
        U"our", U"their", U"every", U"each", U"no"}},
      {"fr",
       {U"le", U"la", U"les", U"l'", U"un", U"une", U"du", U"des", U"au", U"aux", U"ce", U"cet", U"cette",
        U"ces", U"mon", U"ma", U"mes", U"ton", U"ta", U"tes", U"son", U"sa", U"ses", U"notre", U"nos",
        U"votre", U"vos", U"leur", U"leurs"}},
      {"es",
       {U"el", U"la", U"los", U"las", U"un", U"una", U"unos", U"unas", U"del", U"al", U"este", U"esta",
        U"estos", U"estas", U"ese", U"esa", U"esos", U"esas", U"mi", U"mis", U"tu", U"tus", U"su", U"sus",
        U"nuestro", U"nuestra", U"vuestro", U"vuestra"}},
  };
  static const std::set<Text> none;
  auto it = table.find(lang);
  return it == table.end() ? none : it->second;
}

// Whether the word, in lower case, is a determiner of `lang`: the lists as
// flat indexes, and an ASCII word lowered in a buffer of the thread instead
// of a new string.
bool is_determiner(const std::string& lang, std::u32string_view word) {
  static const std::map<std::string, lexicon::WordIndex, std::less<>> indexes = [] {
    std::map<std::string, lexicon::WordIndex, std::less<>> out;
    for (const char* l : {"de", "en", "fr", "es"}) {
      const std::set<Text>& words = determiners(l);
      out.emplace(l, lexicon::WordIndex(lexicon::WordSet(words.begin(), words.end())));
    }
    return out;
  }();
  const auto it = indexes.find(lang);
  if (it == indexes.end()) return determiners(lang).count(core::lower(word)) != 0;
  thread_local Text lowered;
  lowered.resize(word.size());
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char32_t c = word[i];
    if (c >= 0x80) return it->second.contains(core::lower(word));
    lowered[i] = (c >= U'A' && c <= U'Z') ? c + 32 : c;
  }
  return it->second.contains(lowered);
}

bool is_letter_or_apostrophe(char32_t c) { return core::is_alpha(c) || c == U'\'' || c == U'\u2019'; }

// Whether blanks and then a letter in small letters follow `end`.
bool small_word_follows(std::u32string_view text, std::size_t end) {
  std::size_t i = end;
  while (i < text.size() && (text[i] == U' ' || text[i] == U'\t')) ++i;
  return i > end && i < text.size() && core::is_lower_char(text[i]);
}

}  // namespace

namespace {
// determiner_before under the dictionary language `lang`.
bool determiner_before_in(const std::string& lang, std::u32string_view text, std::size_t start) {
  if (lang.empty() || start == 0 || start > text.size()) return false;
  std::size_t i = start;
  // French elision: the article is glued to the word ("l'Avocat").
  if (lang == "fr" && (text[i - 1] == U'\'' || text[i - 1] == U'\u2019') && i >= 2 &&
      (text[i - 2] == U'l' || text[i - 2] == U'L') && (i == 2 || !core::is_alpha(text[i - 3])))
    return true;
  std::size_t blanks = 0;
  while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\t')) {
    --i;
    ++blanks;
  }
  if (!blanks) return false;
  const std::size_t end = i;
  while (i > 0 && is_letter_or_apostrophe(text[i - 1])) --i;
  if (i == end) return false;
  if (i > 0 && (core::is_word_char(text[i - 1]) || text[i - 1] == U'-')) return false;
  return is_determiner(lang, text.substr(i, end - i));
}
}  // namespace

bool determiner_before(std::u32string_view text, std::size_t start) {
  return determiner_before_in(lexicon::dictionary_language(), text, start);
}

namespace {
// A German article with an inflected adjective in small letters between it
// and the word ("von einem autorisierten Signierer", "die offenen Handles"):
// the word heads a noun phrase, no person is named so.
bool determiner_and_adjective_before_de(std::u32string_view text, std::size_t start) {
  std::size_t i = start;
  while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\t')) --i;
  if (i == start) return false;
  const std::size_t end = i;
  while (i > 0 && core::is_alpha(text[i - 1])) --i;
  if (end - i < 4 || !core::is_lower_char(text[i])) return false;
  const std::u32string_view adjective = text.substr(i, end - i);
  static const char32_t* const endings[] = {U"en", U"em", U"er", U"es", U"e"};
  bool inflected = false;
  for (const char32_t* e : endings)
    if (adjective.ends_with(e)) inflected = true;
  return inflected && determiner_before_in("de", text, i);
}
}  // namespace

bool is_determiner_in(const std::string& lang, std::u32string_view word) { return is_determiner(lang, word); }

bool text_in_lower_case(std::u32string_view text) {
  bool letters = false;
  const bool small = core::for_each_letter_run(text, [&](std::size_t from, std::size_t to) {
    const std::u32string_view w = text.substr(from, to - from);
    letters = true;
    if (w.size() < 2 || !core::is_upper_char(w.front())) return true;
    // Letters glued to digits or an underscore make a code, a password or
    // a user name ("KaraDeniz_61", "Txakoli2025!"), not a written word.
    const auto code_char = [](char32_t c) { return core::is_digit(c) || c == U'_'; };
    if ((from > 0 && code_char(text[from - 1])) || (to < text.size() && code_char(text[to]))) return true;
    return w.size() <= 4 && core::isupper(w);  // IBAN, OK, PDF
  });
  return small && letters;
}

bool line_in_lower_case(std::u32string_view text, std::size_t pos) {
  if (pos > text.size()) return false;
  std::size_t from = pos, to = pos;
  while (from > 0 && text[from - 1] != U'\n') --from;
  while (to < text.size() && text[to] != U'\n') ++to;
  const std::u32string_view line = text.substr(from, to - from);
  std::size_t words = 0, capitalised = 0;
  core::for_each_letter_run(line, [&](std::size_t a, std::size_t b) {
    const std::u32string_view w = line.substr(a, b - a);
    if (w.size() < 2) return true;
    ++words;
    if (!core::is_upper_char(w.front())) return true;
    const auto code_char = [](char32_t c) { return core::is_digit(c) || c == U'_'; };
    if ((a > 0 && code_char(line[a - 1])) || (b < line.size() && code_char(line[b]))) return true;
    if (w.size() <= 4 && core::isupper(w)) return true;
    ++capitalised;
    return true;
  });
  return words >= 4 && capitalised * 7 <= words;
}

bool is_vehicle_make(std::u32string_view word) {
  // Makes that are also common given names or surnames (Ford, Mercedes,
  // Seat, Tesla) are left out: the name reading must stay open for them.
  static const std::set<Text> makes = {
      U"Audi",   U"BMW",     U"BYD",     U"Chevrolet",  U"Citroën", U"Citroen", U"Cupra",   U"Dacia",
      U"Fiat",   U"Hyundai", U"Kia",     U"Lancia",     U"Lexus",   U"Mazda",   U"Mitsubishi", U"Nissan",
      U"Opel",   U"Peugeot", U"Renault", U"Skoda",      U"Škoda",   U"Subaru",  U"Toyota",  U"Volvo",
      U"VW",     U"Volkswagen", U"Honda", U"Suzuki", U"Jeep", U"Chrysler", U"Cadillac", U"Buick", U"Acura",
      U"Infiniti", U"GMC",  U"Isuzu",   U"Daihatsu", U"SsangYong", U"Polestar", U"Saab", U"Iveco", U"Scania",
      U"Lada",   U"Geely",   U"Chery",   U"Togg",       U"Mahindra"};
  return makes.count(Text(word)) != 0;
}

bool vehicle_make_before(std::u32string_view text, std::size_t start) {
  const auto word_before = [&](std::size_t at, std::size_t& b) {
    std::size_t e = at;
    while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\t')) --e;
    if (e == at) return std::u32string_view();
    b = e;
    while (b > 0 && (core::is_alpha(text[b - 1]) || core::is_digit(text[b - 1]) || text[b - 1] == U'-')) --b;
    return text.substr(b, e - b);
  };
  std::size_t b = 0;
  const std::u32string_view word = word_before(start, b);
  if (word.empty()) return false;
  if (is_vehicle_make(word)) return true;
  // A model code of letters and digits between the make and the word
  // ("Mazda CX-5 Touring", "Kia EV6 Earth"): the word names the trim.
  const bool code = word.size() <= 8 && std::any_of(word.begin(), word.end(), [](char32_t c) { return core::is_digit(c); }) &&
                    std::any_of(word.begin(), word.end(), [](char32_t c) { return core::is_alpha(c); });
  if (!code) return false;
  std::size_t b2 = 0;
  const std::u32string_view make = word_before(b, b2);
  return !make.empty() && is_vehicle_make(make);
}

namespace {
// A number right before the word (blanks between, on the same line) makes
// it a unit or a currency ("1,95583 Mark", "3 Rose"), no person.
bool quantity_before(std::u32string_view text, std::size_t start) {
  std::size_t i = start;
  while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\u00A0')) --i;
  if (i == start || i == 0 || !core::is_digit(text[i - 1])) return false;
  std::size_t j = i;
  while (j > 0 && (core::is_digit(text[j - 1]) || text[j - 1] == U',' || text[j - 1] == U'.')) --j;
  return j == 0 || !core::is_alpha(text[j - 1]);
}

// A currency whose name is also a given name, after the adjective that
// names it ("die Deutsche Mark", "in Reichsmark" is one word already).
bool currency_name(std::u32string_view text, std::size_t start, std::u32string_view word) {
  if (word != U"Mark") return false;
  static const auto before = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:Deutschen?|D-|Finnischen?)[ \t]*\Z)~"));
  const std::size_t from = start > 20 ? start - 20 : 0;
  return before->search(text.substr(from, start - from)).has_value();
}
// A German compound whose tail of five letters or more is an ordinary noun
// of its own ("Datenstrom|typen", "Echtzeit|signale", "Privat|gutachter",
// "Feuchtigkeits|schäden"): a common noun, unless the whole word is a known
// name or a common surname, or the tail is a surname itself ("Brunn|huber").
bool ordinary_compound(std::u32string_view word, const std::string& lang) {
  if (lang != "de" || word.size() < 9 || !core::is_upper_char(word.front())) return false;
  if (lexicon::is_common_surname(word) || lexicon::is_known_first_name(word)) return false;
  for (std::size_t i = 4; i + 5 <= word.size(); ++i) {
    if (!core::is_lower_char(word[i])) return false;
    std::u32string tail(word.substr(i));
    tail = core::upper(std::u32string_view(tail).substr(0, 1)) + tail.substr(1);
    if (lexicon::is_common_surname(tail) || lexicon::is_known_first_name(tail)) continue;
    if (_is_ordinary_word(tail, lang)) return true;
  }
  return false;
}
// A given name that is also the short form of a maximum ("max", listed
// with "jan") used as that short form: "Max. load per compartment", "Max
// weight 70 lbs" (a word in small letters and then a number on the line).
bool maximum_short_form(std::u32string_view text, std::size_t start, std::u32string_view word) {
  if (!lexicon::ABBREVIATION_GIVEN_NAMES().count(core::lower(word)) || core::lower(word) == U"jan") return false;
  std::size_t i = start + word.size();
  const bool dot = i < text.size() && text[i] == U'.';
  if (dot) ++i;
  std::size_t j = i;
  while (j < text.size() && (text[j] == U' ' || text[j] == U'\t')) ++j;
  if (j == i || j >= text.size() || !core::is_lower_char(text[j])) return false;
  if (dot) return true;
  const std::size_t line_end = std::min(text.find(U'\n', j), text.size());
  for (std::size_t k = j; k < line_end && k < j + 40; ++k)
    if (core::is_digit(text[k])) return true;
  return false;
}

// A word right after a model code of letters and digits on the same line
// ("Roborock Q7 Max", "Galaxy S24 Ultra") names the model, no person.
bool after_model_code(std::u32string_view text, std::size_t start) {
  std::size_t e = start;
  while (e > 0 && text[e - 1] == U' ') --e;
  if (e == start) return false;
  std::size_t b = e;
  // A hyphen inside the code joins its parts ("DD-20V Max", "CX-5 Touring").
  while (b > 0 && (core::is_alpha(text[b - 1]) || core::is_digit(text[b - 1]) ||
                   (text[b - 1] == U'-' && b >= 2 && b < e && core::is_alnum(text[b - 2]))))
    --b;
  const std::u32string_view code = text.substr(b, e - b);
  const bool letters = std::any_of(code.begin(), code.end(), [](char32_t c) { return core::is_alpha(c); });
  const bool digits = std::any_of(code.begin(), code.end(), [](char32_t c) { return core::is_digit(c); });
  return code.size() <= 8 && letters && digits && core::is_upper_char(code.front());
}
// A word in capitals right after a rating glued to its unit ("20V MAX",
// "18V ONE", "1200W TURBO") names a product line, no person.
bool caps_after_rating(std::u32string_view text, std::size_t start, std::u32string_view word) {
  if (word.size() < 2 || !std::all_of(word.begin(), word.end(), [](char32_t c) { return core::is_upper_char(c); }))
    return false;
  static const auto rating = core::Regex::compile(std::u32string_view(UR"~((?<![\w.,])\d{1,4}(?:[.,]\d)?[A-Za-z]{1,3}[ \t]+\Z)~"));
  const std::size_t from = start > 12 ? start - 12 : 0;
  return rating->search(text.substr(from, start - from)).has_value();
}
// A word in capitals before a class in roman numerals and a number names a
// product's grade ("CEM II 35 kg", "CEM I 42,5 R"), no person.
bool graded_product(std::u32string_view text, std::size_t start, std::u32string_view word) {
  if (word.size() < 2 || !std::all_of(word.begin(), word.end(), [](char32_t c) { return core::is_upper_char(c); }))
    return false;
  static const auto grade = core::Regex::compile(std::u32string_view(UR"~(\A[ \t]+(?:I{1,3}|IV|V|VI)(?:/[A-C])?[ \t]+\d)~"));
  const std::size_t end = start + word.size();
  return end <= text.size() && grade->search(text.substr(end, std::min<std::size_t>(text.size() - end, 16))).has_value();
}
}  // namespace

// Whether the name at `start` is part of a compound joined by hyphens that
// names a street, a square, a bridge, a school, a venue, a prize or a
// foundation after a person ("Konrad-Adenauer-Brücke", "Prinz-Eugen-Straße",
// "Geschwister-Scholl-Gymnasium", "Käthe-Kollwitz-Preis"): the last part of
// the compound, after the name, ends in such a word. German writes these
// names as one hyphenated word.
bool in_model_column(std::u32string_view text, std::size_t start) {
  if (start >= text.size()) return false;
  const auto line_start = [&](std::size_t at) {
    while (at > 0 && text[at - 1] != U'\n') --at;
    return at;
  };
  const std::size_t own = line_start(start);
  // The first line of the block: up past lines that hold something (a
  // pasted table's header stands within a few thousand characters; the
  // walk stops there, so a long text without blank lines costs no more).
  constexpr std::size_t kReach = 4000;
  std::size_t head = own;
  while (head > 0) {
    if (own - head > kReach) return false;
    const std::size_t above = line_start(head - 1);
    const std::u32string_view line = text.substr(above, head - 1 - above);
    if (line.find_first_not_of(U" \t\r") == std::u32string_view::npos) break;
    head = above;
  }
  if (head == own) return false;
  std::size_t head_end = text.find(U'\n', head);
  if (head_end == std::u32string_view::npos) head_end = text.size();
  const std::u32string_view header = text.substr(head, head_end - head);
  const std::u32string_view before = text.substr(own, start - own);
  // The header word of the cell.
  std::u32string_view word;
  const auto marks = std::u32string_view(U"|;\t");
  const auto cell_index = [&](std::u32string_view s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [&](char32_t c) { return marks.find(c) != std::u32string_view::npos; }));
  };
  if (header.find_first_of(marks) != std::u32string_view::npos) {
    std::size_t index = cell_index(before), at = 0;
    for (std::size_t i = 0; i < header.size() && index > 0; ++i)
      if (marks.find(header[i]) != std::u32string_view::npos) {
        --index;
        at = i + 1;
      }
    if (index > 0) return false;
    std::size_t to = header.find_first_of(marks, at);
    if (to == std::u32string_view::npos) to = header.size();
    word = header.substr(at, to - at);
  } else {
    // Aligned with blanks: the cell starts where a header word starts.
    const std::size_t col = start - own;
    if (col >= header.size() || header[col] == U' ' || (col > 0 && header[col - 1] != U' ')) return false;
    if (before.find_first_not_of(U" ") != std::u32string_view::npos && col > 0 &&
        !(col >= 2 && before[col - 1] == U' ' && before[col - 2] == U' '))
      return false;
    std::size_t to = header.find(U' ', col);
    if (to == std::u32string_view::npos) to = header.size();
    word = header.substr(col, to - col);
  }
  while (!word.empty() && (word.front() == U' ' || word.front() == U'*')) word.remove_prefix(1);
  while (!word.empty() && (word.back() == U' ' || word.back() == U'*' || word.back() == U':')) word.remove_suffix(1);
  static const std::set<Text> heads = {
      U"model",   U"models",   U"modell",  U"modelle", U"modèle",  U"modèles", U"modelo",  U"modelos",
      U"product", U"products", U"produkt", U"produkte", U"produit", U"produits", U"producto", U"productos",
      U"article", U"articles", U"artikel", U"artículo", U"artículos", U"item",  U"items",   U"typ",
      U"type",    U"tipo",     U"ürün",    U"model adı", U"ürün adı", U"bezeichnung", U"designation",
      U"désignation", U"denominación", U"make/model", U"marke/modell", U"modèle/marque"};
  return heads.count(core::lower(word)) != 0;
}

bool ordinary_compound_noun(std::u32string_view word) {
  return ordinary_compound(word, lexicon::dictionary_language());
}

bool named_place_compound(std::u32string_view text, std::size_t start) {
  // The last part ends in the place word; words that are also surnames
  // ("Ring", "Haus", "Heim", "Bad", "Weg") count only as the end of a longer
  // word ("Stadtring", "Gemeindehaus"): "Müller-Ring" is a double surname.
  static const auto tail = core::Regex::compile(std::u32string_view(
      UR"~(\A\w*(?:-\w+)*-(?:\w*(?i:straße|strasse|str\.|platz|brücke|allee|damm|ufer|gasse|steig|park|garten|)~"
      UR"~(anlage|schule|gymnasium|kolleg|akademie|hochschule|universität|institut|halle|hütte|stadion|arena|)~"
      UR"~(kirche|kapelle|turm|denkmal|saal|zentrum|center|museum|bibliothek|klinik|krankenhaus|kaserne|preis|)~"
      UR"~(medaille|stiftung|siedlung|quartier|viertel|tunnel|kanal|hafen|bahnhof|flughafen|syndrom|krankheit|)~"
      UR"~(höhe|warte|quelle)|)~"
      UR"~(\w+(?i:ring|haus|heim|bad|weg))(?![\w-])|)~"
      // A street named after a person in full ("Martin-Luther-Ring",
      // "Gustav-Stresemann-Weg"): two or more parts before the short place
      // word; or one part and a house number after it ("Luther-Ring 4").
      UR"~(\A\w+(?:-\w+)+-(?:Ring|Weg|Damm|Haus|Heim)(?![\w-])|)~"
      UR"~(\A\w+-(?:Ring|Weg|Damm)[ \t]+\d{1,4}[a-z]?(?![\w.,:]))~"));
  std::size_t e = start;
  while (e < text.size() && core::is_alpha(text[e])) ++e;
  if (e >= text.size() || text[e] != U'-') return false;
  return tail->match(text.substr(start, std::min<std::size_t>(text.size() - start, 80))).has_value();
}

bool text_speaks_to_someone(std::u32string_view text, const PipelineContext& ctx) {
  if (!ctx.speaks_to_someone)
    ctx.speaks_to_someone = ctx.mail_text || text_in_personal_voice(text, ctx.voice_languages, true);
  return *ctx.speaks_to_someone;
}

bool after_product_label(std::u32string_view text, std::size_t start) {
  if (start > text.size()) return false;
  // The label heads its line (after a bullet), its colon follows, and only
  // capitalised words of the product's name stand between it and the word.
  static const auto label = core::Regex::compile(std::u32string_view(
      UR"~((?:\A|\n)[ \t]*(?:[-*•·][ \t]*)?(?i:ürün[ \t]+adı|ürünün[ \t]+adı|ticari[ \t]+ad[ıi]?|ürün|marka|)~"
      UR"~(product[ \t]+name|trade[ \t]+name|product|brand|produktname|handelsname|produktbezeichnung|)~"
      UR"~(artikelbezeichnung|produkt|artikel|marke|nom[ \t]+du[ \t]+produit|nom[ \t]+commercial|produit|marque|)~"
      UR"~(nombre[ \t]+del[ \t]+producto|nombre[ \t]+comercial|producto|marca|)~"
      // A model's label names the thing's make and series ("Modelo:
      // Saunier Duval Thema Condens 25", "Modell: Vaillant ecoTEC plus").
      UR"~(model|modell|modèle|modelo|gerätemodell|model[ \t]+adı)[ \t]*:[ \t]*)~"
      UR"~((?:[A-ZÄÖÜÇĞİŞ][\w.'&+\-]*[ \t]+){0,3}\Z)~"));
  const std::size_t line = text.rfind(U'\n', start == 0 ? 0 : start - 1);
  const std::size_t from = line == std::u32string_view::npos || start == 0 ? 0 : line;
  if (start - from > 120) return false;
  return label->search(text.substr(from, start - from)).has_value();
}

bool names_a_work_or_institution(std::u32string_view text, std::size_t start, std::size_t end,
                                 const PipelineContext& ctx) {
  if (start > end || end > text.size()) return false;
  // An institution, a prize or an event named after the person, right after
  // the name ("J. Paul Getty Museum", "Nobel Prize", "Turner Prize
  // shortlist", "Carnegie Hall", "Heinz Nixdorf Institut"), or a prize word
  // right before it ("Prix Marcel Duchamp", "Premio Miguel de Cervantes").
  static const auto institution_after = core::Regex::compile(std::u32string_view(
      UR"~(\A(?:[ \t]+[A-ZÄÖÜ][\w.\-]*){0,2}[ \t]+(?:Museum|Museums|Prize|Award|Awards|Foundation|Institute|Institut|Memorial|Library|)~"
      UR"~(Stadium|Airport|Gallery|Collection|Lecture|Fellowship|Scholarship|Trophy|Cup|Stiftung|Medaille|)~"
      UR"~(Gedächtnis\w*|Bayramı|Havalimanı|Havaalanı|Üniversitesi|Müzesi|Stadyumu|Caddesi|Bulvarı|Köprüsü|)~"
      UR"~(Lisesi|Hastanesi|Parkı|Meydanı|Vakfı|Ödülü)(?![\w-]))~"));
  static const auto prize_before = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w-])(?:Prix|Premio|Trophée|Coupe|Copa|Fondation|Fundación|Musée|Museo|parking|Parking)[ \t]+\Z|)~"
      // A museum in the house of a person, named "of" the person ("Casa
      // Museo de ...", "Musée de ...", "Maison natale de ...").
      UR"~((?<![\w-])(?:Casa[ \t-]Museo|Museo|Musée|Maison[ \t]+natale|Casa[ \t]+natal)[ \t]+(?:de|del|d['’])[ \t]*\Z)~"));
  // The creator of a work cited by its title in quotes: after the title and
  // "von", "by", "de", "par" ("„Der Schwarm“ von Frank Schätzing", "\"Dune\"
  // by Frank Herbert") or in parentheses right after the title ("\"Dune\"
  // (Frank Herbert, 1965)"), or before a comma and a title with its year ("Gustav
  // Klimt, „Der Kuss“ (1908/09)").
  static const auto creator_before = core::Regex::compile(std::u32string_view(
      UR"~([“”"»«‟][ \t]*(?:(?:\([^()\n]{0,60}\)[ \t]*)?(?:von|by|de|par|di|del)[ \t]+|\([ \t]*))~"
      UR"~((?:[A-ZÄÖÜ][\w.\-]*[ \t]+){0,2}\Z)~"));
  static const auto work_after = core::Regex::compile(std::u32string_view(
      UR"~(\A(?:[ \t]+[A-ZÄÖÜ][\w.\-]*){0,2}[ \t]*[,:][ \t]*[„“"«‹][^„“”"«»\n]{1,80}[“”"»›][ \t]*\((?:um[ \t]+|c\.[ \t]*|vers[ \t]+|hacia[ \t]+)?\d{4})~"));
  // A holder of a national public office named by it: a minister, a head
  // of government or of state, a member of parliament ("Hazine ve Maliye
  // Bakanı ...", "Bundesministerin ...", "the Prime Minister, ...", "...
  // MP", "... MdB"). A mayor, a club's or a firm's president is left out:
  // the office of a small place or body does not make its holder public.
  static const auto office_before = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w-])(?:(?:Bundes|Staats|Landes|Innen|Außen|Finanz|Justiz|Wirtschafts|Gesundheits)?)~"
      UR"~(minister(?:in)?|Ministerpräsident(?:in)?|Bundeskanzler(?:in)?|Bundespräsident(?:in)?|Minister|Governor|)~"
      UR"~(Prime[ \t]+Minister|Chancellor[ \t]+of[ \t]+the[ \t]+Exchequer|Home[ \t]+Secretary|Foreign[ \t]+Secretary|)~"
      UR"~(Secretary[ \t]+of[ \t]+State|Senator|Taoiseach|Tánaiste|)~"
      // A member of a national cabinet named by the department (in the
      // United States, "Secretary of Commerce", "Secretary of the Treasury").
      UR"~(Secretary[ \t]+of[ \t]+(?:the[ \t]+)?(?:Commerce|Defense|Treasury|Labor|Energy|Transportation|Education|)~"
      UR"~(Agriculture|Health[ \t]+and[ \t]+Human[ \t]+Services|Homeland[ \t]+Security|Interior|Housing|Veterans)~"
      UR"~((?:[ \t]+Affairs)?)|Congress(?:wo)?man|ministre|Premier[ \t]+ministre|ministro|ministra|)~"
      UR"~(Bakan[ıi]|Cumhurbaşkan[ıi]|Milletvekili|Attorney[ \t]+General|[Ff]iscal[ \t]+[Gg]eneral|Bakan(?=[ \t]+[A-ZÇĞİÖŞÜ])))~"
      // The office may carry its department or its level after it ("ministre
      // des Finances", "Minister für Verkehr", "ministro de Hacienda y
      // Función Pública", "chancelier fédéral", "Secretary of Commerce").
      UR"~((?:[ \t]+(?i:fédéral|fédérale|federal|federale))?)~"
      UR"~((?:[ \t]+(?:of|for|für|des|der|du|de|del|de[ \t]+la|de[ \t]+l'|de[ \t]+los|de[ \t]+las)[ \t]+(?:the[ \t]+)?)~"
      UR"~([A-ZÄÖÜÉ][\w\-]*(?:[ \t]+(?:and|et|y|und|&)[ \t]+(?:(?:la|le|les|l'|el|los|las|the)[ \t]*)?[A-ZÄÖÜÉ][\w\-]*)?)?)~"
      UR"~([ \t]*,?[ \t]+(?:[A-ZÄÖÜ][\w.\-]*[ \t]+){0,2}\Z)~"));
  static const auto office_after = core::Regex::compile(std::u32string_view(
      UR"~(\A(?:[ \t]+[A-ZÄÖÜ][\w.\-]*){0,2}[ \t]*(?:,?[ \t]+(?:MP|MdB|MdL|MdEP|MEP|MSP|TD)(?!\w)|)~"
      // A minister named after the name with the department ("..., Minister
      // für Verkehr", "..., ministre de l'Intérieur", "..., Secretary of
      // State for Health").
      UR"~(,[ \t]*(?:(?:Bundes|Staats|Landes)?[Mm]inister(?:in)?|ministre|ministra|ministro|Secretary[ \t]+of[ \t]+State))~"
      UR"~([ \t]+(?:für|des|der|for|of|de|du|del|de[ \t]+la|de[ \t]+l')[ \t]*[A-ZÄÖÜÉ]))~"));
  // A head of state or government, a chancellor or the president of a
  // national or supranational body, named as such with the country or the
  // body beside the office: a nationality before the English office
  // ("Mexican President ...", "Dutch Prime Minister ...") or after the
  // French and Spanish one ("le président turc ...", "el canciller alemán
  // ..."); the body after it ("la présidente de la Commission européenne,
  // ...", "presidente del Gobierno ..."), before or after the name ("...
  // présidente de la Confédération"); the Turkish office after its country
  // or body ("Almanya Şansölyesi ...", "Hollanda Başbakanı ...", "AB
  // Komisyonu Başkanı ..."). The president of a club, a firm or a
  // committee has no such country or body beside the office and stays a
  // private person.
  static const std::u32string national_office_core =
      UR"~((?:(?i:président|présidente|presidente|presidenta|chancelier|chancelière|canciller|)~"
      UR"~(premier[ \t]+ministre|première[ \t]+ministre|primer[ \t]+ministro|primera[ \t]+ministra|)~"
      UR"~(vice-?président|vice-?présidente|vicepresidente|vicepresidenta)[ \t]+)~"
      UR"~((?:[a-zà-ÿ]+(?:ais|aise|ain|aine|ien|ienne|ois|oise|and|ande|ol|ole|ano|ana|és|esa|ense|eño|eña|)~"
      UR"~(ico|ica|ique)|turc|turque|grec|grecque|belge|suisse|russe|tchèque|alemán|alemana|turco|turca|belga|)~"
      UR"~(suizo|suiza|ruso|rusa|griego|griega|checo|checa|austriaco|austriaca|polaco|polaca|argentino|argentina|filipino|)~"
      UR"~(filipina|palestino|fédéral|fédérale|federal|)~"
      UR"~(palestina|marroquí|iraní|israelí|saudí))(?![\w-])))~";
  static const std::u32string public_body =
      UR"~((?:(?:President|Vice[ \t-]President|Präsident|Präsidentin|président|présidente|presidente|presidenta|)~"
      UR"~(procureur|procureure|Procureur|Procureure|)~"
      UR"~(vicepresidente|vicepresidenta)[ \t]+(?:of[ \t]+the|de[ \t]+la|de[ \t]+l'|du|del|der|des)[ \t]+)~"
      UR"~((?:European[ \t]+Commission|Commission|Comisión|Kommission|République|República|Republic|Republik|)~"
      UR"~(Confédération|Confederación|Eidgenossenschaft|Gobierno|Government|Regierung|Gouvernement|)~"
      UR"~(Banque[ \t]+centrale|Banco[ \t]+Central|Central[ \t]+Bank|Zentralbank|Parlement|Parlamento|)~"
      UR"~(Parliament|Parlaments|Conseil[ \t]+européen|Consejo[ \t]+Europeo|European[ \t]+Council|)~"
      UR"~(Europäischen[ \t]+Kommission|Bundestages|Bundestags|Bundesrates|United[ \t]+States|)~"
      UR"~(Nations[ \t]+Unies|Naciones[ \t]+Unidas|United[ \t]+Nations)(?![\w-])(?:[ \t]+[a-zà-ÿ]+(?:e|o|a|n))?))~";
  static const auto national_office_before = core::Regex::compile(
      UR"~((?:(?<![\w-])(?:)~" + national_office_core + UR"~()|(?<![\w-])(?!Parish[ \t]|Alumni[ \t])(?:[A-Z][a-z]+(?:an|ese|ish|i)|)~"
      UR"~(French|Dutch|Swiss|Greek|Thai|Czech|Irish|U\.?S\.?|EU|UN)[ \t]+(?:[Pp]resident|Vice[ \t-][Pp]resident|)~"
      UR"~([Cc]hancellor|[Pp]rime[ \t]+[Mm]inister|[Ff]oreign[ \t]+[Mm]inister|Taoiseach|Tánaiste|)~"
      UR"~([Ss]ecretary[ \t]+of[ \t]+(?:the[ \t]+)?[A-Z][a-z]+|[Ss]ecretary[ \t]+of[ \t]+[Ss]tate)|)~" +
      public_body + UR"~(|)~"
      UR"~((?<![\w-])[A-ZÇĞİÖŞÜ][\wçğıöşü]*[ \t]+(?:Şansölyesi|Başbakanı|Cumhurbaşkanı|Devlet[ \t]+Başkanı|)~"
      UR"~(Komisyonu[ \t]+Başkanı|Konseyi[ \t]+Başkanı|Parlamentosu[ \t]+Başkanı))~"
      UR"~([ \t]*,?[ \t]+(?:[A-ZÄÖÜ][\w.\-]*[ \t]+){0,2}\Z)~");
  static const auto national_office_after = core::Regex::compile(
      UR"~(\A(?:[ \t]+[A-ZÄÖÜ][\w.\-]*){0,2}[ \t]*,?[ \t]+(?:)~" + public_body + UR"~())~");
  // The name read may itself end in the word of the thing named ("Ryder
  // Cup", "Ayşe Hanım Evi Müzesi", "Deniz Feneri"): a name word before the
  // word of an institution, an event, a prize or a landmark. Turkish
  // landmarks carry the possessive ending ("Feneri", "Kulesi", "Kalesi").
  static const auto institution_inside = core::Regex::compile(std::u32string_view(
      UR"~([ 	](?:Museum|Prize|Award|Foundation|Institute|Institut|Memorial|Library|Stadium|Airport|Gallery|)~"
      UR"~(Trophy|Cup|Müzesi|Feneri|Kulesi|Kalesi|Sarayı|Camii|Köprüsü|Anıtı|Türbesi|Havalimanı|Üniversitesi|)~"
      UR"~(Stadyumu|Ödülü|Vakfı)\Z)~"));
  const std::size_t from = start > 80 ? start - 80 : 0;
  const std::u32string_view before = text.substr(from, start - from);
  const std::u32string_view after = text.substr(end, std::min<std::size_t>(text.size() - end, 120));
  const bool public_name = institution_after->match(after).has_value() ||
                           institution_inside->search(text.substr(start, end - start)).has_value() || prize_before->search(before).has_value() ||
                           creator_before->search(before).has_value() || work_after->match(after).has_value() ||
                           office_before->search(before).has_value() || office_after->match(after).has_value() ||
                           national_office_before->search(before).has_value() ||
                           national_office_after->match(after).has_value() || after_product_label(text, start);
  return public_name && !text_speaks_to_someone(text, ctx);
}

bool in_name_of_work_or_institution(std::u32string_view text, std::size_t start, std::size_t end,
                                    const PipelineContext& ctx) {
  // Widen to the run of capitalised words (and initials) the word stands
  // in, up to two on each side, on its line: "Frank" in "Frank
  // Schätzing", "Getty" in "J. Paul Getty Museum".
  const auto capital_word_before = [&](std::size_t at) -> std::size_t {
    if (at < 2 || text[at - 1] != U' ') return std::u32string_view::npos;
    std::size_t b = at - 1;
    if (b > 0 && text[b - 1] == U'.') --b;
    const std::size_t word_end = b;
    while (b > 0 && core::is_alpha(text[b - 1])) --b;
    if (b == word_end || !core::is_upper_char(text[b])) return std::u32string_view::npos;
    return b;
  };
  const auto capital_word_after = [&](std::size_t at) -> std::size_t {
    if (at + 1 >= text.size() || text[at] != U' ' || !core::is_upper_char(text[at + 1]))
      return std::u32string_view::npos;
    std::size_t e = at + 1;
    while (e < text.size() && core::is_alpha(text[e])) ++e;
    return e;
  };
  std::size_t starts[3] = {start, std::u32string_view::npos, std::u32string_view::npos};
  std::size_t ends[3] = {end, std::u32string_view::npos, std::u32string_view::npos};
  for (int i = 1; i < 3; ++i) {
    starts[i] = capital_word_before(starts[i - 1]);
    if (starts[i] == std::u32string_view::npos) break;
  }
  for (int i = 1; i < 3; ++i) {
    ends[i] = capital_word_after(ends[i - 1]);
    if (ends[i] == std::u32string_view::npos) break;
  }
  for (const std::size_t s : starts) {
    if (s == std::u32string_view::npos) break;
    for (const std::size_t e : ends) {
      if (e == std::u32string_view::npos) break;
      if (names_a_work_or_institution(text, s, e, ctx)) return true;
    }
  }
  return false;
}

bool weak_word_declines(std::u32string_view text, std::size_t start, std::u32string_view word,
                        const PipelineContext& ctx) {
  if (word.empty() || is_call_name_part(ctx, word)) return false;
  // A make of car is no person, nor is the model named right after it
  // ("Skoda Octavia", "Opel Astra").
  if (is_vehicle_make(word) || vehicle_make_before(text, start)) return true;
  if (in_model_column(text, start)) return true;
  if (named_place_compound(text, start)) return true;
  if (in_name_of_work_or_institution(text, start, start + word.size(), ctx)) return true;
  if (core::is_lower_char(word.front()) && !ctx.lower_case_text) return true;
  if (quantity_before(text, start) || currency_name(text, start, word)) return true;
  if (maximum_short_form(text, start, word) || after_model_code(text, start) || graded_product(text, start, word) ||
      caps_after_rating(text, start, word))
    return true;
  // A word glued to "!" and more letters is a brand ("FRITZ!Box").
  if (const std::size_t end = start + word.size();
      end + 1 < text.size() && text[end] == U'!' && core::is_alpha(text[end + 1]))
    return true;
  const std::string lang = lexicon::dictionary_language();
  if (determiner_before_in(lang, text, start)) return true;
  if (lang == "de" && determiner_and_adjective_before_de(text, start)) return true;
  // A word that is an article or a possessive of the language, with a word
  // in small letters after it, is that article ("Una persona", "An apple",
  // "Ma fille"), even where it is also a given name.
  if (!lang.empty() && is_determiner(lang, word) && small_word_follows(text, start + word.size())) return true;
  return !lang.empty() && (_is_ordinary_word(word, lang) || ordinary_compound(word, lang));
}

std::vector<std::pair<std::size_t, std::size_t>> suspended_compound_words(std::u32string_view text) {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<![\w-])([^\W\d_]{2,})-[ \t]+(?:und|oder|bzw\.|sowie|bis|and|or|to|et|ou|y|e|o|u|ve|veya|ile)[ \t]+\w)~"));
  std::vector<std::pair<std::size_t, std::size_t>> out;
  // Every match holds a hyphen right before a blank; most texts hold none,
  // and looking for one costs less than the search.
  bool hyphen_before_blank = false;
  for (std::size_t p = text.find(U'-'); p != std::u32string_view::npos && !hyphen_before_blank;
       p = text.find(U'-', p + 1))
    hyphen_before_blank = p + 1 < text.size() && (text[p + 1] == U' ' || text[p + 1] == U'\t');
  if (!hyphen_before_blank) return out;
  for (const auto& m : re->finditer(text)) out.emplace_back(m.start(1), m.end(1));
  return out;
}

}  // namespace kestravane::engine

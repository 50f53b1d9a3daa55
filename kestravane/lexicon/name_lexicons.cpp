#include "kestravane/lexicon/name_lexicons.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/stopwords.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::lexicon {
namespace {

// The word without white space around it, as a view (core::strip without
// the copy).
std::u32string_view trimmed(std::u32string_view word) {
  std::size_t a = 0, b = word.size();
  while (a < b && core::is_space(word[a])) ++a;
  while (b > a && core::is_space(word[b - 1])) --b;
  return word.substr(a, b - a);
}

// core::lower written into `out`: ASCII is lowered in place (its lower case
// maps letter to letter), anything else through core::lower. The word tests
// below pass a buffer of their own thread, so a look-up needs no new string.
const std::u32string& lower_into(std::u32string_view t, std::u32string& out) {
  out.resize(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char32_t c = t[i];
    if (c >= 0x80) {
      out = core::lower(t);
      return out;
    }
    out[i] = (c >= U'A' && c <= U'Z') ? c + 32 : c;
  }
  return out;
}
// lower_key written into `out`, as lower_into.
const std::u32string& lower_key_into(std::u32string_view word, std::u32string& out) {
  return lower_into(trimmed(word), out);
}
std::u32string tr_key(std::u32string_view word) { return fold_key(trimmed(word)); }

bool has(const WordSet& set, const std::u32string& key) { return set.count(key) != 0; }

bool ends_with(std::u32string_view s, std::u32string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
bool starts_with(std::u32string_view s, std::u32string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Words a token is tested to end with, filed under their last letters (as
// many as the shortest of them has): a token is tested by one look-up of its
// own last letters and a comparison with the few words filed there, not by
// comparing it with every word of the list. The views point into lists that
// live as long.
struct EndingWords {
  std::size_t tail = SIZE_MAX;
  std::unordered_map<std::u32string_view, std::vector<std::u32string_view>> by_tail;

  explicit EndingWords(const std::vector<std::u32string_view>& words) {
    for (std::u32string_view w : words) tail = std::min(tail, w.size());
    for (std::u32string_view w : words) by_tail[w.substr(w.size() - tail)].push_back(w);
  }

  bool ends(std::u32string_view t) const {
    if (by_tail.empty() || t.size() < tail) return false;
    auto it = by_tail.find(t.substr(t.size() - tail));
    if (it == by_tail.end()) return false;
    for (std::u32string_view w : it->second)
      if (ends_with(t, w)) return true;
    return false;
  }
};

// Folded form and folded ASCII form of each word.
WordSet folded_with_ascii(const WordList& words) {
  WordSet out;
  for (const auto& w : words) {
    out.insert(fold_key(w));
    out.insert(fold_key(ascii_translit(w)));
  }
  return out;
}
WordSet folded(const WordList& words) {
  WordSet out;
  for (const auto& w : words) out.insert(fold_key(w));
  return out;
}
WordList list_of(std::initializer_list<std::u32string_view> words) { return WordList(words.begin(), words.end()); }

WordSet unite(std::initializer_list<const WordSet*> sets) {
  WordSet out;
  for (const WordSet* s : sets) out.insert(s->begin(), s->end());
  return out;
}

}  // namespace

// ---- German side ---------------------------------------------------------------

const WordSet& FIRST_NAMES() {
  static const WordSet s = load_set("first_names.txt");
  return s;
}
const WordSet& FIRST_NAMES_TR_ASCII() {
  static const WordSet s = make_set({U"begum", U"betul", U"bulent", U"busra", U"gokhan", U"gonul", U"gulay", U"guler",
                                     U"gulsum", U"gurkan", U"kubra", U"muge", U"nilgun", U"nilufer", U"nurgul",
                                     U"omer", U"ozcan", U"ozden", U"ozge", U"sukru", U"ulku", U"zumra"});
  return s;
}
const WordSet& NON_NAME_WORDS() {
  static const WordSet s = load_set("non_name_words.txt");
  return s;
}
const WordSet& NON_NAME_COMPOUNDS() {
  static const WordSet s = load_set("non_name_compounds.txt");
  return s;
}
const WordList& NON_NAME_SUFFIXES() {
  static const WordList s = list_of({U"ung", U"ungen", U"heit", U"heiten", U"keit", U"keiten", U"schaft",
                                     U"schaften", U"tum", U"nis", U"nisse"});
  return s;
}
const WordSet& SUFFIX_RULE_EXCLUDE() {
  static const WordSet s = make_set({U"arzt", U"bach", U"bank", U"berg", U"born", U"brunn", U"burg", U"dorf",
                                     U"feld", U"hausen", U"heim", U"hof", U"info", U"land", U"mann", U"name",
                                     U"recht", U"rechts", U"stadt", U"stein", U"text", U"thal", U"wald"});
  return s;
}
const WordSet& HONORIFIC_WORDS() {
  static const WordSet s = make_set({U"dr", U"fr", U"hr", U"mr", U"ms", U"sr", U"don", U"mme", U"mrs", U"sra",
                                     U"frau", U"herr", U"miss", U"mlle", U"prof", U"srta", U"herrn", U"herren",
                                     U"madame", U"estimada", U"estimado", U"monsieur", U"dña", U"doña", U"dña.",
                                     U"señor", U"señora", U"señorita", U"d.", U"m.", U"dr.", U"fr.", U"hr.",
                                     U"sr.", U"mme.", U"sra.", U"mlle.", U"prof.", U"srta.",
                                     U"d.ª", U"dª", U"dra", U"dra.", U"maître", U"maitre"});
  return s;
}
const WordSet& SALUTATION_WORDS() {
  static const WordSet s = make_set({U"sehr", U"liebe", U"lieber", U"geehrte", U"geehrter", U"geehrtes"});
  return s;
}
const WordSet& ROLE_TITLE_WORDS() {
  static const WordSet s = load_set("role_title_words.txt");
  return s;
}
const WordList& ROLE_TITLE_SUFFIXES() {
  static const WordList s = list_of({
      U"berater", U"beraterin", U"bearbeiter", U"bearbeiterin", U"leiter", U"leiterin", U"anwalt", U"anwältin",
      U"anwaeltin", U"prüfer", U"prüferin", U"pruefer", U"prueferin", U"assistent", U"assistentin", U"referent",
      U"referentin", U"direktor", U"direktorin", U"manager", U"managerin", U"meister", U"meisterin", U"techniker",
      U"technikerin", U"pfleger", U"pflegerin", U"therapeut", U"therapeutin", U"mediziner", U"medizinerin",
      U"aerztin", U"assistenz", U"beauftragte", U"beauftragter", U"beauftragtin", U"bevollmaechtigter",
      U"bevollmächtigter", U"buchhalter", U"buchhalterin", U"chirurg", U"chirurgin", U"controller",
      U"controllerin", U"gehilfe", U"gehilfin", U"inspektor", U"inspektorin", U"kommissar", U"kommissarin",
      U"koordinator", U"koordinatorin", U"psychologe", U"psychologin", U"revisor", U"revisorin",
      U"sachbearbeiterin", U"schwester", U"sekretaer", U"sekretaerin", U"sekretär", U"sekretärin", U"vertreter",
      U"vertreterin", U"verwalter", U"verwalterin", U"vollstrecker", U"vollstreckerin", U"vollzieher",
      U"vollzieherin", U"ärztin", U"anwalts", U"vorsitzender", U"vorsitzende", U"mutter", U"vater",
      // The parties of a proceeding by their part in it, in every compound
      // ("Antragsgegnerin", "Gesuchsteller", "Widerkläger", "Berufungsbeklagte",
      // "Beschwerdegegner").
      U"gegner", U"gegnerin", U"steller", U"stellerin", U"kläger", U"klägerin", U"klaeger", U"klaegerin",
      U"beklagte", U"beklagter",
      // The officials of a court, registry or authority by their service
      // ("Standesbeamtin", "Justizbeschäftigte", "Justizangestellter",
      // "Betreibungsbeamte").
      U"beamte", U"beamter", U"beamtin", U"beschäftigte", U"beschäftigter", U"beschaeftigte",
      U"beschaeftigter", U"angestellte", U"angestellter",
      // The trades and sciences named by "-iker" ("Mechatroniker",
      // "Elektronikerin", "Informatiker", "Akustiker", "Keramikerin").
      U"niker", U"nikerin", U"tiker", U"tikerin", U"miker", U"mikerin", U"siker", U"sikerin"});
  return s;
}
const WordSet& ABBREVIATION_GIVEN_NAMES() {
  static const WordSet s = make_set({U"max", U"jan"});
  return s;
}
const WordList& VERB_PARTICIPLE_PREFIXES() {
  static const WordList s = list_of({U"ab", U"an", U"auf", U"aus", U"be", U"ein", U"emp", U"ent", U"er", U"ueber",
                                     U"über", U"um", U"unter", U"ver", U"vor", U"weg", U"zer", U"zu", U"zurueck",
                                     U"zurück"});
  return s;
}
const WordList& IERT_SUFFIXES() {
  static const WordList s = list_of({U"iert", U"ierte", U"ierten", U"ieren"});
  return s;
}
const WordSet& AMBIGUOUS_SURNAMES_TIER_A() {
  static const WordSet s = make_set({U"alt", U"august", U"berg", U"berliner", U"bremer", U"deutsch", U"dresdner",
                                     U"franken", U"frankfurter", U"gross", U"groß", U"gut", U"hamburger", U"jung",
                                     U"klein", U"koelner", U"kölner", U"leipziger", U"mai", U"neu", U"park",
                                     U"richter", U"schnell", U"wald", U"wiener"});
  return s;
}
const WordSet& AMBIGUOUS_SURNAMES_TIER_B() {
  static const WordSet s = load_set("ambiguous_surnames_tier_b.txt");
  return s;
}
const WordSet& AMBIGUOUS_SURNAMES() {
  static const WordSet s = unite({&AMBIGUOUS_SURNAMES_TIER_A(), &AMBIGUOUS_SURNAMES_TIER_B()});
  return s;
}
const WordSet& GERMAN_PATH_COUNTRIES() {
  static const WordSet s = make_set({U"AT", U"CH", U"DE"});
  return s;
}
const WordSet& LOWERCASE_NON_SURNAMES() {
  static const WordSet s = load_set("lowercase_non_surnames.txt");
  return s;
}

// ---- Turkish side ----------------------------------------------------------------
// Built in this order, each from the finished sets before it.

std::optional<std::u32string> tr_spelling_of_ascii(std::u32string_view word) {
  if (word.empty() || !std::all_of(word.begin(), word.end(), [](char32_t c) {
        return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
      }))
    return std::nullopt;
  // Turkish given names, surnames and the honorifics, in small letters, by
  // their spelling without the Turkish letters; a spelling that two words
  // with those letters share has none.
  static const std::unordered_map<std::u32string, std::u32string> spellings = [] {
    std::unordered_map<std::u32string, std::u32string> out;
    std::unordered_set<std::u32string> shared;
    auto add = [&](std::u32string_view w) {
      const std::u32string low = tr_lower(w);
      const std::u32string key = ascii_translit(low);
      if (key == low) return;  // the list's own spelling without the letters
      auto [it, fresh] = out.emplace(key, low);
      if (!fresh && it->second != low) shared.insert(key);
    };
    for (const char* file : {"first_names_tr.txt", "first_names_tr_supplement_female.txt",
                             "first_names_tr_supplement_male.txt", "first_names_tr_ambiguous.txt", "surnames_tr.txt"})
      for (const auto& w : load_list(file)) add(w);
    for (std::u32string_view w : {U"Hanım", U"Hanımefendi", U"Bey", U"Beyefendi"}) add(w);
    for (const auto& k : shared) out.erase(k);
    return out;
  }();
  const auto it = spellings.find(tr_lower(word));
  if (it == spellings.end()) return std::nullopt;
  return it->second;
}

const WordSet& FIRST_NAMES_TR() {
  static const WordSet s = [] {
    WordSet out = folded_with_ascii(load_list("first_names_tr.txt"));
    for (const char* file : {"first_names_tr_supplement_female.txt", "first_names_tr_supplement_male.txt"}) {
      WordSet sup = folded_with_ascii(load_list(file));
      out.insert(sup.begin(), sup.end());
    }
    return out;
  }();
  return s;
}
const WordSet& FIRST_NAMES_TR_AMBIGUOUS() {
  static const WordSet s = folded_with_ascii(load_list("first_names_tr_ambiguous.txt"));
  return s;
}
const WordSet& TR_GLOBAL_AMBIGUOUS_NAMES() {
  static const WordSet s = folded(list_of({U"Deniz", U"Umut", U"Barış", U"Bahar", U"Can", U"Gül", U"Savaş", U"Doğan",
                                           U"Sevgi", U"Dilek", U"Pınar", U"Emin", U"Mert", U"Arif", U"Metin", U"Zafer",
                                           U"Selim", U"Halim", U"Sultan", U"Kader", U"Onur", U"Yıldız", U"Yildiz"}));
  return s;
}
const WordSet& TR_ALL_FIRST_NAMES() {
  static const WordSet s = unite({&FIRST_NAMES_TR(), &FIRST_NAMES_TR_AMBIGUOUS()});
  return s;
}
const WordSet& SURNAMES_TR() {
  static const WordSet s = folded_with_ascii(load_list("surnames_tr.txt"));
  return s;
}
const WordSet& FIRST_NAMES_FOLDED() {
  static const WordSet s = [] {
    WordSet out;
    for (const auto& n : FIRST_NAMES()) out.insert(fold_key(n));
    return out;
  }();
  return s;
}
const WordSet& TR_ONLY_FIRST_NAMES() {
  static const WordSet s = [] {
    WordSet out;
    for (const auto& k : TR_ALL_FIRST_NAMES())
      if (!has(FIRST_NAMES_FOLDED(), k)) out.insert(k);
    return out;
  }();
  return s;
}
const WordSet& TR_NEEDS_EVIDENCE_NAMES() {
  static const WordSet s = [] {
    WordSet out;
    for (const auto& k : FIRST_NAMES_TR_AMBIGUOUS())
      if (!has(FIRST_NAMES_FOLDED(), k)) out.insert(k);
    out.insert(TR_GLOBAL_AMBIGUOUS_NAMES().begin(), TR_GLOBAL_AMBIGUOUS_NAMES().end());
    return out;
  }();
  return s;
}
const WordSet& TR_ABSTRACT_NAME_WORDS() {
  static const WordSet s = [] {
    WordSet out = folded_with_ascii(load_list("tr_abstract_name_words.txt"));
    out.insert(U"hakki");
    return out;
  }();
  return s;
}
const WordSet& TR_NOAPO_HARD_EXCLUDED() {
  static const WordSet s = make_set({U"hakki"});
  return s;
}
const WordSet& TR_NAME_EVIDENCE_PRE_WORDS() {
  static const WordSet s = folded(list_of({U"Sayın", U"Sn", U"Bay", U"Bayan", U"Av", U"Dr", U"Prof", U"Doç", U"Yrd",
                                           U"Uzm", U"Op", U"Dt", U"Ecz", U"Hacı", U"SMMM", U"YMM", U"Müh", U"Mim",
                                           U"Vet", U"Merhum", U"Merhume", U"Müteveffa", U"Müvekkil", U"Davacı",
                                           U"Davalı", U"Sanık", U"Mağdur", U"Tanık", U"Şüpheli", U"Mirasbırakan",
                                           U"Mimar", U"Mühendis", U"Avukat", U"Doktor", U"Abi", U"Abla"}));
  return s;
}
const WordSet& TR_POST_HONORIFICS() {
  static const WordSet s =
      folded(list_of({U"Bey", U"Hanım", U"Beyefendi", U"Hanımefendi", U"Abi", U"Abla", U"Hoca", U"Usta"}));
  return s;
}
const WordSet& ROLE_TITLE_WORDS_TR() {
  static const WordSet s = folded(load_list("role_title_words_tr.txt"));
  return s;
}
const WordSet& TR_ROLE_NAME_COLLISIONS() {
  static const WordSet s = [] {
    WordSet out;
    for (const auto& k : ROLE_TITLE_WORDS_TR())
      if (has(FIRST_NAMES_FOLDED(), k) || has(FIRST_NAMES_TR(), k) || has(FIRST_NAMES_TR_AMBIGUOUS(), k) ||
          has(SURNAMES_TR(), k))
        out.insert(k);
    return out;
  }();
  return s;
}
const WordSet& TR_ROLE_WORDS_EFFECTIVE() {
  static const WordSet s = [] {
    WordSet out;
    for (const auto& k : ROLE_TITLE_WORDS_TR())
      if (!has(TR_ROLE_NAME_COLLISIONS(), k)) out.insert(k);
    return out;
  }();
  return s;
}
const WordSet& TR_SALUTATION_WORDS() {
  static const WordSet s = folded(list_of({U"Hoca", U"Sevgili", U"Değerli", U"Kıymetli"}));
  return s;
}
const WordSet& TR_ROLE_LOOKUP() {
  static const WordSet s = unite({&TR_ROLE_WORDS_EFFECTIVE(), &TR_SALUTATION_WORDS()});
  return s;
}
const WordList& TR_ROLE_TAILS() {
  static const WordList s = list_of({U"i", U"u", U"ü", U"si", U"su", U"sü", U"im", U"um", U"üm", U"imiz", U"umuz",
                                     U"ümüz", U"iniz", U"unuz", U"ünüz"});
  return s;
}
const WordSet& TR_ADJECTIVE_SURNAMES() {
  static const WordSet s =
      folded(list_of({U"Genç", U"Küçük", U"Büyük", U"Yaşlı", U"Güzel", U"Yeni", U"Tatlı", U"Akıllı"}));
  return s;
}
const WordSet& TR_PLACE_WORDS() {
  static const WordSet s = folded(list_of({U"Camii", U"Köprüsü", U"Koprusu", U"Mahallesi"}));
  return s;
}
const WordList& TR_RUN_ENDINGS_LONG() {
  static const WordList s = list_of({U"dir", U"tir", U"dur", U"tur", U"dür", U"tür", U"mis", U"mus", U"miş",
                                     U"muş", U"müş", U"yor", U"acak", U"ecek", U"mak", U"mek", U"dik", U"tik",
                                     U"duk", U"tuk", U"dük", U"tük", U"nin", U"nun", U"nün", U"yla", U"yle"});
  return s;
}
const WordList& TR_RUN_ENDINGS_SHORT() {
  static const WordList s = list_of({U"di", U"ti", U"du", U"tu", U"dü", U"tü", U"ya", U"ye", U"yi", U"yu", U"yü",
                                     U"da", U"de", U"ta", U"te"});
  return s;
}
const WordList& TR_SURNAME_TAILS() {
  static const WordList s = list_of({U"kaya", U"oglu", U"oğlu", U"zade", U"gil", U"agaoglu", U"ağaoğlu"});
  return s;
}
const WordSet& TR_FIRM_WORDS() {
  static const WordSet s = folded(load_list("tr_firm_words.txt"));
  return s;
}
const WordSet& FEMALE_FIRST_NAMES_TR() {
  static const WordSet s = [] {
    WordSet out = folded_with_ascii(load_list("female_first_names_tr.txt"));
    WordSet sup = folded_with_ascii(load_list("first_names_tr_supplement_female.txt"));
    out.insert(sup.begin(), sup.end());
    for (std::u32string_view n : {U"Nurgül", U"Reyhan", U"Aslı"}) {
      out.insert(fold_key(n));
      out.insert(fold_key(ascii_translit(n)));
    }
    return out;
  }();
  return s;
}
const WordSet& UNISEX_FIRST_NAMES_TR() {
  static const WordSet s = make_set({U"ayhan", U"bircan", U"ceylan", U"deniz", U"derya", U"devrim", U"doga",
                                     U"doğa", U"ediz", U"ekin", U"elvan", U"esen", U"evren", U"ikbal", U"ilkay",
                                     U"irmak", U"safak", U"tuna", U"umit", U"yagmur", U"yağmur", U"ümit", U"şafak"});
  return s;
}

// ---- predicates ---------------------------------------------------------------------

namespace {
// The lists every name candidate is looked up in, each as a flat index.
bool in_first_names(const std::u32string& t) {
  static const WordIndex index(FIRST_NAMES());
  return index.contains(t);
}
bool in_non_name_words(const std::u32string& t) {
  static const WordIndex index(NON_NAME_WORDS());
  return index.contains(t);
}
bool in_non_name_compounds(const std::u32string& t) {
  static const WordIndex index(NON_NAME_COMPOUNDS());
  return index.contains(t);
}
bool in_role_title_words(const std::u32string& t) {
  static const WordIndex index(ROLE_TITLE_WORDS());
  return index.contains(t);
}
bool in_first_names_tr_ascii(const std::u32string& t) {
  static const WordIndex index(FIRST_NAMES_TR_ASCII());
  return index.contains(t);
}
bool in_lowercase_non_surnames(const std::u32string& t) {
  static const WordIndex index(LOWERCASE_NON_SURNAMES());
  return index.contains(t);
}
bool in_ambiguous_surnames(const std::u32string& t) {
  static const WordIndex index(AMBIGUOUS_SURNAMES());
  return index.contains(t);
}
}  // namespace

bool german_path_active() {
  // The answer for the last country code seen on this thread: the code
  // rarely changes, and its test converts and folds it every time.
  thread_local std::string last_code;
  thread_local bool last_answer = false;
  thread_local bool known = false;
  std::string code = active_country();
  if (known && code == last_code) return last_answer;
  const std::string country = core::upper(core::strip(std::string_view(code)));
  last_answer = has(GERMAN_PATH_COUNTRIES(), std::u32string(country.begin(), country.end()));
  last_code = std::move(code);
  known = true;
  return last_answer;
}

bool tr_ascii_out_of_scope(std::u32string_view first) {
  thread_local std::u32string key;
  const std::u32string& t = lower_into(first, key);
  return in_first_names_tr_ascii(t) && !in_first_names(t) && !german_path_active();
}

namespace {

// True when `stem`, the part of a word before "meister" (lower case), names
// a trade: a trade word, or a run that ends in a tradesman's noun of the
// language ("rauchfangkehrer", "installateur", "elektroinstallateur"). The
// surnames of the kind keep a short stem that names no trade ("zech",
// "bach", "kuchel").
bool trade_master(std::u32string_view stem) {
  if (stem.size() < 4) return false;
  if (TRADE_WORDS().count(std::u32string(stem)) != 0) return true;
  // The tradesman's noun at the end of the stem: five letters or more,
  // ending as agent nouns do ("-er", "-eur"), and a noun of the German list.
  for (std::size_t from = 0; from + 5 <= stem.size(); ++from) {
    const std::u32string_view tail = stem.substr(from);
    if (!(ends_with(tail, U"er") || ends_with(tail, U"eur"))) return false;
    if (dictionary_has("de", core::capitalize(tail))) return true;
  }
  return false;
}

}  // namespace

bool is_role_title(std::u32string_view token) {
  thread_local std::u32string key;
  const std::u32string& t = lower_key_into(token, key);
  if (t.empty()) return false;
  if (in_role_title_words(t)) return true;
  static const EndingWords role_suffixes(
      std::vector<std::u32string_view>(ROLE_TITLE_SUFFIXES().begin(), ROLE_TITLE_SUFFIXES().end()));
  if (t.size() >= MIN_ROLE_TITLE_LEN && role_suffixes.ends(t)) {
    // A word that ends in "-meister" without being a word of the language
    // is a surname (Zechmeister, Bachmeister), not a master's title
    // (Bürgermeister, Hausmeister, Kfz-Meister). Without the German word
    // list every such word stays a title.
    const bool master = t.size() >= 7 && t.compare(t.size() - 7, 7, U"meister") == 0;
    if (master && t.find(U'-') == std::u32string::npos && dictionary_available("de") &&
        !is_ordinary_word(token, "de") && !trade_master(t.substr(0, t.size() - 7)))
      return learned_title(t);
    return true;
  }
  return learned_title(t);
}

bool is_known_first_name(std::u32string_view token) {
  thread_local std::u32string key;
  const std::u32string& t = lower_key_into(token, key);
  if (t.empty()) return false;
  if (in_first_names(t)) return true;
  if (in_first_names_tr_ascii(t) && german_path_active()) return true;
  if (learned_name(t)) return true;
  const auto hyphen = t.find(U'-');
  if (hyphen != std::u32string::npos && hyphen > 0) return in_first_names(t.substr(0, hyphen));
  return false;
}

bool is_abbreviation_use(std::u32string_view token, std::u32string_view text, std::size_t end) {
  // Lower-casing never makes a word shorter: a token longer than every
  // listed name is none of them.
  static const std::size_t longest = [] {
    std::size_t n = 0;
    for (const auto& w : ABBREVIATION_GIVEN_NAMES()) n = std::max(n, w.size());
    return n;
  }();
  if (token.size() > longest) return false;
  const std::u32string lowered = core::lower(token);
  if (!has(ABBREVIATION_GIVEN_NAMES(), lowered)) return false;
  if (end >= text.size() || text[end] != U'.') return false;
  std::size_t i = end + 1;
  if (i >= text.size() || !core::is_space(text[i])) return false;
  while (i < text.size() && core::is_space(text[i])) ++i;
  if (i >= text.size()) return false;
  const char32_t c = text[i];
  const bool digit = c >= U'0' && c <= U'9';
  if (lowered == token) {
    const bool small = (c >= U'a' && c <= U'z') || c == U'ä' || c == U'ö' || c == U'ü' || c == U'ß';
    return small || digit;
  }
  return digit;
}

bool looks_like_verb_form(std::u32string_view token) {
  thread_local std::u32string key;
  const std::u32string& t = lower_key_into(token, key);
  if (t.empty()) return false;
  if (in_lowercase_non_surnames(t)) return true;
  const bool t_or_en = ends_with(t, U"t") || ends_with(t, U"en");
  if (starts_with(t, U"ge") && t.size() >= 5 && t_or_en) return true;
  for (const auto& suf : IERT_SUFFIXES())
    if (ends_with(t, suf)) return true;
  for (const auto& p : VERB_PARTICIPLE_PREFIXES())
    if (t.size() > p.size() + 2 && starts_with(t, p) && starts_with(std::u32string_view(t).substr(p.size()), U"ge") &&
        t_or_en)
      return true;
  return false;
}

namespace {

// The ordinary words that make a longer word a non-name when it ends with
// them (four letters and more).
EndingWords ending_words(bool without_suffix_rule_exclusions) {
  std::vector<std::u32string_view> words;
  for (const auto& w : NON_NAME_WORDS()) {
    if (w.size() < 4) continue;
    if (without_suffix_rule_exclusions && has(SUFFIX_RULE_EXCLUDE(), w)) continue;
    words.emplace_back(w);
  }
  return EndingWords(words);
}

const EndingWords& non_name_endings(bool v2) {
  static const EndingWords all = ending_words(false);
  static const EndingWords v2_words = ending_words(true);
  return v2 ? v2_words : all;
}

// A German noun in "-nis" has a consonant or a vowel with one "n" before
// the ending ("Ergebnis", "Zeugnis", "Wildnis"); a double "n" before "is"
// after a vowel is the Greek given name or surname ending "-annis" or
// "-ennis" ("Papagiannis", "Ioannis"), no noun.
bool greek_nis_name(std::u32string_view t, std::u32string_view suffix) {
  return suffix == U"nis" && t.size() >= 6 && t[t.size() - 4] == U'n' &&
         std::u32string_view(U"aeiou").find(t[t.size() - 5]) != std::u32string_view::npos;
}

bool non_name_test(std::u32string_view token, bool v2) {
  thread_local std::u32string key;
  const std::u32string& t = lower_key_into(token, key);
  if (t.empty()) return false;
  if (learned_name(t)) return false;
  if (learned_non_name(t)) return true;
  if (in_first_names(t)) return false;
  if (in_non_name_words(t) || in_non_name_compounds(t)) return true;
  if (non_name_endings(v2).ends(t)) return true;
  if (t.size() >= MIN_SUFFIX_TOKEN_LEN)
    for (const auto& suf : NON_NAME_SUFFIXES())
      if (ends_with(t, suf) && !greek_nis_name(t, suf)) return true;
  return false;
}

}  // namespace

bool looks_like_non_name(std::u32string_view token) { return non_name_test(token, false); }
bool looks_like_non_name_v2(std::u32string_view token) { return non_name_test(token, true); }

bool is_ambiguous_surname(std::u32string_view token) {
  thread_local std::u32string key;
  const std::u32string& t = lower_key_into(token, key);
  if (t.empty()) return false;
  return in_ambiguous_surnames(t) || learned_name(t);
}

bool is_tr_first_name(std::u32string_view token) { return has(TR_ALL_FIRST_NAMES(), tr_key(token)); }
bool is_tr_ambiguous_first_name(std::u32string_view token) { return has(TR_NEEDS_EVIDENCE_NAMES(), tr_key(token)); }
bool is_tr_surname(std::u32string_view token) { return has(SURNAMES_TR(), tr_key(token)); }

bool is_tr_role_title(std::u32string_view token) {
  // Turkish writes a long vowel with a circumflex or without it ("Hâkim"
  // and "Hakim", "Kâtip", "Memûr"): the role is the same word.
  if (token.find_first_of(U"\u00e2\u00ee\u00fb\u00c2\u00ce\u00db") != std::u32string_view::npos) {
    std::u32string plain(token);
    for (char32_t& c : plain) {
      switch (c) {
        case U'\u00e2': c = U'a'; break;
        case U'\u00ee': c = U'i'; break;
        case U'\u00fb': c = U'u'; break;
        case U'\u00c2': c = U'A'; break;
        case U'\u00ce': c = U'İ'; break;
        case U'\u00db': c = U'U'; break;
        default: break;
      }
    }
    return is_tr_role_title(plain);
  }
  const std::u32string k = tr_key(token);
  if (k.empty()) return false;
  const WordSet& lookup = TR_ROLE_LOOKUP();
  if (has(lookup, k)) return true;
  for (const auto& tail : TR_ROLE_TAILS())
    if (k.size() > tail.size() && ends_with(k, tail) && has(lookup, k.substr(0, k.size() - tail.size()))) return true;
  for (std::u32string_view soft : {U"ği", U"ğu", U"ğü"})
    if (k.size() > 2 && ends_with(k, soft) && has(lookup, k.substr(0, k.size() - 2) + U"k")) return true;
  // The genitive of a role named as the owner of what a form's label asks
  // for ("Murisin adı soyadı", the deceased's name; "Velinin telefonu"),
  // after a role word of four letters or more: a short one with the ending
  // makes a given name ("Esin").
  for (std::u32string_view gen : {U"nin", U"nun", U"in", U"un"})
    if (k.size() >= gen.size() + 4 && ends_with(k, gen) && has(lookup, k.substr(0, k.size() - gen.size())))
      return true;
  // A role or kin word with a possessive or plural ending is that word even
  // where the bare word is also a name ("Annem", "Üyeler", "Ablası" beside
  // "Anne" the given name): no name takes these endings.
  static const WordList inflected = list_of({U"m",    U"mız",    U"miz",   U"muz",    U"müz",    U"ım",
                                             U"ımız", U"sı",     U"ler",   U"lar",    U"leri",   U"ları",
                                             U"lerim", U"larım", U"lerimiz", U"larımız", U"imiz", U"umuz",
                                             U"ümüz", U"si",     U"su",    U"sü",     U"im",     U"um", U"üm"});
  const WordSet& words = ROLE_TITLE_WORDS_TR();
  for (const auto& tail : inflected) {
    const std::u32string t = tr_key(tail);
    if (!t.empty() && k.size() > t.size() + 1 && ends_with(k, t) && has(words, k.substr(0, k.size() - t.size())))
      return true;
  }
  return false;
}

bool tr_place_word_follows(std::u32string_view text, std::size_t end) {
  auto capitalised = [](char32_t c) {
    return (c >= U'A' && c <= U'Z') || c == U'Ç' || c == U'Ğ' || c == U'İ' || c == U'Ö' || c == U'Ş' || c == U'Ü';
  };
  std::vector<std::u32string_view> words;
  std::size_t i = std::min(end, text.size());
  while (words.size() < 3) {
    std::size_t j = i;
    while (j < text.size() && core::is_space(text[j]) && text[j] != U'\n') ++j;
    if (!words.empty() && j == i) break;  // words are separated by white space
    std::size_t k = j;
    while (k < text.size() && core::is_alpha(text[k])) ++k;
    if (k == j) break;  // punctuation, a line feed, a digit or the end stops the run
    words.push_back(text.substr(j, k - j));
    i = k;
  }
  std::u32string_view tested;
  if (words.size() >= 3 && capitalised(words[0][0]) && capitalised(words[1][0])) tested = words[2];
  else if (words.size() >= 2 && capitalised(words[0][0])) tested = words[1];
  else if (!words.empty()) tested = words[0];
  else return false;
  return has(TR_PLACE_WORDS(), fold_key(tested));
}

bool tr_looks_inflected_ordinary_word(std::u32string_view token) {
  std::u32string t = core::rstrip(core::strip(token), U".,;:!?)");
  const std::u32string k = fold_key(t);
  if (k.size() < 6) return false;
  if (!std::all_of(k.begin(), k.end(), [](char32_t c) { return core::is_alpha(c); })) return false;
  if (has(TR_ALL_FIRST_NAMES(), k) || has(SURNAMES_TR(), k) || has(FIRST_NAMES_FOLDED(), k)) return false;
  for (const auto& tail : TR_SURNAME_TAILS())
    if (ends_with(k, tail)) return false;
  for (const auto& e : TR_RUN_ENDINGS_LONG())
    if (ends_with(k, e)) return true;
  if (k.size() >= 7)
    for (const auto& e : TR_RUN_ENDINGS_SHORT())
      if (ends_with(k, e)) return true;
  return false;
}

bool tr_is_surname_shaped(std::u32string_view token) {
  const std::u32string k = tr_key(token);
  for (const auto& tail : TR_SURNAME_TAILS())
    if (ends_with(k, tail)) return true;
  return false;
}

bool is_tr_firm_word(std::u32string_view token) {
  std::u32string t = core::rstrip(core::strip(token), U".");
  return has(TR_FIRM_WORDS(), fold_key(t));
}

bool tr_has_double_given(std::u32string_view name_core) {
  const auto words = core::split(name_core);
  if (words.size() != 3) return false;
  auto given = [](const std::u32string& w) { return is_tr_first_name(w) || is_known_first_name(w); };
  return given(words[0]) && given(words[1]) && (!given(words[2]) || is_tr_surname(words[2]));
}

}  // namespace kestravane::lexicon

#include "kestravane/engine/detect/spoken_values.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/rules/date_names.h"

namespace kestravane::engine::spoken_values {
namespace {

using Text = std::u32string;
using View = std::u32string_view;

// How a number word combines with the words before it: a unit, teen or ten
// adds to the running group, "hundert" multiplies it, "tausend" closes it
// into the total; a link word ("und", "and", "y", "et") only joins.
enum class Role { add, hundred, thousand, link };

struct Morpheme {
  int value;
  Role role;
};

// Number words of one kind. Looked up with views of the text's words
// (std::less<>): reading a word tries many of its stretches, none of which
// needs a string of its own; the longest word bounds the stretches tried.
struct Table {
  using Map = std::map<Text, Morpheme, std::less<>>;
  Map words;
  std::size_t longest = 0;

  void emplace(Text w, Morpheme m) {
    longest = std::max(longest, w.size());
    words.emplace(std::move(w), m);
  }
  Map::const_iterator find(View w) const { return words.find(w); }
  Map::const_iterator end() const { return words.end(); }
  // Whether some word opens with `c`: most stretches of an ordinary word
  // open with a letter no number word opens with.
  bool opens_with(char32_t c) const {
    const auto it = words.lower_bound(View(&c, 1));
    return it != words.end() && it->first.front() == c;
  }
};

Table add_words(std::initializer_list<std::pair<const char32_t*, int>> words) {
  Table t;
  for (const auto& [w, v] : words) t.emplace(w, Morpheme{v, Role::add});
  return t;
}

// The number words of one language, case-folded. German writes its numbers
// as one word ("neunzehnhundertneunundachtzig"), so its table holds the
// parts a compound is cut into; the others write them apart or with hyphens.
struct Language {
  Table cardinal;              // words and compound parts
  Table ordinal;               // ordinal words or stems ("erst", "first")
  std::vector<Text> ordinal_endings;  // cut before an ordinal stem is read
};

const std::map<std::string, Language>& languages() {
  static const std::map<std::string, Language> l = [] {
    std::map<std::string, Language> m;
    auto& de = m["de"];
    de.cardinal = add_words({{U"null", 0},     {U"eins", 1},      {U"ein", 1},       {U"eine", 1},
                             {U"zwei", 2},     {U"zwo", 2},       {U"drei", 3},      {U"vier", 4},
                             {U"fünf", 5},     {U"sechs", 6},     {U"sieben", 7},    {U"acht", 8},
                             {U"neun", 9},     {U"zehn", 10},     {U"elf", 11},      {U"zwölf", 12},
                             {U"sechzehn", 16}, {U"siebzehn", 17}, {U"zwanzig", 20},  {U"dreißig", 30},
                             {U"dreissig", 30}, {U"vierzig", 40},  {U"fünfzig", 50},  {U"sechzig", 60},
                             {U"siebzig", 70}, {U"achtzig", 80},  {U"neunzig", 90}});
    de.cardinal.emplace(U"hundert", Morpheme{100, Role::hundred});
    de.cardinal.emplace(U"tausend", Morpheme{1000, Role::thousand});
    de.cardinal.emplace(U"und", Morpheme{0, Role::link});
    de.ordinal = add_words({{U"erst", 1}, {U"dritt", 3}, {U"siebt", 7}});
    de.ordinal_endings = {U"sten", U"ster", U"stes", U"stem", U"ste", U"ten", U"ter", U"tes", U"tem",
                          U"te",   U"en",   U"er",   U"es",   U"em",  U"e"};

    auto& en = m["en"];
    en.cardinal = add_words({{U"zero", 0},      {U"one", 1},        {U"two", 2},       {U"three", 3},
                             {U"four", 4},      {U"five", 5},       {U"six", 6},       {U"seven", 7},
                             {U"eight", 8},     {U"nine", 9},       {U"ten", 10},      {U"eleven", 11},
                             {U"twelve", 12},   {U"thirteen", 13},  {U"fourteen", 14}, {U"fifteen", 15},
                             {U"sixteen", 16},  {U"seventeen", 17}, {U"eighteen", 18}, {U"nineteen", 19},
                             {U"twenty", 20},   {U"thirty", 30},    {U"forty", 40},    {U"fifty", 50},
                             {U"sixty", 60},    {U"seventy", 70},   {U"eighty", 80},   {U"ninety", 90}});
    en.cardinal.emplace(U"hundred", Morpheme{100, Role::hundred});
    en.cardinal.emplace(U"thousand", Morpheme{1000, Role::thousand});
    en.cardinal.emplace(U"and", Morpheme{0, Role::link});
    en.ordinal = add_words({{U"first", 1}, {U"second", 2}, {U"third", 3}, {U"fifth", 5}, {U"eighth", 8},
                            {U"ninth", 9}, {U"twelfth", 12}, {U"twentieth", 20}, {U"thirtieth", 30}});
    en.ordinal_endings = {U"th"};

    auto& fr = m["fr"];
    fr.cardinal = add_words({{U"zéro", 0},   {U"zero", 0},     {U"un", 1},         {U"une", 1},
                             {U"deux", 2},   {U"trois", 3},    {U"quatre", 4},     {U"cinq", 5},
                             {U"six", 6},    {U"sept", 7},     {U"huit", 8},       {U"neuf", 9},
                             {U"dix", 10},   {U"onze", 11},    {U"douze", 12},     {U"treize", 13},
                             {U"quatorze", 14}, {U"quinze", 15}, {U"seize", 16},   {U"vingt", 20},
                             {U"vingts", 20}, {U"trente", 30}, {U"quarante", 40},  {U"cinquante", 50},
                             {U"soixante", 60}});
    fr.cardinal.emplace(U"cent", Morpheme{100, Role::hundred});
    fr.cardinal.emplace(U"cents", Morpheme{100, Role::hundred});
    fr.cardinal.emplace(U"mille", Morpheme{1000, Role::thousand});
    fr.cardinal.emplace(U"et", Morpheme{0, Role::link});
    fr.ordinal = add_words({{U"premier", 1}, {U"première", 1}});

    auto& es = m["es"];
    es.cardinal = add_words({{U"cero", 0},          {U"uno", 1},           {U"una", 1},          {U"un", 1},
                             {U"dos", 2},           {U"dós", 2},           {U"tres", 3},         {U"trés", 3},
                             {U"cuatro", 4},        {U"cinco", 5},         {U"seis", 6},         {U"séis", 6},
                             {U"siete", 7},         {U"ocho", 8},          {U"nueve", 9},        {U"diez", 10},
                             {U"once", 11},         {U"doce", 12},         {U"trece", 13},       {U"catorce", 14},
                             {U"quince", 15},       {U"dieci", 10},        {U"veinte", 20},      {U"veinti", 20},
                             {U"treinta", 30},      {U"cuarenta", 40},     {U"cincuenta", 50},   {U"sesenta", 60},
                             {U"setenta", 70},      {U"ochenta", 80},      {U"noventa", 90},     {U"doscientos", 200},
                             {U"doscientas", 200},  {U"trescientos", 300}, {U"trescientas", 300},
                             {U"cuatrocientos", 400}, {U"quinientos", 500}, {U"seiscientos", 600},
                             {U"setecientos", 700}, {U"ochocientos", 800}, {U"novecientos", 900}});
    es.cardinal.emplace(U"cien", Morpheme{100, Role::hundred});
    es.cardinal.emplace(U"ciento", Morpheme{100, Role::hundred});
    es.cardinal.emplace(U"mil", Morpheme{1000, Role::thousand});
    es.cardinal.emplace(U"y", Morpheme{0, Role::link});
    es.ordinal = add_words({{U"primero", 1}, {U"primer", 1}});

    auto& tr = m["tr"];
    tr.cardinal = add_words({{U"sıfır", 0}, {U"bir", 1},    {U"iki", 2},     {U"üç", 3},     {U"dört", 4},
                             {U"beş", 5},   {U"altı", 6},   {U"yedi", 7},    {U"sekiz", 8},  {U"dokuz", 9},
                             {U"on", 10},   {U"yirmi", 20}, {U"otuz", 30},   {U"kırk", 40},  {U"elli", 50},
                             {U"altmış", 60}, {U"yetmiş", 70}, {U"seksen", 80}, {U"doksan", 90}});
    tr.cardinal.emplace(U"yüz", Morpheme{100, Role::hundred});
    tr.cardinal.emplace(U"bin", Morpheme{1000, Role::thousand});
    return m;
  }();
  return l;
}

const Language* language(const std::string& lang) {
  const auto& l = languages();
  const auto it = l.find(lang);
  return it == l.end() ? nullptr : &it->second;
}

Text fold(View w) { return core::casefold(w); }

// Cuts a folded word into parts of `table`, longest part first; false when
// some rest is no part. A rest once found uncuttable is not tried again, so
// a long word costs at most its length times the longest part.
// No number word is longer than this (cut() reads no longer word).
constexpr std::size_t kLongestWord = 64;

bool cut_from(View w, std::size_t at, const Table& table, std::vector<Morpheme>& out,
              std::array<bool, kLongestWord>& dead) {
  if (at == w.size()) return true;
  if (dead[at]) return false;
  const std::size_t longest = table.opens_with(w[at]) ? std::min<std::size_t>(table.longest, 16) : 0;
  for (std::size_t n = std::min<std::size_t>(w.size() - at, longest); n > 0; --n) {
    const auto it = table.find(w.substr(at, n));
    if (it == table.end()) continue;
    out.push_back(it->second);
    if (cut_from(w, at + n, table, out, dead)) return true;
    out.pop_back();
  }
  dead[at] = true;
  return false;
}

bool cut(View w, const Table& table, std::vector<Morpheme>& out) {
  if (w.size() > kLongestWord) return false;
  std::array<bool, kLongestWord> dead{};
  return cut_from(w, 0, table, out, dead);
}

// The parts of one word (hyphens split it: "soixante-deux"); an ordinal
// word is read as its number when `ordinals` is set.
bool word_parts(View word, const Language& lang, bool ordinals, std::vector<Morpheme>& out) {
  const std::size_t mark = out.size();
  std::size_t start = 0;
  const Text w = fold(word);
  while (start <= w.size()) {
    std::size_t end = w.find(U'-', start);
    if (end == Text::npos) end = w.size();
    const View piece = View(w).substr(start, end - start);
    if (piece.empty()) {
      out.resize(mark);
      return false;
    }
    bool ok = cut(piece, lang.cardinal, out);
    if (!ok && ordinals) {
      if (const auto it = lang.ordinal.find(piece); it != lang.ordinal.end()) {
        out.push_back(it->second);
        ok = true;
      }
      for (std::size_t e = 0; !ok && e < lang.ordinal_endings.size(); ++e) {
        const Text& ending = lang.ordinal_endings[e];
        if (piece.size() <= ending.size() + 1 || piece.substr(piece.size() - ending.size()) != ending) continue;
        const View stem = piece.substr(0, piece.size() - ending.size());
        if (const auto it = lang.ordinal.find(stem); it != lang.ordinal.end()) {
          out.push_back(it->second);
          ok = true;
        } else if (cut(stem, lang.cardinal, out)) {
          ok = true;
        } else if (stem.size() > 1 && stem.back() == U'i') {  // twentieth
          ok = cut(Text(stem.substr(0, stem.size() - 1)) + U"y", lang.cardinal, out);
        }
      }
    }
    if (!ok) {
      out.resize(mark);
      return false;
    }
    start = end + 1;
  }
  // A word that is only a link ("und", "and") reads as no number alone.
  const bool any_value =
      std::any_of(out.begin() + static_cast<std::ptrdiff_t>(mark), out.end(), [](const Morpheme& m) { return m.role != Role::link; });
  return any_value || out.size() > mark;
}

std::optional<std::int64_t> value_of(const std::vector<Morpheme>& parts, bool french) {
  std::int64_t total = 0, group = 0;
  bool any = false;
  int last_add = -1;
  for (const auto& m : parts) {
    switch (m.role) {
      case Role::link:
        last_add = -1;
        continue;
      case Role::add:
        // "quatre-vingt(s)" is four times twenty.
        if (french && m.value == 20 && last_add == 4) group += 76;
        else group += m.value;
        last_add = m.value;
        break;
      case Role::hundred:
        group = (group == 0 ? 1 : group) * 100;
        last_add = -1;
        break;
      case Role::thousand:
        total += (group == 0 ? 1 : group) * 1000;
        group = 0;
        last_add = -1;
        break;
    }
    any = true;
  }
  if (!any) return std::nullopt;
  return total + group;
}

std::vector<View> words_of(View text) {
  std::vector<View> out;
  core::for_each_word(text, [&](std::size_t b, std::size_t e) { out.push_back(text.substr(b, e - b)); });
  return out;
}

// ---- the text's words -------------------------------------------------------

struct Token {
  std::size_t start = 0, end = 0;
  Text folded;
  bool digits = false;     // a group of digits
  bool joined = false;     // only blanks (no line break) since the token before
};

std::vector<Token> tokens_of(View text) {
  std::vector<Token> out;
  std::size_t i = 0;
  std::size_t prev_end = 0;
  while (i < text.size()) {
    const char32_t c = text[i];
    const bool alpha = core::is_alpha(c), digit = core::is_decimal(c);
    if (!alpha && !digit) {
      ++i;
      continue;
    }
    const std::size_t b = i;
    if (digit) {
      while (i < text.size() && core::is_decimal(text[i])) ++i;
    } else {
      while (i < text.size() && (core::is_alpha(text[i]) || core::is_combining(text[i]) ||
                                 (text[i] == U'-' && i + 1 < text.size() && core::is_alpha(text[i + 1]))))
        ++i;
    }
    Token t;
    t.start = b;
    t.end = i;
    t.digits = digit;
    t.folded = fold(text.substr(b, i - b));
    bool joined = !out.empty();
    for (std::size_t k = prev_end; joined && k < b; ++k)
      if (text[k] != U' ' && text[k] != U'\t') joined = false;
    t.joined = joined;
    prev_end = i;
    out.push_back(std::move(t));
  }
  return out;
}

bool in(const Text& w, std::initializer_list<View> set) {
  return std::any_of(set.begin(), set.end(), [&](View s) { return w == s; });
}

// What a cue word before a run names.
enum class Cue { none, phone, birth, customer, plate, ssn };

Cue cue_of(const std::vector<Token>& toks, std::size_t i) {
  const Text& w = toks[i].folded;
  if (in(w, {U"telefon", U"tel", U"telefonnummer", U"rufnummer", U"handy", U"handynummer", U"mobil",
             U"mobilnummer", U"festnetz", U"rückruf", U"phone", U"telephone", U"mobile", U"cell", U"callback",
             U"téléphone", U"tél", U"portable", U"teléfono", U"telefono", U"móvil", U"movil", U"celular",
             U"telefonu", U"telefonum", U"cep", U"gsm"}))
    return Cue::phone;
  if (in(w, {U"geboren", U"geburtsdatum", U"geburtstag", U"geb", U"born", U"birth", U"dob", U"né", U"née",
             U"naissance", U"nacido", U"nacida", U"nacimiento", U"doğum", U"doğumlu"}))
    return Cue::birth;
  if (in(w, {U"kundennummer", U"kundennr", U"kundenummer", U"customer", U"client", U"cliente", U"müşteri"}))
    return Cue::customer;
  if (in(w, {U"kennzeichen", U"kfz-kennzeichen", U"plate", U"registration", U"plaque", U"immatriculation",
             U"matrícula", U"matricula", U"plaka", U"plakası"}))
    return Cue::plate;
  if (w == U"security" && i > 0 && toks[i - 1].folded == U"social") return Cue::ssn;
  if (w == U"ssn") return Cue::ssn;
  return Cue::none;
}

// The nearest cue among the few words before token `i` on its line.
Cue cue_before(const std::vector<Token>& toks, std::size_t i, View text, std::size_t window) {
  for (std::size_t k = i, n = 0; k > 0 && n < window; --k, ++n) {
    // A line break ends the search: a label names the value on its own line.
    if (text.substr(toks[k - 1].end, toks[k].start - toks[k - 1].end).find(U'\n') != View::npos) break;
    if (const Cue c = cue_of(toks, k - 1); c != Cue::none) return c;
  }
  return Cue::none;
}

// A spoken dash between the parts of a number or plate.
bool is_spoken_dash(const Text& w) {
  return in(w, {U"strich", U"bindestrich", U"dash", U"hyphen", U"tiret", U"guion", U"guión", U"tire", U"çizgi"});
}

bool is_currency(const Text& w) {
  return in(w, {U"euro", U"euros", U"eur", U"dollar", U"dollars", U"pound", U"pounds", U"pfund", U"franken",
                U"franc", U"francs", U"lira", U"lirası", U"tl", U"peso", U"pesos", U"libras"});
}

struct Reader {
  View text;
  const std::vector<Token>& toks;
  const Language& lang;
  bool french;

  // Answers per token and reading (plain, ordinal), asked again and again
  // by the scans: 0 not asked, 1 no, 2 yes.
  mutable std::vector<std::array<std::uint8_t, 2>> memo = std::vector<std::array<std::uint8_t, 2>>(toks.size());

  bool number_word(std::size_t i, bool ordinals) const {
    auto& slot = memo[i][ordinals ? 1 : 0];
    if (slot == 0) {
      std::vector<Morpheme> parts;
      const bool yes = !toks[i].digits && word_parts(toks[i].folded, lang, ordinals, parts) &&
                       std::any_of(parts.begin(), parts.end(), [](const Morpheme& m) { return m.role != Role::link; });
      slot = yes ? 2 : 1;
    }
    return slot == 2;
  }
  bool link_word(std::size_t i) const {
    const auto it = lang.cardinal.find(toks[i].folded);
    return it != lang.cardinal.end() && it->second.role == Role::link;
  }
  std::optional<std::int64_t> value(std::size_t b, std::size_t e, bool ordinals) const {
    std::vector<Morpheme> parts;
    for (std::size_t i = b; i < e; ++i)
      if (!word_parts(toks[i].folded, lang, ordinals, parts)) return std::nullopt;
    return value_of(parts, french);
  }
  Text span(std::size_t b, std::size_t e) const { return Text(text.substr(toks[b].start, toks[e - 1].end - toks[b].start)); }
};

// The digits of tokens [b, e): digit groups as written, number words one
// group each, a ten before a unit word read together ("yirmi iki" 22,
// "on bir" 11).
std::optional<std::string> digits_of(const Reader& r, std::size_t b, std::size_t e) {
  std::string out;
  for (std::size_t i = b; i < e; ++i) {
    const Token& t = r.toks[i];
    if (t.digits) {
      out += core::to_utf8(t.folded);
      continue;
    }
    if (is_spoken_dash(t.folded)) continue;
    std::vector<Morpheme> parts;
    if (!word_parts(t.folded, r.lang, false, parts)) return std::nullopt;
    if (std::any_of(parts.begin(), parts.end(), [](const Morpheme& m) { return m.role != Role::add && m.role != Role::link; }))
      return std::nullopt;
    auto v = value_of(parts, r.french);
    if (!v || *v > 99) return std::nullopt;
    if (*v >= 10 && *v % 10 == 0 && i + 1 < e && !r.toks[i + 1].digits) {
      std::vector<Morpheme> next;
      if (word_parts(r.toks[i + 1].folded, r.lang, false, next) && next.size() == 1 && next[0].role == Role::add &&
          next[0].value >= 1 && next[0].value <= 9) {
        *v += next[0].value;
        ++i;
      }
    }
    out += std::to_string(*v);
  }
  return out;
}

std::optional<int> month_of(const Token& t, const std::string& lang) {
  if (lang == "tr") return tr_month_number(t.folded);
  const auto& mp = month_parse();
  const auto it = mp.find(t.folded);
  if (it == mp.end()) return std::nullopt;
  return it->second.month;
}

// Dates read out: day words, the month, year words ("zwölfter februar
// neunzehnhundertneunundachtzig", "catorce de marzo de dos mil
// veinticinco", "on yedi mart bin dokuz yüz seksen iki").
void dates(const Reader& r, const std::string& lang, std::vector<Finding>& out, std::vector<bool>& used) {
  const auto& toks = r.toks;
  for (std::size_t m = 1; m < toks.size(); ++m) {
    if (toks[m].digits || !month_of(toks[m], lang)) continue;
    // Day words before the month, after an optional link ("of", "de").
    std::size_t de = m;
    if (de > 0 && toks[de].joined && in(toks[de - 1].folded, {U"of", U"de"})) --de;
    if (!toks[de].joined) continue;
    std::size_t db = de;
    while (db > 0 && de - db < 3 && r.number_word(db - 1, true) && (db == de || toks[db].joined)) --db;
    if (db == de) continue;
    std::optional<std::int64_t> day;
    while (db < de && !(day = r.value(db, de, true))) ++db;
    if (!day || *day < 1 || *day > 31) continue;
    // Year words after it, after an optional "de" or "of".
    std::size_t yb = m + 1;
    if (yb < toks.size() && toks[yb].joined && in(toks[yb].folded, {U"de", U"of"})) ++yb;
    std::size_t ye = yb;
    while (ye < toks.size() && ye - yb < 9 && toks[ye].joined &&
           (r.number_word(ye, false) || (r.link_word(ye) && ye + 1 < toks.size() && r.number_word(ye + 1, false))))
      ++ye;
    std::size_t end = m + 1;
    for (std::size_t e = ye; e > yb; --e) {
      const auto y = r.value(yb, e, false);
      if (y && *y >= 1000 && *y <= 2100) {
        end = e;
        break;
      }
    }
    const Cue cue = cue_before(toks, db, r.text, 6);
    if (end == m + 1 && cue != Cue::birth) continue;  // a day and month alone only after a birth cue
    Finding f{r.span(db, end), toks[db].start, cue == Cue::birth ? "GEBDAT" : "DAT", cue != Cue::birth, {}};
    for (std::size_t k = db; k < end; ++k) used[k] = true;
    out.push_back(std::move(f));
  }
}

// Numbers read out digit by digit after their label, or with a phone's
// shape: "null eins sieben zwei ...", "7 7 0 1 9 4 2", "s strich f k eins
// neun acht sieben", "5 4 1 dash 2 2 dash 9 0 1 7".
void digit_runs(const Reader& r, const std::string& lang, std::vector<Finding>& out, std::vector<bool>& used) {
  const auto& toks = r.toks;
  std::size_t i = 0;
  while (i < toks.size()) {
    if (used[i]) {
      ++i;
      continue;
    }
    // Letters said one by one may open a plate or a reference ("s strich f k").
    std::size_t e = i;
    std::size_t letters = 0;
    while (e < toks.size() && !used[e] && (e == i || toks[e].joined) && !toks[e].digits &&
           ((toks[e].folded.size() == 1 && letters < 3) || (e > i && is_spoken_dash(toks[e].folded)))) {
      if (toks[e].folded.size() == 1) ++letters;
      ++e;
    }
    const std::size_t first_digit = e;
    std::size_t words = 0, parts = 0;
    while (e < toks.size() && !used[e] && (e == i || toks[e].joined)) {
      const Token& t = toks[e];
      if (t.digits && t.folded.size() <= 4) {
        ++parts;
      } else if (!t.digits && r.number_word(e, false)) {
        ++words;
        ++parts;
      } else if (!(parts > 0 && is_spoken_dash(t.folded))) {
        break;
      }
      ++e;
    }
    while (e > first_digit && is_spoken_dash(toks[e - 1].folded)) --e;
    if (parts == 0) {
      i = std::max(i + 1, e);
      continue;
    }
    // A number said aloud comes as words, single digits or spoken dashes; a
    // run of written digit groups ("0232 4 47 18 30") is a number as typed,
    // read by the patterns of written numbers.
    bool spoken = words > 0;
    for (std::size_t k = i; k < e && !spoken; ++k)
      spoken = is_spoken_dash(toks[k].folded) || (toks[k].digits && toks[k].folded.size() == 1 && e - i >= 4);
    for (std::size_t k = first_digit; k < e && spoken && words == 0; ++k)
      if (toks[k].digits && toks[k].folded.size() > 2) spoken = false;
    const auto digits = spoken ? digits_of(r, first_digit, e) : std::nullopt;
    std::string category;
    if (digits) {
      const Cue cue = cue_before(toks, i, r.text, 6);
      const std::size_t n = digits->size();
      const std::size_t tokens = e - i;
      if (cue == Cue::phone && words > 0 && letters == 0 && n >= 6 && n <= 15) category = "TEL";
      else if (cue == Cue::ssn && n == 9 && tokens >= 3 && letters == 0) category = "SSN";
      else if (cue == Cue::customer && n >= 4 && tokens >= 3) category = "KUNDNR";
      else if (cue == Cue::plate && letters > 0 && n >= 1 && n <= 4 && tokens >= 3) category = lang == "tr" ? "PLAKA" : "KFZ";
      else if (cue == Cue::none && letters == 0 && words == parts && words >= 6 && (*digits)[0] == '0' && n >= 9 &&
               n <= 15)
        category = "TEL";
    }
    if (category.empty()) {
      i = first_digit > i ? i + 1 : std::max(i + 1, e);
      continue;
    }
    out.push_back(Finding{r.span(i, e), toks[i].start, category, false, {}});
    for (std::size_t k = i; k < e; ++k) used[k] = true;
    i = e;
  }
}

// Amounts in words before their currency ("seventy eight thousand four
// hundred twelve dollars", "trente-huit mille quatre cent douze euros").
void amounts(const Reader& r, std::vector<Finding>& out, std::vector<bool>& used) {
  const auto& toks = r.toks;
  for (std::size_t c = 1; c < toks.size(); ++c) {
    if (!is_currency(toks[c].folded) || !toks[c].joined || used[c]) continue;
    // Digits, the spoken decimal comma, the cents ("1.184 Komma 60 Euro").
    if (c >= 3 && toks[c - 1].digits && toks[c - 1].joined && toks[c - 2].joined && toks[c - 3].digits &&
        in(toks[c - 2].folded, {U"komma", U"comma", U"virgule", U"coma", U"virgül", U"point"})) {
      std::size_t b = c - 3;
      while (b > 0 && toks[b - 1].digits && toks[b - 1].end + 1 == toks[b].start &&
             (r.text[toks[b].start - 1] == U'.' || r.text[toks[b].start - 1] == U',' ||
              r.text[toks[b].start - 1] == U'\''))
        --b;
      out.push_back(Finding{r.span(b, c + 1), toks[b].start, "B", true, {}});
      for (std::size_t k = b; k <= c; ++k) used[k] = true;
      continue;
    }
    std::size_t b = c;
    while (b > 0 && !used[b - 1] && c - b < 10 && toks[b].joined &&
           (r.number_word(b - 1, false) || (r.link_word(b - 1) && b < c && r.number_word(b, false))))
      --b;
    while (b < c && r.link_word(b)) ++b;
    if (b == c) continue;
    const auto v = r.value(b, c, false);
    if (!v || *v < 1) continue;
    out.push_back(Finding{r.span(b, c + 1), toks[b].start, "B", true, {}});
    for (std::size_t k = b; k <= c; ++k) used[k] = true;
  }
}

// Hours in words before their word after a word of a point in time ("après
// dix-huit heures", "um drei Uhr", "hasta las diez horas"): weak, as a
// written time of an ordinary text is.
void times(const Reader& r, std::vector<Finding>& out, std::vector<bool>& used) {
  const auto& toks = r.toks;
  for (std::size_t c = 1; c < toks.size(); ++c) {
    if (!in(toks[c].folded, {U"uhr", U"heures", U"heure", U"horas", U"hora"}) || !toks[c].joined || used[c]) continue;
    std::size_t b = c;
    while (b > 0 && !used[b - 1] && c - b < 3 && toks[b].joined && r.number_word(b - 1, false)) --b;
    if (b == c) continue;
    // The hour of a day follows a word of a point in time ("um drei Uhr",
    // "après dix-huit heures"); "eine Uhr" is a clock and "pendant deux
    // heures" a length of time.
    if (b == 0 || !toks[b].joined ||
        !in(toks[b - 1].folded, {U"um", U"gegen", U"ab", U"bis", U"à", U"après", U"avant", U"vers", U"dès", U"las",
                                 U"desde", U"hasta"}))
      continue;
    const auto v = r.value(b, c, false);
    if (!v || *v > 24) continue;
    out.push_back(Finding{r.span(b, c + 1), toks[b].start, "UHR", true, {}});
    for (std::size_t k = b; k <= c; ++k) used[k] = true;
  }
}

// The letter a spoken letter name stands for ("ge" g, "şe" ş, "ypsilon"
// y, "hache" h); a single letter stands for itself.
std::optional<Text> letter_of(View folded, const std::string& lang) {
  if (folded.size() == 1) return core::is_alpha(folded[0]) ? std::optional<Text>(Text(folded)) : std::nullopt;
  static const std::map<std::string, std::map<Text, Text, std::less<>>> names = {
      {"de",
       {{U"be", U"b"}, {U"ce", U"c"}, {U"de", U"d"}, {U"ef", U"f"}, {U"ge", U"g"}, {U"ha", U"h"}, {U"jot", U"j"},
        {U"ka", U"k"}, {U"el", U"l"}, {U"em", U"m"}, {U"en", U"n"}, {U"pe", U"p"}, {U"ku", U"q"}, {U"er", U"r"},
        {U"es", U"s"}, {U"te", U"t"}, {U"vau", U"v"}, {U"we", U"w"}, {U"ix", U"x"}, {U"ypsilon", U"y"},
        {U"zett", U"z"}, {U"zet", U"z"}}},
      {"es",
       {{U"be", U"b"}, {U"ce", U"c"}, {U"de", U"d"}, {U"efe", U"f"}, {U"ge", U"g"}, {U"hache", U"h"},
        {U"jota", U"j"}, {U"ka", U"k"}, {U"ele", U"l"}, {U"eme", U"m"}, {U"ene", U"n"}, {U"eñe", U"ñ"},
        {U"pe", U"p"}, {U"cu", U"q"}, {U"erre", U"r"}, {U"ese", U"s"}, {U"te", U"t"}, {U"uve", U"v"},
        {U"equis", U"x"}, {U"zeta", U"z"}}},
      {"tr",
       {{U"be", U"b"}, {U"ce", U"c"}, {U"çe", U"ç"}, {U"de", U"d"}, {U"fe", U"f"}, {U"ge", U"g"}, {U"he", U"h"},
        {U"je", U"j"}, {U"ke", U"k"}, {U"le", U"l"}, {U"me", U"m"}, {U"ne", U"n"}, {U"pe", U"p"}, {U"re", U"r"},
        {U"se", U"s"}, {U"şe", U"ş"}, {U"te", U"t"}, {U"ve", U"v"}, {U"ye", U"y"}, {U"ze", U"z"}}},
  };
  const auto l = names.find(lang);
  if (l == names.end()) return std::nullopt;
  const auto it = l->second.find(folded);
  if (it == l->second.end()) return std::nullopt;
  return it->second;
}

// A piece of what a speller says: a word of the text, or one part of a word
// the letters are joined into with hyphens ("A-E-B-I-S-C-H-E-R",
// "B-O-deux").
struct Unit {
  std::size_t start = 0, end = 0;  // in the text
  std::size_t token = 0;           // the token it is (a part of)
  Text folded;
  bool capital = false;  // written with a capital
  bool joined = false;   // only blanks, commas or hyphens on its line since the unit before
};

std::vector<Unit> units_of(const Reader& r) {
  std::vector<Unit> out;
  for (std::size_t k = 0; k < r.toks.size(); ++k) {
    const Token& t = r.toks[k];
    bool joined = k > 0;
    for (std::size_t p = k > 0 ? r.toks[k - 1].end : 0; joined && p < t.start; ++p)
      joined = r.text[p] == U' ' || r.text[p] == U'\t' || r.text[p] == U',' || r.text[p] == U'-';
    std::size_t b = t.start;
    while (b <= t.end) {
      std::size_t e = b;
      while (e < t.end && r.text[e] != U'-') ++e;
      Unit u;
      u.start = b;
      u.end = e;
      u.token = k;
      u.folded = t.digits ? Text(r.text.substr(b, e - b)) : fold(r.text.substr(b, e - b));
      u.capital = core::is_upper_char(r.text[b]);
      u.joined = joined;
      out.push_back(std::move(u));
      joined = true;
      b = e + 1;
    }
  }
  return out;
}

// One spoken step of a spelling: a letter or letter name, with the word
// that helps to hear it ("K wie Konrad", "V comme Victor", "be de
// Barcelona", "S as in Sam"); a doubled letter ("Doppel-t", "double n",
// "deux N"); an apostrophe said as a word ("O apostrophe S-U-L-...").
struct Step {
  std::size_t first = 0, last = 0;  // units
  Text letters;                     // what it adds to the word
};

bool first_letters_match(View word, View letter) {
  if (word.empty() || letter.empty()) return false;
  return core::strip_accents(word.substr(0, 1)) == core::strip_accents(letter.substr(0, 1));
}

std::optional<Step> step_at(const std::vector<Unit>& u, std::size_t k, const std::string& lang) {
  const Unit& a = u[k];
  const bool next_joined = k + 1 < u.size() && u[k + 1].joined;
  if (next_joined && in(a.folded, {U"doppel", U"doppelt", U"double", U"deux", U"doble"}))
    if (const auto l = letter_of(u[k + 1].folded, lang)) return Step{k, k + 1, *l + *l};
  if (in(a.folded, {U"apostrophe", U"apostroph", U"apóstrofo", U"apostrof"})) return Step{k, k, U"'"};
  const auto l = letter_of(a.folded, lang);
  if (!l) return std::nullopt;
  Step s{k, k, *l};
  if (!next_joined || !in(u[k + 1].folded, {U"wie", U"für", U"comme", U"como", U"de", U"as", U"for", U"like"}))
    return s;
  std::size_t w = k + 2;
  if (u[k + 1].folded == U"as" && w < u.size() && u[w].joined && u[w].folded == U"in") ++w;
  if (w < u.size() && u[w].joined && u[w].capital && u[w].folded.size() >= 2 && first_letters_match(u[w].folded, *l))
    s.last = w;
  return s;
}

// The text's capitalised words of three letters or more, folded, those with
// an apostrophe whole as well ("O'Sullivan" o'sullivan, a typographic
// apostrophe read as a plain one); keyed without accents, as a speller
// names the letters without them ("Albarracín" a, ele, be, ...).
std::map<Text, Text> capitalised_words(const Reader& r) {
  std::map<Text, Text> out;
  for (const auto& t : r.toks)
    if (!t.digits && t.folded.size() >= 3 && core::is_upper_char(r.text[t.start]))
      out.emplace(core::strip_accents(t.folded), t.folded);
  const View text = r.text;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!core::is_upper_char(text[i]) || (i > 0 && core::is_alpha(text[i - 1]))) continue;
    std::size_t e = i;
    bool apostrophe = false;
    while (e < text.size()) {
      const bool mark = (text[e] == U'\'' || text[e] == U'\u2019') && e > i && e + 1 < text.size() &&
                        core::is_alpha(text[e + 1]);
      if (!core::is_alpha(text[e]) && !mark) break;
      apostrophe = apostrophe || mark;
      ++e;
    }
    if (apostrophe) {
      Text w = fold(text.substr(i, e - i));
      std::replace(w.begin(), w.end(), U'\u2019', U'\'');
      out.emplace(core::strip_accents(w), w);
    }
    i = e;
  }
  return out;
}

// Names spelled letter by letter: three or more letters or letter names on
// one line, apart or joined by commas or hyphens, that spell a capitalised
// word of the text ("O, K, O, N, K, W, O", "A-E-B-I-S-C-H-E-R", "V comme
// Victor, I, D comme Denise, A, L", "C-A-deux R-I-E-R").
void spelled(const Reader& r, const std::string& lang, std::vector<Finding>& out, std::vector<bool>& used) {
  const std::vector<Unit> u = units_of(r);
  std::optional<std::map<Text, Text>> capitalised;  // read once when needed
  std::size_t i = 0;
  while (i < u.size()) {
    std::vector<Step> steps;
    std::size_t letters = 0;
    std::size_t k = i;
    while (k < u.size() && !used[u[k].token] && (k == i || u[k].joined) && steps.size() < 40) {
      const auto s = step_at(u, k, lang);
      if (!s || used[u[s->last].token]) break;
      if (s->letters != U"'") ++letters;
      steps.push_back(*s);
      k = s->last + 1;
    }
    if (letters < 3) {
      i = std::max(i + 1, k);
      continue;
    }
    if (!capitalised) capitalised = capitalised_words(r);
    // The longest stretch of the run that spells a word: a letter of the
    // words around may join the run ("that's O K O N K W O").
    bool hit = false;
    for (std::size_t len = steps.size(); len >= 3 && !hit; --len)
      for (std::size_t b = 0; b + len <= steps.size() && !hit; ++b) {
        if (steps[b].letters == U"'" || steps[b + len - 1].letters == U"'") continue;
        Text word;
        for (std::size_t s = b; s < b + len; ++s) word += steps[s].letters;
        const auto spelled_word = word.size() < 3 ? capitalised->end() : capitalised->find(core::strip_accents(word));
        if (spelled_word == capitalised->end()) continue;
        const std::size_t from = u[steps[b].first].start, to = u[steps[b + len - 1].last].end;
        Finding f{Text(r.text.substr(from, to - from)), from, "P", true, {}};
        f.spells = spelled_word->second;
        out.push_back(std::move(f));
        for (std::size_t s = steps[b].first; s <= steps[b + len - 1].last; ++s) used[u[s].token] = true;
        hit = true;
      }
    i = k;
  }
}

}  // namespace

std::optional<std::int64_t> read_number(std::u32string_view words, const std::string& lang) {
  const Language* l = language(lang);
  if (!l) return std::nullopt;
  std::vector<Morpheme> parts;
  for (const View w : words_of(words))
    if (!word_parts(w, *l, true, parts)) return std::nullopt;
  return value_of(parts, lang == "fr");
}

std::optional<std::string> read_digits(std::u32string_view words, const std::string& lang) {
  const Language* l = language(lang);
  if (!l) return std::nullopt;
  const auto toks = tokens_of(words);
  if (toks.empty()) return std::nullopt;
  const Reader r{words, toks, *l, lang == "fr"};
  return digits_of(r, 0, toks.size());
}

bool is_spoken_punctuation(std::u32string_view word) {
  static const std::set<Text> words = {
      U"komma",      U"punkt",          U"doppelpunkt",    U"semikolon",    U"strichpunkt",  U"fragezeichen",
      U"ausrufezeichen", U"schrägstrich", U"bindestrich",  U"gedankenstrich", U"anführungszeichen", U"absatz",
      U"klammer",    U"comma",          U"period",         U"colon",        U"semicolon",    U"paragraph",
      U"slash",      U"stroke",         U"dash",           U"hyphen",       U"virgule",      U"point",
      U"alinéa",     U"parenthèse",     U"tiret",          U"coma",         U"punto",        U"párrafo",
      U"barra",      U"guion",          U"guión",          U"paréntesis",   U"virgül",       U"nokta",
      U"paragraf",   U"parantez"};
  return words.count(fold(word)) != 0;
}

std::vector<Finding> find(std::u32string_view text, const std::string& lang) {
  std::vector<Finding> out;
  const Language* l = language(lang);
  if (!l) return out;
  const auto toks = tokens_of(text);
  if (toks.size() < 3) return out;
  const Reader r{text, toks, *l, lang == "fr"};
  std::vector<bool> used(toks.size(), false);
  dates(r, lang, out, used);
  digit_runs(r, lang, out, used);
  amounts(r, out, used);
  times(r, out, used);
  spelled(r, lang, out, used);
  std::sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) { return a.position < b.position; });
  return out;
}

}  // namespace kestravane::engine::spoken_values

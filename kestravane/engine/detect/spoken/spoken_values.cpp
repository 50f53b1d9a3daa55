#include "kestravane/engine/detect/spoken/spoken_values.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/rules/checksums.h"
#include "kestravane/engine/detect/spoken/spoken_tokens.h"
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
                             {U"siebzig", 70}, {U"achtzig", 80},  {U"neunzig", 90},
                             // Swiss German forms ("zwänzigschte", "zweitusig", "sibe füf sächs").
                             {U"zwänzig", 20}, {U"zwänzg", 20},
                             {U"eis", 1},      {U"zwöi", 2},      {U"drü", 3},       {U"füf", 5},
                             {U"föif", 5},     {U"sächs", 6},     {U"sibe", 7},      {U"nüün", 9},
                             {U"nün", 9}});
    de.cardinal.emplace(U"hundert", Morpheme{100, Role::hundred});
    de.cardinal.emplace(U"tausend", Morpheme{1000, Role::thousand});
    de.cardinal.emplace(U"tusig", Morpheme{1000, Role::thousand});
    de.cardinal.emplace(U"tuusig", Morpheme{1000, Role::thousand});
    de.cardinal.emplace(U"und", Morpheme{0, Role::link});
    de.ordinal = add_words({{U"erst", 1}, {U"dritt", 3}, {U"siebt", 7}});
    de.ordinal_endings = {U"schten", U"schte", U"schter", U"sten", U"ster", U"stes", U"stem", U"ste", U"ten", U"ter", U"tes", U"tem",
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
                             {U"altmış", 60}, {U"yetmiş", 70}, {U"seksen", 80}, {U"doksan", 90},
                             // Written without Turkish letters, as a dictation may be.
                             {U"sifir", 0}, {U"uc", 3}, {U"dort", 4}, {U"bes", 5}, {U"alti", 6}, {U"kirk", 40},
                             {U"altmis", 60}, {U"yetmis", 70}});
    tr.cardinal.emplace(U"yüz", Morpheme{100, Role::hundred});
    tr.cardinal.emplace(U"yuz", Morpheme{100, Role::hundred});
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
  // The parts the rest opens with, longest first, up to 16 characters: read
  // off the run of the table's words that open with the rest's first
  // character (a few), instead of looking up every length of the rest.
  constexpr std::size_t kLongestPart = 16;
  const View rest = w.substr(at);
  const std::size_t limit = std::min({rest.size(), table.longest, kLongestPart});
  std::array<const Table::Map::value_type*, kLongestPart> parts{};
  std::size_t n = 0;
  for (auto it = table.words.lower_bound(View(&rest.front(), 1)); it != table.words.end() && it->first.front() == rest.front();
       ++it)
    if (it->first.size() <= limit && rest.compare(0, it->first.size(), it->first) == 0) parts[n++] = &*it;
  std::sort(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(n),
            [](const auto* a, const auto* b) { return a->first.size() > b->first.size(); });
  for (std::size_t k = 0; k < n; ++k) {
    out.push_back(parts[k]->second);
    if (cut_from(w, at + parts[k]->first.size(), table, out, dead)) return true;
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

// The parts of one case-folded word (hyphens split it: "soixante-deux");
// an ordinal word is read as its number when `ordinals` is set. The tokens
// come folded already, and folding is idempotent, so a word is not folded
// again here.
bool word_parts(View w, const Language& lang, bool ordinals, std::vector<Morpheme>& out) {
  const std::size_t mark = out.size();
  std::size_t start = 0;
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

// The text's tokens in the grain the values read (spoken_tokens.h).
using Token = spoken_tokens::Token;

bool in(View w, std::initializer_list<View> set) {
  return std::any_of(set.begin(), set.end(), [&](View s) { return w == s; });
}

// What a cue word before a date names: a birth, or nothing.
enum class Cue { none, birth };

Cue cue_of(const std::vector<Token>& toks, std::size_t i) {
  const Text& w = toks[i].folded;
  if (in(w, {U"geboren", U"geburtsdatum", U"geburtstag", U"geb", U"born", U"birth", U"dob", U"né", U"née",
             U"naissance", U"nacido", U"nacida", U"nacimiento", U"doğum", U"doğumlu", U"dogum", U"dogumlu"}))
    return Cue::birth;
  return Cue::none;
}

// A spoken dash between the parts of a number or plate.
bool is_spoken_dash(const Text& w) {
  return in(w, {U"strich", U"bindestrich", U"dash", U"hyphen", U"tiret", U"guion", U"guión", U"tire", U"çizgi"});
}

// Asked of every token: a hashed set.
bool is_currency(const Text& w) {
  static const std::unordered_set<Text> words = {
      U"euro", U"euros", U"eur", U"dollar", U"dollars", U"pound", U"pounds", U"pfund", U"franken",
      U"franc", U"francs", U"franke", U"livre", U"livres", U"lira", U"lirası", U"tl", U"peso", U"pesos",
      U"libras"};
  return words.count(w) != 0;
}

// A currency, or a word that closes an amount in its place ("treinta y dos
// mil brutos").
bool closes_amount(const Text& w) { return is_currency(w) || in(w, {U"brutos", U"netos", U"brutas", U"netas"}); }

// The language read ("de", "en", ...), compared with a literal without a
// string's length lookup: the scans ask it per token.
struct LangCode {
  std::string s;
  template <std::size_t N>
  bool operator==(const char (&lit)[N]) const {
    return s.size() == N - 1 && s.compare(0, N - 1, lit, N - 1) == 0;
  }
  template <std::size_t N>
  bool operator!=(const char (&lit)[N]) const {
    return !(*this == lit);
  }
  operator const std::string&() const { return s; }
};

struct Reader {
  View text;
  const std::vector<Token>& toks;
  const Language& lang;
  bool french;
  LangCode code;

  // The kind of label each token is (kind_of), worked out once per token:
  // the scans ask it again for every run that may start near it.
  mutable std::vector<const char*> kinds = std::vector<const char*>(toks.size(), nullptr);
  mutable std::vector<bool> kinds_known = std::vector<bool>(toks.size(), false);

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

// Hesitation words of speech, by language: a date may go on after one
// ("ersten August, äh, zweitausendneunzehn").
bool is_filler(const Text& w, const std::string& lang) {
  static const std::map<std::string, std::vector<Text>> fillers = {
      {"de", {U"äh", U"ähm", U"öh", U"öhm", U"hm", U"ähem"}},
      {"en", {U"er", U"erm", U"uh", U"um", U"uhm", U"em", U"eh", U"ehm", U"hm"}},
      {"fr", {U"euh", U"heu", U"hm", U"bah"}},
      {"es", {U"eh", U"em", U"este", U"mm"}},
      {"tr", {U"ıı", U"ee", U"eee", U"hmm"}},
  };
  const auto it = fillers.find(lang);
  return it != fillers.end() && std::find(it->second.begin(), it->second.end(), w) != it->second.end();
}

// Only blanks and commas since the token before: a pause in speech, no end
// of a sentence or line.
bool soft_joined(const Reader& r, std::size_t i) {
  if (i == 0 || i >= r.toks.size()) return false;
  for (std::size_t k = r.toks[i - 1].end; k < r.toks[i].start; ++k)
    if (r.text[k] != U' ' && r.text[k] != U'\t' && r.text[k] != U',') return false;
  return true;
}

// Token `i` reads as a number only as an ordinal ("zehnten", "twenty-
// eighth", "premier"), not as a cardinal ("zehn", "trois").
bool ordinal_only(const Reader& r, std::size_t i) { return r.number_word(i, true) && !r.number_word(i, false); }

// A Turkish case ending glued to token `i` ("ocakta", "bine", "otuzda",
// "buçukta"): the length of the word before it, where that word passes
// `is_word`; 0 otherwise. "on" takes no ending here: "ona", "onu", "onda"
// are the pronoun.
template <typename Pred>
std::size_t tr_glued_stem(const Reader& r, std::size_t i, Pred is_word) {
  if (r.code != "tr" || r.toks[i].digits) return 0;
  static const std::array<View, 24> endings = {U"dan", U"den", U"tan", U"ten", U"da", U"de", U"ta", U"te",
                                               U"ya",  U"ye",  U"yı",  U"yi",  U"yu", U"yü", U"ın", U"in",
                                               U"un",  U"ün",  U"a",   U"e",   U"ı",  U"i",  U"u",  U"ü"};
  const Text& w = r.toks[i].folded;
  for (const View e : endings) {
    if (w.size() <= e.size() + 1 || View(w).substr(w.size() - e.size()) != e) continue;
    const View stem = View(w).substr(0, w.size() - e.size());
    if (stem == U"on" || stem == U"bir") continue;
    if (is_word(stem)) return stem.size();
  }
  return 0;
}

// Whether `stem` alone is a number word of the reader's language.
bool number_stem(const Reader& r, View stem) {
  std::vector<Morpheme> parts;
  return word_parts(stem, r.lang, false, parts) &&
         std::any_of(parts.begin(), parts.end(), [](const Morpheme& m) { return m.role != Role::link; });
}

std::optional<int> month_of(const Token& t, const std::string& lang) {
  if (lang == "tr") return tr_month_number(t.folded);
  const auto& mp = month_parse();
  const auto it = mp.find(t.folded);
  if (it == mp.end()) return std::nullopt;
  return it->second.month;
}

// A year read out from token `yb`: "neunzehnhundertneunundachtzig", "two
// thousand and two", "dos mil veinticinco", in English also in two pairs
// ("twenty twenty-two", "nineteen fifty-six"); with `two_digits` (after a
// birth cue) also a year of two digits ("achtundsiebzig", "fifty-six").
// The end of its words, or nothing.
std::optional<std::size_t> year_at(const Reader& r, std::size_t yb, bool two_digits) {
  const auto& toks = r.toks;
  std::size_t ye = yb;
  while (ye < toks.size() && ye - yb < 9 && (ye == yb || toks[ye].joined) &&
         (r.number_word(ye, false) || (r.link_word(ye) && ye + 1 < toks.size() && r.number_word(ye + 1, false))))
    ++ye;
  for (std::size_t e = ye; e > yb; --e) {
    if (r.link_word(e - 1)) continue;
    const auto y = r.value(yb, e, false);
    if (y && *y >= 1000 && *y <= 2100) return e;
    if (r.code != "en") continue;
    for (std::size_t k = yb + 1; k < e; ++k) {
      const auto hi = r.value(yb, k, false), lo = r.value(k, e, false);
      if (hi && lo && *hi >= 10 && *hi <= 20 && *lo >= 10 && *lo <= 99 && k - yb == 1) return e;
    }
  }
  if (two_digits)
    for (std::size_t e = std::min(ye, yb + 2); e > yb; --e) {
      const auto y = r.value(yb, e, false);
      if (y && *y >= 10 && *y <= 99) return e;
    }
  return std::nullopt;
}

// The end of a year after the month at token `m`: joined, after "de" or
// "of", or after a pause with a hesitation word ("August, äh, zwei-
// tausendneunzehn"); `m + 1` when none follows.
std::size_t year_after(const Reader& r, std::size_t m, bool two_digits) {
  const auto& toks = r.toks;
  std::size_t yb = m + 1;
  if (yb < toks.size() && toks[yb].joined && in(toks[yb].folded, {U"de", U"of"})) ++yb;
  if (yb < toks.size() && soft_joined(r, yb)) {
    if (const auto e = year_at(r, yb, two_digits && toks[yb].joined)) return *e;
    // A pause: fillers and commas, then four digits' worth of words.
    std::size_t k = yb;
    while (k < toks.size() && soft_joined(r, k) && is_filler(toks[k].folded, r.code)) ++k;
    if (k > yb && k < toks.size() && soft_joined(r, k))
      if (const auto e = year_at(r, k, false)) return *e;
    // After a comma, a year of its own ("the eleventh, fifty-six").
    if (!toks[yb].joined)
      if (const auto e = year_at(r, yb, two_digits)) return *e;
  }
  return m + 1;
}

// The value of a day said in words, tokens [b, e): 1 to 31.
std::optional<std::int64_t> day_of(const Reader& r, std::size_t b, std::size_t e) {
  const auto d = r.value(b, e, true);
  if (!d || *d < 1 || *d > 31) return std::nullopt;
  return d;
}

bool is_weekday_es(const Text& w) {
  return in(w, {U"lunes", U"martes", U"miércoles", U"miercoles", U"jueves", U"viernes", U"sábado", U"sabado",
                U"domingo"});
}

// Where a date's words start: English says the article with the day ("the
// twenty-fifth of July"), Spanish the weekday ("martes tres de marzo").
std::size_t lead_of(const Reader& r, std::size_t db) {
  if (db == 0 || !r.toks[db].joined) return db;
  const Text& w = r.toks[db - 1].folded;
  if (r.code == "en" && w == U"the") return db - 1;
  if (r.code == "es" && is_weekday_es(w)) return db - 1;
  return db;
}

// Whether a birth cue stands before token `i`: among the few words before
// it on its line, or on the line before, in a question or as the line's
// last words, when the date answers it ("AGENT: ... your date of birth?\n
// CUSTOMER: The second of the eleventh, fifty-six", "sekreter: ... dogum
// tarihi\narayan: on iki eylul ...").
bool birth_before(const Reader& r, std::size_t i) {
  const auto& toks = r.toks;
  std::size_t k = i, n = 0;
  for (; k > 0 && n < 6; --k, ++n) {
    if (r.text.substr(toks[k - 1].end, toks[k].start - toks[k - 1].end).find(U'\n') != View::npos) break;
    if (cue_of(toks, k - 1) == Cue::birth) return true;
  }
  if (k == 0 || n == 6) return false;
  const View gap = r.text.substr(toks[k - 1].end, toks[k].start - toks[k - 1].end);
  if (gap.find(U'\n') == View::npos) return false;
  const bool question = gap.find(U'?') != View::npos;
  for (std::size_t j = k, m = 0; j > 0 && m < (question ? 8 : 2); --j, ++m) {
    if (j < k && r.text.substr(toks[j - 1].end, toks[j].start - toks[j - 1].end).find(U'\n') != View::npos) break;
    if (cue_of(toks, j - 1) == Cue::birth) return true;
  }
  return false;
}

void record_date(const Reader& r, std::size_t b, std::size_t e, std::size_t end_pos, bool glued, Cue cue,
                 std::vector<Finding>& out, std::vector<bool>& used) {
  Finding f{Text(r.text.substr(r.toks[b].start, end_pos - r.toks[b].start)), r.toks[b].start,
            cue == Cue::birth ? "GEBDAT" : "DAT", cue != Cue::birth, {}};
  f.glued = glued;
  for (std::size_t k = b; k < e; ++k) used[k] = true;
  out.push_back(std::move(f));
}

// Dates read out: day words, the month, year words ("zwölfter februar
// neunzehnhundertneunundachtzig", "catorce de marzo de dos mil
// veinticinco", "on yedi mart bin dokuz yüz seksen iki", "the twenty-fifth
// of July", "March sixth", "le vingt et un octobre"). With a birth cue
// before it the date is a birth date; else it is weak, as a written date
// of an ordinary text is. A Turkish month may carry its case ending
// ("yirmi iki ocakta").
void dates(const Reader& r, const std::string& lang, std::vector<Finding>& out, std::vector<bool>& used) {
  const auto& toks = r.toks;
  // A date said right after a birth date corrects or repeats it ("on iki
  // eylül ..., yok yok on üç eylül ...", "zwölften, äh, dreizehnten Juni").
  std::size_t birth_end = 0;
  bool birth_said = false;
  auto cue_at = [&](std::size_t b) {
    const Cue c = birth_before(r, b) ? Cue::birth : Cue::none;
    if (c == Cue::none && birth_said && b >= birth_end && b - birth_end <= 3) return Cue::birth;
    return c;
  };
  auto said = [&](std::size_t end, Cue c) {
    if (c != Cue::birth) return;
    birth_said = true;
    birth_end = end;
  };
  for (std::size_t m = 0; m < toks.size(); ++m) {
    if (toks[m].digits || used[m]) continue;
    std::size_t month_len = 0;
    if (month_of(toks[m], lang))
      month_len = toks[m].folded.size();
    else
      month_len = tr_glued_stem(r, m, [](View s) { return tr_month_number(s).has_value(); });
    if (month_len == 0) continue;
    const bool glued = month_len < toks[m].folded.size();
    // A Turkish month with its ending after an apostrophe ("yirmi mart'a"):
    // the ending follows the surrogate's vowels on the way out and would
    // not come back as said; left to the written date rules.
    if (lang == "tr" && toks[m].end + 1 < r.text.size() && (r.text[toks[m].end] == U'\'' || r.text[toks[m].end] == U'’') &&
        core::is_alpha(r.text[toks[m].end + 1]))
      continue;
    // Day words before the month, after an optional link ("of", "de");
    // link words inside the day ("vingt et un", "treinta y uno").
    std::size_t de = m;
    if (de > 0 && toks[de].joined && in(toks[de - 1].folded, {U"of", U"de"})) --de;
    std::optional<std::int64_t> day;
    std::size_t db = de;
    if (de > 0 && toks[de].joined) {
      while (db > 0 && de - db < 3 && (db == de || toks[db].joined) &&
             (r.number_word(db - 1, true) || (db < de && db >= 2 && r.link_word(db - 1) && r.number_word(db - 2, true))))
        --db;
      while (db < de && (r.link_word(db) || !(day = day_of(r, db, de)))) ++db;
    }
    if (day) {
      const Cue cue = cue_at(db);
      std::size_t end = m + 1;
      if (!glued) end = year_after(r, m, cue == Cue::birth);
      const std::size_t end_pos = end == m + 1 ? toks[m].start + month_len : toks[end - 1].end;
      // A date in capitals before a capitalised word or a house number is
      // part of a name ("Dokuz Eylül Üniversitesi", "C/ Dos de Mayo 9").
      bool capitals = end < toks.size() && toks[end].joined && !glued;
      for (std::size_t k = db; k <= end && k < toks.size() && capitals; ++k)
        capitals = (k == end && toks[k].digits) || core::is_upper_char(r.text[toks[k].start]) ||
                   (k < end && in(toks[k].folded, {U"de", U"of"}));
      if (capitals) continue;
      record_date(r, lead_of(r, db), end, end_pos, glued, cue, out, used);
      said(end, cue);
      continue;
    }
    // English also says the month first, the day as an ordinal after it
    // ("March sixth", "November nineteenth"); "may" and "march" are verbs
    // unless written with a capital.
    if (lang != "en" || m + 1 >= toks.size() || !toks[m + 1].joined || used[m + 1] || !ordinal_only(r, m + 1) ||
        !day_of(r, m + 1, m + 2))
      continue;
    if (in(toks[m].folded, {U"may", U"march"}) && !core::is_upper_char(r.text[toks[m].start])) continue;
    const Cue cue = cue_at(m);
    const std::size_t end = std::max(m + 2, year_after(r, m + 1, cue == Cue::birth));
    record_date(r, m, end, toks[end - 1].end, false, cue, out, used);
  }
  if (lang != "en") return;
  // English says a date of birth with the month as an ordinal too: "the
  // second of the eleventh, fifty-six", "ninth of the first, two thousand
  // and two"; a year or a birth cue makes it a date.
  for (std::size_t o = 1; o + 2 < toks.size(); ++o) {
    if (toks[o].folded != U"of" || toks[o + 1].folded != U"the" || !toks[o].joined || !toks[o + 1].joined ||
        !toks[o + 2].joined || used[o - 1] || used[o + 2] || !ordinal_only(r, o - 1) || !ordinal_only(r, o + 2))
      continue;
    const auto day = day_of(r, o - 1, o);
    const auto month = r.value(o + 2, o + 3, true);
    if (!day || !month || *month < 1 || *month > 12) continue;
    const Cue cue = cue_at(o - 1);
    const std::size_t end = year_after(r, o + 2, cue == Cue::birth);
    if (end == o + 3 && cue != Cue::birth) continue;
    record_date(r, lead_of(r, o - 1), end, toks[end - 1].end, false, cue, out, used);
  }
}

// A day said alone as an ordinal where the text names a date in words
// ("oder den vierundzwanzigsten vormittags", "seit dem dritten, äh, seit
// dem vierten Dezember", "No, sorry, the twenty-eighth."): after an
// article or a preposition of a date, ending the phrase; a German ordinal
// before a capitalised word is an adjective of its noun ("am dritten
// Advent"). Weak, as the date beside it.
void lone_days(const Reader& r, std::vector<Finding>& out, std::vector<bool>& used) {
  const auto& toks = r.toks;
  if (r.code == "es") {
    // Spanish names a day by its weekday and number ("el lunes dieciséis").
    for (std::size_t i = 1; i < toks.size(); ++i) {
      if (used[i] || used[i - 1] || !toks[i].joined || !is_weekday_es(toks[i - 1].folded) || !r.number_word(i, false) ||
          !day_of(r, i, i + 1) || (i + 1 < toks.size() && toks[i + 1].joined && r.number_word(i + 1, false)))
        continue;
      out.push_back(Finding{r.span(i - 1, i + 1), toks[i - 1].start, "DAT", true, {}});
      used[i - 1] = used[i] = true;
    }
    return;
  }
  if (r.code != "de" && r.code != "en") return;
  if (std::none_of(out.begin(), out.end(), [](const Finding& f) { return f.category == "DAT" || f.category == "GEBDAT"; }))
    return;
  for (std::size_t i = 1; i < toks.size(); ++i) {
    if (used[i] || !toks[i].joined || !ordinal_only(r, i)) continue;
    const auto day = day_of(r, i, i + 1);
    if (!day) continue;
    const bool last = i + 1 == toks.size() || !toks[i + 1].joined;
    std::size_t b = i;
    if (r.code == "de") {
      if (!in(toks[i - 1].folded, {U"den", U"dem", U"am", U"vom", U"zum", U"bis"})) continue;
      if (!last && (core::is_upper_char(r.text[toks[i + 1].start]) || toks[i + 1].digits)) continue;
    } else {
      if (toks[i - 1].folded != U"the" || !last || *day < 4) continue;
      b = i - 1;
    }
    out.push_back(Finding{r.span(b, i + 1), toks[b].start, "DAT", true, {}});
    used[i] = true;
  }
}

// ---- numbers and identifiers read out ---------------------------------------

// The kind a label word before a run names: a category, or "#" for a word
// that only says a number follows ("Nummer", "number", "numéro", "numara"),
// which lets a run of a phone's length count as a phone.
struct KindCue {
  View word;
  const char* category;
  bool stem;  // the word opens a compound ("Kundennummer", "Policennr")
};

constexpr KindCue kKindCues[] = {
    {U"kunden", "KUNDNR", true},       {U"customer", "KUNDNR", false},    {U"account", "ACCOUNT", false},
    {U"client", "KUNDNR", false},      {U"cliente", "KUNDNR", false},     {U"müşteri", "KUNDNR", false},     {U"mandant", "MAND", true},
    {U"police", "POLICE", true},       {U"policy", "POLICE", false},      {U"versicherungsschein", "POLICE", true},
    {U"póliza", "POLICE", false},      {U"poliza", "POLICE", false},      {U"poliçe", "POLICE", true},
    {U"schaden", "SCHADEN", true},     {U"claim", "SCHADEN", false},      {U"sinistre", "SCHADEN", false},
    {U"siniestro", "SCHADEN", false},  {U"hasar", "SCHADEN", false},      {U"rechnung", "RECHNR", true},
    {U"invoice", "RECHNR", false},     {U"facture", "RECHNR", false},     {U"factura", "RECHNR", false},
    {U"fatura", "RECHNR", true},       {U"makbuz", "RECHNR", false},      {U"vorgang", "VORGNR", true},
    {U"ticket", "VORGNR", false},      {U"bestellung", "VORGNR", false},  {U"patienten", "PATNR", true},
    {U"mrn", "PATNR", false},          {U"historia", "PATNR", false},     {U"protokol", "PATNR", false},
    {U"personalnummer", "PERSNR", true}, {U"employee", "PERSNR", false},  {U"matricule", "PERSNR", false},
    {U"empleado", "PERSNR", false},    {U"sicil", "PERSNR", false},       {U"aktenzeichen", "AZ", false},
    {U"geschäftszeichen", "AZ", false}, {U"case", "AZ", false},
    {U"record", "AZ", false},          {U"dossier", "AZ", false},         {U"rg", "AZ", false},
    {U"expediente", "AZ", false},      {U"procedimiento", "AZ", false},   {U"dosya", "AZ", false},
    {U"esas", "ESASNO", false},        {U"fallnummer", "FALLNR", false},  {U"aufnahmenummer", "FALLNR", false},
    {U"sozialversicherungsnummer", "SV", false}, {U"sv-nummer", "SV", false}, {U"svnr", "SV", false},
    {U"ahv", "SV", true},              {U"nhs", "NHSNR", false},          {U"pps", "PPSN", false},
    {U"ppsn", "PPSN", false},          {U"nir", "NIR", false},            {U"dni", "DNI", false},
    {U"nie", "NIE", false},            {U"cif", "NIFCIF", false},         {U"nif", "NIFCIF", false},
    {U"tc", "TCKN", false},            {U"kimlik", "TCKN", false},        {U"tckn", "TCKN", false},
    {U"vergi", "VKN", false},          {U"vkn", "VKN", false},            {U"pin", "PINTAN", false},
    {U"tan", "PINTAN", false},         {U"ssn", "SSN", false},            {U"nummernschild", "PLATE", false},
    {U"kennzeichen", "PLATE", true},   {U"kfz-kennzeichen", "PLATE", false}, {U"plate", "PLATE", false},
    {U"plates", "PLATE", false},       {U"registration", "PLATE", false}, {U"plaque", "PLATE", false},
    {U"immatriculation", "PLATE", false}, {U"immatriculée", "PLATE", false}, {U"immatriculé", "PLATE", false},
    {U"matrícula", "PLATE", false},    {U"matricula", "PLATE", false},    {U"coche", "PLATE", false},
    {U"plaka", "PLATE", true},         {U"telefon", "TEL", true},         {U"tel", "TEL", false},
    {U"rufnummer", "TEL", false},      {U"handy", "TEL", true},           {U"mobil", "TEL", true},
    {U"festnetz", "TEL", false},       {U"rückruf", "TEL", true},         {U"durchwahl", "TEL", false},
    {U"phone", "TEL", false},          {U"telephone", "TEL", false},      {U"mobile", "TEL", false},
    {U"cell", "TEL", false},           {U"callback", "TEL", false},       {U"téléphone", "TEL", false},
    {U"tél", "TEL", false},            {U"portable", "TEL", false},       {U"teléfono", "TEL", false},
    {U"telefono", "TEL", false},       {U"móvil", "TEL", false},          {U"movil", "TEL", false},
    {U"celular", "TEL", false},        {U"cep", "TEL", false},            {U"gsm", "TEL", false},
    {U"nummer", "#", false},           {U"number", "#", false},           {U"numéro", "#", false},
    {U"número", "#", false},           {U"numara", "#", true},            {U"line", "#", false},
    {U"ring", "#", false},             {U"call", "#", false},             {U"erreichbar", "#", false},
    {U"zurück", "#", false},           {U"rappelez-moi", "#", false},     {U"rappelez-nous", "#", false},
    {U"appeler", "#", false},          {U"rappeler", "#", false},         {U"joindre", "#", false},
    {U"confirmer", "#", false},        {U"avísenos", "#", false},         {U"llámenos", "#", false},
    {U"numaradan", "#", false},
};

// The kind the cue table gives a word: its first cue that is the word, or
// the opening of a compound the word is ("Kundennummer"). The table is
// indexed once: the words of the cues, and the cues that open compounds in
// the table's order.
const char* cue_kind(const Text& w) {
  struct Index {
    std::unordered_map<Text, std::size_t> whole;  // a word's first cue
    std::vector<std::size_t> stems;               // in the table's order
  };
  static const Index index = [] {
    Index x;
    for (std::size_t c = 0; c < std::size(kKindCues); ++c) {
      x.whole.emplace(Text(kKindCues[c].word), c);
      if (kKindCues[c].stem) x.stems.push_back(c);
    }
    return x;
  }();
  std::size_t best = std::size(kKindCues);
  if (const auto it = index.whole.find(w); it != index.whole.end()) best = it->second;
  for (const std::size_t c : index.stems) {
    if (c >= best) break;
    const View stem = kKindCues[c].word;
    if (w.size() > stem.size() && View(w).substr(0, stem.size()) == stem) {
      best = c;
      break;
    }
  }
  return best < std::size(kKindCues) ? kKindCues[best].category : nullptr;
}

// The kind token `i` names, if any, with the words before it that make some
// labels ("social security", "sort code", "sécurité sociale", "Pat.-Nr.").
const char* label_kind(const std::vector<Token>& toks, std::size_t i) {
  using namespace std::string_view_literals;
  const Text& w = toks[i].folded;
  const auto before = [&](View p) { return i > 0 && toks[i - 1].folded == p; };
  if (w == U"security"sv && before(U"social"sv)) return "SSN";
  if (w == U"code"sv && before(U"sort"sv)) return "SORTCODE";
  if (w == U"sociale"sv && before(U"sécurité"sv)) return "NIR";
  if (w == U"nr"sv && before(U"pat"sv)) return "PATNR";
  if (w == U"account"sv)  // "account number", not "client account quoting ..."
    return i + 1 < toks.size() && in(toks[i + 1].folded, {U"number"sv, U"no"sv, U"nr"sv}) ? "ACCOUNT" : nullptr;
  // A reference of a matter or a file; "quoting reference" asks for the
  // payer's own.
  if (w == U"reference"sv) return before(U"matter"sv) || before(U"case"sv) || before(U"file"sv) ? "AZ" : nullptr;
  const char* kind = cue_kind(w);
  // "customer service", "müşteri hizmetleri": a desk, not a number's label.
  if (kind && i + 1 < toks.size() &&
      in(toks[i + 1].folded, {U"service", U"services", U"hizmetleri", U"servicio", U"hotline"}))
    return nullptr;
  return kind;
}

const char* kind_of(const Reader& r, std::size_t i) {
  if (!r.kinds_known[i]) {
    r.kinds[i] = label_kind(r.toks, i);
    r.kinds_known[i] = true;
  }
  return r.kinds[i];
}

// The kind the nearest label before token `i` names; the search crosses into
// the line before only where that line asks for the value ("Ihre
// Kundennummer?" and the answer on the next line). A word that only says a
// number follows gives way to a label of a kind a few words before it
// ("hasar dosya numaranız").
std::string kind_before(const Reader& r, std::size_t i) {
  const auto& toks = r.toks;
  const View text = r.text;
  std::string generic;
  for (std::size_t k = i, n = 0; k > 0 && n < 8; --k, ++n) {
    const View gap = text.substr(toks[k - 1].end, toks[k].start - toks[k - 1].end);
    if (gap.find(U'\n') != View::npos) {
      const auto q = gap.find_first_not_of(U" \t");
      if (q == View::npos || gap[q] != U'?') break;
    }
    // A speaker's name in capitals before a colon ("BARIŞ TAN:",
    // "CUSTOMER:") labels a turn, not a value.
    const bool speaker = toks[k - 1].end < text.size() && text[toks[k - 1].end] == U':' &&
                         core::isupper(text.substr(toks[k - 1].start, toks[k - 1].end - toks[k - 1].start));
    if (const char* c = speaker ? nullptr : kind_of(r, k - 1)) {
      // Of two label words in a row the first names the kind ("hasar dosya
      // numarası", "vergi kimlik numarası").
      if (k >= 2 && toks[k - 1].joined)
        if (const char* head = kind_of(r, k - 2); head && std::string_view(head) != "#" &&
                                                     std::string_view(c) != "#")
          return head;
      if (std::string_view(c) != "#") return c;
      if (generic.empty()) generic = c;
    }
  }
  return generic;
}

// Words that stand between the pieces of a number said aloud without being
// part of it: hesitations and a "then" ("H H, dann T K, und dann vier ...").
bool is_filler(const Text& w) {
  return in(w, {U"äh", U"ähm", U"öh", U"öhm", U"hm", U"hmm", U"em", U"er", U"erm", U"uh", U"um", U"umm", U"euh",
                U"eh", U"eee", U"ee", U"ıı", U"şey", U"dann", U"then", U"puis", U"luego", U"clé", U"key",
                U"extension", U"ext", U"poste"});
}

// Words by which a speaker takes back what was just said ("nein, warten
// Sie", "non pardon", "no, perdona").
bool is_correction(const Text& w) {
  return in(w, {U"nein", U"warten", U"sie", U"no", U"non", U"pardon", U"perdona", U"perdón", U"wait", U"sorry",
                U"yok"});
}

// A spoken dash or slash between the parts of a reference.
bool is_spoken_separator(const Text& w) {
  return is_spoken_dash(w) || in(w, {U"schrägstrich", U"slash", U"stroke", U"barre", U"barra", U"bölü"});
}

// Number words that only ever stand for a digit read out ("oh", "nought").
std::optional<int> digit_word(const Text& w, const LangCode& lang) {
  if (lang == "en" && in(w, {U"oh", U"nought", U"naught"})) return 0;
  return std::nullopt;
}

// The letters a token says when a reference is spelled: one letter ("H",
// "r"), letters joined by hyphens ("A-I-B-K"), a capitalised short group
// ("HR", "AUT") or a Spanish letter name ("ese", "hache"). A lower-case
// letter that is also a word ("a", "y", "o") counts only after another
// letter.
std::optional<Text> letters_of(const Reader& r, std::size_t k, bool after_letter) {
  const Token& t = r.toks[k];
  if (t.digits) return std::nullopt;
  const View raw = r.text.substr(t.start, t.end - t.start);
  if (raw.find_first_of(U"ºª") != View::npos) return std::nullopt;  // "n.º", "1ª"
  if (t.folded.size() == 1) {
    if (!after_letter && !core::is_upper_char(raw[0]) && in(t.folded, {U"a", U"à", U"y", U"o", U"e", U"u", U"i"}))
      return std::nullopt;
    return t.folded;
  }
  if (t.folded.size() >= 3 && t.folded.size() % 2 == 1) {
    bool hyphened = true;
    Text out;
    for (std::size_t p = 0; p < t.folded.size() && hyphened; ++p) {
      if (p % 2 == 1) hyphened = t.folded[p] == U'-';
      else out += t.folded[p];
    }
    if (hyphened) return out;
  }
  // Capitals in short groups, apart or hyphenated ("HR", "AUT", "HH-TK").
  if (core::isupper(raw)) {
    Text out;
    std::size_t group = 0;
    for (const char32_t c : t.folded) {
      if (c == U'-') {
        group = 0;
        continue;
      }
      if (++group > 4) return std::nullopt;
      out += c;
    }
    return out;
  }
  if (r.code == "es") {
    static const std::map<Text, Text> names = {
        {U"ese", U"s"}, {U"efe", U"f"}, {U"hache", U"h"}, {U"ele", U"l"}, {U"eme", U"m"}, {U"ene", U"n"},
        {U"erre", U"r"}, {U"zeta", U"z"}, {U"jota", U"j"}, {U"equis", U"x"}, {U"uve", U"v"}, {U"be", U"b"},
        {U"ce", U"c"}, {U"pe", U"p"}, {U"cu", U"q"}, {U"ka", U"k"}};
    if (const auto it = names.find(t.folded); it != names.end()) return it->second;
  }
  return std::nullopt;
}

// One piece of a run: digits (written or said), letters, a spoken dash, a
// filler or a correction.
struct Piece {
  enum Kind { digits, letters, separator, filler, correction } kind;
  std::size_t tok;     // its first token
  std::size_t end;     // past its last token
  std::string chars;   // digits or upper-case letters
  bool written = false;  // digits as written, not said
};

// Whether tokens k-1 and k follow each other inside a run: blanks, a comma
// or a dash between, or one dot or slash inside a written group ("756.4829").
bool continues(const Reader& r, std::size_t k) {
  if (!r.toks[k].joined) {
    const View gap = r.text.substr(r.toks[k - 1].end, r.toks[k].start - r.toks[k - 1].end);
    // A dot or slash inside written digits, not a date's ("11.02.2026",
    // "22/08/2025").
    if (gap.size() == 1 && in(Text(gap), {U".", U"/"}) && r.toks[k - 1].digits && r.toks[k].digits) {
      const bool short_before = r.toks[k - 1].folded.size() <= 2, short_after = r.toks[k].folded.size() <= 2;
      return gap[0] == U'.' ? !short_before : !(short_before && short_after);
    }
    for (const char32_t c : gap)
      if (c != U' ' && c != U'\t' && c != U',' && c != U'-') return false;
  }
  // Blanks that line up columns part two values ("482-TK   VIN").
  const View gap = r.text.substr(r.toks[k - 1].end, r.toks[k].start - r.toks[k - 1].end);
  return gap.find(U"  ") == View::npos && gap.find(U'\t') == View::npos;
}

bool comma_before(const Reader& r, std::size_t k) {
  return r.text.substr(r.toks[k - 1].end, r.toks[k].start - r.toks[k - 1].end).find(U',') != View::npos;
}

// The number words of tokens [b, e) as digits: a word reads as a group, and
// words that make one number as a speaker groups them read together ("yüz
// otuz iki" 132, "sept cent quarante-deux" 742, "dos mil veinticinco"
// 2025), while words of one digit each stay apart ("eins null null" 100).
// A compound of digit words reads digit by digit ("Vierachtzweidrei" 4823).
// `double` and `triple` repeat the digit after them.
std::optional<std::string> spoken_digits(const Reader& r, const std::string& lang, std::size_t b, std::size_t e) {
  std::string out;
  bool open = false;
  std::int64_t g = 0, limit = 0;
  bool multipliable = false;
  int repeat = 1;
  const auto flush = [&] {
    if (open) out += std::to_string(g);
    open = false;
  };
  const auto start = [&](std::int64_t v) {
    flush();
    open = true;
    g = v;
    limit = v % 100 == 0 && v >= 100 ? (v % 1000 == 0 ? 999 : 99) : (v >= 20 && v < 100 && v % 10 == 0 ? 9 : 0);
    if (r.french && (v == 60 || v == 80)) limit = 19;
    if (lang == "tr" && v == 10) limit = 9;  // "on beş" 15
    multipliable = v >= 1 && v <= 9;
  };
  for (std::size_t i = b; i < e; ++i) {
    const Token& t = r.toks[i];
    if (i > b && comma_before(r, i)) flush();
    if (t.folded == U"double" || t.folded == U"triple") {
      flush();
      repeat = t.folded == U"double" ? 2 : 3;
      continue;
    }
    if (const auto d = digit_word(t.folded, r.code)) {
      flush();
      for (; repeat > 0; --repeat) out += std::to_string(*d);
      repeat = 1;
      continue;
    }
    std::vector<Morpheme> parts;
    if (!word_parts(t.folded, r.lang, false, parts)) return std::nullopt;
    if (parts.size() == 1 && parts[0].role == Role::link) continue;  // "cuarenta y uno"
    const bool digit_by_digit = parts.size() >= 2 && std::all_of(parts.begin(), parts.end(), [](const Morpheme& m) {
                                  return m.role == Role::add && m.value <= 9;
                                });
    if (digit_by_digit) {
      flush();
      for (const auto& m : parts) out += std::to_string(m.value);
      continue;
    }
    const auto v = value_of(parts, r.french);
    if (!v) return std::nullopt;
    if (repeat > 1) {
      flush();
      for (; repeat > 0; --repeat) out += std::to_string(*v);
      repeat = 1;
      continue;
    }
    const bool hundred = parts.size() == 1 && parts[0].role == Role::hundred;
    const bool thousand = parts.size() == 1 && parts[0].role == Role::thousand;
    if (hundred) {
      if (open && multipliable) g *= 100, limit = 99;
      else if (open && limit >= 100) g += 100, limit = 99;
      else start(100);
      multipliable = false;
    } else if (thousand) {
      if (open && g < 1000 && limit != 0) g *= 1000, limit = 999;
      else if (open && multipliable) g *= 1000, limit = 999;
      else start(1000);
      multipliable = false;
    } else if (*v == 0) {
      flush();
      out += '0';
    } else if (open && *v <= limit) {
      g += *v;
      limit = *v % 100 == 0 ? 99 : (*v % 10 == 0 && *v < 100 ? 9 : 0);
      if (r.french && (*v == 60 || *v == 80)) limit = 19;
      multipliable = false;
    } else {
      start(*v);
    }
  }
  flush();
  return out;
}

// The pieces of the run that opens at token `i`.
std::vector<Piece> pieces_at(const Reader& r, const std::string& lang, std::size_t i, const std::vector<bool>& used) {
  std::vector<Piece> out;
  const auto& toks = r.toks;
  std::size_t k = i;
  while (k < toks.size() && !used[k] && (k == i || continues(r, k))) {
    const Token& t = toks[k];
    // A label ends the run ("... 12, Telefon ..."). Only a token a branch
    // below would take is looked up: any other ends the run anyway.
    const auto label = [&] { return kind_of(r, k) != nullptr; };
    // Written digits and said ones meet across a comma only where a
    // sentence goes on ("Kundennummer 12345, zwei Tage später").
    if (!out.empty() && out.back().kind == Piece::digits && out.back().end == k && comma_before(r, k) &&
        (out.back().written || t.digits))
      break;
    const bool after_letter = !out.empty() && out.back().kind == Piece::letters && out.back().end == k;
    // Written digit groups and said ones make no one number ("null acht
    // neun, äh, 089 / 345 22 18").
    const bool said_before = std::any_of(out.begin(), out.end(), [](const Piece& q) { return q.kind == Piece::digits && !q.written; });
    const bool written_before = std::any_of(out.begin(), out.end(), [](const Piece& q) { return q.kind == Piece::digits && q.written; });
    const bool written_now = t.digits && t.folded.size() > 1;
    const bool said_now = (t.digits && !written_now) || r.number_word(k, false) || digit_word(t.folded, r.code);
    if ((written_now && said_before) || (said_now && written_before)) break;
    if (t.digits) {
      if (label() || t.folded.size() > 12) break;
      // A digit alone is a digit said ("7 7 0 1 9 4 2"); one glued to
      // another by a hyphen, slash or dot is written ("3-2-1", "7-8-9").
      const auto glued = [&](std::size_t at, std::size_t digit_at) {
        return at < r.text.size() && digit_at < r.text.size() && (r.text[at] == U'-' || r.text[at] == U'/' || r.text[at] == U'.') &&
               core::is_digit(r.text[digit_at]);
      };
      const bool glued_digit = t.folded.size() == 1 && ((t.start >= 2 && glued(t.start - 1, t.start - 2)) || glued(t.end, t.end + 1));
      out.push_back({Piece::digits, k, k + 1, core::to_utf8(t.folded), t.folded.size() > 1 || glued_digit});
      ++k;
      continue;
    }
    if (r.number_word(k, false) || digit_word(t.folded, r.code) || in(t.folded, {U"double", U"triple"})) {
      if (label()) break;
      // Number words up to the next comma or piece of another kind read
      // together.
      std::size_t e = k + 1;
      while (e < toks.size() && !used[e] && continues(r, e) && !comma_before(r, e) && !toks[e].digits &&
             (r.number_word(e, false) || digit_word(toks[e].folded, r.code) || in(toks[e].folded, {U"double", U"triple"}) ||
              (r.link_word(e) && e + 1 < toks.size() && r.number_word(e + 1, false) && !comma_before(r, e + 1))))
        ++e;
      // "double" and a link word close no run.
      while (e > k && (in(toks[e - 1].folded, {U"double", U"triple"}) || r.link_word(e - 1))) --e;
      if (e == k) break;
      const auto d = spoken_digits(r, lang, k, e);
      if (!d) break;
      out.push_back({Piece::digits, k, e, *d, false});
      k = e;
      continue;
    }
    if (k + 1 < toks.size() && lang == "es" && t.folded == U"i" && toks[k + 1].folded == U"griega" && continues(r, k + 1)) {
      if (label()) break;
      out.push_back({Piece::letters, k, k + 2, "Y"});
      k += 2;
      continue;
    }
    // A letter said alone keeps the case of the letters before it: "FK-318-LM
    // à", "TL m" end with a word.
    if (t.folded.size() == 1 && !out.empty() && out.back().kind == Piece::letters) {
      const Token& prev = toks[out.back().tok];
      const bool prev_upper = core::isupper(r.text.substr(prev.start, prev.end - prev.start));
      if (prev_upper != core::is_upper_char(r.text[t.start])) break;
    }
    if (const auto l = letters_of(r, k, after_letter)) {
      if (label()) break;
      // Letters glued to digits ("K00LS417", "CH80") are written, not said.
      const bool glued = (k > 0 && toks[k - 1].end == t.start && toks[k - 1].digits) ||
                         (k + 1 < toks.size() && toks[k + 1].start == t.end && toks[k + 1].digits);
      out.push_back({Piece::letters, k, k + 1, core::to_utf8(core::upper(*l)), glued});
      ++k;
      continue;
    }
    if (!out.empty() && is_spoken_separator(t.folded)) {
      if (label()) break;
      out.push_back({Piece::separator, k, k + 1, ""});
    } else if (!out.empty() && (is_filler(t.folded) || r.link_word(k))) {
      if (label()) break;
      out.push_back({Piece::filler, k, k + 1, ""});
    } else if (!out.empty() && is_correction(t.folded)) {
      if (label()) break;
      out.push_back({Piece::correction, k, k + 1, ""});
    } else {
      break;
    }
    ++k;
  }
  while (!out.empty() && out.back().kind != Piece::digits && out.back().kind != Piece::letters) out.pop_back();
  return out;
}

// What pieces [b, e) hold: their characters and counts.
struct Reading {
  std::string chars, digits;
  std::size_t letters = 0, said = 0, written = 0, tokens = 0;
  std::size_t longest_written = 0;  // the longest group of written digits
  bool spelled = false;  // two letters said one after the other ("H R", "A, U, T")
  bool separator = false;
};

Reading read_pieces(const std::vector<Piece>& p, std::size_t b, std::size_t e) {
  Reading out;
  for (std::size_t k = b; k < e; ++k) {
    if (p[k].kind == Piece::separator) out.separator = true;
    if (p[k].kind != Piece::digits && p[k].kind != Piece::letters) continue;
    out.chars += p[k].chars;
    if (p[k].kind == Piece::letters) {
      out.letters += p[k].chars.size();
      if (k > b && p[k - 1].kind == Piece::letters && p[k].chars.size() == 1 && p[k - 1].chars.size() == 1)
        out.spelled = true;
    }
    else {
      out.digits += p[k].chars;
      (p[k].written ? out.written : out.said) += 1;
      if (p[k].written) out.longest_written = std::max(out.longest_written, p[k].chars.size());
    }
  }
  if (b < e) out.tokens = p[e - 1].end - p[b].tok;
  return out;
}

bool all_digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The IBAN category of a country code.
const char* iban_category(const std::string& chars) {
  const std::string cc = chars.substr(0, 2);
  if (cc == "GB") return "IBANGB";
  if (cc == "ES") return "IBANES";
  if (cc == "FR") return "IBANFR";
  if (cc == "IE") return "IBANIE";
  if (cc == "TR") return "IBANTR";
  return "IBAN";
}

// An IBAN of a country whose length is listed has that length: a shorter
// run that passes the check ("ES94000B48213907", a creditor identifier with
// the business code "000") is no account.
bool iban_ok(const std::string& chars) {
  if (chars.size() < 15 || chars.size() > 34 || !std::isalpha(static_cast<unsigned char>(chars[0])) ||
      !std::isalpha(static_cast<unsigned char>(chars[1])) || !iban_country_known(chars.substr(0, 2)))
    return false;
  const std::size_t length = iban_length(chars.substr(0, 2));
  return (length == 0 || chars.size() == length) && all_digits(chars.substr(2, 2)) &&
         iban_mod97_ok(std::string_view(chars));
}

// The category a read run takes: by the kind its label names and its shape.
std::string category_of(const Reading& x, const std::string& kind, const std::string& lang) {
  const std::size_t n = x.digits.size();
  const bool spoken = x.said > 0 || x.separator || x.spelled;
  const bool plain = x.letters == 0;
  // Written digits are the written patterns' (unless they say back a value
  // found, see digit_runs).
  if (!spoken) return "";
  // Written single digits joined by dashes are a count or a ratio ("3-2-1",
  // "7-8-9"), no reference: a written one has a group of two digits or more.
  if (x.said == 0 && x.written > 0 && x.longest_written < 2 && x.letters == 0) return "";
  if (kind == "TEL") return plain && n >= 6 && n <= 15 ? "TEL" : "";
  // Without a phone's label, digits counted up or down ("0 1 2 3 4 5 6 7 8"
  // in a loop or a list) are no number.
  const auto counted = [&] {
    bool up = true, down = true;
    for (std::size_t k = 1; k < n; ++k) {
      up = up && x.digits[k] == x.digits[k - 1] + 1;
      down = down && x.digits[k] + 1 == x.digits[k - 1];
    }
    return up || down;
  };
  if (kind == "#") return plain && n >= 9 && n <= 15 && x.written == 0 && !counted() ? "TEL" : "";
  if (kind.empty())
    return plain && x.written == 0 && x.tokens >= 4 && n >= 9 && n <= 15 && x.digits[0] == '0' && !counted() ? "TEL"
                                                                                                             : "";
  if (kind == "SSN") return plain && n == 9 ? "SSN" : "";
  // An account number of digits is a bank account's; with letters, a
  // customer's account with a firm ("W-C, oh one one seven three").
  if (kind == "ACCOUNT") {
    if (n < 3 || x.tokens < 2) return "";
    return plain ? (n >= 6 && n <= 12 ? "KTONR" : "") : "KUNDNR";
  }
  if (kind == "PINTAN") return plain && n >= 4 && n <= 6 ? "PINTAN" : "";
  if (kind == "SORTCODE") return plain && n == 6 ? "SORTCODE" : "";
  if (kind == "NHSNR") return plain && n == 10 ? "NHSNR" : "";
  if (kind == "VKN") return plain && n == 10 ? "VKN" : "";
  if (kind == "TCKN") return plain && n == 11 ? "TCKN" : "";
  if (kind == "NIR") return plain && (n == 13 || n == 15) ? "NIR" : "";
  if (kind == "SV") {
    if (plain && n == 13 && x.digits.rfind("756", 0) == 0) return "AHV";
    return plain && n == 10 ? "SVNRAT" : "";
  }
  if (kind == "PPSN") return n == 7 && x.letters >= 1 && x.letters <= 2 ? "PPSN" : "";
  if (kind == "DNI") return n == 8 && x.letters == 1 ? "DNI" : "";
  if (kind == "NIE") return n == 7 && x.letters == 2 ? "NIE" : "";
  if (kind == "NIFCIF") return n >= 7 && n <= 8 && x.letters == 1 ? "NIFCIF" : "";
  if (kind == "PLATE") {
    if (x.letters == 0 || x.letters > 6 || n == 0 || n > 5) return "";
    // A road's number near the vehicle's word ("tu coche ... la AP-7", "mit
    // dem Auto über die A 8", "N-340"): one or two letters before one to
    // three digits and nothing after them, a shape no plate has.
    if (x.letters <= 2 && n <= 3 && x.chars.find_first_of("0123456789") == x.letters) return "";
    return lang == "tr" ? "PLAKA" : "KFZ";
  }
  // A number of a kind an office gives: its label, three digits or more,
  // said in more than one word.
  if (n >= 3 && x.chars.size() <= 20 && x.tokens >= 2) return kind;
  return "";
}

// Numbers and references read out after their label, or with a phone's or
// an IBAN's shape: "null eins sieben zwei ...", "7 7 0 1 9 4 2", "s strich f
// k eins neun acht sieben", "D E sechs drei, fünf null null eins, ...",
// "H R, acht acht null, zwo vier", "oh eight six, one double four", "sıfır
// beş yüz otuz iki", and written references in odd groups after their label
// ("Kundennummer 100 473 882"). Fillers inside belong to the value; a
// correction ("nein, warten Sie", "non pardon") ends one value and starts
// another, unless the whole, its taken-back group left out, is a valid IBAN.
void digit_runs(const Reader& r, const std::string& lang, std::vector<Finding>& out, std::vector<bool>& used) {
  const auto& toks = r.toks;
  // The characters of the values found, with their category: a value said
  // back later, in digits or in words ("Also 756.4829.1365.08", "KD-770912"),
  // is the same value.
  std::map<std::string, std::string> found;
  const auto record = [&](const std::vector<Piece>& p, std::size_t b, std::size_t e, const std::string& category) {
    const std::size_t tb = p[b].tok, te = p[e - 1].end;
    found.emplace(read_pieces(p, b, e).chars, category);
    out.push_back(Finding{r.span(tb, te), toks[tb].start, category, false, {}});
    for (std::size_t k = tb; k < te; ++k) used[k] = true;
  };
  std::size_t i = 0;
  while (i < toks.size()) {
    if (used[i]) {
      ++i;
      continue;
    }
    // A run opens at the start of a written group, not after its dot or
    // slash ("11.02.2026").
    if (i > 0 && toks[i].digits && toks[i - 1].digits && toks[i].start == toks[i - 1].end + 1 &&
        in(Text(1, r.text[toks[i - 1].end]), {U".", U"/"})) {
      ++i;
      continue;
    }
    auto p = pieces_at(r, lang, i, used);
    // A lower-case country code may open an IBAN ("de neun fünf zwo ...").
    bool country_opened = false;
    if (p.empty() && toks[i].folded.size() == 2 && !toks[i].digits && i + 1 < toks.size() && continues(r, i + 1)) {
      const std::string cc = core::to_utf8(core::upper(toks[i].folded));
      if (iban_country_known(cc)) {
        auto rest = pieces_at(r, lang, i + 1, used);
        if (!rest.empty()) {
          p.push_back({Piece::letters, i, i + 1, cc});
          p.insert(p.end(), rest.begin(), rest.end());
          country_opened = true;
        }
      }
    }
    if (p.empty()) {
      ++i;
      continue;
    }
    const std::size_t run_end = p.back().end;
    // An IBAN: the whole run, or the whole with a group taken back left out.
    {
      std::size_t best = 0;
      for (std::size_t e = p.size(); e > 0 && !best; --e) {
        if (p[e - 1].kind != Piece::digits && p[e - 1].kind != Piece::letters) continue;
        if (iban_ok(read_pieces(p, 0, e).chars)) best = e;
      }
      if (!best) {
        std::size_t c = 0;
        while (c < p.size() && p[c].kind != Piece::correction) ++c;
        if (c < p.size()) {
          // Leave out the last group before the correction.
          std::size_t g = c;
          while (g > 0 && p[g - 1].kind != Piece::digits && p[g - 1].kind != Piece::letters) --g;
          if (g > 0) {
            auto q = p;
            q.erase(q.begin() + static_cast<std::ptrdiff_t>(g - 1));
            for (std::size_t e = q.size(); e > 0 && !best; --e)
              if (iban_ok(read_pieces(q, 0, e).chars)) best = e + 1;
          }
        }
      }
      if (best) {
        const std::string chars = read_pieces(p, 0, std::min(best, p.size())).chars;
        record(p, 0, std::min(best, p.size()), iban_category(chars));
        i = p[std::min(best, p.size()) - 1].end;
        continue;
      }
    }
    // Drop a lone lower-case country code that opened no IBAN.
    if (country_opened) {
      ++i;
      continue;
    }
    const std::string kind = kind_before(r, i);
    // The parts a correction cuts the run into, each a value of the kind.
    std::size_t b = 0;
    bool any = false;
    while (b < p.size()) {
      std::size_t e = b;
      while (e < p.size() && p[e].kind != Piece::correction) ++e;
      std::size_t last = e;
      while (last > b && p[last - 1].kind != Piece::digits && p[last - 1].kind != Piece::letters) --last;
      if (last > b) {
        const Reading x = read_pieces(p, b, last);
        std::string category = category_of(x, kind, lang);
        if (category.empty() && x.chars.size() >= 4)
          if (const auto it = found.find(x.chars); it != found.end()) category = it->second;
        // A phone's run may end in letters that are no part of it.
        std::size_t cut = last;
        if (category.empty() && (kind.empty() || kind == "#" || kind == "TEL")) {
          while (cut > b && p[cut - 1].kind != Piece::digits) --cut;
          if (cut > b && cut < last) category = category_of(read_pieces(p, b, cut), kind, lang);
          if (!category.empty()) last = cut;
        }
        if (!category.empty()) {
          record(p, b, last, category);
          any = true;
        }
      }
      b = e;
      while (b < p.size() && (p[b].kind == Piece::correction || p[b].kind == Piece::filler)) ++b;
    }
    i = any ? run_end : i + 1;
  }
}

// Amounts in words before their currency ("seventy eight thousand four
// hundred twelve dollars", "trente-huit mille quatre cent douze euros",
// "a hundred dollars"), with the cents said after it ("tausendvierhundert-
// sechsundachtzig euro fünfzig", "dos mil setecientos quince euros con
// cuarenta"); a Turkish currency may carry its case ending ("liraya").
void amounts(const Reader& r, std::vector<Finding>& out, std::vector<bool>& used) {
  const auto& toks = r.toks;
  for (std::size_t c = 1; c < toks.size(); ++c) {
    std::size_t cur_len = closes_amount(toks[c].folded) ? toks[c].folded.size() : 0;
    if (cur_len == 0) cur_len = tr_glued_stem(r, c, [](View s) { return is_currency(Text(s)); });
    if (cur_len == 0 || !toks[c].joined || used[c]) continue;
    const bool glued = cur_len < toks[c].folded.size();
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
    // A Turkish distributive number ("yedişer bin lira", seven thousand
    // each) opens the amount.
    if (r.code == "tr" && b > 0 && toks[b].joined && !used[b - 1] && !toks[b - 1].digits) {
      const Text& w = toks[b - 1].folded;
      for (const View end : {View(U"şer"), View(U"şar"), View(U"er"), View(U"ar")})
        if (w.size() > end.size() + 2 && View(w).substr(w.size() - end.size()) == end &&
            number_stem(r, View(w).substr(0, w.size() - end.size()))) {
          --b;
          break;
        }
    }
    // "a hundred dollars", "a thousand pounds": the article is the one.
    if (r.code == "en" && b > 0 && toks[b].joined && toks[b - 1].folded == U"a" && !used[b - 1] &&
        in(toks[b].folded, {U"hundred", U"thousand"}))
      --b;
    std::size_t e = c + 1;
    std::size_t end_pos = toks[c].start + cur_len;
    // "livres sterling", "pounds sterling"
    if (!glued && e < toks.size() && toks[e].joined && !used[e] && toks[e].folded == U"sterling") {
      end_pos = toks[e].end;
      ++e;
    }
    // The cents after the currency, where the phrase ends with them.
    if (!glued && e == c + 1) {
      std::size_t k = c + 1;
      if (r.code == "es" && k < toks.size() && toks[k].joined && toks[k].folded == U"con") ++k;
      // The cents end the amount: no number and no noun follows them
      // ("Euro zwei Tage").
      if (k < toks.size() && toks[k].joined && !used[k] && r.number_word(k, false) &&
          (k + 1 == toks.size() || !toks[k + 1].joined ||
           (!r.number_word(k + 1, false) && !core::is_upper_char(r.text[toks[k + 1].start]))) &&
          (r.code == "de" || r.code == "es")) {
        const auto cents = r.value(k, k + 1, false);
        if (cents && *cents >= 1 && *cents <= 99) {
          e = k + 1;
          end_pos = toks[k].end;
        }
      }
    }
    Finding f{Text(r.text.substr(toks[b].start, end_pos - toks[b].start)), toks[b].start, "B", true, {}};
    f.glued = glued;
    out.push_back(std::move(f));
    for (std::size_t k = b; k < e; ++k) used[k] = true;
  }
}

// Words of money a number said without its currency stands after or
// before: "she paid two thousand", "they offered me fifteen hundred",
// "Kostenvoranschlag ... so um die zweitausenddreihundert", "maaşı elli
// bin", "kira ... on yedi bin beş yüzü". A closed set of words of paying,
// owing and pay.
bool money_word(const Text& w) {
  static const std::set<Text, std::less<>> words = {
      // English
      U"pay", U"paid", U"pays", U"owe", U"owes", U"owed", U"offer", U"offered", U"floated", U"cost", U"costs",
      U"price", U"salary", U"wage", U"wages", U"rent", U"fee", U"fees", U"deposit", U"loan", U"mortgage",
      U"approval", U"settle", U"settlement", U"compensation", U"sum", U"amount", U"budget", U"quote", U"quoted",
      U"worth", U"refund", U"charged", U"charge",
      // German
      U"kostenvoranschlag", U"kosten", U"kostet", U"preis", U"betrag", U"miete", U"gehalt", U"lohn", U"summe",
      U"bezahlt", U"gezahlt", U"zahlen", U"überwiesen", U"schulden", U"angebot", U"abfindung", U"kaution",
      U"rechnung", U"forderung",
      // French
      U"payé", U"payer", U"prix", U"salaire", U"montant", U"loyer", U"somme", U"dois", U"doit", U"coûte",
      // Spanish
      U"pagó", U"pagar", U"pagado", U"precio", U"sueldo", U"importe", U"alquiler", U"cobraba", U"cobró", U"debe",
      U"presupuesto", U"presupuestos", U"deuda", U"cuota",
      // Turkish
      U"kira", U"kirası", U"maaş", U"maaşı", U"ücret", U"ücreti", U"ücreti", U"tazminat", U"tazminatı", U"alacağı",
      U"alacak", U"borç", U"borcu", U"fiyat", U"fiyatı", U"ödeme", U"ödedim", U"gönderdim", U"kıdemde", U"kıdem",
      U"bedel", U"bedeli", U"nafaka", U"nafakası"};
  return words.count(w) != 0;
}

// Amounts in words without their currency: a number of thousands
// ("zweitausenddreihundert", "sixty-five thousand", "veintiocho mil
// quinientos", "yüz yetmiş beş bin") or English hundreds ("fifteen
// hundred") near a word of money on the same line, or in a text that
// names an amount in a currency. Weak, as every amount in words. A number
// after a word of a year ("im Jahr", "in", "since") is a year.
void bare_amounts(const Reader& r, bool currency_in_text, std::vector<Finding>& out, std::vector<bool>& used) {
  const auto& toks = r.toks;
  std::size_t i = 0;
  while (i < toks.size()) {
    if (used[i] || toks[i].digits || !r.number_word(i, false) || r.link_word(i)) {
      ++i;
      continue;
    }
    std::size_t e = i + 1;
    while (e < toks.size() && !used[e] && toks[e].joined && e - i < 10 &&
           (r.number_word(e, false) || (r.link_word(e) && e + 1 < toks.size() && r.number_word(e + 1, false))))
      ++e;
    const std::size_t b = i;
    i = e;
    std::vector<Morpheme> parts;
    bool ok = true;
    for (std::size_t k = b; k < e && ok; ++k) ok = word_parts(toks[k].folded, r.lang, false, parts);
    // A Turkish case ending on the word after the run ("yüzü", "bine").
    std::size_t end_pos = toks[e - 1].end;
    bool glued = false;
    if (ok && e < toks.size() && toks[e].joined && !used[e]) {
      if (const std::size_t n = tr_glued_stem(r, e, [&](View s) { return number_stem(r, s); })) {
        std::vector<Morpheme> more;
        word_parts(View(toks[e].folded).substr(0, n), r.lang, false, more);
        parts.insert(parts.end(), more.begin(), more.end());
        end_pos = toks[e].start + n;
        glued = true;
        ++e;
        i = e;
      }
    }
    if (!ok) continue;
    const auto v = value_of(parts, r.french);
    if (!v || *v < 1000) continue;
    const bool thousands = std::any_of(parts.begin(), parts.end(), [](const Morpheme& m) { return m.role == Role::thousand; });
    const bool hundreds = r.code == "en" && parts.size() == 2 && parts[1].role == Role::hundred && parts[0].value >= 10;
    // A thousand word alone is a word of speech ("mil gracias").
    if ((!thousands && !hundreds) || parts.size() < 2) continue;
    if (b > 0 && toks[b].joined &&
        in(toks[b - 1].folded, {U"jahr", U"jahre", U"jahres", U"in", U"im", U"since", U"seit", U"year", U"en", U"année",
                                U"año", U"desde", U"yılı", U"yılında"}))
      continue;
    // A part of a reference ("F tiret deux mille vingt-trois tiret", "iki
    // bin yirmi beş bölü ...") or of a larger number ("cincuenta y dos
    // millones trescientos ..."); a number before a capitalised word counts
    // a noun or opens a place ("zweitausend Menschen", "cuarenta y siete
    // mil uno Valladolid").
    auto id_word = [](const Text& w) {
      return is_spoken_dash(w) || in(w, {U"bölü", U"slash", U"stroke", U"barra", U"millones", U"millón", U"million",
                                         U"millions", U"millionen", U"milyon"});
    };
    // A number after the word for a number names a document ("NÚMERO MIL
    // DOSCIENTOS CUATRO", "Nummer zweitausendeins").
    auto number_label = [](const Text& w) {
      return in(w, {U"número", U"numero", U"nº", U"number", U"no", U"nummer", U"nr", U"numéro", U"numara",
                    U"numarası", U"numarasi"});
    };
    if (b > 0 && number_label(toks[b - 1].folded)) continue;
    if ((b > 0 && id_word(toks[b - 1].folded)) || (e < toks.size() && id_word(toks[e].folded))) continue;
    if (!glued && e < toks.size() && toks[e].joined && !toks[e].digits && core::is_upper_char(r.text[toks[e].start]))
      continue;
    // A number that may be a year is an amount only beside a word of money.
    bool cue = currency_in_text && (*v < 1900 || *v > 2100);
    for (std::size_t k = b, n = 0; k > 0 && n < 6 && !cue; --k, ++n) {
      if (r.text.substr(toks[k - 1].end, toks[k].start - toks[k - 1].end).find(U'\n') != View::npos) break;
      cue = money_word(toks[k - 1].folded);
    }
    for (std::size_t k = e; k < toks.size() && k < e + 2 && !cue && toks[k].joined; ++k) cue = money_word(toks[k].folded);
    if (!cue) continue;
    Finding f{Text(r.text.substr(toks[b].start, end_pos - toks[b].start)), toks[b].start, "B", true, {}};
    f.glued = glued;
    out.push_back(std::move(f));
    for (std::size_t k = b; k < e; ++k) used[k] = true;
  }
}

// Hours in words before their word after a word of a point in time ("après
// dix-huit heures", "um drei Uhr", "hasta las diez horas"), with the
// minutes said after it ("à quatorze heures trente"): weak, as a written
// time of an ordinary text is.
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
        !in(toks[b - 1].folded, {U"um", U"gegen", U"ab", U"bis", U"seit", U"à", U"après", U"avant", U"vers", U"dès",
                                 U"las", U"desde", U"hasta"}))
      continue;
    // "zehn bis neunzehn Uhr", "de six à dix heures": a range of opening
    // hours, no point in time.
    if (b >= 2 && toks[b - 1].joined && in(toks[b - 1].folded, {U"bis", U"à", U"a", U"hasta"}) &&
        r.number_word(b - 2, false))
      continue;
    const auto v = r.value(b, c, false);
    if (!v || *v > 23) continue;
    std::size_t e = c + 1;
    if (e < toks.size() && toks[e].joined && !used[e] && r.number_word(e, false) && (r.code == "de" || r.code == "fr")) {
      const auto min = r.value(e, e + 1, false);
      if (min && *min >= 1 && *min <= 59 && !(e + 1 < toks.size() && toks[e + 1].joined &&
                                                (r.number_word(e + 1, false) || core::is_upper_char(r.text[toks[e + 1].start]))))
        ++e;
    }
    out.push_back(Finding{r.span(b, e), toks[b].start, "UHR", true, {}});
    for (std::size_t k = b; k < e; ++k) used[k] = true;
  }
}

// The hour of token `i` said as a number word: 0 to 24 (1 to 12 with
// `twelve`).
std::optional<std::int64_t> hour_at(const Reader& r, std::size_t i, bool twelve) {
  if (i >= r.toks.size() || r.toks[i].digits || !r.number_word(i, false)) return std::nullopt;
  const auto h = r.value(i, i + 1, false);
  if (!h || *h > (twelve ? 12 : 24) || (twelve && *h < 1)) return std::nullopt;
  return h;
}

std::optional<std::int64_t> minutes_at(const Reader& r, std::size_t i) {
  if (i >= r.toks.size() || !r.toks[i].joined || r.toks[i].digits || !r.number_word(i, false)) return std::nullopt;
  const auto m = r.value(i, i + 1, false);
  if (!m || *m < 1 || *m > 59) return std::nullopt;
  return m;
}

// Times of day said in words without a word for the hour: "um halb neun",
// "um viertel nach zehn", "at two thirty PM", "at quarter past ten", "time
// is now fourteen twenty-nine", "a las cuatro y cuarto", "sobre las ocho
// menos cuarto de la tarde", "saat on altı otuzda", "sabah yedi buçukta".
// Each after a word of a point in time; weak, as every hour in words.
void spoken_clock(const Reader& r, std::vector<Finding>& out, std::vector<bool>& used) {
  const auto& toks = r.toks;
  auto free = [&](std::size_t b, std::size_t e) {
    for (std::size_t k = b; k < e; ++k)
      if (k >= toks.size() || used[k] || (k > b && !toks[k].joined)) return false;
    return true;
  };
  auto record = [&](std::size_t b, std::size_t e, std::size_t end_pos, bool glued) {
    Finding f{Text(r.text.substr(toks[b].start, end_pos - toks[b].start)), toks[b].start, "UHR", true, {}};
    f.glued = glued;
    out.push_back(std::move(f));
    for (std::size_t k = b; k < e; ++k) used[k] = true;
  };
  for (std::size_t i = 1; i < toks.size(); ++i) {
    if (used[i]) continue;
    // Every form but "saat" stands after a word of a point in time.
    const Text& prev = toks[i].joined ? toks[i - 1].folded : Text();
    const Text& w = toks[i].folded;
    if (r.code == "de" && in(prev, {U"um", U"gegen", U"ab", U"seit"})) {
      std::size_t h = 0;
      if (in(w, {U"halb", U"dreiviertel"})) h = i + 1;
      else if (w == U"viertel" && i + 1 < toks.size() && in(toks[i + 1].folded, {U"nach", U"vor"})) h = i + 2;
      if (h == 0 || !free(i, h + 1) || !hour_at(r, h, true)) continue;
      record(i, h + 1, toks[h].end, false);
    } else if (r.code == "en" && in(prev, {U"at", U"by", U"until", U"till", U"around", U"about", U"from", U"before",
                                           U"after", U"now"})) {
      std::size_t e = 0;
      if (in(w, {U"quarter", U"half"}) || minutes_at(r, i)) {
        // "quarter past ten", "twenty to six"
        if (i + 2 < toks.size() && in(toks[i + 1].folded, {U"past", U"to"}) && free(i, i + 3) && hour_at(r, i + 2, true))
          e = i + 3;
      }
      if (e == 0 && hour_at(r, i, false)) {
        std::size_t k = i + 1;
        // English says the minutes of an hour as a ten or more ("two
        // thirty"); "three one two five" is a number read digit by digit.
        if (const auto m = minutes_at(r, k); m && *m >= 10 && !used[k]) ++k;
        if (k < toks.size() && toks[k].joined && !used[k] && in(toks[k].folded, {U"am", U"pm"})) ++k;
        if (k > i + 1 && !(k < toks.size() && toks[k].joined && r.number_word(k, false))) e = k;
      }
      if (e == 0 || !free(i, e)) continue;
      record(i, e, toks[e - 1].end, false);
    } else if (r.code == "es" && in(w, {U"las", U"la"}) &&
               in(prev, {U"a", U"sobre", U"hacia", U"hasta", U"desde", U"para", U"de"})) {
      if (!hour_at(r, i + 1, true) || !free(i, i + 2) || (w == U"la") != (r.value(i + 1, i + 2, false) == 1)) continue;
      std::size_t e = i + 2;
      if (e + 1 < toks.size() && free(e - 1, e + 2) && in(toks[e].folded, {U"y", U"menos"}) &&
          (in(toks[e + 1].folded, {U"cuarto", U"media"}) || minutes_at(r, e + 1)))
        e += 2;
      if (e + 2 < toks.size() && free(e - 1, e + 3) && toks[e].folded == U"de" && toks[e + 1].folded == U"la" &&
          in(toks[e + 2].folded, {U"mañana", U"tarde", U"noche", U"madrugada"}))
        e += 3;
      // "de las once" is the hour only where nothing follows it: "de las
      // dos partes" counts.
      if (prev == U"de" && e == i + 2 && e < toks.size() && toks[e].joined) continue;
      record(i, e, toks[e - 1].end, false);
    } else if (r.code == "tr" && w == U"saat") {
      // "saat on bir", "saat on altı otuz", "saat dört buçuk", the last
      // word with its case ending ("otuzda", "buçukta").
      std::size_t e = i + 1;
      std::size_t end_pos = 0;
      bool glued = false;
      while (e < toks.size() && e - i <= 4 && toks[e].joined && !used[e]) {
        if (r.number_word(e, false) || in(toks[e].folded, {U"buçuk", U"bucuk"})) {
          ++e;
          continue;
        }
        if (const std::size_t n = tr_glued_stem(r, e, [&](View s) { return number_stem(r, s) || s == U"buçuk" || s == U"bucuk"; })) {
          end_pos = toks[e].start + n;
          glued = true;
          ++e;
        }
        break;
      }
      if (e == i + 1) continue;
      // The first word is the hour or its ten ("on", "yirmi").
      if (!glued || e > i + 2) {
        if (!hour_at(r, i + 1, false)) continue;
      } else if (!number_stem(r, View(toks[i + 1].folded).substr(0, end_pos - toks[i + 1].start))) {
        continue;
      }
      if (!glued) end_pos = toks[e - 1].end;
      record(i, e, end_pos, glued);
    } else if (r.code == "tr" && hour_at(r, i, true) && i + 1 < toks.size() && toks[i + 1].joined && !used[i + 1]) {
      // "sabah yedi buçukta", "on buçukta": an hour and a half after a
      // time of day, or with the ending of a point in time ("iki buçuk
      // kilo" is a quantity).
      const bool day_time = in(prev, {U"sabah", U"akşam", U"aksam", U"gece", U"öğlen", U"öğleden"});
      const Text& w2 = toks[i + 1].folded;
      const bool at = w2.size() == 7 && (w2.ends_with(U"ta") || w2.ends_with(U"da"));
      const std::size_t n = in(w2, {U"buçuk", U"bucuk"})
                                ? w2.size()
                                : tr_glued_stem(r, i + 1, [](View s) { return s == U"buçuk" || s == U"bucuk"; });
      if (n == 0 || (!day_time && !at)) continue;
      record(i, i + 2, toks[i + 1].start + n, n < toks[i + 1].folded.size());
    }
  }
}

// The letter a spoken letter name stands for ("ge" g, "şe" ş, "ypsilon"
// y, "hache" h); a single letter stands for itself.
using LetterNames = std::map<Text, Text, std::less<>>;

// The letter names of a language, or nothing.
const LetterNames* letter_names(const std::string& lang) {
  static const std::map<std::string, LetterNames> names = {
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
  return l == names.end() ? nullptr : &l->second;
}

std::optional<Text> letter_of(View folded, const LetterNames* names) {
  if (folded.size() == 1) return core::is_alpha(folded[0]) ? std::optional<Text>(Text(folded)) : std::nullopt;
  if (!names) return std::nullopt;
  const auto it = names->find(folded);
  if (it == names->end()) return std::nullopt;
  return it->second;
}

// A piece of what a speller says: a word of the text, or one part of a word
// the letters are joined into with hyphens ("A-E-B-I-S-C-H-E-R",
// "B-O-deux").
struct Unit {
  std::size_t start = 0, end = 0;  // in the text
  std::size_t token = 0;           // the token it is (a part of)
  View folded;           // the token's folding, or a piece kept in Units
  bool capital = false;  // written with a capital
  bool joined = false;   // only blanks, commas or hyphens on its line since the unit before
};

struct Units {
  std::vector<Unit> list;
  std::deque<Text> pieces;  // the foldings of a hyphenated word's parts
};

Units units_of(const Reader& r) {
  Units units;
  std::vector<Unit>& out = units.list;
  // One unit per token and per hyphen inside one: reserved, so a long
  // text's list is not moved as it grows.
  std::size_t count = r.toks.size();
  for (const Token& t : r.toks)
    if (!t.digits) count += static_cast<std::size_t>(std::count(r.text.begin() + t.start, r.text.begin() + t.end, U'-'));
  out.reserve(count);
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
      // A word of one unit is folded already.
      if (t.digits) u.folded = r.text.substr(b, e - b);
      else if (b == t.start && e == t.end) u.folded = t.folded;
      else u.folded = units.pieces.emplace_back(fold(r.text.substr(b, e - b)));
      u.capital = b == t.start ? t.upper : core::is_upper_char(r.text[b]);
      u.joined = joined;
      out.push_back(std::move(u));
      joined = true;
      b = e + 1;
    }
  }
  return units;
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

std::optional<Step> step_at(const std::vector<Unit>& u, std::size_t k, const LetterNames* lang) {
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
  const Units units = units_of(r);
  const std::vector<Unit>& u = units.list;
  const LetterNames* names = letter_names(lang);
  std::optional<std::map<Text, Text>> capitalised;  // read once when needed
  std::size_t i = 0;
  while (i < u.size()) {
    std::vector<Step> steps;
    std::size_t letters = 0;
    std::size_t k = i;
    while (k < u.size() && !used[u[k].token] && (k == i || u[k].joined) && steps.size() < 40) {
      const auto s = step_at(u, k, names);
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

// Whether the text holds a number the passes other than the spelled names
// could read: a group of digits, a number word of the language (as a
// cardinal or an ordinal), a word said only for a digit ("oh"), or a
// Turkish number with its case ending ("saat ikide"). Every one of those
// passes starts from one of them; a text without any has no value of
// theirs, and their scans are left out. The words are the tables' own.
bool reads_numbers(const Reader& r) {
  for (std::size_t i = 0; i < r.toks.size(); ++i) {
    const Token& t = r.toks[i];
    if (t.digits || r.number_word(i, false) || digit_word(t.folded, r.code) || r.number_word(i, true)) return true;
    if (tr_glued_stem(r, i, [&](View s) { return number_stem(r, s); })) return true;
  }
  return false;
}

}  // namespace

std::optional<std::int64_t> read_number(std::u32string_view words, const std::string& lang) {
  const Language* l = language(lang);
  if (!l) return std::nullopt;
  std::vector<Morpheme> parts;
  for (const View w : words_of(words))
    if (!word_parts(fold(w), *l, true, parts)) return std::nullopt;
  return value_of(parts, lang == "fr");
}

std::optional<std::string> read_digits(std::u32string_view words, const std::string& lang) {
  const Language* l = language(lang);
  if (!l) return std::nullopt;
  const auto tokens = spoken_tokens::scan(words);
  const auto& toks = tokens.parts;
  if (toks.empty()) return std::nullopt;
  const Reader r{words, toks, *l, lang == "fr", {lang}};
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
  if (!language(lang)) return {};
  return find(spoken_tokens::scan(text), lang);
}

std::vector<Finding> find(const spoken_tokens::Tokens& tokens, const std::string& lang) {
  std::vector<Finding> out;
  const Language* l = language(lang);
  if (!l) return out;
  const View text = tokens.text;
  const auto& toks = tokens.parts;
  if (toks.size() < 3) return out;
  const Reader r{text, toks, *l, lang == "fr", {lang}};
  std::vector<bool> used(toks.size(), false);
  if (reads_numbers(r)) {
    dates(r, lang, out, used);
    lone_days(r, out, used);
    digit_runs(r, lang, out, used);
    amounts(r, out, used);
    times(r, out, used);
    spoken_clock(r, out, used);
    const bool currency = std::any_of(toks.begin(), toks.end(), [](const Token& t) { return is_currency(t.folded); }) ||
                          text.find_first_of(U"€$£₺") != View::npos;
    bare_amounts(r, currency, out, used);
  }
  spelled(r, lang, out, used);
  std::sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) { return a.position < b.position; });
  return out;
}

}  // namespace kestravane::engine::spoken_values

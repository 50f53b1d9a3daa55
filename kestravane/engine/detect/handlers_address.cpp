#include "kestravane/engine/detect/handlers_address.h"

#include <algorithm>
#include <initializer_list>
#include <array>
#include <unordered_set>
#include <vector>

#include "kestravane/core/data_files.h"
#include "kestravane/engine/detect/addresses/service_numbers.h"
#include "kestravane/engine/detect/addresses/course_numbers.h"
#include "kestravane/engine/detect/addresses/space_numbers.h"
#include "kestravane/core/letter_runs.h"
#include "kestravane/core/unicode.h"
#include "kestravane/countries/country.h"
#include "kestravane/countries/phone_shapes.h"
#include "kestravane/engine/detect/handlers_generic.h"
#include "kestravane/engine/detect/public_text/format_samples.h"
#include "kestravane/engine/detect/public_text/personal_voice.h"
#include "kestravane/engine/detect/public_text/table_cells.h"
#include "kestravane/engine/detect/pipeline_driver.h"
#include "kestravane/engine/detect/weak_name_words.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/lang.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"
#include "kestravane/lexicon/tr_places.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine {
namespace {

using core::Match;
using Text = std::u32string;
using View = std::u32string_view;

constexpr std::size_t kStreetLookback = 64;
constexpr std::size_t kAddressContextBefore = 200;

std::int64_t pos_of(std::size_t p) { return static_cast<std::int64_t>(p); }

View window_before(View text, std::size_t start, std::size_t n) {
  const std::size_t from = start > n ? start - n : 0;
  return text.substr(from, start - from);
}

std::shared_ptr<const core::Regex> compile(std::u32string_view pattern, unsigned flags = core::RE_NONE) {
  return core::Regex::compile(pattern, flags);
}

std::set<Text> set_of(std::initializer_list<View> words) {
  std::set<Text> s;
  for (View w : words) s.emplace(w);
  return s;
}

std::set<Text> load_places_list(std::string_view name) {
  const auto words = core::load_word_list(core::data_file("engine", "places/" + std::string(name)));
  return std::set<Text>(words.begin(), words.end());
}

bool ends_with(View s, View tail) { return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail; }

std::size_t letter_count(View w) {
  return static_cast<std::size_t>(std::count_if(w.begin(), w.end(), [](char32_t c) { return core::is_alpha(c); }));
}

// A word of three or more letters (hyphens allowed) ending in one of the
// suffixes, any case.
bool has_suffix(View word, std::initializer_list<View> suffixes) {
  if (letter_count(word) < 3) return false;
  for (char32_t c : word)
    if (!core::is_alpha(c) && c != U'-' && c != U'.') return false;
  const Text low = core::lower(word);
  return std::any_of(suffixes.begin(), suffixes.end(), [&](View s) { return ends_with(low, s); });
}

bool strong_street_suffix(View word) {
  return has_suffix(word, {U"straße", U"strasse", U"str", U"str.", U"weg", U"allee", U"platz", U"gasse", U"ring",
                           U"damm", U"ufer", U"höfe", U"hoefe", U"kehre", U"pfad", U"chaussee", U"zeile",
                           U"steig", U"vorstadt"});
}
bool room_suffix(View word) {
  return has_suffix(word, {U"saal", U"zimmer", U"raum", U"räume", U"geschoss", U"etage", U"stock", U"büro"});
}
bool weak_glued_suffix(View word) {
  return has_suffix(word, {U"feld", U"berg", U"tal", U"hof", U"park", U"markt"});
}

// The words before a street name without its number that make it the place
// someone is at or lives. "zum", "zur" and "ins" name where one goes ("bis
// zum Kahlenberg", "zur Waldmühle"), a hill, a farm or a park of the story,
// no address.
const std::set<Text>& locative_words() {
  static const auto s = set_of({U"am", U"an", U"im", U"in", U"auf", U"str", U"beim", U"adresse", U"strasse",
                                U"wohnort", U"wohnhaft", U"anschrift"});
  return s;
}

constexpr std::array<View, 16> kInstitutionParts = {
    U"gericht", U"amt",   U"behörde", U"behoerde", U"ministerium", U"klinik",   U"krankenhaus", U"universität",
    U"universitaet", U"hochschule", U"museum", U"bahnhof", U"flughafen", U"rathaus", U"kaserne", U"kanzlei"};

const std::set<Text>& phrase_stops() {
  static const auto s = set_of({U"in höhe", U"in hoehe", U"auf höhe", U"auf hoehe"});
  return s;
}

const std::set<Text>& nested_prepositions() {
  static const auto s = set_of({U"an", U"am", U"auf", U"im", U"in", U"zum", U"zur", U"unter", U"hinter", U"vor",
                                U"bei", U"neben", U"zwischen", U"der", U"den", U"dem"});
  return s;
}

const std::set<Text>& court_words() {
  static const auto s = set_of(
      {U"AG", U"LG", U"OLG", U"VG", U"OVG", U"VGH", U"FG", U"SG", U"LSG", U"ArbG", U"LAG", U"KG", U"BayObLG",
       U"Amtsgericht", U"Landgericht", U"Oberlandesgericht", U"Verwaltungsgericht", U"Oberverwaltungsgericht",
       U"Finanzgericht", U"Sozialgericht", U"Landessozialgericht", U"Arbeitsgericht", U"Landesarbeitsgericht",
       U"Staatsanwaltschaft", U"Generalstaatsanwaltschaft", U"Kammergericht", U"Gericht", U"Handelsregister",
       U"Registergericht", U"Notariat", U"Finanzamt", U"Hauptzollamt", U"Jugendamt", U"Standesamt",
       U"Grundbuchamt", U"Nachlassgericht", U"Insolvenzgericht", U"Vollstreckungsgericht", U"Familiengericht",
       U"Betreuungsgericht"});
  return s;
}

// A court named in English, French or Spanish with its seat after "de",
// "at" or "of" on the same line: "Juzgado de Primera Instancia n.º 4 de
// Bilbao", "Tribunal judiciaire de Lyon", "County Court at Northampton".
bool foreign_court_seat_before(std::u32string_view text, std::size_t start) {
  static const auto connectors = set_of({U"de", U"del", U"at", U"of", U"d'", U"d’"});
  static const auto courts = set_of({U"juzgado", U"tribunal", U"audiencia", U"cour", U"court", U"prud'hommes",
                                     U"prud’hommes"});
  const View window = window_before(text, start, 80);
  const std::size_t line = window.rfind(U'\n');
  const auto words = core::split(line == View::npos ? window : window.substr(line + 1));
  if (words.empty() || !connectors.count(core::casefold(words.back()))) return false;
  for (std::size_t i = words.size() - 1, seen = 0; i-- > 0 && seen < 7; ++seen)
    if (courts.count(core::casefold(core::strip(words[i], U".,;:()"))) != 0) return true;
  return false;
}

const std::set<Text>& tr_address_stops() {
  static const auto s = set_of({U"km", U"tl", U"eur", U"gbp", U"try", U"usd", U"adet", U"avro", U"euro", U"bedel",
                                U"bolum", U"dolar", U"kisim", U"madde", U"tutar", U"ucret", U"sayili", U"toplam",
                                U"sterlin", U"tarihli", U"numarali", U"tarihine", U"kilometre", U"tarihinde"});
  return s;
}

const std::set<Text>& tr_province_keys() {
  static const std::set<Text> s = [] {
    std::set<Text> keys;
    for (const auto& p : lexicon::TR_IL_LIST()) keys.insert(tr_key(p));
    for (const auto& p : lexicon::TR_IL_ALIASES()) keys.insert(tr_key(p));
    return keys;
  }();
  return s;
}

const core::Regex& payroll_label_end() {
  static const auto re = compile(
      UR"~((?:[^\W\d_]*schl(?:ü|ue)ssel|Beitragsgruppe|Personengruppe|Lohnart|Kennziffer)\.?[ \t:]*\Z)~",
      core::RE_IGNORECASE);
  return *re;
}

// A word that says the digits after it are a phone number, for a German,
// Austrian or Swiss run without its trunk 0 ("Tel. 2381774", "Rufen Sie
// 23817745 an", "Durchwahl 2231774").
const core::Regex& local_number_word_before() {
  static const auto re = compile(
      UR"~((?:tel|fon|fax|ruf|mobil|handy|whats\s?app|sms|erreich|durchwahl|nummer|nr\b|anschluss|☎|📞))~",
      core::RE_IGNORECASE);
  return *re;
}

// After the street: a separator, the end of the line, or a post code and
// place, also after a middle dot or a bar between the fields of a
// letterhead ("Im Gewerbepark 8 · 97080 Würzburg").
const core::Regex& address_context_after() {
  static const auto re = compile(
      UR"~([^\S\n]*(?:[,;)\]]|\n|\Z|(?:[·|][^\S\n]*)?(?:\d{4,5}[^\S\n]+(?-i:[A-ZÄÖÜ])|__KQ_ORT_\d+__)|in[^\S\n]+(?-i:[A-ZÄÖÜ])|\((?-i:[A-ZÄÖÜ])|(?:gemeldet|wohnhaft|ansässig|ansaessig|gewohnt|wohnt)\b))~",
      core::RE_IGNORECASE);
  return *re;
}

const core::Regex& address_context_before() {
  static const auto re = compile(
      UR"~((?<!\w)(?:(?:wohn|ansässig|ansaessig|kanzlei|zustell|grundstück|grundstueck|wohnung|filiale|niederlassung|liegenschaft|betriebsstätte|betriebsstaette|mietobjekt)\w*|\w*(?:anschrift|adress)\w*|\w*stra[ßs]{1,2}e|sitz|sitzes|firmensitz|wohnsitz|praxis|büro|buero|gemeldet|meldeadresse|geladen\s+unter|zu\s+händen|objekt(?:s|e|es|en)?)(?!\w)|(?<!\w)c/o(?!\w))~",
      core::RE_IGNORECASE);
  return *re;
}

const core::Regex& de_function_words() {
  static const auto re = compile(
      UR"~(\b(?:der|die|das|und|ist|nicht|mit|für|auf|von|ein|eine|einer|einem|einen|sich|auch|aber|oder|wenn|wird|sind|war|haben|hat|dass|wurde|werden|nach|bei|im|am|zum|zur|des)\b)~");
  return *re;
}

const core::Regex& eircode_word() {
  static const auto re = compile(U"eircode", core::RE_IGNORECASE);
  return *re;
}

const core::Regex& distance_after() {
  static const auto re = compile(UR"~( ?(?:km|kilometre)\b)~", core::RE_IGNORECASE);
  return *re;
}

const core::Regex& tr_list_head() {
  static const auto re = compile(UR"~(([^\W\d_]{3,25})(?:,[^\S\n]*|[^\S\n]+)(?=\d))~");
  return *re;
}

bool active_is(std::string_view code) { return lexicon::active_country() == code; }

// Replaces the whole match; the start goes with it when the row asks.
Text replace_whole(const Match& m, const PatternStep& step, PipelineContext& ctx, bool with_position) {
  ReplaceArgs args;
  if (with_position) args.position = pos_of(m.start());
  return ctx.replace_or_reuse(m.group(0), step.category, args);
}

// A phone number in a text that names no one and whose sentence speaks to
// no one is an office's (a press office, a hotline, an information line):
// it is kept back like an amount and stays when the call finds nothing
// else (contact_beside_no_one); so is a reference number the phone rows
// read (reference_number_beside_no_one).
Text phone_value(const Match& m, std::size_t start, std::size_t end, const PatternStep& step, PipelineContext& ctx,
                 const ReplaceArgs& args) {
  const View value = m.subject().substr(start, end - start);
  // The sample of a format the text states is no one's number.
  if (step.category == "TEL" && sample_of_a_format(m.subject(), start)) return Text(value);
  if (step.category == "TEL" && ctx.defer_amounts &&
      (contact_beside_no_one(m.subject(), start, end, ctx.mail_text, ctx.voice_languages) ||
       reference_number_beside_no_one(m.subject(), start, end, ctx.mail_text, ctx.voice_languages)))
    return amount_marker(value, step.category, ctx);
  return ctx.replace_or_reuse(value, step.category, args);
}

// The whole match as one number, but a bracket the number does not close
// (or open) belongs to the sentence around it: "Yusuf Aydın (0532 774 09
// 52)" takes the number alone, "(0532) 774 09 52" keeps its brackets.
Text phone_whole(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View text = m.subject();
  std::size_t start = m.start();
  std::size_t end = m.end();
  if (end > start && text[start] == U'(' && text.substr(start, end - start).find(U')') == View::npos) ++start;
  if (end > start && text[end - 1] == U')' && text.substr(start, end - start).find(U'(') == View::npos) --end;
  ReplaceArgs args;
  args.position = pos_of(start);
  if (start == m.start() && end == m.end()) return phone_value(m, start, end, step, ctx, args);
  return splice_match(m, start, end, phone_value(m, start, end, step, ctx, args));
}

bool address_context(const Match& m, bool bracket_counts = true) {
  const View text = m.subject();
  if (const auto after = address_context_after().match(text, m.end())) {
    const Text seen = core::strip(after->group(0));
    if (bracket_counts || seen.empty() || seen.front() != U'(') return true;
  }
  return address_context_before().search(window_before(text, m.start(), kAddressContextBefore)).has_value();
}

bool is_capitalised(View s) { return !s.empty() && core::is_upper_char(s.front()); }

// The text of the sentence before `start`, at most `n` characters: back to
// a sentence's end (a full stop, "!" or "?" before a blank) or a blank line.
View sentence_before(View text, std::size_t start, std::size_t n) {
  std::size_t from = start;
  while (from > 0 && start - from < n) {
    const char32_t c = text[from - 1];
    if (c == U'\n' && from >= 2 && text[from - 2] == U'\n') break;
    if ((c == U' ' || c == U'\t' || c == U'\n') && from >= 2 &&
        (text[from - 2] == U'.' || text[from - 2] == U'!' || text[from - 2] == U'?'))
      break;
    --from;
  }
  return text.substr(from, start - from);
}

// An ordinary noun with a number after a preposition in small letters is a
// street only where an address surrounds it: a post code and place (or the
// place's marker) after it, a word of living after it, or a word of an
// address or a residence earlier in its own sentence. A comma or a line's
// end after the number proves nothing here ("an den Positionen 9, 17", "in
// den Abschnitten 1, 5 und 8"), nor does a word of an address in a sentence
// before ("... Adressen. Akzeptiert eine Zahl im Bereich 1…128").
bool street_prep_address_evidence(const Match& m) {
  static const auto after = compile(
      UR"~([^\S\n]*[,;·|]?[^\S\n]*\n?[^\S\n]*(?:(?:[A-Z]{1,2}-)?\d{4,5}[^\S\n]+(?-i:[A-ZÄÖÜ])|__KQ_ORT_\d+__|__KQ_REUSE_\d+__|(?:gemeldet|wohnhaft|ansässig|ansaessig|gewohnt|wohnt|wohnen)\b))~",
      core::RE_IGNORECASE);
  const View text = m.subject();
  if (after->match(text, m.end())) return true;
  // A line of an address block: the street alone on its line or after a
  // label's colon ("Ort: Auf Station 4", "Am Sonnenhof 3" above the post
  // code), up to the line's end or a comma.
  {
    std::size_t b = m.start();
    while (b > 0 && (text[b - 1] == U' ' || text[b - 1] == U'\t')) --b;
    std::size_t e = m.end();
    while (e < text.size() && (text[e] == U' ' || text[e] == U'\t')) ++e;
    const bool opens_line = b == 0 || text[b - 1] == U'\n' || text[b - 1] == U':';
    const bool ends_line = e == text.size() || text[e] == U'\n' || text[e] == U',';
    if (opens_line && ends_line) return true;
  }
  return address_context_before().search(sentence_before(text, m.start(), kAddressContextBefore)).has_value();
}

// A street named without its house number is someone's address only where
// the text says so: a word of living or of an address earlier in the same
// sentence ("Sie wohnt in der Lindenstraße", "Anschrift: Lindenstraße"), or
// a post code or a replaced place right after it ("Lindenstraße, 80331
// München"). The word of an address is a postal one: "Adresse" alone or with
// a postal first part ("Wohnadresse", "Lieferadresse"); a network's or a
// mail's address ("IP-Adresse", "Anbindeadresse", "die aufgelisteten
// Adressen") names none.
bool residence_context(View text, std::size_t start, std::size_t end) {
  // The post code and town after it, on its line, or on the next one as an
  // address block writes it ("Heinrich-Heine-Allee 31" / "40213 Düsseldorf";
  // there only as the post code row replaced it: "2010 Abitur" on a CV's
  // next line is a year).
  static const auto after = compile(
      UR"~([^\S\n]*,?[^\S\n]*(?:\d{4,5}[^\S\n]+(?-i:[A-ZÄÖÜ])|__KQ_ORT_\d+__)|[^\S\n]*\n[^\S\n]*__KQ_ORT_\d+__)~");
  if (after->match(text, end)) return true;
  static const auto before = compile(
      UR"~((?<!\w)(?:wohn\w*|ansässig|ansaessig|gemeldet|\w*anschrift\w*|umgezogen|zieht)(?!\w)|(?<![\w-])(?:wohn|melde|post|liefer|rechnungs|privat|heim|zustell|haus)?adresse(?!\w))~",
      core::RE_IGNORECASE);
  std::size_t from = start;
  while (from > 0 && start - from < 120 && text[from - 1] != U'.' && text[from - 1] != U'!' &&
         text[from - 1] != U'?' && text[from - 1] != U'\n')
    --from;
  return before->search(text.substr(from, start - from)).has_value();
}

}  // namespace

// ---- lists and checks --------------------------------------------------------------------

const std::set<std::u32string>& street_prep_name_stops() {
  static const auto s = load_places_list("street_prep_name_stop.txt");
  return s;
}

const std::set<std::u32string>& street_prep_prose_stops() {
  static const auto s = load_places_list("street_prep_prose_stop.txt");
  return s;
}

std::u32string tr_key(std::u32string_view word) { return lexicon::fold_key(lexicon::ascii_translit(word)); }

bool is_tr_address_stop(std::u32string_view word) { return tr_address_stops().count(tr_key(word)) > 0; }

bool tr_ilce_il_ok(std::u32string_view district) { return tr_province_keys().count(tr_key(district)) == 0; }

namespace {
// The word right before `start` is a preposition fused with an article
// ("im", "am", "ins", "zum", "zur", "beim").
bool article_fused_before(View text, std::size_t start) {
  std::size_t j = start;
  while (j > 0 && (text[j - 1] == U' ' || text[j - 1] == U'\t')) --j;
  std::size_t i = j;
  while (i > 0 && core::is_alpha(text[i - 1])) --i;
  static const auto fused = set_of({U"im", U"am", U"ins", U"zum", U"zur", U"beim"});
  return i < j && fused.count(core::casefold(text.substr(i, j - i))) > 0;
}
}  // namespace

bool street_locative_evidence(std::u32string_view text, std::size_t start) {
  // The words are German prepositions; in a Turkish text "an" is "moment"
  // ("Şu an Egepark …", "right now at …") and says nothing of a street.
  if (_tr_active()) return false;
  const std::size_t from = start > kStreetLookback ? start - kStreetLookback : 0;
  const View window = text.substr(from, start - from);
  const auto runs = core::letter_runs(window);
  View word;
  if (!runs.empty() && !(from > 0 && runs.back().start == 0)) {
    word = window.substr(runs.back().start, runs.back().end - runs.back().start);
  } else {
    // Nothing whole in the window: the last word of everything before.
    const View before = text.substr(0, start);
    std::size_t j = before.size();
    while (j > 0 && !core::is_alpha(before[j - 1])) --j;
    std::size_t i = j;
    while (i > 0 && core::is_alpha(before[i - 1])) --i;
    word = before.substr(i, j - i);
  }
  return !word.empty() && locative_words().count(core::casefold(word)) > 0;
}

// ---- rows of a character-code table ---------------------------------------------------------

bool code_table_row(View text, std::size_t start, std::size_t end) {
  if (start >= end || end > text.size()) return false;
  // The blank-separated words of the line around the digits, a few on
  // either side (a row holds the three numbers and the character).
  std::size_t from = start, to = end;
  for (int words = 0; from > 0 && words < 3; ++words) {
    while (from > 0 && (text[from - 1] == U' ' || text[from - 1] == U'\t')) --from;
    while (from > 0 && !core::is_space(text[from - 1])) --from;
  }
  for (int words = 0; to < text.size() && words < 3; ++words) {
    while (to < text.size() && (text[to] == U' ' || text[to] == U'\t')) ++to;
    while (to < text.size() && !core::is_space(text[to])) ++to;
  }
  struct Word {
    std::size_t b, e;
  };
  std::vector<Word> words;
  for (std::size_t i = from; i < to;) {
    while (i < to && core::is_space(text[i])) ++i;
    const std::size_t b = i;
    while (i < to && !core::is_space(text[i])) ++i;
    if (i > b) words.push_back({b, i});
  }
  // The value of a word in a base, or -1 when it is no number in it.
  const auto value_in = [&](const Word& w, int base) -> long {
    if (w.e - w.b > 4) return -1;
    long v = 0;
    for (std::size_t i = w.b; i < w.e; ++i) {
      const char32_t c = text[i];
      int d = -1;
      if (c >= U'0' && c <= U'9') d = static_cast<int>(c - U'0');
      else if (c >= U'A' && c <= U'F') d = static_cast<int>(c - U'A') + 10;
      else if (c >= U'a' && c <= U'f') d = static_cast<int>(c - U'a') + 10;
      if (d < 0 || d >= base) return -1;
      v = v * base + d;
    }
    return v;
  };
  for (std::size_t i = 0; i + 2 < words.size(); ++i) {
    if (words[i + 2].e <= start || words[i].b >= end) continue;
    const long oct = value_in(words[i], 8), dec = value_in(words[i + 1], 10), hex = value_in(words[i + 2], 16);
    // From 8 on the three forms differ, so an equal value is no chance.
    if (oct >= 8 && oct == dec && dec == hex) return true;
  }
  return false;
}

bool bit_pattern(View value) {
  std::size_t digits = 0;
  for (const char32_t c : value) {
    if (core::is_digit(c)) {
      if (c != U'0' && c != U'1') return false;
      ++digits;
    } else if (c != U' ' && c != U'\t') {
      return false;
    }
  }
  return digits >= 8;
}

// ---- telephone numbers ---------------------------------------------------------------------

namespace {
// Digits that stand inside a date or run into a time are no phone number:
// the tail of "05/03/2025 14:10" ("03/2025 14") begins right after a digit
// and a slash or dot, and its last group is the hour before ":10".
bool inside_date_or_time(View text, std::size_t start, std::size_t end) {
  if (start >= 2 && (text[start - 1] == U'/' || text[start - 1] == U'.') && core::is_digit(text[start - 2]))
    return true;
  if (end + 2 < text.size() && text[end] == U':' && core::is_digit(text[end + 1]) && core::is_digit(text[end + 2])) {
    std::size_t i = end;
    while (i > start && core::is_digit(text[i - 1])) --i;
    return end - i <= 2;
  }
  return false;
}

// A toll-free or shared-cost service number belongs to a firm or an
// authority, never to a person: German, Austrian and Swiss 0800/0180/0900
// ranges and their kin, Spanish 900/901/902, French 0800 to 0809, British
// 0800/0808/0845/0870, Irish 1800/1850/1890, North American 800 to 888.
bool service_number(View value, const std::string& country) {
  Text d;
  for (char32_t c : value)
    if (core::is_digit(c)) d.push_back(c);
  if (!value.empty() && value.front() == U'+') return false;
  const auto starts = [&](std::initializer_list<View> heads) {
    return std::any_of(heads.begin(), heads.end(), [&](View h) { return View(d).starts_with(h); });
  };
  if (country == "DE") return starts({U"0800", U"0180", U"0900", U"0137"});
  if (country == "AT") return starts({U"0800", U"0810", U"0820", U"0900"});
  if (country == "CH") return starts({U"0800", U"0840", U"0842", U"0844", U"0848", U"0900"});
  if (country == "ES") return d.size() == 9 && starts({U"900", U"901", U"902", U"905"});
  if (country == "FR") return d.size() == 10 && starts({U"080"});
  if (country == "GB") return starts({U"0800", U"0808", U"0845", U"0870"});
  if (country == "IE") return starts({U"1800", U"1850", U"1890"});
  if (country == "US") {
    if (d.size() == 11 && d.front() == U'1') d.erase(0, 1);
    return d.size() == 10 && starts({U"800", U"888", U"877", U"866", U"855", U"844", U"833"});
  }
  return false;
}

// Digits that go on from a code of letters and digits on the same line
// ("Suivi 1Z 9X4 71E 68 0441 8273") are the code's tail, and four groups of
// four digits ("0082 4471 9300 1187") are a tracking or card number: no
// phone number.
bool tracking_digits(View text, std::size_t start, View value) {
  std::size_t e = start;
  while (e > 0 && text[e - 1] == U' ') --e;
  if (e < start) {
    std::size_t b = e;
    while (b > 0 && (core::is_alpha(text[b - 1]) || core::is_digit(text[b - 1]))) --b;
    const View code = text.substr(b, e - b);
    const bool letters = std::any_of(code.begin(), code.end(), [](char32_t c) { return core::is_alpha(c); });
    const bool digits = std::any_of(code.begin(), code.end(), [](char32_t c) { return core::is_digit(c); });
    if (letters && digits) return true;
  }
  static const auto groups = core::Regex::compile(std::u32string_view(UR"~(\A\d{4}(?: \d{4}){3}\Z)~"));
  return groups->search(value).has_value();
}

// "Nr." after a word that names no phone is that word's number ("Angebot
// Nr. 2025-118", "Kontoauszug Nr. 3/2025", "Gebühr nach Nr. 21100 KV",
// "Swissmedic Nr. 65871"); "Tel. Nr.", "Telefon-Nr." and "Nr." at the start
// of a line keep the phone reading.
bool number_label_of_a_noun(View text, std::size_t label_start) {
  std::size_t e = label_start;
  while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\t')) --e;
  std::size_t b = e;
  while (b > 0 && (core::is_alpha(text[b - 1]) || text[b - 1] == U'.')) --b;
  if (b == e) return false;
  static const auto phone_word = core::Regex::compile(
      std::u32string_view(UR"~(\A(?:tel\.?|telefon\w*|fon|fax|mobil\w*|handy\w*|phone|ruf\w*|durchwahl)\Z)~"),
      core::RE_IGNORECASE);
  return !phone_word->search(text.substr(b, e - b)).has_value();
}

// Digits right after a number label that closes the name of a thing are
// that thing's number, no phone number: a compound label ("Fabr.-Nr.
// 4471029", "Zähler-Nr. 61204417", "Kundennr. 4471029") or an abbreviated
// one after a noun ("Wasser kalt Nr. 61822711", "(Tesisat) No: 4002817734").
// A label that names a phone ("Tel.-Nr.", "Telefonnummer", "Fax No.",
// "Handynr."), a bare "Nr." at the start of a line or after a possessive
// ("meine Nr.") and the plain words "Nummer" and "number" keep the phone
// reading.
bool after_noun_number_label(View text, std::size_t start) {
  std::size_t e = start;
  while (e > 0 && (text[e - 1] == U' ' || text[e - 1] == U'\t' || text[e - 1] == U':')) --e;
  std::size_t b = e;
  while (b > 0 && !core::is_space(text[b - 1])) --b;
  if (b == e) return false;
  static const auto label = core::Regex::compile(
      std::u32string_view(UR"~(\A\(?(.*?)(nr|no|n°|nº|n\.º|nummer|number|numarası|numarasi)\.?\)?\Z)~"),
      core::RE_IGNORECASE);
  const auto lm = label->match(text.substr(b, e - b));
  if (!lm) return false;
  static const auto phone_word = core::Regex::compile(
      std::u32string_view(
          UR"~((?:t(?:é|e)l|fon|fax|mob|handy|phone|ruf|durchwahl|hotline|service|kontakt|contact|notfall|whats|sms|gsm|cep|anschluss|sammel|direkt|privat|festnetz|zentral|call|cell|portable|m(?:ó|o)vil|tfno|tlf|tfn))~"),
      core::RE_IGNORECASE);
  const View head = lm->group(1);
  const Text word = core::lower(lm->group(2));
  // Only the abbreviation "Nr." glues to a noun ("Kundennr."); a word that
  // merely ends in "no" ("Teléfono", "Casino") is no label, and a written
  // out "-nummer" compound ("Vergabenummer") keeps the reading of the phone
  // rows, which replace it beside a party.
  if (!head.empty() && core::is_alpha(head.back()) && word != U"nr") return false;
  if (phone_word->search(head)) return false;
  // A compound label: a word or an abbreviation glued to the label.
  if (std::any_of(head.begin(), head.end(), [](char32_t c) { return core::is_alpha(c); })) return true;
  if (word == U"nummer" || word == U"number") return false;
  // A bare abbreviation: the word before it on the line names the thing.
  std::size_t pe = b;
  while (pe > 0 && (text[pe - 1] == U' ' || text[pe - 1] == U'\t')) --pe;
  std::size_t pb = pe;
  while (pb > 0 && !core::is_space(text[pb - 1])) --pb;
  Text before = core::lower(text.substr(pb, pe - pb));
  before.erase(std::remove_if(before.begin(), before.end(), [](char32_t c) { return !core::is_alpha(c); }), before.end());
  if (before.empty()) return false;
  static const auto possessive = core::Regex::compile(std::u32string_view(
      UR"~(\A(?:meine?|deine?|seine?|ihre?|unsere?|eure?|my|your|his|her|our|their|mon|ma|votre|ton|ta|mi|tu|su|nuestro)\Z)~"));
  if (possessive->search(before) || phone_word->search(before)) return false;
  return true;
}
}  // namespace

std::u32string handle_tel_marked(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (m.group_count() < 2 || !m.matched(1) || !m.matched(2)) return m.str();
  const View text = m.subject();
  // "Nr." closing a compound label ("Artikel-Nr.", "Kunden-Nr.") names that
  // label's number, and digits running on into letters ("9K3") are a code:
  // neither is a phone number.
  const bool compound_label = core::lower(m.group(1)).starts_with(U"nr") && m.start(1) > 0 &&
                              (text[m.start(1) - 1] == U'-' || text[m.start(1) - 1] == U'.');
  if (compound_label || (m.end(2) < text.size() && core::is_alpha(text[m.end(2)]))) return m.str();
  if (core::lower(m.group(1)).starts_with(U"nr") && number_label_of_a_noun(text, m.start(1))) return m.str();
  const Text number = core::strip(m.group(2));
  const Text value = core::rstrip(number, U".,;:");
  if (value.empty()) return m.str();
  if (service_number(value, lexicon::active_country())) return m.str();
  ReplaceArgs args;
  args.position = pos_of(m.start());
  // The label and its separator stay as written ("tel:+39 ...", "Tel.\n+49
  // ..."): restore gives back the text outside the value unchanged.
  Text out(text.substr(m.start(), m.start(2) - m.start()));
  const std::size_t at = text.find(value, m.start(2));
  out += at == View::npos ? ctx.replace_or_reuse(value, step.category, args)
                          : phone_value(m, at, at + value.size(), step, ctx, args);
  out += View(number).substr(value.size());  // punctuation that closed the number stays
  out += m.subject().substr(m.end(2), m.end() - m.end(2));
  return out;
}

namespace {
// A number token of a table row: digits, with a decimal part or a percent
// sign ("11592", "3.8%", "0,5").
bool number_cell(View w) {
  if (w.empty() || !core::is_digit(w.front())) return false;
  std::size_t seps = 0;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const char32_t c = w[i];
    if (core::is_digit(c)) continue;
    if ((c == U'.' || c == U',') && i + 1 < w.size() && core::is_digit(w[i + 1]) && ++seps == 1) continue;
    if (c == U'%' && i + 1 == w.size()) continue;
    return false;
  }
  return true;
}

// Units of data, rate and time that a number counts ("2147483647 Byte",
// "9600/2400/1200 bps", "782448 63%"), in the spellings of the manuals.
bool data_unit(View word) {
  static const std::unordered_set<Text> units = {
      U"byte", U"bytes", U"bayt", U"octet", U"octets", U"bit", U"bits", U"bps", U"baud", U"kb", U"kib", U"mb",
      U"mib", U"gb", U"gib", U"tb", U"tib", U"hz", U"khz", U"mhz", U"ghz", U"ms", U"ns", U"µs", U"sectors",
      U"sektoren", U"secteurs", U"sectores", U"blocks", U"blöcke", U"blocs", U"bloques", U"blok"};
  return units.count(core::lower(word)) != 0;
}
}  // namespace

namespace {
// Digits that are no one's number in any country (see number_run_no_phone
// and the French and Spanish rows).
bool digit_run_no_number(View text, std::size_t start, std::size_t end) {
  const View value = text.substr(start, end - start);
  // A bound of a range of numbers ("im Bereich 1…4294967295",
  // "(000000000..999999999)") or a time stamp in seconds after "@"
  // ("--date=@2147483647").
  if (start >= 1 && (text[start - 1] == U'…' || text[start - 1] == U'@')) return true;
  if (start >= 2 && text[start - 1] == U'.' && text[start - 2] == U'.') return true;
  if (end < text.size() && text[end] == U'…') return true;
  if (end + 1 < text.size() && text[end] == U'.' && text[end + 1] == U'.') return true;
  // The digits in their order ("[0123456789]") or one digit over and over
  // ("999999999"): the set of digits or a limit, written as no one's number.
  {
    Text digits;
    for (char32_t c : value)
      if (core::is_digit(c)) digits += c;
    // A run written in groups is read as a number ("01 23 45 67 89").
    if (digits.size() >= 7 && digits.size() == value.size()) {
      bool same = true, rising = true;
      for (std::size_t k = 1; k < digits.size(); ++k) {
        same = same && digits[k] == digits[0];
        rising = rising && digits[k] == digits[k - 1] + 1;
      }
      // All ten digits in order, or one digit seven times or more; a shorter
      // rising run ("12345678") is a number an example gives.
      if (same || (rising && digits.size() == 10)) return true;
    }
  }
  return false;
}
}  // namespace

bool number_run_no_phone(View text, std::size_t start, std::size_t end) {
  // A piece of a longer code of digits joined by hyphens: an ISBN ("0-201-
  // 61633-5"), the month and day of an ISO date ("1933-05-21 11").
  if (start >= 2 && text[start - 1] == U'-' && core::is_digit(text[start - 2])) return true;
  if (end + 1 < text.size() && text[end] == U'-' && core::is_digit(text[end + 1])) return true;
  const View value = text.substr(start, end - start);
  if (digit_run_no_number(text, start, end)) return true;
  // An ISO date inside the groups ("03 2016-03-27").
  static const auto iso_date = core::Regex::compile(std::u32string_view(U"(?<!\\d)(?:19|20)\\d{2}-\\d{2}-\\d{2}(?!\\d)"));
  if (iso_date->search(value)) return true;
  // The word before and after on the line.
  std::size_t i = end;
  while (i < text.size() && (text[i] == U' ' || text[i] == U'\t')) ++i;
  std::size_t j = i;
  while (j < text.size() && !core::is_space(text[j])) ++j;
  View after = text.substr(i, j - i);
  while (!after.empty() && (after.back() == U',' || after.back() == U';' || after.back() == U')' || after.back() == U'.'))
    after.remove_suffix(1);
  if (i > end && data_unit(after)) return true;
  // A phone word before the number keeps the phone reading.
  if (local_number_word_before().search(window_before(text, start, 40))) return false;
  std::size_t k = start;
  while (k > 0 && (text[k - 1] == U' ' || text[k - 1] == U'\t')) --k;
  std::size_t h = k;
  while (h > 0 && !core::is_space(text[h - 1])) --h;
  const View before = text.substr(h, k - h);
  // Cells of a row of numbers: another number right before or after.
  return (i > end && number_cell(after)) || (k < start && number_cell(before));
}

namespace {
// Eight digits that read as a year from 1900 to 2099, a month and a day.
bool date_stamp(View g) {
  auto num = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) v = v * 10 + static_cast<int>(g[i] - U'0');
    return v;
  };
  const int year = num(0, 4), month = num(4, 2), day = num(6, 2);
  return year >= 1900 && year <= 2099 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}
}  // namespace

namespace {
// A number in groups apart by slashes, dashes or blanks (TEL_GROUPED_SEP)
// has the length of a full number with its area code, at most 13 digits
// after the trunk 0 and 15 after a country code; four or more groups that
// rise one after the other are a row of a table ("05 10 15 20 25"), no
// number.
bool grouped_phone_shape_ok(View g, std::ptrdiff_t digits) {
  if (digits > (g.front() == U'+' ? 15 : 13)) return false;
  // A date written with slashes begins the groups ("04/03/2025 04:12").
  static const auto slash_date = core::Regex::compile(std::u32string_view(U"\\d{1,2}/\\d{1,2}/(?:19|20)?\\d{2}(?!\\d)"));
  if (slash_date->search(g)) return false;
  std::vector<long> groups;
  long value = -1;
  for (const char32_t c : g) {
    if (c >= U'0' && c <= U'9') {
      value = (value < 0 ? 0 : value * 10) + static_cast<long>(c - U'0');
    } else if (value >= 0) {
      groups.push_back(value);
      value = -1;
    }
  }
  if (value >= 0) groups.push_back(value);
  if (groups.size() < 4) return true;
  for (std::size_t i = 1; i < groups.size(); ++i)
    if (groups[i] <= groups[i - 1]) return true;
  return false;
}
}  // namespace

std::u32string handle_tel_bare(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View g = m.group(0);
  const auto digits = std::count_if(g.begin(), g.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; });
  if (digits < 7) return m.str();
  // A number in irregular groups needs the length of a full number with its
  // area code: short runs of small groups are tables ("020 16 10").
  if ((step.name == "TEL_GROUPED" || step.name == "TEL_GROUPED_SEP") && digits < 9) return m.str();
  if (step.name == "TEL_GROUPED_SEP" && !grouped_phone_shape_ok(g, digits)) return m.str();
  const bool digits_only = static_cast<std::size_t>(digits) == g.size();
  // A run of five zeros belongs to a counter, an address or a hex dump
  // ("00400000", "0000000000010000"), never to a phone number; nor does a
  // date stamp written as one run ("20110101").
  if (Text(g).find(U"00000") != Text::npos) return m.str();
  if (digits_only && digits == 8 && date_stamp(g)) return m.str();
  // Groups of zeros after the first group make a round number in its
  // thousands grouping ("750 000 000"), no phone number.
  if (!digits_only) {
    const auto sep = std::find_if(g.begin(), g.end(), [](char32_t c) { return !core::is_digit(c); });
    if (sep != g.end() && std::all_of(sep, g.end(), [](char32_t c) { return !core::is_digit(c) || c == U'0'; }))
      return m.str();
  }
  // A German, Austrian or Swiss number with its area code begins with the
  // trunk 0, and a local number has at most eight digits: a bare run of
  // eleven digits or more that begins otherwise is an article number or EAN
  // ("4006381333931").
  if (digits_only && digits >= 11 && g.front() != U'0' && (active_is("DE") || active_is("AT") || active_is("CH")))
    return m.str();
  if (digits_only && payroll_label_end().search(window_before(m.subject(), m.start(), 40))) return m.str();
  // A German, Austrian or Swiss run without the trunk 0 is at most a local
  // number without its area code, written so only after a word that names
  // it; without one it is a counter, an inode or a size ("Inode 2248868",
  // "1048576 Bytes").
  if (digits_only && g.front() != U'0' && (active_is("DE") || active_is("AT") || active_is("CH")) &&
      !local_number_word_before().search(window_before(m.subject(), m.start(), 40)))
    return m.str();
  std::size_t a = 0, b = g.size();
  while (a < b && core::is_space(g[a])) ++a;
  while (b > a && core::is_space(g[b - 1])) --b;
  // Digits after a letter prefix and a hyphen or slash are the tail of a
  // code ("KV-33018476", "LS-2025-08817"), not a phone number.
  const View text = m.subject();
  const std::size_t first = m.start() + a;
  if (number_run_no_phone(text, first, m.start() + b)) return m.str();
  // Digits on both sides of a tab in a table row are two cells ("03/2024\t290").
  if (joins_table_cells(text, first, m.start() + b)) return m.str();
  if (after_noun_number_label(text, first)) return m.str();
  // A module's, a course's or an examination's number after its word
  // ("Modulprüfung 07-202-1105") is a catalogue's, no phone.
  if (addresses::course_word_before(text, first)) return m.str();
  // A bracket that opens before the digits and does not close the area code
  // is the text's ("(2147483647 Byte)"): the digits alone are read.
  if (a < b && g[a] == U'(') {
    const View rest = g.substr(a + 1, b - a - 1);
    const auto group_end = std::find_if(rest.begin(), rest.end(), [](char32_t c) { return !core::is_digit(c); });
    if (group_end == rest.end() || *group_end != U')') {
      if (!local_number_word_before().search(window_before(text, m.start(), 40)) &&
          std::all_of(rest.begin(), rest.end(), [](char32_t c) { return core::is_digit(c); }) &&
          !countries::bare_phone_shape_ok(lexicon::active_country(), rest))
        return m.str();
    }
  }
  if (first >= 2 && (text[first - 1] == U'-' || text[first - 1] == U'/') && core::is_alpha(text[first - 2]))
    return m.str();
  if (inside_date_or_time(text, first, m.start() + b)) return m.str();
  // A British, Irish or US phone number begins with the trunk 0, "+" or a
  // bracket, and is not written with a slash: digits around a slash that
  // begin otherwise are a reference ("25/01873/FUL", "PL 12345/0678").
  if ((active_is("GB") || active_is("IE") || active_is("US")) && g.substr(a, b - a).find(U'/') != View::npos &&
      g[a] != U'0' && g[a] != U'+' && g[a] != U'(')
    return m.str();
  if (code_table_row(text, first, m.start() + b) || bit_pattern(g.substr(a, b - a))) return m.str();
  if (service_number(g.substr(a, b - a), lexicon::active_country()) || tracking_digits(text, first, g.substr(a, b - a)))
    return m.str();
  // Digits right after "08:" continue a device or version number ("08:02
  // 173521"), no phone.
  if (first >= 2 && text[first - 1] == U':' && core::is_digit(text[first - 2])) return m.str();
  // Written in groups without a label, a German, Austrian or Swiss number
  // begins with its trunk 0, an international "+" or a bracketed area code:
  // a year with a serial ("2025-04417"), a customer or order number
  // ("40-22817", "1147-2231-08") is none. (An unseparated run keeps its
  // reading: a local number is written so.) A French number has no local
  // form at all: every number is dialled with its trunk 0, so groups that
  // begin otherwise are a register, tax, file or account number ("518 472
  // 097", "3012 447 819 254", "25-0418-117") or cells of a table row.
  if (!digits_only && a < b && g[a] != U'0' && g[a] != U'+' && g[a] != U'(' &&
      (active_is("DE") || active_is("AT") || active_is("CH") || active_is("FR")))
    return m.str();
  // An unseparated run outside the country's dialling shape is an order,
  // barcode or customer number.
  if (digits_only && !countries::bare_phone_shape_ok(lexicon::active_country(), g.substr(a, b - a))) return m.str();
  ReplaceArgs args;
  args.position = pos_of(m.start() + a);
  const Text marker = phone_value(m, m.start() + a, m.start() + b, step, ctx, args);
  return splice_match(m, m.start() + a, m.start() + b, marker);
}

std::u32string handle_tr_tel_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_active()) return m.str();
  if (m.group_count() >= 1 && m.matched(1)) {
    if (!lexicon::tr_phone_area_ok(m.group(1))) return m.str();
    return phone_whole(m, step, ctx);
  }
  // Irregular groups: the three digits after the trunk 0 are the area code.
  if (m.group_count() < 2 || !m.matched(2)) return m.str();
  Text digits;
  for (const char32_t c : m.group(2))
    if (c >= U'0' && c <= U'9') digits += c;
  if (digits.size() != 11 || !lexicon::tr_phone_area_ok(View(digits).substr(1, 3))) return m.str();
  return phone_whole(m, step, ctx);
}

// ---- German streets ----------------------------------------------------------------------

std::u32string handle_street_prep(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!m.matched("name")) return m.str();
  const View text = m.subject();
  const auto name_words = core::split(m.group("name"));
  const auto prep_words = core::split(text.substr(m.start(), m.start("name") - m.start()));
  if (name_words.empty() || prep_words.empty()) return m.str();
  const Text& first = name_words.front();
  const Text& last = name_words.back();

  for (const Text& w : name_words)
    if (street_prep_name_stops().count(core::lower(w))) return m.str();
  if (room_suffix(last)) return m.str();
  if (m.end() < text.size() && text[m.end()] == U'.' && weak_glued_suffix(last)) return m.str();
  {
    Text phrase;
    for (const Text& p : prep_words) phrase += core::lower(p) + U" ";
    phrase += core::lower(first);
    if (phrase_stops().count(phrase)) return m.str();
  }
  // "in Zur Linde 4": judge the inner street on its own.
  if (core::is_lower_char(prep_words.front().front()) && is_capitalised(first) &&
      nested_prepositions().count(core::lower(first))) {
    const auto inner = patterns::get("STREET_PREP").match(text, m.start("name"));
    if (inner && inner->end() == m.end()) {
      Text out(text.substr(m.start(), m.start("name") - m.start()));
      out += handle_street_prep(*inner, step, ctx);
      return out;
    }
  }
  const auto opens_sentence = [&] {
    std::size_t i = m.start();
    while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\t')) --i;
    if (i == 0 || text[i - 1] == U'\n') return true;
    return i != m.start() && (text[i - 1] == U'.' || text[i - 1] == U'!' || text[i - 1] == U'?' || text[i - 1] == U':');
  };
  // A street ending in a street word is the suffix rows' unless a capitalised
  // preposition or article opens its name ("Hofstelle Am Grünen Weg 1",
  // "Zur Alten Gasse 4, 12345 Ort"): that word belongs to the name. At the
  // head of a sentence a capital proves nothing, and only an address around
  // it makes it a part of the name.
  if (strong_street_suffix(last) &&
      (!is_capitalised(prep_words.front()) || (opens_sentence() && !address_context(m, /*bracket_counts=*/false))))
    return m.str();
  // A post-office box is no street ("an Postfach 12 34 56").
  if (core::casefold(first) == U"postfach") return m.str();
  if (name_words.size() == 1 && street_prep_prose_stops().count(core::lower(first)) && !address_context(m))
    return m.str();
  // A preposition in small letters before one word and a number is prose
  // ("in der Brühe 20", "an Port 17", "im Bereich 1…128", "in Glibc 2.x",
  // "in den Abschnitten 1, 5 und 8") unless an address surrounds it
  // (street_prep_address_evidence): a street named so ("wohnt in der Aue 3",
  // "Im Gewerbepark 8 · 97080 Würzburg") has its place or a residence beside
  // it. A preposition written with a capital only because it opens a line or
  // a sentence ("In Modus 0 werden ...") counts as one in small letters.
  if (name_words.size() == 1 && (core::is_lower_char(prep_words.front().front()) || opens_sentence()) &&
      !street_prep_address_evidence(m))
    return m.str();
  if (lexicon::active() == "en" && core::is_lower_char(m.group(0).front())) return m.str();
  return replace_whole(m, step, ctx, true);
}

// A common noun with a place ending after an article, without a house
// number: "auf dem Parkplatz", "im Innenhof" name a place of the story, not
// an address. A word ending in straße, weg, allee and the like stays a
// street, as does every word the language lists do not hold.
// A compound whose tail is an ordinary noun of its own ("Kunden|parkplatz",
// "Rad|wanderweg"): the tail, capitalised, of six letters or more.
bool ordinary_compound_tail(View word, const std::string& lang) {
  for (std::size_t i = 3; i + 6 <= word.size(); ++i) {
    Text tail(word.substr(i));
    tail[0] = core::upper(View(tail).substr(0, 1))[0];
    if (lexicon::is_ordinary_word(tail, lang)) return true;
  }
  return false;
}

bool common_noun_place(const Match& m) {
  const View g = m.group(0);
  if (std::any_of(g.begin(), g.end(), [](char32_t c) { return core::is_digit(c); })) return false;
  if (g.find(U' ') != View::npos ||
      !(weak_glued_suffix(g) || has_suffix(g, {U"platz", U"höfe", U"hoefe", U"weg", U"pfad", U"zeile", U"steig"})))
    return false;
  const std::string lang = lexicon::dictionary_language();
  if (lang != "de" || !determiner_before(m.subject(), m.start())) return false;
  return lexicon::is_ordinary_word(g, lang) || ordinary_compound_tail(g, lang);
}

// A street named by an ordinary noun ("Bonner Wall 15", "Neuer Markt 3")
// is one only in an address: a post code and place after its number, on
// the same or the next line, or an address word before it; its first word
// is no article. Prose with a number after such a noun ("Der Ring 3 des
// Vertrags", "Tor 2") is none.
namespace {
bool street_noun_in_address(const Match& m) {
  static const auto place_after = compile(
      UR"~([^\S\n]*,?[^\S\n]*(?:\n[^\S\n]*)?(?:__KQ_ORT_\d+__|__KQ_REUSE_\d+__|(?:[A-Z]{1,2}-)?\d{4,5}[^\S\n]+[A-ZÄÖÜ]))~");
  static const std::set<Text> determiners = {U"der",    U"die",   U"das",    U"den",    U"dem",   U"des",
                                             U"ein",    U"eine",  U"einen",  U"einem",  U"einer", U"eines",
                                             U"kein",   U"keine", U"dieser", U"diese",  U"dieses", U"jeder",
                                             U"jede",   U"jedes", U"unser",  U"unsere", U"the",    U"a"};
  const View text = m.subject();
  const auto words = core::split(m.group(0));
  if (words.empty() || determiners.count(core::lower(words.front()))) return false;
  if (place_after->match(text, m.end())) return true;
  return address_context_before().search(window_before(text, m.start(), kAddressContextBefore)).has_value();
}
}  // namespace

// An institution named in the sentence or the address block before `start`
// ("Ministerium für …, ", "Klinikum Nord · ", "Amt für Migration" on the
// line above): a capitalised word with an institution's part.
bool institution_before(View text, std::size_t start) {
  View before = window_before(text, start, 160);
  for (View stop : {View(U"\n\n"), View(U". "), View(U"! "), View(U"? ")}) {
    const auto at = before.rfind(stop);
    if (at != View::npos) before = before.substr(at + stop.size());
  }
  for (const auto& run : core::letter_runs(before)) {
    const View word = before.substr(run.start, run.end - run.start);
    if (word.empty() || !core::is_upper_char(word.front())) continue;
    const Text folded = core::casefold(word);
    for (View part : kInstitutionParts)
      if (folded.find(part) != Text::npos) return true;
  }
  return false;
}

std::u32string handle_street(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View g = m.group(0);
  // A street named after a person by hyphens ("Heinrich-Heine-Allee 12") is
  // also the address of many a public office, venue and school: it is
  // someone's address where the text makes it one (a residence word before
  // it or the post code and town after it) and no institution stands before.
  if (m.matched("hyphen") && (!residence_context(m.subject(), m.start(), m.end()) ||
                              institution_before(m.subject(), m.start())))
    return m.str();
  if (lexicon::STOPWORDS().count(Text(g))) return m.str();
  // A house number stands on the street's line: a number on the next line
  // begins a line of its own ("EMBL Heidelberg" / "2004–2008 Promotion").
  if (g.find(U'\n') != View::npos) return m.str();
  if (m.matched("noun") && !street_noun_in_address(m)) return m.str();
  // A pitch's, a parking space's or a seat's number ("Stellplatz 27") is no
  // house number.
  if (addresses::counted_space_word(g)) return m.str();
  // A word in capitals before the first number of a character-table row
  // ("HORIZONTAL 201 129 81") is the character's name, no street.
  if (code_table_row(m.subject(), m.start(), m.end())) return m.str();
  const bool weak = m.matched("weak");
  // In German text a street without its house number names a place, not a
  // person's address ("Kreuzung Karlstraße/Sophienstraße", "Filiale
  // Marktstraße", "Objekt Lindenstraße"), and a surname may end like a street
  // ("Inhaber: Kesselring, Volkmar"): it is replaced only where the text
  // makes it someone's address.
  // In a text in another language the words of residence are not these,
  // and a word with such an ending is the language's own ("Monitoring",
  // "Substring"): a German street without its number is none there.
  const bool no_number = std::none_of(g.begin(), g.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; });
  if (step.name == "STREET" && no_number && lexicon::active_text_language() != "de") return m.str();
  // A piece of a longer word joined by hyphens ("@include-Suchpfad",
  // "»To:«-Kopfzeile", "Multipfad-Route") is no street's name: the pattern
  // reads a street's own name without hyphens, so the word goes on beyond it.
  if (no_number && ((m.start() > 0 && m.subject()[m.start() - 1] == U'-') ||
                    (m.end() + 1 < m.subject().size() && m.subject()[m.end()] == U'-' &&
                     core::is_alpha(m.subject()[m.end() + 1]))))
    return m.str();
  if (!weak && step.name == "STREET" && lexicon::active_text_language() == "de" && no_number &&
      !residence_context(m.subject(), m.start(), m.end()))
    return m.str();
  if (weak) {
    const bool has_digit = std::any_of(g.begin(), g.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; });
    if (!has_digit) {
      const Text folded = core::casefold(g);
      const bool institution = std::any_of(kInstitutionParts.begin(), kInstitutionParts.end(),
                                           [&](View part) { return folded.find(part) != Text::npos; });
      // A place's name takes a bare preposition ("in Lindenhof"); after a
      // preposition fused with an article ("im Protokollfeld", "am
      // Sonnenberg") the word is a common noun, an address only where a
      // residence is named.
      if (!is_capitalised(g) || institution || !street_locative_evidence(m.subject(), m.start()) ||
          (article_fused_before(m.subject(), m.start()) && !residence_context(m.subject(), m.start(), m.end())))
        return m.str();
    }
    const auto words = core::split(g);
    if (!words.empty() && street_prep_name_stops().count(core::casefold(words.front()))) return m.str();
    // A region, a valley or a park with a year after it ("im Oberen
    // Emmental 1990–2024", "Nationalpark 2025") names a time, no house
    // number: a four-digit year counts as one only where an address
    // surrounds it.
    const auto year_like = [](View w) {
      return w.size() == 4 && std::all_of(w.begin(), w.end(), [](char32_t c) { return core::is_digit(c); }) &&
             (w.substr(0, 2) == U"19" || w.substr(0, 2) == U"20");
    };
    if (words.size() == 2 && year_like(words[1]) && !address_context(m)) return m.str();
  }
  if (lexicon::active() == "en" && !is_capitalised(g)) return m.str();
  if (common_noun_place(m)) return m.str();
  // A court's or an authority's own address is public.
  if (lexicon::active_text_language() == "de" && public_body_address(m.subject(), m.start())) return m.str();
  // A street with a room of a hall after it ("Mülheimer Platz 1, Raum 2.07",
  // "Albertstr. 19, Hörsaal 3") is where a course, a meeting or an exam
  // takes place: the building of a school, a college or a firm, no home.
  static const auto venue_room_after = compile(
      UR"~(\A[ 	]*,[ 	]*(?:Raum|Räume|Saal|Hörsaal|Seminarraum|Vortragsraum|Aula|Turnhalle|Sporthalle)[ 	]+[\w.\-]*\d)~");
  if (!no_number && venue_room_after->match(m.subject().substr(m.end(), 40))) return m.str();
  return replace_whole(m, step, ctx, true);
}

// A street after the adjective of a place or an old attribute
// (STREET_PLACE_ADJECTIVE): the whole name with its number, unless the first
// word is a stop word or an ordinary word of the language ("Unser", "Dieser",
// "Anderer"); then the later street rows read the street alone.
std::u32string handle_street_place_adjective(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!m.matched("pre")) return m.str();
  const Text pre = core::lower(m.group("pre"));
  static const std::set<Text> attributes = {U"obere",  U"untere", U"alte",    U"neue",     U"hohe",
                                            U"lange",  U"kurze",  U"große",   U"grosse",   U"kleine",
                                            U"linke",  U"rechte", U"innere",  U"äußere",   U"äussere",
                                            U"vordere", U"hintere", U"mittlere"};
  if (!attributes.count(pre)) {
    const std::string lang = lexicon::dictionary_language();
    if (lexicon::STOPWORDS().count(pre) || (!lang.empty() && lexicon::is_ordinary_word(pre, lang))) return m.str();
  }
  return replace_whole(m, step, ctx, true);
}

// ---- places and post codes ----------------------------------------------------------------

// A birthplace is a place of the person's data, whatever the word lists
// say of it: they hold city names as ordinary words ("Gelsenkirchen") and
// as stop words of the name rows ("Köln"). The pattern takes only a
// capitalised word after the birth words, no year or small word.
std::u32string handle_birthplace(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!m.matched("place")) return m.str();
  const View place = m.group("place");
  ReplaceArgs args;
  args.position = pos_of(m.start("place"));
  const Text marker = ctx.replace_or_reuse(place, step.category, args);
  return splice_match(m, m.start("place"), m.end("place"), marker);
}

bool court_word_before(std::u32string_view text, std::size_t start) {
  static constexpr std::u32string_view kPunct = U".,;:()[]\"'„“”»«";
  const auto before = core::split(core::rstrip(window_before(text, start, 40), kPunct));
  if (before.empty()) return false;
  if (court_words().count(core::strip(before.back(), kPunct)) != 0) return true;
  return foreign_court_seat_before(text, start);
}

std::u32string handle_place_echo(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!m.matched("tok")) return m.str();
  const View tok = m.group("tok");
  if (!ctx.place_echo(tok)) return m.str();
  if (court_word_before(m.subject(), m.start("tok"))) return m.str();  // Amtsgericht Köln stays
  ReplaceArgs args;
  args.position = pos_of(m.start("tok"));
  args.silent = true;
  const Text marker = ctx.replace_or_reuse(tok, step.category, args);
  return splice_match(m, m.start("tok"), m.end("tok"), marker);
}

namespace {
bool caps_word(View w) {
  if (w.size() < 2) return false;
  return std::all_of(w.begin(), w.end(), [](char32_t c) { return core::is_upper_char(c); });
}

// The word of letters right before `start` on the same line, with only
// blanks between; empty when a sign, a digit or a line's end stands there.
View letters_before(View text, std::size_t start) {
  std::size_t b = start;
  while (b > 0 && (text[b - 1] == U' ' || text[b - 1] == U'\t')) --b;
  std::size_t a = b;
  while (a > 0 && core::is_alpha(text[a - 1])) --a;
  if (a > 0 && !core::is_space(text[a - 1]) && text[a - 1] != U'(') return View();
  return text.substr(a, b - a);
}

View letters_after(View text, std::size_t end) {
  std::size_t a = end;
  while (a < text.size() && core::is_space(text[a])) ++a;
  std::size_t b = a;
  while (b < text.size() && core::is_alpha(text[b])) ++b;
  return text.substr(a, b - a);
}

View line_around(View text, std::size_t start, std::size_t end) {
  std::size_t a = start;
  while (a > 0 && start - a < 400 && text[a - 1] != U'\n') --a;
  std::size_t b = end;
  while (b < text.size() && b - end < 400 && text[b] != U'\n') ++b;
  return text.substr(a, b - a);
}

// Units of measurement and of data, and the things programs and machines
// count ("20000 Byte", "44100 Samples", "65536 Pakete", "10000 Nachrichten").
const lexicon::WordSet& quantity_nouns() {
  static const lexicon::WordSet s = [] {
    lexicon::WordSet out;
    for (const View w :
         {U"Byte", U"Bytes", U"Bit", U"Bits", U"Kilobyte", U"Kilobytes", U"Megabyte", U"Megabytes", U"Gigabyte",
          U"Gigabytes", U"Terabyte", U"Terabytes", U"Kibibyte", U"Mebibyte", U"Gibibyte", U"Kilobit", U"Megabit",
          U"Gigabit", U"KB", U"MB", U"GB", U"TB", U"KiB", U"MiB", U"GiB", U"TiB", U"Hz", U"kHz", U"MHz", U"GHz",
          U"Baud", U"bps", U"dpi", U"ppi", U"Pixel", U"Pixeln", U"Sample", U"Samples", U"Frames", U"Sektor",
          U"Sektoren", U"Block", U"Blöcke", U"Blöcken", U"Cluster", U"Spuren", U"Zylinder", U"Pakete", U"Paketen",
          U"Nachrichten", U"Meldungen", U"Anfragen", U"Verbindungen", U"Prozesse", U"Prozessen", U"Threads",
          U"Zugriffe", U"Aufrufe", U"Ereignisse", U"Objekte", U"Elemente", U"Einheiten", U"Werte", U"Zyklen",
          U"Durchläufe", U"Versuche", U"Schritte", U"Iterationen", U"Takte", U"Spalten", U"Knoten", U"Ports",
          U"Benutzer", U"Konten", U"Inodes", U"Anzahl", U"Millimeter", U"Zentimeter", U"Quadratmeter",
          U"Kubikmeter", U"Hektar", U"Gramm", U"Milligramm", U"Tonnen", U"Milliliter", U"Watt", U"Kilowatt",
          U"Megawatt", U"Volt", U"Ampere", U"Kalorien", U"Kilokalorien", U"Grad", U"Millisekunden",
          U"Mikrosekunden", U"Nanosekunden"})
      out.insert(lexicon::norm(w));
    return out;
  }();
  return s;
}

// Words before a number that make it a count: articles, ordinals,
// comparisons and words of an estimate or a limit ("einer 20000 Byte
// großen Datei", "die ersten 65536 Sektoren", "mehr als 65536 Pakete",
// "mindestens 65536 UIDs"). A post code follows a street, a comma, a line's
// start or a preposition of place, never these.
bool quantity_lead(View w) {
  static const std::set<Text> s = {
      U"ein",      U"eine",       U"einer",     U"einem",    U"einen",   U"eines",    U"ersten",  U"letzten",
      U"nächsten", U"weiteren",   U"als",       U"mindestens", U"höchstens", U"maximal", U"minimal", U"etwa",
      U"rund",     U"ca",         U"circa",     U"ungefähr", U"knapp",   U"je",       U"pro",     U"insgesamt",
      U"zusätzlich", U"weitere",  U"the",       U"first",    U"last",    U"than",     U"about",   U"approximately",
      U"per",      U"every"};
  return s.count(Text(w)) != 0;
}

// The bodies whose norms carry a number ("ISO 10646 Universal Character
// Set", "DIN 5008 Schreibregeln").
bool norm_body(View w) {
  static const std::set<Text> s = {U"ISO", U"DIN", U"EN",   U"IEC", U"ECMA", U"IEEE", U"ANSI", U"ÖNORM",
                                   U"SN",  U"BS",  U"NF",   U"UNE", U"RFC",  U"ITU",  U"ETSI", U"VDE",
                                   U"VDI", U"ASTM", U"JIS"};
  return s.count(Text(w)) != 0;
}

// A word in capitals before a post code that is part of an address written
// in capitals ("POSTFACH", "HAUPTSTRASSE", "BAHNHOFSTR").
bool caps_address_word(View w) {
  static const std::array<View, 12> ends = {U"STR",   U"STRASSE", U"STRAßE", U"WEG",  U"PLATZ", U"GASSE",
                                            U"ALLEE", U"RING",    U"DAMM",   U"UFER", U"POSTFACH", U"PLZ"};
  for (const View e : ends)
    if (w.size() >= e.size() && w.substr(w.size() - e.size()) == e) return true;
  return false;
}

// Three or more "Word 1200 Word" in one line, one of them with a maker's
// mark of one to three capitals after the number: a list of models
// ("Mustek 600 CU Mustek 1200 UB Mustek 1200 CU", "Trust Imagery 1200 SP
// Trust Imagery 4800 SP Trust SCSI Connect 19200 Primax"), no addresses. A
// line of two people with their post codes and places has no such run of
// three and keeps its places found.
bool model_run_in_line(View line) {
  static const auto re = compile(UR"~((?<![\w.\-])[A-ZÄÖÜ][^\W\d_]+[ \t]+\d{3,5}[ \t]+([A-ZÄÖÜ][^\s,;]*))~");
  std::size_t n = 0;
  bool mark = false;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const auto f = re->search(line, pos);
    if (!f) break;
    const View after = f->group(1);
    mark = mark || (after.size() <= 3 && std::all_of(after.begin(), after.end(), [](char32_t c) {
                      return core::is_upper_char(c);
                    }));
    if (++n >= 3 && mark) return true;
    pos = f->end();
  }
  return false;
}

const std::set<Text>& month_shorts() {
  static const std::set<Text> s = {U"Jan", U"Feb", U"Mär", U"Mar", U"Apr", U"Mai", U"May", U"Jun", U"Jul",
                                   U"Aug", U"Sep", U"Sept", U"Okt", U"Oct", U"Nov", U"Dez", U"Dec"};
  return s;
}
}  // namespace

bool number_is_no_post_code(View text, std::size_t start, std::size_t end) {
  if (start > end || end > text.size()) return false;
  // The upper end of a range of numbers ("Werte: 1-65535").
  if (start >= 2 && (text[start - 1] == U'-' || text[start - 1] == U'–') && core::is_digit(text[start - 2]))
    return true;
  // The lower part of a share or a fraction ("783/1000 Wertquoten", "125/1000
  // Miteigentumsanteil"): an owner's quota, no post code.
  if (start >= 2 && text[start - 1] == U'/' && core::is_digit(text[start - 2])) return true;
  const View after = letters_after(text, end);
  if (after.empty()) return false;
  // An abbreviation in capitals with a plural s ("65536 UIDs", "PCs").
  if (after.size() >= 3 && after.back() == U's' && caps_word(after.substr(0, after.size() - 1))) return true;
  if (quantity_nouns().count(lexicon::norm(after))) return true;
  // A month's short name and a day after a number: a file listing's size
  // and date ("24576 Nov 23 13:21").
  if (month_shorts().count(Text(after))) {
    std::size_t i = static_cast<std::size_t>(after.data() - text.data()) + after.size();
    while (i < text.size() && text[i] == U' ') ++i;
    if (i < text.size() && core::is_digit(text[i])) return true;
  }
  // A word in small letters after the number in a line that writes
  // capitals, when the word is no capitalised entry of the dictionary
  // either: a program's or a field's name ("mtu 65536 qdisc", "18356
  // days"); a place written small stays a place ("80331 münchen").
  if (core::is_lower_char(after.front())) {
    const std::string country = lexicon::active_country();
    const View line = line_around(text, start, end);
    const bool capitals = std::any_of(line.begin(), line.end(), [](char32_t c) { return core::is_upper_char(c); });
    Text cap(after);
    cap[0] = core::upper(View(cap.data(), 1)).front();
    if ((country == "DE" || country == "AT" || country == "CH") && capitals &&
        !lexicon::dictionary_has("de", cap))
      return true;
  }
  const View before = letters_before(text, start);
  if (before.empty()) return false;
  if (quantity_lead(core::lower(before)) && core::is_lower_char(before.front())) return true;
  if (norm_body(before)) return true;
  // Model names in capitals on both sides with a maker's short mark after
  // the number ("DESKJET 3760 HP LASERJET"); a place in capitals after a
  // name in capitals has more letters ("MUSTERMANN 80331 MÜNCHEN").
  if (caps_word(before) && before.size() >= 3 && caps_word(after) && after.size() == 2 && !caps_address_word(before))
    return true;
  if (core::is_upper_char(before.front()) && model_run_in_line(line_around(text, start, end))) return true;
  return false;
}

bool post_code_before_prose(const Match& m) {
  const View g = m.group(0);
  std::size_t i = 0;
  while (i < g.size() && core::is_digit(g[i])) ++i;
  while (i < g.size() && core::is_space(g[i])) ++i;
  std::size_t e = i;
  while (e < g.size() && core::is_alpha(g[e])) ++e;
  const View lead = g.substr(i, e - i);
  if (lead.empty() || !core::is_lower_char(lead.front())) return false;
  const std::string lang = lexicon::dictionary_language();
  return lexicon::STOPWORDS().count(Text(lead)) || (!lang.empty() && lexicon::is_ordinary_word(lead, lang));
}

bool post_code_across_column_gap(const Match& m) {
  const View g = m.group(0);
  std::size_t i = 0;
  while (i < g.size() && core::is_digit(g[i])) ++i;
  std::size_t e = i;
  while (e < g.size() && core::is_space(g[e])) ++e;
  const View gap = g.substr(i, e - i);
  const bool column = gap.find(U'\t') != View::npos || gap.find(U"  ") != View::npos;
  if (!column) return false;
  std::size_t w = e;
  while (w < g.size() && core::is_alpha(g[w])) ++w;
  const View word = g.substr(e, w - e);
  const std::string lang = lexicon::dictionary_language();
  return !word.empty() && !lang.empty() && lexicon::is_ordinary_word(word, lang);
}

// Four digits before a currency and a number are a year before an amount
// ("ist 2025 CHF 7'258", "2024 EUR 1.200"), not a post code and its place.
bool post_code_before_amount(const Match& m) {
  static const auto re = core::Regex::compile(U"\\A\\d{4}[ \\t]+(?:" + patterns::AMOUNT_CURRENCY_WORDS_CI() + U"|" +
                                              patterns::AMOUNT_CURRENCY_ISO_CS() + U")[ \\t]?\\d");
  return re->match(m.subject().substr(m.start(), 40)).has_value();
}

std::u32string handle_plz_city_4_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const std::size_t cut = step.name.rfind('_');
  const std::string needed = cut == std::string::npos ? std::string() : step.name.substr(cut + 1);
  if (!active_is(needed) || post_code_before_prose(m) || post_code_across_column_gap(m) || post_code_before_amount(m))
    return m.str();
  if (number_is_no_post_code(m.subject(), m.start(), m.start() + 4)) return m.str();
  if (addresses::service_number_before_place(m.subject(), m.start(), m.group(0))) return m.str();
  return replace_whole(m, step, ctx, step.position);
}

std::u32string handle_en_gated_full(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  bool english = lexicon::active() == "en";
  if (!english) {
    // A German function word rules the text out before the search for a
    // British post code, which reads the whole text: in a German letter
    // one stands within the first few words.
    const View text = m.subject();
    english = !de_function_words().search(text) &&
              (text.find(U"__KQ_ORT_") != View::npos || text.find(U"__KQ_POSTGB_") != View::npos ||
               patterns::get("GB_POSTCODE").search(text).has_value());
  }
  if (!english) return m.str();
  return handle_full(m, step, ctx);
}

std::u32string handle_town_after_street(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!m.matched("town")) return m.str();
  const std::string country = lexicon::active_country();
  if (country != "GB" && country != "IE" && country != "US" && lexicon::active() != "en") return m.str();
  // A district between the street and the town with its code ("Salthill,
  // Galway H91 ...", "Didsbury, __KQ_ORT_3__") is no part of the address's
  // place: the town with the code is.
  static const auto district_before_town = core::Regex::compile(std::u32string_view(
      UR"~(\A[ \t]*,[ \t]*(?:[A-Z][a-z]+(?:[ \-][A-Z][a-z]+){0,2}[ \t]+)?__KQ_(?:ORT|POSTGB|EIRCODE|USZIP)_)~"));
  if (district_before_town->match(m.subject().substr(m.end("town"), 80))) return m.str();
  // A town before its county ("..., Bearna, Co. Galway") is the region
  // around the street, kept as ie_region_beside_address keeps it.
  static const auto county_after = core::Regex::compile(std::u32string_view(UR"~(\A[ \t]*,[ \t]*(?:Co\.?|County)[ \t]+[A-Z])~"));
  if (county_after->match(m.subject().substr(m.end("town"), 40))) return m.str();
  const auto words = core::split(m.group("town"));
  for (const Text& w : words) {
    const Text low = core::lower(w);
    if (lexicon::STOPWORDS().count(w) || lexicon::STOPWORDS_EN().count(low) || lexicon::is_known_first_name(w))
      return m.str();
  }
  ReplaceArgs args;
  args.position = pos_of(m.start("town"));
  return splice_match(m, m.start("town"), m.end("town"), ctx.replace_or_reuse(m.group("town"), step.category, args));
}

std::u32string handle_eircode_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!active_is("IE") && !eircode_word().search(window_before(m.subject(), m.start(), 30))) return m.str();
  return replace_whole(m, step, ctx, false);
}

// An Irish town or city alone is a place anyone names ("Dublin City Council
// notice", "a warning for Clare, Galway, Mayo and Kerry"); it belongs to an
// address only where the address marks it: an Eircode or a county after it,
// or the street with its number before it on the same line, after a comma.
// An Irish town or townland with its county after the street line of the
// same address ("4 Ard na Gréine, Bearna, Co. Galway", "27 Ashgrove Park,
// Ballincollig, Co. Cork") or before the address's Eircode on the line:
// the street or the code is the value, and the town with its county is the
// region around it, kept as the writers keep it. `start` opens the town,
// `end` closes the county.
bool ie_region_beside_address(View text, std::size_t start, std::size_t end) {
  static const auto street_before = compile(
      UR"~((?:__KQ_ORT_STREET_\d+__|(?<![\w.,])\d{1,4}[A-Za-z]?[ \t]+[A-Z][^,\n]*)[ \t]*,[ \t]*\Z)~");
  static const auto code_after = compile(
      UR"~(\A[ \t]*,?[ \t]*(?:__KQ_EIRCODE_\d+__|(?:[AC-FHKNPRTV-Y]\d[\dW]|D6W)[ \t]?[0-9AC-FHKNPRTV-Y]{4}\b))~");
  std::size_t line = start;
  while (line > 0 && text[line - 1] != U'\n') --line;
  return street_before->search(text.substr(line, start - line)) || code_after->match(text.substr(end, 24));
}

std::u32string handle_ie_city_in_address(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  // A county's name after "Co." or "County" names the county, no town; a
  // town before its county beside the address's street or Eircode is the
  // region the writers keep (ie_region_beside_address).
  static const auto county_word_before = compile(UR"~((?<![\w.])(?:Co\.?|County)[ \t]+\Z)~");
  static const auto county_after = compile(UR"~([ \t]*,[ \t]*(?:Co\.?|County)[ \t]+[A-Z][a-z]+)~");
  if (county_word_before->search(window_before(m.subject(), m.start(), 12))) return m.str();
  if (const auto county = county_after->match(m.subject(), m.end());
      county && ie_region_beside_address(m.subject(), m.start(), county->end()))
    return m.str();
  static const auto marked_after = core::Regex::compile(std::u32string_view(
      UR"~(\A(?:[ \t]*,?[ \t]*(?:__KQ_(?:EIRCODE|ORT|POSTGB)_|[AC-FHKNPRTV-Y]\d[\dW][ \t]?[0-9AC-FHKNPRTV-Y]{4}\b)|)~"
      UR"~([ \t]*,[ \t]*(?:Co\.?|County)[ \t]))~"));
  const View text = m.subject();
  if (marked_after->match(text.substr(m.end(), 24))) return handle_full(m, step, ctx);
  // The town's name opening a longer name ("Tralee Leisure Centre", "Cork
  // University Hospital") names a venue, no place of an address.
  if (m.end() + 1 < text.size() && (text[m.end()] == U' ' || text[m.end()] == U'\t') &&
      core::is_upper_char(text[m.end() + 1]))
    return m.str();
  std::size_t b = m.start();
  while (b > 0 && (text[b - 1] == U' ' || text[b - 1] == U'\t')) --b;
  if (b == 0 || text[b - 1] != U',') return m.str();
  // The part before the comma is the street: replaced by now, or a house
  // number and a name ("(6 weeks, Tralee ...)" counts weeks).
  static const auto street_part = core::Regex::compile(std::u32string_view(
      UR"~((?:__KQ_ORT_STREET_\d+__|(?<![\w.,])\d{1,4}[A-Za-z]?[ \t]+[A-Z][^,]*)[ \t]*\Z)~"));
  const std::size_t line = text.rfind(U'\n', b - 1);
  const View before = text.substr(line == View::npos ? 0 : line + 1, b - 1 - (line == View::npos ? 0 : line + 1));
  const std::size_t comma = before.rfind(U',');
  const View part = comma == View::npos ? before : before.substr(comma + 1);
  return street_part->search(part) ? handle_full(m, step, ctx) : m.str();
}

// The town or townland with its county (IE_TOWNLAND): the address's place
// where no street line or Eircode of the address stands beside it.
std::u32string handle_ie_townland(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (ie_region_beside_address(m.subject(), m.start(), m.end())) return m.str();
  return handle_full(m, step, ctx);
}

namespace {
// A national phone shape that starts right after another country's calling
// code ("+46 70 318 44 92": "70 318 44 92" reads as a Spanish mobile) is the
// tail of a foreign number: the general phone rows take it whole, code
// included.
bool after_calling_code(View text, std::size_t start) {
  std::size_t i = start;
  if (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'-' || text[i - 1] == U'.' || text[i - 1] == U'/' ||
                text[i - 1] == U'\u00A0'))
    --i;
  std::size_t digits = 0;
  while (i > 0 && core::is_digit(text[i - 1]) && digits < 4) {
    --i;
    ++digits;
  }
  return digits >= 1 && digits <= 3 && i > 0 && text[i - 1] == U'+';
}
}  // namespace

std::u32string handle_fr_address_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!active_is("FR")) return m.str();
  if (step.category == "TEL" && after_calling_code(m.subject(), m.start())) return m.str();
  // Pairs of digits read from a date with slashes and the hour after it
  // ("04/03/2025 04:12") are no number.
  if (step.name == "FR_TEL") {
    static const auto date_hour = core::Regex::compile(std::u32string_view(U"\\A\\d{2}/\\d{2}/\\d{2}"));
    const View rest = m.subject().substr(m.end());
    if (date_hour->search(m.group(0)) || (rest.size() >= 2 && rest[0] == U':' && core::is_digit(rest[1])))
      return m.str();
  }
  if (step.category == "TEL" && (inside_date_or_time(m.subject(), m.start(), m.end()) ||
                                 service_number(m.group(0), "FR") ||
                                 tracking_digits(m.subject(), m.start(), m.group(0)) ||
                                 code_table_row(m.subject(), m.start(), m.end()) || bit_pattern(m.group(0)) ||
                                 digit_run_no_number(m.subject(), m.start(), m.end())))
    return m.str();
  if (step.category == "TEL") return phone_whole(m, step, ctx);
  // A city's arrondissement is a district of a hundred thousand people: it
  // ends someone's address right after the street ("27 rue Bayard, Lyon
  // 2e"), but alone it names where a school, a venue or a course is
  // ("École Jules-Ferry – Lyon 7e", "présentiel à Lyon 7e").
  if (step.name == "FR_ARRONDISSEMENT") {
    static const auto street_before = compile(UR"~(__KQ_ORT_STREET_\d+__(?:,?[ ]|\n|[ ][–-][ ])\Z)~");
    if (!street_before->search(window_before(m.subject(), m.start(), 40))) return m.str();
  }
  return replace_whole(m, step, ctx, true);
}

std::u32string handle_es_address_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!active_is("ES")) return m.str();
  if (step.category == "TEL" && after_calling_code(m.subject(), m.start())) return m.str();
  if (step.category == "TEL" && (inside_date_or_time(m.subject(), m.start(), m.end()) ||
                                 service_number(m.group(0), "ES") ||
                                 tracking_digits(m.subject(), m.start(), m.group(0)) ||
                                 code_table_row(m.subject(), m.start(), m.end()) || bit_pattern(m.group(0)) ||
                                 digit_run_no_number(m.subject(), m.start(), m.end())))
    return m.str();
  if (step.category == "TEL") return phone_whole(m, step, ctx);
  return replace_whole(m, step, ctx, true);
}

std::u32string handle_us_address_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!active_is("US")) return m.str();
  return replace_whole(m, step, ctx, true);
}

std::u32string handle_tr_address_gated(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!_tr_active()) return m.str();
  const auto group = [&](std::size_t g) { return m.group_count() >= g && m.matched(g) ? m.group(g) : View(); };
  if (step.name == "TR_ILCE_IL" && !tr_ilce_il_ok(group(1))) return m.str();
  if (step.name == "TR_ILCE_IL" && is_tr_address_stop(group(1))) return m.str();
  if (step.name == "TR_PLZ_ILCE" && is_tr_address_stop(group(2))) return m.str();
  const View text = m.subject();
  if (distance_after().match(text.substr(m.end(), 12))) return m.str();  // a distance

  if (step.name == "TR_ADDR_LIST" && m.group_count() >= 1 && m.matched(1)) {
    std::size_t value = m.start(1);
    if (const auto head = tr_list_head().match(text, m.start(1), m.end(1))) {
      const View word = head->group(1);
      const Text key = tr_key(word);
      const bool stop_word = lexicon::is_tr_stopword(word) && key.find(U"mahalle") == Text::npos;
      if (stop_word || tr_address_stops().count(key)) value = head->end();
    }
    if (value >= m.end(1)) return m.str();
    ReplaceArgs args;
    args.position = pos_of(value);
    const Text marker = ctx.replace_or_reuse(text.substr(value, m.end(1) - value), step.category, args);
    return splice_match(m, value, m.end(1), marker);
  }
  return replace_whole(m, step, ctx, true);
}

// ---- streets and post codes of another country -------------------------------------------

namespace {

// A word the text's own language uses for something else ("Porto" is the
// German postage, "Route" the English way) or a stop word.
bool ordinary_place_word(View word) {
  if (word.empty()) return true;
  if (lexicon::STOPWORDS().count(Text(word)) || lexicon::STOPWORDS().count(core::lower(word))) return true;
  const std::string lang = lexicon::dictionary_language();
  return !lang.empty() && lexicon::is_ordinary_word(word, lang);
}

View first_word(View s) {
  const std::size_t cut = s.find_first_of(U" \t");
  return cut == View::npos ? s : s.substr(0, cut);
}

}  // namespace

// A street of another country (FOREIGN_STREET): its type word and house
// number make it an address in a text of any language. A public body's
// address stays, and a leading word the name-first shape took that is an
// ordinary word or a stop word ("Die Kerkstraat 5") is left before the value.
std::u32string handle_foreign_street(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View text = m.subject();
  if (code_table_row(text, m.start(), m.end()) || public_body_address(text, m.start())) return m.str();
  std::size_t start = m.start();
  // A type word the text's own language also uses ("Via", "Plaza", "Largo")
  // needs a name that is no ordinary word of it: "Via Telefon 3 Minuten"
  // names no street.
  if (m.matched("tf")) {
    // A name right before the type word is a brand's ("Bianchi Via Nirone
    // 7" is a bicycle); an address follows a comma, a colon, a line's start
    // or a word of the language ("wohnhaft", "Ferienwohnung", "at").
    std::size_t b = m.start();
    while (b > 0 && (text[b - 1] == U' ' || text[b - 1] == U'\t')) --b;
    std::size_t a = b;
    while (a > 0 && (core::is_alpha(text[a - 1]) || text[a - 1] == U'-')) --a;
    if (a < b && b < m.start() && core::is_upper_char(text[a]) && !ordinary_place_word(text.substr(a, b - a)) &&
        !core::is_digit(m.group("tf").front()))
      return m.str();
    const auto words = core::split(m.group("tf"));
    const std::string lang = lexicon::dictionary_language();
    if (words.size() >= 2 && !lang.empty() && lexicon::is_ordinary_word(core::lower(words[0]), lang)) {
      bool named = false;
      // A capital after a small link word is a proper name even where the
      // word in small letters is an ordinary one ("Route de Berne 118",
      // "Chemin de la Forêt 3": "berne", "forêt" are words of French).
      static const std::set<Text> links = set_of({U"de", U"du", U"des", U"la", U"le", U"d'", U"d’", U"del", U"da", U"do"});
      for (std::size_t i = 1; i < words.size() && !named; ++i) {
        const Text& w = words[i];
        if (w.empty() || !core::is_upper_char(w.front())) continue;
        const bool after_link = links.count(words[i - 1]) != 0;
        named = after_link || (!lexicon::is_ordinary_word(w, lang) && !lexicon::is_ordinary_word(core::lower(w), lang));
      }
      if (!named) return m.str();
    }
  }
  if (m.matched("nl")) {
    const View lead = first_word(m.group("nl"));
    const View rest = m.group("nl").substr(lead.size());
    if (!rest.empty() && rest.front() == U' ' && core::is_upper_char(rest.size() > 1 ? rest[1] : U' ') &&
        !core::is_digit(rest[1]) && ordinary_place_word(lead) &&
        std::count(m.group("nl").begin(), m.group("nl").end(), U' ') >= 2 &&
        !std::any_of(lead.begin(), lead.end(), [](char32_t c) { return core::is_digit(c); }))
      start += lead.size() + 1;
  }
  ReplaceArgs args;
  args.position = pos_of(start);
  return splice_match(m, start, m.end(), ctx.replace_or_reuse(text.substr(start, m.end() - start), step.category, args));
}

// A post code of another country with its place (FOREIGN_POSTCODE). The
// shapes of two and three or four and three digits and the Dutch letters
// are the country's own; four digits alone count only right after a street
// the rows above replaced.
std::u32string handle_foreign_postcode(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  const View text = m.subject();
  if (m.matched("bracketed")) {
    // A place with its code in brackets is someone's only after a word of
    // living or of an address ("résidant à Saint-Louis (68300)"); a notice
    // names the place of works or of a meeting the same way.
    static const auto residence = compile(
        UR"~((?<!\w)(?:résid\w*|resid\w*|demeur\w*|domicil\w*|habit\w*|wohn\w*|live[sd]?|living|viv\w*|)~"
        UR"~(adresse|address|anschrift|direcci[oó]n)(?!\w)[^.;\n]{0,24}\n?[^.;\n]{0,24}\Z)~",
        core::RE_IGNORECASE);
    const View v = m.group("bracketed");
    if (ordinary_place_word(first_word(v)) || !residence->search(window_before(text, m.start("bracketed"), 60)))
      return m.str();
    ReplaceArgs args;
    args.position = pos_of(m.start("bracketed"));
    return splice_match(m, m.start("bracketed"), m.end("bracketed"), ctx.replace_or_reuse(v, step.category, args));
  }
  if (m.matched("gb") || m.matched("us")) {
    static const auto street_before = compile(UR"~(__KQ_ORT_STREET_\d+__(?:,?[ ]|\n|[ ][–-][ ])\Z)~");
    if (!street_before->search(window_before(text, m.start(), 40))) return m.str();
    return replace_whole(m, step, ctx, true);
  }
  if (!m.matched("place")) return m.str();
  const View place = m.group("place");
  // The Portuguese shape and a post code right after a street are marked
  // enough: their place may be a word of the text's language ("Porto",
  // "Gent"), only no stop word.
  bool marked = false;
  if (m.matched("four")) {
    marked = true;
    static const auto street_before = compile(UR"~(__KQ_ORT_STREET_\d+__(?:,?[ ]|\n|[ ][–-][ ])\Z)~");
    if (!street_before->search(window_before(text, m.start(), 40))) return m.str();
  } else {
    const View code = m.group("code");
    marked = code.size() == 8;
    // Dutch post codes never carry these letter pairs.
    // Dutch post codes never carry these letter pairs; a compass quarter
    // after a house number is an American street's ("6120 SE Foster Rd").
    static const std::set<Text> not_dutch = {U"SA", U"SD", U"SS", U"NE", U"NW", U"SE", U"SW"};
    if (code.size() == 7 && not_dutch.count(Text(code.substr(5)))) return m.str();
    if (code.size() == 7 && number_is_no_post_code(text, m.start("code"), m.start("code") + 4)) return m.str();
    // A year and a number with a word of the language are a reference
    // ("2018-765 Décision"), no Portuguese post code.
    if (marked && (code.substr(0, 2) == U"19" || code.substr(0, 2) == U"20") && ordinary_place_word(first_word(place)))
      return m.str();
  }
  const View head = first_word(place);
  if (marked ? lexicon::STOPWORDS().count(core::lower(head)) != 0 : ordinary_place_word(head)) return m.str();
  if (post_code_before_amount(m)) return m.str();
  return replace_whole(m, step, ctx, true);
}

// A Turkish street of another country's case (FOREIGN_TR_STREET): the type
// word with the door number after "No" marks it in any language. A public
// body's address stays; capitalised words of the text's own language the
// name run took before it ("Adresse Alsancak Mah. ...") stay before the
// value. A Turkish case has its own rows.
std::u32string handle_foreign_tr_street(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (_tr_active() || !m.matched(1)) return m.str();
  const View text = m.subject();
  if (code_table_row(text, m.start(), m.end()) || public_body_address(text, m.start())) return m.str();
  std::size_t start = m.start(1);
  for (;;) {
    const View rest = text.substr(start, m.end(1) - start);
    const View lead = first_word(rest);
    if (lead.size() == rest.size() || !ordinary_place_word(lead)) break;
    const View after = first_word(rest.substr(lead.size() + 1));
    // The word is the name itself when a type word follows it.
    static const auto type_word = compile(UR"~(\A(?:Mah|Mh\.|Cad|Cd\.|Sok|Sk\.|Bulv|Blv|MAH|CAD|SOK|BULV))~");
    if (after.empty() || !core::is_upper_char(after.front()) || type_word->search(after)) break;
    start += lead.size() + 1;
  }
  ReplaceArgs args;
  args.position = pos_of(start);
  return splice_match(m, start, m.end(1), ctx.replace_or_reuse(text.substr(start, m.end(1) - start), step.category, args));
}

// A Turkish district with its province (FOREIGN_TR_PLACE) is someone's
// place after the post code or right after a street the rows above
// replaced; alone it is a place anyone names ("Konak/İzmir" in a glossary).
std::u32string handle_foreign_tr_place(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (_tr_active() || is_tr_address_stop(m.group("district"))) return m.str();
  const View text = m.subject();
  if (!m.matched("code")) {
    static const auto street_before = compile(UR"~(__KQ_ORT_STREET_\d+__(?:,?[ ]|\n)\Z)~");
    if (!street_before->search(window_before(text, m.start(), 40))) return m.str();
  }
  if (public_body_address(text, m.start())) return m.str();
  return replace_whole(m, step, ctx, true);
}

// A street without a street ending before its post code and place
// (STREET_BEFORE_POST_CODE): German text only, and only where its line
// says whose address it is: a person ("Herr", "Frau"), an address or
// residence word, the object of a report or a site, a party's label
// ("Kunde:", "Verkäufer:"). A firm's, a hotel's or an office's own address
// in a letterhead stays to the rows that read those. A capitalised word
// right before the name may be its first part ("Lange Reihe 77"), which
// this row cannot tell: it keeps out. A word that numbers a part of a
// building or a thing ("Haus 2", "Raum 4", "Top 3", "Halle 7") is no
// street, nor is a stop word or a known given name ("Anna 3").
std::u32string handle_street_before_post_code(const Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!m.matched("name") || lexicon::active_text_language() != "de") return m.str();
  const View text = m.subject();
  std::size_t line_start = m.start();
  while (line_start > 0 && text[line_start - 1] != U'\n') --line_start;
  const View before = text.substr(line_start, m.start() - line_start);
  {
    std::size_t i = before.size();
    while (i > 0 && (before[i - 1] == U' ' || before[i - 1] == U'\t')) --i;
    if (i > 0 && core::is_alpha(before[i - 1])) {
      std::size_t w = i;
      while (w > 0 && core::is_alpha(before[w - 1])) --w;
      if (core::is_upper_char(before[w])) return m.str();
    }
  }
  static const auto whose = compile(
      UR"~((?<!\w)(?:Herrn?|Frau|Eheleute|(?:Kunde|Kundin|Klient(?:in)?|Patient(?:in)?|Mieter(?:in)?|Vermieter(?:in)?|Käufer(?:in)?|Verkäufer(?:in)?|Eigentümer(?:in)?|Bauherr(?:in)?)[ \t]*:)(?!\w)|(?i:\w*objekt\w*|baustelle|wohn\w*|\w*anschrift\w*|\w*adress\w*|grundstück\w*))~");
  if (!whose->search(before)) return m.str();
  static const std::set<Text> parts = {
      U"haus",   U"gebäude", U"gebaeude", U"raum",    U"zimmer", U"halle",   U"tor",    U"top",    U"stiege",
      U"stock",  U"etage",   U"ebene",    U"wohnung", U"büro",   U"buero",   U"block",  U"trakt",  U"bau",
      U"postfach", U"fach",  U"nr",       U"nummer",  U"seite",  U"anlage",  U"punkt",  U"gleis",  U"bahnsteig",
      U"station", U"bett",   U"platz",    U"einheit", U"objekt", U"los",     U"teil",   U"abschnitt"};
  const auto words = core::split(m.group("name"));
  if (words.empty()) return m.str();
  const Text& last = words.back();
  const Text folded = core::casefold(last);
  if (parts.count(folded) || room_suffix(last)) return m.str();
  if (words.size() == 1 && last.size() < 4) return m.str();
  for (const Text& w : words)
    if (lexicon::STOPWORDS().count(w) || lexicon::STOPWORDS().count(core::lower(w))) return m.str();
  if (words.size() == 1 && lexicon::is_known_first_name(last)) return m.str();
  if (public_body_address(m.subject(), m.start())) return m.str();
  return replace_whole(m, step, ctx, true);
}

// ---- registration -------------------------------------------------------------------------

namespace {
const HandlerTable& address_handlers() {
  static const HandlerTable table = {
      {"tel_marked", handle_tel_marked},
      {"tel_bare", handle_tel_bare},
      {"street", handle_street},
      {"street_place_adjective", handle_street_place_adjective},
      {"street_prep", handle_street_prep},
      {"street_before_post_code", handle_street_before_post_code},
      {"place_echo", handle_place_echo},
      {"birthplace", handle_birthplace},
      {"plz_city_4_gated", handle_plz_city_4_gated},
      {"en_gated_full", handle_en_gated_full},
      {"eircode_gated", handle_eircode_gated},
      {"ie_city_in_address", handle_ie_city_in_address},
      {"ie_townland", handle_ie_townland},
      {"town_after_street", handle_town_after_street},
      {"fr_address_gated", handle_fr_address_gated},
      {"es_address_gated", handle_es_address_gated},
      {"us_address_gated", handle_us_address_gated},
      {"tr_tel_gated", handle_tr_tel_gated},
      {"tr_address_gated", handle_tr_address_gated},
      {"foreign_street", handle_foreign_street},
      {"foreign_postcode", handle_foreign_postcode},
      {"foreign_tr_street", handle_foreign_tr_street},
      {"foreign_tr_place", handle_foreign_tr_place},
  };
  return table;
}
}  // namespace

void register_address_handlers(HandlerMap& map) { register_handlers(map, address_handlers()); }

const std::set<std::string>& address_handler_keys() {
  static const std::set<std::string> keys = handler_keys(address_handlers());
  return keys;
}

}  // namespace kestravane::engine

/*
 * Turns a Turkish value into a surrogate by matching it against a layout pattern, copying labels
 * and separators through and filling the personal parts from a bound persona or from keyed draws.
 * Layout is read from the value up to its first NUL, while draws such as the phone tail are keyed
 * with the whole value. Streets go through the strict address line first and then through a freely
 * built one; amounts return nothing when no form fits. Retries vary only the number behind a salt
 * word. Regexes and word sets are function-local statics, built once on first use.
 */
#include "kestravane/engine/surrogate/tr_surrogates.h"

#include <algorithm>
#include <cmath>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/countries/formats.h"
#include "kestravane/countries/tr/personas.h"
#include "kestravane/engine/rules/date_names.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/engine/rules/patterns_tr.h"
#include "kestravane/engine/rules/person_patterns.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/engine/surrogate/personas.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"
#include "kestravane/lexicon/tr_everyday_names.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine {
namespace {

using View = std::u32string_view;
using core::Regex;

// Cuts the value at its first NUL, so a suffix behind it can change the draws without showing up
// in the layout. The result is a view into the argument and must not outlive it.
View shape_of(View value) {
  const auto p = value.find(U'\0');
  return p == View::npos ? value : value.substr(0, p);
}

Text u(const std::string& s) { return core::to_u32(s); }
Text num(std::int64_t v) { return core::to_u32(std::to_string(v)); }
Text two(std::int64_t v) {
  std::string s = std::to_string(v);
  if (s.size() < 2) s = "0" + s;
  return core::to_u32(s);
}
// Appends the try number to a salt word ("adlort" and 2 give "adlort2"), so a retry on the same
// value is a new draw that is still repeatable.
Text salt(View word, int b) { return Text(word) + num(b); }

// Letters all upper-case (at least `min_letters` of them).
bool all_caps(View s, std::size_t min_letters = 1) {
  // Digits, blanks and punctuation are skipped, so "NO: 12" counts as capitals. One letter that is
  // not upper-case ends the scan.
  std::size_t letters = 0;
  for (char32_t c : s) {
    if (!core::is_alpha(c)) continue;
    if (!core::is_upper_char(c)) return false;
    ++letters;
  }
  return letters >= min_letters;
}
bool all_lower(View s) {
  bool letters = false;
  for (char32_t c : s) {
    if (!core::is_alpha(c)) continue;
    if (!core::is_lower_char(c)) return false;
    letters = true;
  }
  return letters;
}
bool is_ascii(View s) {
  return std::all_of(s.begin(), s.end(), [](char32_t c) { return c < 0x80; });
}

// Case-folded containment, Turkish-aware.
bool occurs_in(View value, View part) {
  // An empty part would be found in any text, so it is answered first. The search is for a
  // substring, not whole words: a short province name inside a longer word also counts.
  if (part.empty()) return false;
  return lexicon::fold_key(value).find(lexicon::fold_key(part)) != Text::npos;
}

const lexicon::WordSet& female_titles() {
  static const lexicon::WordSet s = {U"abla", U"bayan", U"hanim", U"merhume", U"hanimefendi"};
  return s;
}
const lexicon::WordSet& male_titles() {
  static const lexicon::WordSet s = {U"abi", U"bay", U"bey", U"efendi", U"merhum", U"beyefendi"};
  return s;
}

// Reduces a word to the spelling of the title sets above: outer punctuation off, folded,
// transliterated, any ı still left turned into i. "Hanım," becomes "hanim".
Text gender_key(View word) {
  const Text stripped = core::strip(word, U".,;:()\"'");
  Text k = lexicon::ascii_translit(lexicon::fold_key(stripped));
  for (char32_t& c : k)
    if (c == U'ı') c = U'i';
  return k;
}

bool is_post_title(View w) {
  const Text key = lexicon::fold_key(w);
  for (const auto& t : persons::TR_POST_TITLES())
    if (lexicon::fold_key(t) == key) return true;
  return false;
}

bool is_salutation(View w) {
  const Text low = core::lower(w);
  for (const auto& s : patterns::SALUTATION_WORDS())
    if (core::lower(s) == low) return true;
  return false;
}

// ---- place drawing -------------------------------------------------------------------------

std::optional<countries::Persona> bound_persona(session::Session* session, const GenContext* context) {
  // Either pointer may be null; callers then fall back to keyed draws. A persona of another
  // country is dropped too, because its city and street would not fit the Turkish layouts.
  if (!session || !context) return std::nullopt;
  auto p = _persona_for_position(session, *context);
  if (!p || p->country != "TR") return std::nullopt;
  return p;
}

struct Place {
  Text province;
  Text district;
  Text plate;
};

// A province and district none of which occurs in the value.
Place draw_place(View value, View ort_salt, View ilce_salt) {
  // Up to eight draws, each with its own salt number. If all of them collide with the value, the
  // last one is returned anyway, so the avoidance is best effort.
  const auto& orte = countries::tr::ORTE();
  Place last;
  for (int b = 0; b < 8; ++b) {
    const auto& ort = _seeded_choice(orte, value, salt(ort_salt, b));
    const auto& district = ort.districts[_seeded_pick(ort.districts.size(), value, salt(ilce_salt, b))];
    last = {u(ort.province), u(district), u(ort.plate)};
    if (!occurs_in(value, last.province) && !occurs_in(value, last.district)) return last;
  }
  return last;
}

// Uses the persona's home only if neither its district nor its city is in the value. Otherwise
// both are drawn anew; a persona district is never paired with a drawn province, since the two
// need not belong together.
Place address_place(View value, const std::optional<countries::Persona>& persona) {
  if (persona && !occurs_in(value, u(persona->district)) && !occurs_in(value, u(persona->city)))
    return {u(persona->city), u(persona->district), u(persona->region)};
  return draw_place(value, U"adlort", U"adlilce");
}

// ---- address lines ---------------------------------------------------------------------------

// The name of a neighbourhood: one or two capitalised words (the keyword
// "Mahallesi" not among them) or one word.
const Text& LEAD_NAME() {
  static const Text s = [] {
    // The lookahead keeps the keyword out of the second word: in "Fidanlık Mahallesi" the name
    // ends after "Fidanlık" and the keyword is left for the lkw group of split_re. The last
    // alternative takes one word in any case, for lines typed in small letters.
    const Text cap =
        U"[" + patterns::NAME_UPPER() + U"][" + patterns::NAME_UPPER() + patterns::NAME_LOWER() + U"]{2,24}";
    return U"(?:" + cap + U"(?: (?!(?i:mahallesi|mahalle|mah)(?!\\w))" + cap + U")?|[^\\W\\d_]{2,25})";
  }();
  return s;
}

// Takes a line apart into named groups that address_line writes out again in the same order. Text
// matched outside a group would be lost from the surrogate, so a new separator needs a group of
// its own.
const Regex& split_re() {
  static const auto re = [] {
    const Text any_word = U"[^\\W\\d_]{2,25}";
    const Text cap_word =
        U"[" + patterns::NAME_UPPER() + U"][" + patterns::NAME_UPPER() + patterns::NAME_LOWER() + U"]{2,24}";
    const Text apt = U",? " + any_word + U"(?: " + any_word + U")? " + patterns::TR_APARTMENT_WORD();
    const Text province = U"(?i:" + patterns::TR_PROVINCE_ALT() + U")";
    const Text& district = patterns::TR_DISTRICT();
    // The lead is optional and lazy: a reading without a neighbourhood is tried first, and a
    // leading word becomes one only when the line cannot match otherwise. The tail tries district
    // and province before the province alone.
    return Regex::compile(
        U"(?P<lead>(?P<lname>" + LEAD_NAME() + U")(?P<lkw> (?i:mahallesi|mahalle|mah)\\.?)?(?P<lsep>[ ,]+))??"
        U"(?P<leadapt>(?P<aname>" + any_word + U"(?: " + any_word + U")?)(?P<akw> " + patterns::TR_APARTMENT_WORD() +
        U",? ))?"
        U"(?:(?P<snum>\\d{1,4})(?P<stypen>\\.? ?" + patterns::TR_LIST_STREET_TYPE() + U")|(?P<sname>" + cap_word +
        U"(?: " + cap_word + U")?|[" + patterns::NAME_LOWER() + U"]{2,25})(?P<stype> " +
        patterns::TR_LIST_STREET_TYPE() + U"))"
        U"(?P<sep1>,? )(?P<bno>" + patterns::TR_DOOR_NUMBER() + U")"
        U"(?P<rest>(?:" + patterns::TR_LIST_EXTRA() + U"|" + apt + U")*)"
        U"(?P<tail>,? ?" + district + U" ?/ ?" + province + U"|,? " + district + U" " + province + U"|, ?" + district +
        U", ?" + province + U"|,? " + province + U")?");
  }();
  return *re;
}

const Regex& rest_item_re() {
  static const auto re = [] {
    const Text any_word = U"[^\\W\\d_]{2,25}";
    return Regex::compile(U"(?P<asep>,? )(?P<aname>" + any_word + U"(?: " + any_word + U")?)(?P<akw> " +
                          patterns::TR_APARTMENT_WORD() +
                          U")|(?P<esep>,? )(?P<label>(?i:daire|blok|kat|d|k)|DAİRE)(?P<lsep> ?[:.]? ?)(?P<n>\\d{1,3})"
                          U"(?P<letter>[A-Za-z]?)");
  }();
  return *re;
}

// Splits the tail found by split_re. The two forms use different group names, so replace_tail can
// test "prov" to tell whether a district was written.
const Regex& tail_re() {
  static const auto re = [] {
    const Text province = U"(?P<prov>(?i:" + patterns::TR_PROVINCE_ALT() + U"))";
    const Text district = U"(?P<dist>" + patterns::TR_DISTRICT() + U")";
    return Regex::compile(U"(?P<pre>,? ?)" + district + U"(?P<mid> ?/ ?|, ?| )" + province + U"|(?P<pre2>,? )" +
                          U"(?P<prov2>(?i:" + patterns::TR_PROVINCE_ALT() + U"))");
  }();
  return *re;
}

// Draws a number with as many digits as the real one: "1425" gives 1000 to 9999, "7" gives 1 to 9.
// It never starts with 0.
Text numbered_like(View digits, View value) {
  const auto n = static_cast<int>(digits.size());
  const std::int64_t low = n <= 1 ? 1 : static_cast<std::int64_t>(std::pow(10, n - 1));
  const std::int64_t high = n <= 1 ? 9 : static_cast<std::int64_t>(std::pow(10, n)) - 1;
  return num(_seeded_int(value, low, high, U"adlsnum"));
}

// Name and type of a persona street ("Fidanlık Mah. Zambak Sok.").
std::pair<Text, Text> persona_street_parts(const countries::Persona& p) {
  const Text street = u(p.street);
  // The marker is six characters long, hence the + 6. "Fidanlık Mah. Zambak Sok." gives "Fidanlık"
  // and "Zambak"; the type is dropped because the real line's own type is kept. Without the marker
  // the neighbourhood stays empty and address_line draws one if it needs it.
  const auto mah = street.find(U" Mah. ");
  Text neighbourhood, rest = street;
  if (mah != Text::npos) {
    neighbourhood = street.substr(0, mah);
    rest = street.substr(mah + 6);
  }
  const auto blank = rest.rfind(U' ');
  return {neighbourhood, blank == Text::npos ? rest : rest.substr(0, blank)};
}

Text street_name_of(View entry) {
  const auto blank = entry.rfind(U' ');
  return Text(blank == View::npos ? entry : entry.substr(0, blank));
}

Text replace_tail(View tail, View value, const std::optional<countries::Persona>& persona) {
  auto m = tail_re().fullmatch(tail);
  if (!m) return Text(tail);
  const Place place = address_place(value, persona);
  if (m->matched("prov")) {
    return m->str("pre") + _tr_like(m->group("dist"), place.district) + m->str("mid") +
           _tr_like(m->group("prov"), place.province);
  }
  return m->str("pre2") + _tr_like(m->group("prov2"), place.province);
}

std::optional<Text> address_line(View value, const std::optional<countries::Persona>& persona) {
  const Text trimmed = core::strip(shape_of(value));
  // Two gates: the named pattern decides whether the value is an address line at all, and split_re
  // must then account for every character. If either fails, the caller goes on to other_street.
  if (!patterns::get("TR_ADDR_LIST").fullmatch(trimmed)) return std::nullopt;
  auto m = split_re().fullmatch(trimmed);
  if (!m) return std::nullopt;
  Text neighbourhood, street_name;
  if (persona) std::tie(neighbourhood, street_name) = persona_street_parts(*persona);
  // A persona neighbourhood already in the line would give the real name back. Clearing it leads
  // to a draw from the pool below.
  if (!neighbourhood.empty() && occurs_in(trimmed, neighbourhood)) neighbourhood.clear();

  Text out;
  if (m->matched("lead")) {
    Text fake = neighbourhood;
    if (fake.empty()) {
      const auto& pool = countries::tr::MAHALLE();
      for (int b = 0; b < 8; ++b) {
        fake = u(_seeded_choice(pool, value, salt(U"adlmah", b)));
        if (!occurs_in(trimmed, fake)) break;
      }
    }
    const Text sep = m->group("lsep").empty() ? Text(U", ") : m->str("lsep");
    out += _tr_like(m->group("lname"), fake) + m->str("lkw") + sep;
  }
  if (m->matched("leadapt"))
    out += _tr_like(m->group("aname"), _seeded_choice(_TR_APT_NAMES(), value, U"adlapt0")) + m->str("akw");
  if (m->matched("snum")) {
    out += numbered_like(m->group("snum"), value) + m->str("stypen");
  } else {
    const Text fake = !street_name.empty() ? street_name
                                           : street_name_of(u(_seeded_choice(countries::tr::STREETS(), value, U"adlstr")));
    out += _tr_like(m->group("sname"), fake) + m->str("stype");
  }
  out += m->str("sep1");
  {
    static const auto first_number = Regex::compile(std::u32string_view(U"\\d{1,4}(?:[A-Za-z](?=\\b|/))?"));
    const Text bno = m->str("bno");
    const Text house = persona ? num(persona->house_number) : num(_seeded_int(value, 1, 120, U"adlhnum"));
    // The flag lets only the first number, the house number, be exchanged, along with a letter
    // directly behind it. With house 87, "12/3" becomes "87/3".
    bool done = false;
    out += first_number->sub([&](const core::Match& d) -> Text {
      if (done) return d.str();
      done = true;
      return house;
    }, bno);
  }
  {
    const View rest = m->group("rest");
    int apt_n = 0;
    std::size_t last = 0;
    for (const auto& item : rest_item_re().finditer(rest)) {
      out += rest.substr(last, item.start() - last);
      last = item.end();
      if (item.matched("aname")) {
        // Counting from 1 gives each apartment its own salt and keeps it apart from "adlapt0", the
        // salt of the leading apartment.
        ++apt_n;
        out += item.str("asep") + _tr_like(item.group("aname"), _seeded_choice(_TR_APT_NAMES(), value, salt(U"adlapt", apt_n))) +
               item.str("akw");
        continue;
      }
      // Folding and transliterating lets KAT, Kat and DAİRE be compared with plain ASCII. Labels
      // for neither floor nor block reach the last branch, where a persona's own flat number is
      // used.
      const Text label = lexicon::ascii_translit(lexicon::fold_key(item.group("label")));
      std::int64_t n;
      if (core::startswith(label, U"kat") || label == U"k") {
        n = _seeded_int(value, 1, 8, U"adlkat");
      } else if (core::startswith(label, U"blok")) {
        n = _seeded_int(value, 1, 6, U"adlblok");
      } else {
        n = persona ? countries::tr::daire_for(*persona) : _seeded_int(value, 1, 24, U"adldaire");
      }
      out += item.str("esep") + item.str("label") + item.str("lsep") + num(n) + item.str("letter");
    }
    out += rest.substr(last);
  }
  if (m->matched("tail")) out += replace_tail(m->group("tail"), trimmed, persona);
  if (all_caps(trimmed)) out = lexicon::tr_upper(out);
  return out;
}

// The value's own house-number or flat label with its separator ("No: ").
std::optional<Text> own_label(View value, const Regex& re) {
  if (auto m = re.search(value)) return m->str(1);
  return std::nullopt;
}

Text street_variant(Text out, View value) {
  // Maps the draw to a variant: 2 numbers the street, 3 adds an apartment name, 4 does both, and
  // 0, 1 and 5 leave the line alone.
  static constexpr int kMap[] = {0, 0, 1, 2, 3, 0};
  const int v = kMap[_seeded_int(value, 0, 5, U"trstrvar")];
  if (v == 1 || v == 3) {
    // Group 1 is an optional neighbourhood, group 2 the street name before its type: "Fidanlık
    // Mah. Zambak Sok. No: 5" can become "Fidanlık Mah. 1425 Sok. No: 5". The lookahead wants a
    // blank after the type, so a line ending there keeps its name.
    static const auto name = Regex::compile(std::u32string_view(
        U"^((?:[^\\W\\d_]+ (?:Mahallesi|Mah)\\.? )?)([^\\W\\d_]+(?: [^\\W\\d_]+)?)(?= (?:Sok\\.|Sokak|Sokağı|Cad\\.|"
        U"Caddesi|Bulv\\.|Bulvarı) )"));
    if (auto m = name->search(out))
      out = m->str(1) + num(_seeded_int(value, 100, 9999, U"trstrnum")) + out.substr(m->end(2));
  }
  if (v == 2 || v == 3) {
    static const auto flat = Regex::compile(std::u32string_view(U"(?<!\\w)(?:daire|d|kat|k) ?[:.]? ?\\d"),
                                            core::RE_IGNORECASE);
    if (flat->search(out)) out += U", " + _seeded_choice(_TR_APT_NAMES(), value, U"trapt") + U" Apt.";
  }
  return out;
}

Text other_street(View value, const std::optional<countries::Persona>& persona) {
  const View shape = shape_of(value);
  Text out;
  if (persona) {
    out = street_variant(u(countries::tr::render_address_tr(*persona)), value);
  } else {
    const Text neighbourhood = u(_seeded_choice(countries::tr::MAHALLE(), value, U"trmah"));
    const Text entry = u(_seeded_choice(countries::tr::STREETS(), value, U"trstr"));
    const auto blank = entry.rfind(U' ');
    const Text sname = entry.substr(0, blank), stype = entry.substr(blank + 1);
    // One long type anywhere in the value switches the neighbourhood and street type to long
    // forms. "bulvar" has no end condition, so "Bulvarı" counts too.
    static const auto long_form = Regex::compile(
        std::u32string_view(U"(?:mahallesi|caddesi|sokağı|sokagi|sokak)(?!\\w)|bulvar"), core::RE_IGNORECASE);
    static const auto has_mah = Regex::compile(std::u32string_view(U"\\b(?:mahallesi|mahalle|mah)\\b"),
                                               core::RE_IGNORECASE);
    const bool longf = long_form->search(shape).has_value();
    std::vector<Text> parts;
    if (has_mah->search(shape)) parts.push_back(neighbourhood + (longf ? U" Mahallesi" : U" Mah."));
    Text type = stype;
    if (longf) {
      if (stype == U"Sok.") type = U"Sokak";
      else if (stype == U"Cad.") type = U"Caddesi";
      else if (stype == U"Bulv.") type = U"Bulvarı";
    }
    parts.push_back(sname + U" " + type);
    static const auto no_label =
        Regex::compile(std::u32string_view(U"((?:No|NO|no|Numara|NUMARA) ?[:.]? ?)(?=\\d)"));
    // The value's own label is reused only if a digit follows it; otherwise the house number
    // stands bare.
    parts.push_back(own_label(shape, *no_label).value_or(Text()) + num(_seeded_int(value, 1, 120, U"trhnum")));
    out = core::join(U" ", parts);
    static const auto flat_label = Regex::compile(std::u32string_view(U"\\b((?:Daire|DAİRE|DAIRE|D) ?[:.]? ?)(?=\\d)"));
    if (auto flat = own_label(shape, *flat_label)) out += U" " + *flat + num(_seeded_int(value, 1, 24, U"trdaire"));
    out = street_variant(out, value);
  }
  if (all_caps(shape)) out = lexicon::tr_upper(out);
  return out;
}

}  // namespace

const std::vector<Text>& _TR_APT_NAMES() {
  // Names are drawn from this list by value, so adding, removing or moving one can change the
  // surrogate a given value receives.
  static const std::vector<Text> v = {U"Zümrüt",  U"Safir",   U"Mavi Deniz", U"Yıldız Park", U"Gökova",
                                      U"Lale",    U"Yakut",   U"Zeytinlik",  U"Çamlık",      U"Akasya",
                                      U"Manolya", U"Defne",   U"Nilüfer",    U"Ihlamur",     U"Sedef",
                                      U"Mercan",  U"Palmiye", U"Kardelen",   U"Güneş Evleri", U"Bahar Konakları"};
  return v;
}

Text _tr_like(View real, View fake) {
  // Two capitals are required, because a single one says nothing about the case of a word. Mixed
  // case such as "Zambak" falls through to the fake as listed.
  if (all_caps(real, 2)) return lexicon::tr_upper(fake);
  if (all_lower(real)) return lexicon::tr_lower(fake);
  return Text(fake);
}

// ---- persons -----------------------------------------------------------------------------------

std::optional<bool> _looks_female_tr(View value) {
  const auto words = core::split(shape_of(value));
  bool male = false;
  for (const auto& w : words) {
    // Titles outrank the given name. A female title decides at once, a male one only after all
    // words are read, so a value with both counts as female.
    const Text k = gender_key(w);
    if (female_titles().count(k)) return true;
    if (male_titles().count(k)) male = true;
  }
  if (male) return false;
  const auto core_words = core::split(_extract_name_core(shape_of(value)));
  if (core_words.empty()) return std::nullopt;
  const Text first = lexicon::fold_key(core_words.front());
  // Unisex names are tested before the female list and count as male. A name in neither list stays
  // undecided instead of being taken as male.
  if (lexicon::UNISEX_FIRST_NAMES_TR().count(first)) return false;
  if (lexicon::FEMALE_FIRST_NAMES_TR().count(first)) return true;
  return std::nullopt;
}

std::optional<countries::Persona> _find_persona_for_email_tr(View value, const session::Session* session) {
  if (!session) return std::nullopt;
  auto fold = [](View t) { return core::lower(lexicon::ascii_translit(t)); };
  const auto at = value.find(U'@');
  Text local = fold(value.substr(0, at));
  for (auto& c : local)
    if (c == U'.' || c == U'-' || c == U'_') c = U' ';
  const std::string country = session->country.empty() ? "TR" : session->country;
  for (const auto& [key, index] : session->persona_map) {
    for (const auto& w : core::split(fold(key))) {
      // Words of one or two letters are skipped, as they would turn up in unrelated local parts by
      // chance. The match is a substring, so the word "kaya" fits "akaya"; the first fitting entry
      // in map order wins.
      if (w.size() > 2 && local.find(w) != Text::npos)
        return personas::persona_at(index, _looks_female(key), country,
                                    static_cast<int>(session->persona_space_version));
    }
  }
  return std::nullopt;
}

Text _generate_person_tr(View value, const countries::Persona& persona) {
  const auto words = core::split(shape_of(value));
  std::vector<Text> lead, post;
  std::size_t i = 0;
  while (i + 1 < words.size() && persons::is_title_token(words[i])) ++i;
  // The title loop stops before the last word, so a value made of titles alone still leaves one
  // word to replace.
  std::vector<Text> core_words(words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
  // Walks backwards and inserts at the front, which keeps several honorifics in their written
  // order.
  while (core_words.size() > 1 && is_post_title(core_words.back())) {
    post.insert(post.begin(), core_words.back());
    core_words.pop_back();
  }
  // A salutation goes with a surrogate of one word ("Frau Wagner" gives
  // "Frau Özdemir"): the restore gives that word back as the name alone,
  // so the salutation must stay in the text around it.
  for (std::size_t k = 0; k < i; ++k)
    if (core_words.size() == 1 || !is_salutation(words[k])) lead.push_back(words[k]);
  std::vector<Text> fake;
  const Text first = u(persona.first_name), last = u(persona.last_name);
  if (core_words.size() == 1) {
    // One word gets one word back. A known given name becomes the persona's first name unless it
    // is also a surname and no honorific follows: "Deniz", if in both lists, gives the last name
    // alone but the first name in "Deniz Bey". Abi or abla behind the word always means a first
    // name.
    const Text& w = core_words.front();
    const bool given = lexicon::is_tr_first_name(w) || lexicon::is_known_first_name(w);
    bool sibling = false;
    for (const auto& p : post) {
      const Text k = lexicon::fold_key(p);
      if (k == U"abi" || k == U"abla") sibling = true;
    }
    fake.push_back(((given && (!lexicon::is_tr_surname(w) || !post.empty())) || sibling) ? first : last);
  } else if (core_words.size() == 3 && !persona.second_first_name.empty()) {
    fake = {first, u(persona.second_first_name), last};
  } else {
    fake = {first, last};
  }
  // The core alone decides on capitals, so a mixed-case "Av." does not hinder them, and titles and
  // honorifics keep their own case.
  const Text core_text = core::join(U" ", core_words);
  if (all_caps(core_text, 2))
    for (auto& f : fake) f = lexicon::tr_upper(f);
  std::vector<Text> parts = lead;
  parts.insert(parts.end(), fake.begin(), fake.end());
  parts.insert(parts.end(), post.begin(), post.end());
  return core::join(U" ", parts);
}

bool tr_homonym_word(View word) {
  const Text key = lexicon::fold_key(word);
  return lexicon::EVERYDAY_NAME_KEYS().count(key) || lexicon::TR_NEEDS_EVIDENCE_NAMES().count(key) ||
         lexicon::STOPWORDS_TR_FOLDED().count(key);
}

bool tr_lone_homonym_name(View surrogate) {
  // Honorifics go first, then leading titles. "Dr. Kaya Bey" comes down to "Kaya"; two words left
  // over, or an empty text, give false.
  std::vector<Text> words = core::split(persons::strip_post_titles(core::strip(surrogate)).core);
  std::size_t i = 0;
  while (words.size() - i > 1 && persons::is_title_token(words[i])) ++i;
  return words.size() - i == 1 && tr_homonym_word(words[i]);
}

Text _generate_email_tr(View value) {
  // First name and domain come from one draw, the last name from another, so the address need not
  // match any single persona.
  const auto a = personas::persona_at(_seeded_int(value, 0, 19, U"etra"), false, "TR");
  const bool female = _seeded_int(value, 0, 1, U"etrg") == 1;
  const auto b = personas::persona_at(_seeded_int(value, 0, 19, U"etrb"), female, "TR");
  return core::lower(lexicon::ascii_translit(u(a.first_name))) + U"." +
         core::lower(lexicon::ascii_translit(u(b.last_name))) + U"@" + u(a.email_domain);
}

Text _generate_phone_tr(View value) {
  // Sorting a copy makes the draw independent of the order in which the shared list is written.
  std::vector<int> prefixes = lexicon::TR_MOBILE_PREFIXES;
  std::sort(prefixes.begin(), prefixes.end());
  const int prefix = prefixes[static_cast<std::size_t>(
      _seeded_int(value, 0, static_cast<std::int64_t>(prefixes.size()) - 1, U"trpre"))];
  // Four digits shown as two padded pairs: 507 gives "05 07" behind the fixed 000 group.
  const std::int64_t tail = _seeded_int(value, 0, 9999, U"trtail");
  const Text lead_free = core::lstrip(shape_of(value));
  Text lead = U"0";
  if (core::startswith(lead_free, U"+")) lead = U"+90 ";
  else if (core::startswith(lead_free, U"00")) lead = U"0090 ";
  Text out = lead + num(prefix) + U" 000 " + two(tail / 100) + U" " + two(tail % 100);
  if (out == shape_of(value)) out = lead + num(prefix) + U" 000 " + two((tail + 1) % 100) + U" " + two(tail % 100);
  return out;
}

Text _format_tr_spelled_like(const Date& date, View template_text) {
  const auto& months = tr_months();
  Text month = months[static_cast<unsigned>(date.month()) - 1];
  const auto words = core::split(template_text);
  if (words.size() >= 2) {
    const Text& word = words[1];
    if (all_caps(word)) {
      month = lexicon::tr_upper(month);
    } else if (word == lexicon::tr_lower(word)) {
      month = lexicon::tr_lower(month);
    }
    // An ASCII month word may be plain by nature ("Mart") or typed without Turkish letters
    // ("Subat"). Reading the template back tells them apart: with August as the new month, "3
    // Subat 2024" gives "Agustos" but "3 Mart 2024" gives "Ağustos". A template that cannot be
    // read counts as typed in ASCII.
    if (is_ascii(word)) {
      const auto read = tr_parse_spelled(template_text);
      const bool typed_ascii =
          !read || !is_ascii(months[static_cast<unsigned>(read->date.month()) - 1]);
      if (typed_ascii) month = lexicon::ascii_translit(month);
    }
  }
  return num(static_cast<unsigned>(date.day())) + U" " + month + U" " + num(static_cast<int>(date.year()));
}

// ---- streets and places ------------------------------------------------------------------------

Text _generate_street_tr(View value, session::Session* session, const GenContext* context) {
  const auto persona = bound_persona(session, context);
  if (auto line = address_line(value, persona)) return *line;
  return other_street(value, persona);
}

Text _generate_plz_city_tr(View value, session::Session* session, const GenContext* context) {
  const View shape = shape_of(value);
  auto persona = bound_persona(session, context);
  // A persona living in the real place would put its name into the surrogate, so the place is
  // drawn instead.
  if (persona && (occurs_in(shape, u(persona->district)) || occurs_in(shape, u(persona->city)))) persona.reset();
  static const auto plz = Regex::compile(std::u32string_view(U"^\\d{5}\\b"));
  const Text trimmed = core::strip(shape);
  const bool has_plz = plz->search(trimmed).has_value();
  Place place;
  Text code;
  if (persona) {
    place = {u(persona->city), u(persona->district), u(persona->region)};
    code = u(persona->plz);
  } else {
    place = draw_place(value, U"trort", U"trilce");
    // Plate 34 and the draw 517 make "34517", so the code starts with the plate of the drawn
    // province.
    code = place.plate + num(_seeded_int(value, 100, 999, U"trplz"));
  }
  const Text rest = has_plz ? core::strip(View(trimmed).substr(5)) : trimmed;
  Text out;
  // A slash is looked for before a comma, and its spacing is kept. One word behind a post code is
  // replaced by the province alone; one word without a code gets district and province.
  if (rest.find(U'/') != Text::npos) {
    out = place.district + (rest.find(U" / ") != Text::npos ? U" / " : U"/") + place.province;
  } else if (rest.find(U',') != Text::npos) {
    out = place.district + U", " + place.province;
  } else if (has_plz && core::split(rest).size() == 1) {
    out = place.province;
  } else {
    out = place.district + U" " + place.province;
  }
  if (has_plz) out = code + U" " + out;
  if (all_caps(trimmed)) out = lexicon::tr_upper(out);
  return out;
}

// ---- amounts -------------------------------------------------------------------------------------

std::optional<std::int64_t> tr_spelled_number_value(const std::vector<Text>& words) {
  static const std::vector<std::pair<Text, std::int64_t>> units = {
      {U"sifir", 0}, {U"bir", 1},    {U"iki", 2},    {U"uc", 3},     {U"dort", 4},    {U"bes", 5},   {U"alti", 6},
      {U"yedi", 7},  {U"sekiz", 8},  {U"dokuz", 9},  {U"on", 10},    {U"yirmi", 20},  {U"otuz", 30}, {U"kirk", 40},
      {U"elli", 50}, {U"altmis", 60}, {U"yetmis", 70}, {U"seksen", 80}, {U"doksan", 90}};
  static const std::vector<std::pair<Text, std::int64_t>> scales = {
      {U"bin", 1000}, {U"milyon", 1000000}, {U"milyar", 1000000000}, {U"trilyon", 1000000000000}};
  std::int64_t total = 0, current = 0;
  // "iki yüz elli bin üç" runs through 2, 200 and 250; bin then moves 250000 to the total and
  // clears the current group, and üç ends at 250003. An empty list gives 0.
  for (const auto& w : words) {
    Text k = core::lower(lexicon::ascii_translit(lexicon::fold_key(w)));
    bool found = false;
    for (const auto& [word, v] : units)
      if (k == word) {
        current += v;
        found = true;
      }
    if (k == U"yuz") {
      // Yüz with no number before it means one hundred, hence the minimum of 1; the scale words
      // below follow the same rule.
      current = current < 100 ? std::max<std::int64_t>(current, 1) * 100 : current * 100;
      found = true;
    }
    for (const auto& [word, v] : scales)
      if (k == word) {
        total += std::max<std::int64_t>(current, 1) * v;
        current = 0;
        found = true;
      }
    if (!found) return std::nullopt;
  }
  return total + current;
}

std::optional<Text> _generate_amount_tr(View value) {
  const auto& fmt = countries::formats_for("TR");
  const Text trimmed = core::strip(shape_of(value));
  // Half to three times the real amount: 250 gives 125 to 750. The floors of 1 and 2 keep the
  // range valid for tiny amounts, so 0.4 gives 1 to 2.
  auto bounds = [](double real) {
    return std::pair<std::int64_t, std::int64_t>{std::max<std::int64_t>(1, static_cast<std::int64_t>(real * 0.5)),
                                                 std::max<std::int64_t>(2, static_cast<std::int64_t>(real * 3))};
  };
  auto draw = [&](double real, View word) {
    const auto [low, high] = bounds(real);
    std::int64_t d = 0;
    for (int b = 0; b < 6; ++b) {
      d = _seeded_int(value, low, high, salt(word, b));
      if (static_cast<double>(d) != real) break;
    }
    return d;
  };
  if (patterns::get("TR_AMOUNT_SPELLED").fullmatch(trimmed)) {
    auto words = core::split(trimmed);
    std::vector<Text> currency;
    // Words come off the end until one is a number word; those taken off are the currency, put
    // back in order.
    while (!words.empty() && !tr_spelled_number_value({words.back()})) {
      currency.insert(currency.begin(), words.back());
      words.pop_back();
    }
    auto n = tr_spelled_number_value(words);
    // Zero, or words that give no number, offers nothing to scale, so 100 serves as the base.
    const double real = (!n || *n == 0) ? 100.0 : static_cast<double>(*n);
    return core::to_u32(fmt.format_amount(draw(real, U"amts"))) + U" " + core::join(U" ", currency);
  }
  if (!patterns::get("TR_AMOUNT_WORD").fullmatch(trimmed)) return std::nullopt;
  static const auto split = Regex::compile(U"(" + patterns::TR_NUMBER() + U")( ?)(.*)");
  auto m = split->fullmatch(trimmed);
  if (!m) return std::nullopt;
  const auto real = fmt.parse_amount(core::to_utf8(m->group(1)));
  if (!real) return std::nullopt;
  const Text rest = m->str(3);
  static const auto scale = Regex::compile(std::u32string_view(U"\\b(?:milyon|milyar|bin)\\b"), core::RE_IGNORECASE);
  Text shown;
  // Beside a scale word only the figure in front changes. "2,5 milyon TL" draws 1 to 7 and,
  // because a comma was written, one decimal from 1 to 9, for example "4,7 milyon TL".
  if (scale->search(rest)) {
    shown = num(draw(*real, U"amtw"));
    if (m->group(1).find(U',') != View::npos) shown += U"," + num(_seeded_int(value, 1, 9, U"amtwd"));
  } else {
    // The floor of 10 widens the range for small amounts: 5 gives 10 to 30, while 1250 gives 625
    // to 1875.
    const std::int64_t magnitude = std::max<std::int64_t>(10, static_cast<std::int64_t>(*real * 0.5));
    shown = core::to_u32(fmt.format_amount(_seeded_int(value, magnitude, 3 * magnitude, U"amt")));
  }
  return shown + m->str(2) + rest;
}

}  // namespace kestravane::engine

/*
 * Turns a user's correction of a text into learning entries and decides how far each one reaches.
 * route_correction picks store, action, words and JSON entry; resolve_scope settles case or
 * global; case_entries_for rewrites the routed result as entries of one case, which merge_learned
 * later lays over the global ones. suggest_category and caution_for only advise, with a proposed
 * kind or a warning text. Nothing here writes to a store: results go back to the caller, and input
 * that is refused raises LearningError.
 */
#include "kestravane/engine/learn/corrections.h"

#include <algorithm>

#include "kestravane/core/clock.h"
#include "kestravane/core/random.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/learn/shape_pattern.h"
#include "kestravane/engine/rules/learnable_tokens.h"
#include "kestravane/lexicon/caution_words.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/lang.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"

namespace kestravane::engine::learn {

using Text = std::u32string;
using core::Json;

namespace {

std::string utf8(std::u32string_view t) { return core::to_utf8(t); }

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

bool has(const std::vector<std::string>& list, std::string_view v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// Starts as an exact match with an empty pattern; route_correction changes both fields together
// when a number gets a shape.
Json base_entry(const std::string& id, const std::string& category, const Text& value, std::string_view profile) {
  Json e = Json::object();
  e["id"] = id;
  e["category"] = category;
  e["match"] = "exact";
  e["value"] = utf8(value);
  e["pattern"] = "";
  e["profile"] = std::string(profile);
  e["created_at"] = core::clock().time();
  return e;
}

Json token_list(const std::vector<Text>& tokens) {
  Json out = Json::array();
  for (const auto& t : tokens) out.push_back(utf8(t));
  return out;
}

// A missing field or one of another type reads as empty, so a malformed entry drops out of the
// comparisons instead of throwing.
std::string text_field(const Json& e, const char* key) {
  auto it = e.find(key);
  return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// `match` "exact", also when the field is absent.
bool exact_match(const Json& e) {
  // A null field counts as absent; a field of another type is not exact, and such an entry neither
  // shadows nor is shadowed in merge_learned.
  auto it = e.find("match");
  return it == e.end() || it->is_null() || (it->is_string() && it->get<std::string>() == "exact");
}

// The key merge_learned compares on both sides: " Köln " and "köln" give the same one.
Text lowered_value(const Json& e) { return core::lower(core::strip(core::to_u32_lenient(text_field(e, "value")))); }

// The test for empty is needed because all_of is true for an empty range.
bool all_digits(const Text& t) { return !t.empty() && std::all_of(t.begin(), t.end(), core::is_digit); }

// Built once on first use. The words are lower-cased here because caution_for looks up lower-cased
// words.
const lexicon::WordSet& lower_stopwords() {
  static const lexicon::WordSet set = [] {
    lexicon::WordSet out;
    for (const auto& w : lexicon::STOPWORDS()) out.insert(core::lower(w));
    return out;
  }();
  return set;
}

Text everyday_caution(const Text& t) {
  return U"\u201E" + t +
         U"\u201C ist ein häufiges Alltagswort. Es wird künftig in JEDEM Text ersetzt — auch dort, wo es kein zu "
         U"schützender Wert ist. Trotzdem speichern?";
}

}  // namespace

// The kinds route_correction accepts. A kind added here without a branch there would end in its
// last branch and be stored as FIRMA.
const std::vector<std::string>& FIXED_CATEGORIES() {
  static const std::vector<std::string> kinds = {"name_vorname", "name_voll", "titel",   "firma",
                                                 "nummer",       "adresse",   "betrag", "kein_pii"};
  return kinds;
}

bool is_case_overlay_category(std::string_view category) {
  return category == CASE_LEARN_NAME || category == CASE_SUPPRESS_NAME || category == CASE_SUPPRESS_NAME_PHRASE ||
         category == CASE_SUPPRESS_VALUE;
}

// A narrowing kind makes the detection find less, which is why resolve_scope never makes it global
// by default.
bool is_narrowing(std::string_view kind) { return kind == "kein_pii"; }
bool is_structural(std::string_view kind) { return kind == "titel"; }

// One letter of another script makes the whole value non-Latin; an empty value counts as Latin.
std::string script_of(std::u32string_view value) {
  for (char32_t c : value)
    if (lexicon::letter_script(c) == "other") return SCRIPT_NON_LATIN;
  return SCRIPT_LATIN;
}

Text boundary_pattern(std::u32string_view value) { return lexicon::pattern(value); }

std::string new_id(std::string_view prefix) { return std::string(prefix) + "_" + core::random().token_hex(4); }

// The words go into `tokens` and the value as a whole into `entry`. For a title or a single first
// name `entry` stays unset, and case_entries_for relies on that to skip it.
RoutedEntry route_correction(std::u32string_view text, std::string_view kind, std::string_view profile) {
  const Text t = core::strip(text);
  if (t.empty()) throw LearningError("Leerer Text kann nicht gelernt werden.");
  if (!has(FIXED_CATEGORIES(), kind)) throw LearningError("Unbekannte Kategorie: " + quoted(kind));
  RoutedEntry r;
  const std::vector<Text> tokens = _learnable_tokens(t);
  const bool several_words = core::split(t).size() > 1;
  if (kind == "name_vorname") {
    r.store = "name_overrides";
    r.action = "learn_name";
    r.tokens = tokens;
    // "Anna Maria" is kept as a phrase besides its words; for "Anna" alone the word is enough.
    if (!tokens.empty() && several_words) r.entry = base_entry(new_id("lp"), "P", t, profile);
  } else if (kind == "titel") {
    r.store = "title_overrides";
    r.action = "learn_title";
    r.tokens = tokens;
  } else if (kind == "kein_pii") {
    r.store = "name_overrides";
    // The action decides the category in case_entries_for: words of a phrase are marked as phrase
    // parts, so that merge_learned does not treat them as corrections of the single word.
    r.action = several_words ? "learn_phrase_term" : "learn_non_name";
    r.tokens = tokens;
    r.entry = base_entry(new_id("cl"), CASE_SUPPRESS_VALUE, t, profile);
    if (!several_words) r.entry["non_name_tokens"] = token_list(tokens);
  } else if (kind == "name_voll") {
    r.store = "learned_patterns";
    r.action = "learn_name";
    r.tokens = tokens;
    r.entry = base_entry(new_id("lp"), "P", t, profile);
  } else {
    r.store = "learned_patterns";
    std::string category = "FIRMA";
    // A digit anywhere makes it a street: "Hauptstraße 5" becomes ORT_STREET, "Köln" becomes ORT.
    if (kind == "adresse") category = std::any_of(t.begin(), t.end(), core::is_digit) ? "ORT_STREET" : "ORT";
    if (kind == "betrag") category = "B";
    if (kind == "nummer") category = "NUMMER";
    r.entry = base_entry(new_id("lp"), category, t, profile);
    // Only numbers in Latin script are generalised to a shape; companies, addresses and amounts
    // keep their exact text.
    if (kind == "nummer" && script_of(t) == SCRIPT_LATIN) {
      const Text shape = generalize_pattern(t);
      // A shape without a digit class would take every word of its length;
      // the detection never applies such a pattern, so the value is kept exact.
      if (pattern_is_specific(shape) && pattern_is_anchored(shape)) {
        r.entry["match"] = "pattern";
        r.entry["pattern"] = utf8(shape);
      }
    }
  }
  return r;
}

// The order of the tests carries the rule: a structural kind is global whatever was requested, an
// explicit request comes next, and the default from the active case applies only when nothing was
// requested.
std::string resolve_scope(std::string_view kind, std::string_view requested, std::string_view case_id,
                          std::string_view text_lang) {
  if (is_structural(kind)) return SCOPE_GLOBAL;
  if (text_lang == "other" && requested == SCOPE_GLOBAL)
    throw LearningError("Globale Regeln sind nur für automatisch geprüfte Sprachen möglich.");
  if (requested == SCOPE_CASE) {
    if (case_id.empty()) throw LearningError("Ohne aktiven Fall gibt es nichts fallgebunden zu speichern.");
    return SCOPE_CASE;
  }
  if (requested == SCOPE_GLOBAL) return SCOPE_GLOBAL;
  if (!requested.empty()) throw LearningError("Unbekannter Geltungsbereich: " + quoted(requested));
  // Without a request the narrower reach wins. With no case either, a widening kind goes global,
  // while a narrowing one must be asked for explicitly.
  if (!case_id.empty()) return SCOPE_CASE;
  if (is_narrowing(kind))
    throw LearningError(
        "Diese Korrektur lässt WENIGER erkennen und kann ohne aktiven Fall nur dauerhaft gespeichert werden — das "
        "erfordert eine ausdrückliche Bestätigung (Geltungsbereich 'global').");
  return SCOPE_GLOBAL;
}

// One entry for each word, then the routed entry itself. If both words of the first name "Anna
// Maria" are learnable, this gives two CASE_LEARN_NAME entries and one "P" entry. A title yields
// none.
std::vector<Json> case_entries_for(const RoutedEntry& routed, const std::string& case_id) {
  std::vector<Json> out;
  const double now = core::clock().time();
  auto word_entry = [&](const Text& word, const char* category) {
    Json e = Json::object();
    e["id"] = new_id("cl");
    e["category"] = category;
    e["match"] = "exact";
    e["value"] = utf8(word);
    e["pattern"] = "";
    e["case_id"] = case_id;
    e["created_at"] = now;
    out.push_back(std::move(e));
  };
  if (routed.store == "name_overrides") {
    const char* category = routed.action == "learn_name"          ? CASE_LEARN_NAME
                           : routed.action == "learn_phrase_term" ? CASE_SUPPRESS_NAME_PHRASE
                                                                  : CASE_SUPPRESS_NAME;
    for (const auto& t : routed.tokens) word_entry(t, category);
  } else if (!routed.tokens.empty() && routed.action == "learn_name") {
    // Reached by a full name, whose store is learned_patterns: its words are learned one by one as
    // well as the whole name.
    for (const auto& t : routed.tokens) word_entry(t, CASE_LEARN_NAME);
  }
  // The copy keeps the id of the routed entry; only the word entries above get new ones.
  if (routed.entry.is_object() && !routed.entry.empty()) {
    Json copy = routed.entry;
    copy["case_id"] = case_id;
    out.push_back(std::move(copy));
  }
  return out;
}

// Case entries come first and hide global exact entries of the same value, whatever the category:
// a case correction "not personal data" for "Berlin" also removes a global name entry "berlin".
std::vector<Json> merge_learned(const std::vector<Json>& case_entries, const std::vector<Json>& global_entries) {
  std::unordered_set<Text> shadowed;
  for (const auto& e : case_entries) {
    // Phrase parts must not shadow. Otherwise suppressing a phrase of several words in one case
    // would switch off a global entry for just one of them.
    if (!e.is_object() || !exact_match(e) || text_field(e, "category") == CASE_SUPPRESS_NAME_PHRASE) continue;
    Text v = lowered_value(e);
    if (!v.empty()) shadowed.insert(std::move(v));
  }
  std::vector<Json> out(case_entries.begin(), case_entries.end());
  for (const auto& g : global_entries) {
    // Global pattern entries pass, since they have no single value to compare. Empty values were
    // never put into the set, so they hide nothing.
    if (g.is_object() && exact_match(g) && shadowed.count(lowered_value(g))) continue;
    out.push_back(g);
  }
  return out;
}

// Values come back with their stored letters and case; unlike in merge_learned, nothing is folded.
std::unordered_set<Text> derive_kein_pii_allow(const std::vector<Json>& entries) {
  std::unordered_set<Text> out;
  for (const auto& e : entries) {
    if (!e.is_object() || text_field(e, "category") != CASE_SUPPRESS_VALUE) continue;
    Text v = core::to_u32_lenient(text_field(e, "value"));
    if (!v.empty()) out.insert(std::move(v));
  }
  return out;
}

// The first test that fits wins, so the order matters: "50667 Köln" and "1200 EUR" both hold three
// digits or more and would be called numbers if the address and amount tests did not run earlier.
Json suggest_category(std::u32string_view text) {
  auto answer = [](const char* kind, double confidence) {
    Json r = Json::object();
    r["suggested_category"] = kind ? Json(kind) : Json(nullptr);
    r["confidence"] = confidence;
    return r;
  };
  const Text t = core::strip(text);
  if (t.empty()) return answer(nullptr, 0.0);
  static const auto firm = core::Regex::compile(
      std::u32string_view(U"(?:GmbH|AG|UG|KG|OHG|GbR|e\\. ?V\\.|&\\s*Co\\.?)\\s*\\Z"), core::RE_IGNORECASE);
  if (firm->search(t)) return answer("firma", 0.75);
  static const auto street = core::Regex::compile(
      std::u32string_view(U"(?:straße|strasse|str\\.|weg|platz|gasse|allee|ring|damm|ufer|chaussee)\\s*\\d"),
      core::RE_IGNORECASE);
  static const auto postcode_town = core::Regex::compile(std::u32string_view(U"\\d{5}\\s+[A-ZÄÖÜ]"));
  if (street->search(t) || postcode_town->match(t)) return answer("adresse", 0.75);
  static const auto amount_before = core::Regex::compile(std::u32string_view(U"(?:Fr\\.|CHF|EUR|€|\\$|£) ?\\d"));
  static const auto amount_after = core::Regex::compile(
      std::u32string_view(U"\\d ?(?:EUR|Euro|CHF|€|\\$|£|Fr\\.)\\Z"), core::RE_IGNORECASE);
  if (amount_before->match(t) || amount_after->search(t)) return answer("betrag", 0.75);
  if (std::count_if(t.begin(), t.end(), core::is_digit) >= 3) return answer("nummer", 0.7);
  if (script_of(t) == SCRIPT_NON_LATIN) return answer(nullptr, 0.0);
  const auto words = core::split(t);
  // All words need a capital, but one known first name is enough: "Anna Schmidt" gives name_voll
  // through "Anna", and "Anna" alone gives name_vorname.
  if (words.size() <= 3) {
    bool capitalised = true, known = false;
    for (const auto& w : words) {
      capitalised &= core::is_upper_char(w.front());
      known |= lexicon::is_known_first_name(w);
    }
    if (capitalised && known) return answer(words.size() > 1 ? "name_voll" : "name_vorname", 0.65);
  }
  return answer(nullptr, 0.0);
}

// Returns the first warning that applies, or an empty text for none.
Text caution_for(std::u32string_view text, std::u32string_view context) {
  const Text t = core::strip(text);
  if (t.empty()) return U"";
  // Must precede the length test below, which would otherwise call "123" an everyday word.
  if (all_digits(t) && t.size() <= 6)
    return U"\u201E" + t + U"\u201C ist eine kurze Zahl. Eine Markierung als Nummer/ID würde JEDE " +
           core::to_u32(std::to_string(t.size())) + U"-stellige Zahl in diesem Fall ersetzen. Trotzdem speichern?";
  const bool latin = script_of(t) == SCRIPT_LATIN;
  const auto words = core::split(t);
  const bool single = words.size() == 1;
  if (latin && t.size() <= 3) return everyday_caution(t);
  if (latin && single && core::isalpha(t) && core::islower(t)) return everyday_caution(t);
  // One listed word is enough, also inside a longer phrase.
  for (const auto& w : words) {
    const Text low = core::lower(w);
    if (lower_stopwords().count(low) || lexicon::CAUTION_WORDS().count(low)) return everyday_caution(t);
  }
  if (latin && single && core::is_upper_char(t.front()) && !core::strip(context).empty()) {
    // For "Köln" this finds "50667 Köln" in the context, also with a no-break space or no space
    // between. Escaping keeps characters such as "." in the value literal.
    const auto re = core::Regex::compile(U"\\d+[ \u00A0]*" + core::regex_escape(t));
    if (re->search(context))
      return U"\u201E" + t +
             U"\u201C steht im Text direkt hinter einer Ziffernfolge (z. B. einer Postleitzahl). Eine Markierung als "
             U"\u201Ekein PII\u201C schneidet dann den gesamten zusammenhaengenden Treffer (z. B. PLZ+Ort) heraus — "
             U"die Ziffernfolge bleibt ebenfalls im Klartext stehen, unerkannt. Trotzdem speichern?";
  }
  return U"";
}

std::string slugify_category(std::string_view label) {
  // Decomposition splits "ü" into "u" and a combining mark, and the ASCII filter below then drops
  // the mark: "Müller" becomes "muller".
  Text s = core::lower(core::nfkd(core::to_u32_lenient(label)));
  // "ß" has no decomposition, so without this step the filter would lose it.
  s = core::replace_all(s, U"ß", U"ss");
  std::string ascii;
  for (char32_t c : s)
    if (c < 0x80) ascii += static_cast<char>(c);
  std::string out;
  // Each run of other characters becomes one underscore: "Straße & Ort" ends as "strasse_ort".
  for (char c : ascii) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (keep) out += c;
    else if (out.empty() || out.back() != '_') out += '_';
  }
  while (!out.empty() && out.front() == '_') out.erase(0, 1);
  while (!out.empty() && out.back() == '_') out.pop_back();
  // A label without a usable ASCII letter or digit still needs a slug.
  return out.empty() ? "kategorie" : out;
}

Json create_dynamic_category(std::string_view label, std::string_view strategy, std::string_view match,
                             std::string_view fixed_value, std::string_view example, std::string_view profile) {
  if (strategy != "format_preserving" && strategy != "placeholder" && strategy != "fixed")
    throw LearningError("Unbekannte Ersatz-Strategie: " + quoted(strategy));
  if (match != "exact" && match != "pattern") throw LearningError("Unbekannte Erkennung: " + quoted(match));
  if (strategy == "fixed" && core::strip(fixed_value).empty())
    throw LearningError("Fester Ersatzwert erfordert einen Wert.");
  const std::string name = core::strip(label);
  if (name.empty()) throw LearningError("Kategorie-Name darf nicht leer sein.");
  const Text ex = core::strip(core::to_u32_lenient(example));
  std::string how(match);
  // An example whose shape is too general falls back to an exact match without an error. This
  // comes before the next check so that a category changed here is tested there too.
  if (how == "pattern" && !ex.empty() &&
      (script_of(ex) == SCRIPT_NON_LATIN || !pattern_is_specific(generalize_pattern(ex))))
    how = "exact";
  if (strategy == "fixed" && how == "exact" && !ex.empty()) {
    // Compared folded and in both directions: for the example "Nordbau" the replacement "Nordbau
    // Nord" is refused, and so is "Nord". An empty side is left out because an empty text is found
    // in every other.
    const Text a = lexicon::norm(ex), b = lexicon::norm(core::to_u32_lenient(fixed_value));
    if (!a.empty() && !b.empty() && (a.find(b) != Text::npos || b.find(a) != Text::npos))
      throw LearningError(
          "Der Ersatzwert darf den echten Wert nicht enthalten — die Sendeprüfung würde sonst jede Nachricht "
          "blockieren. Bitte ein anderes Wort wählen.");
  }
  Text pattern;
  if (how == "pattern" && !ex.empty()) {
    pattern = generalize_pattern(ex);
    // A shape that counts as specific but has no anchor is refused, not turned into an exact match
    // as above.
    if (!pattern_is_anchored(pattern))
      throw LearningError(
          "Für reine Wörter bitte „genau dieser Wert\" verwenden — ein Form-Muster ohne Ziffern würde jedes Wort "
          "gleicher Länge treffen.");
  }
  Json c = Json::object();
  c["id"] = new_id("cat");
  c["label"] = name;
  c["label_slug"] = slugify_category(name);
  c["strategy"] = std::string(strategy);
  c["fixed_value"] = strategy == "fixed" ? Json(std::string(fixed_value)) : Json(nullptr);
  c["match"] = how;
  c["pattern"] = utf8(pattern);
  // The example is stored only for an exact match; a pattern category keeps its shape instead of
  // the real value.
  c["examples"] = how == "exact" && !ex.empty() ? Json::array({utf8(ex)}) : Json::array();
  c["profile"] = std::string(profile);
  c["created_at"] = core::clock().time();
  return c;
}

}  // namespace kestravane::engine::learn

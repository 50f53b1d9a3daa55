/*
 * Puts a replaceable classifier backend behind guards, so that what it reports about a text
 * reaches callers with allowed categories, capped confidence and cleaned reasons. The backend slot
 * and the arbitration flag are process-wide state: classify needs a backend, while arbitrate needs
 * the flag switched on as well. A second group of functions keeps no such state and is called by
 * neither of them. It builds the prompt and JSON schema for both questions and turns a JSON answer
 * into spans or verdicts under the same category check.
 */
#include "kestravane/engine/detect/local_classifier.h"

#include <algorithm>
#include <atomic>
#include <set>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/backend_slot.h"
#include "kestravane/engine/detect/ner_backend.h"

namespace kestravane::engine::local_classifier {
namespace {

// The slot is built on first use, which C++ makes thread-safe and which keeps it independent of
// the order in which other statics are initialised.
BackendSlot<ClassifierBackend>& slot() {
  static BackendSlot<ClassifierBackend> s;
  return s;
}
// Atomic because it may be switched while other threads are in arbitrate. It starts off, so
// installing a backend alone does not enable arbitration.
std::atomic<bool> g_arbitration{false};

std::string allowed_list() {
  std::string out;
  for (auto c : ALLOWED_CATEGORIES) out += (out.empty() ? "" : ", ") + std::string(c);
  return out;
}

std::string joined(const std::vector<std::u32string>& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : ", ") + core::to_utf8(w);
  return out;
}

// Gives any JSON value a text form, so a wrongly typed field does not throw: a string is decoded
// leniently, null becomes empty, and the number 42 becomes "42" through its JSON dump.
std::u32string text_form(const core::Json& v) {
  if (v.is_string()) return core::to_u32_lenient(v.get<std::string>());
  if (v.is_null()) return U"";
  return core::to_u32_lenient(v.dump());
}

// Wraps the item schema in an object with one required array, since both answers are read from a
// named list and not from a bare array.
core::Json schema_with(const char* list_key, const core::Json& item) {
  core::Json s = core::Json::object();
  s["type"] = "object";
  s["properties"] = core::Json::object();
  s["properties"][list_key] = {{"type", "array"}, {"items", item}};
  s["required"] = core::Json::array({list_key});
  return s;
}

// The none category is offered just for arbitration, where a word must get a decision even if
// nothing fits; in classification a word that fits nothing is simply not listed.
core::Json categories_json(bool with_none) {
  core::Json list = core::Json::array();
  for (auto c : ALLOWED_CATEGORIES) list.push_back(std::string(c));
  if (with_none) list.push_back(std::string(NONE_CATEGORY));
  return list;
}

}  // namespace

void set_backend(std::shared_ptr<ClassifierBackend> backend) { slot().set(std::move(backend)); }

// Also clears the arbitration flag, which set_backend never touches: after a later set_backend,
// arbitration stays off until it is enabled again.
void disable() {
  slot().set(nullptr);
  g_arbitration = false;
}

void set_arbitration_enabled(bool enabled) { g_arbitration = enabled; }

bool arbitration_enabled() { return g_arbitration; }

bool is_configured() { return slot().configured(); }

bool is_available() { return slot().available(); }

bool is_allowed_category(std::string_view category) {
  return std::find(ALLOWED_CATEGORIES.begin(), ALLOWED_CATEGORIES.end(), category) != ALLOWED_CATEGORIES.end();
}

// Makes a free-text reason a single short line without markup characters. "a\r\n\nb" becomes "a b"
// and "<b>Name</b>" becomes "bName/b": the characters are dropped, not whole tags.
std::string sanitize_reason(const core::Json& reason) {
  std::u32string s = core::strip(text_form(reason));
  std::u32string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char32_t c = s[i];
    if (c == U'\r' || c == U'\n') {
      while (i + 1 < s.size() && (s[i + 1] == U'\r' || s[i + 1] == U'\n')) ++i;
      out += U' ';
      continue;
    }
    if (std::u32string_view(U"<>{}[]`*_#").find(c) != std::u32string_view::npos) continue;
    out += c;
  }
  // Collapsing comes after the removal because dropping a character can leave two blanks side by
  // side, as in "a * b".
  out = core::strip(core::collapse_whitespace(out));
  // The cut is made on code points before the conversion to UTF-8, so it cannot split a multi-byte
  // character.
  if (out.size() > REASON_MAX_LEN) out.resize(REASON_MAX_LEN);
  return core::to_utf8(out);
}

// Blank text returns without asking the backend. No answer from the slot also gives an empty list,
// so callers cannot tell it from a text without finds.
std::vector<EntitySpan> classify(std::u32string_view text) {
  if (core::strip(text).empty()) return {};
  auto raw = slot().ask([&](ClassifierBackend& b) { return b.classify(text); });
  if (!raw) return {};
  std::vector<EntitySpan> out;
  for (EntitySpan& s : *raw) {
    if (!is_allowed_category(s.category)) continue;
    // A missing confidence counts as the maximum, a higher one is lowered to it, and a lower one
    // is kept.
    s.confidence = std::min(s.confidence.value_or(MAX_CLASSIFIER_CONFIDENCE), MAX_CLASSIFIER_CONFIDENCE);
    s.reason = sanitize_reason(s.reason);
    out.push_back(std::move(s));
  }
  return out;
}

// An empty map means that no verdict was obtained: no non-empty candidate, arbitration off, or no
// answer. Otherwise every asked word has an entry, and nullopt in it means that no allowed
// category was given for that word.
Verdicts arbitrate(std::u32string_view text, const std::vector<std::u32string>& candidates) {
  std::vector<std::u32string> asked;
  for (const auto& c : candidates)
    if (!c.empty()) asked.push_back(c);
  if (asked.empty() || !arbitration_enabled()) return {};
  const auto found = slot().ask([&](ClassifierBackend& b) { return b.arbitrate(text, asked); });
  if (!found) return {};
  const Verdicts& answer = *found;
  Verdicts out;
  for (const auto& c : asked) {
    auto it = answer.find(c);
    // Walks the asked words and not the answer, so words the backend adds are dropped and words it
    // leaves out get nullopt.
    out[c] = it != answer.end() && it->second && is_allowed_category(*it->second) ? it->second : std::nullopt;
  }
  return out;
}

// Any language other than exactly "en" gets the German wording, "en-US" included. The category
// codes are written out by hand here, and a code that is not in ALLOWED_CATEGORIES would be
// discarded by entities_from_answer, so the two must be changed together.
std::string classification_prompt(std::u32string_view text, std::string_view lang) {
  const bool en = lang == "en";
  const std::vector<std::string> lines =
      en ? std::vector<std::string>{
               "Find every mention of these categories in the following English text:",
               "  P = Person name (given and/or family name of a real human)",
               "  FIRMA = Company/organization name",
               "  ORT = Place or city",
               "  ORT_STREET = Street with house number",
               "  GEBDAT = Date of birth",
               "  PROJ = Project name",
               "",
               "IMPORTANT, these are NOT people and must NOT be returned: courts (e.g. 'District Court of ...'), "
               "government agencies (e.g. 'IRS', 'Department of ...'), laws/statutes (e.g. 'Section 230', 'GDPR'), "
               "and product names.",
               "",
               "Return each find EXACTLY as it appears in the text (no correction, no completion, no translation). "
               "Add a short reason (max one sentence) per find.",
               "",
               "=== Text ===",
           }
         : std::vector<std::string>{
               "Finde in folgendem deutschen Text alle Erwaehnungen dieser Kategorien:",
               "  P = Personenname (Vor- und/oder Nachname eines echten Menschen)",
               "  FIRMA = Firmen-/Unternehmensname",
               "  ORT = Ort oder Stadt",
               "  ORT_STREET = Strasse mit Hausnummer",
               "  GEBDAT = Geburtsdatum",
               "  PROJ = Projektname",
               "",
               "WICHTIG, das sind KEINE Personen und duerfen NICHT ausgegeben werden: Gerichte (z. B. 'Amtsgericht "
               "Muenchen'), Behoerden (z. B. 'Finanzamt', 'Bundesagentur fuer Arbeit'), Gesetze/Paragrafen (z. B. "
               "'§ 823 BGB', 'DSGVO') und Produktnamen.",
               "",
               "Gib jeden Fund WORTGLEICH zurueck, exakt so wie er im Text steht (keine Korrektur, keine Ergaenzung, "
               "keine Uebersetzung). Fuege eine kurze Begruendung (max. ein Satz) pro Fund hinzu.",
               "",
               "=== Text ===",
           };
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out + core::to_utf8(text);
}

// Asks for the words exactly as written because decisions_from_answer finds a candidate by its
// exact string. Unlike the classification prompt, it takes the category codes from
// ALLOWED_CATEGORIES.
std::string arbitration_prompt(std::u32string_view text, const std::vector<std::u32string>& candidates,
                               std::string_view lang) {
  const bool en = lang == "en";
  std::vector<std::string> lines;
  if (en) {
    lines = {"The following words were flagged as AMBIGUOUS by a rule-based detector (e.g. a word that can be either "
             "an ordinary English adjective/noun or a surname, like 'Klein' or 'Forest'). Decide from context, for "
             "EACH word:",
             "  - Is it, here, the name/designation of one of these categories: " + allowed_list() +
                 "? Then return exactly that category.",
             "  - Is it, here, NONE of these categories (e.g. an ordinary adjective or noun)? Then return '" +
                 std::string(NONE_CATEGORY) + "'.",
             "",
             "Return exactly one decision for EACH of the following words, using the word exactly as written below:"};
  } else {
    lines = {"Die folgenden Woerter wurden von einer regelbasierten Erkennung als UNKLAR eingestuft (z. B. ein Wort, "
             "das sowohl ein normales deutsches Adjektiv/Nomen als auch ein Nachname sein kann, wie 'Klein' oder "
             "'Wald'). Entscheide anhand des Kontexts im Text fuer JEDES Wort:",
             "  - Ist es hier der Name/die Bezeichnung einer der Kategorien " + allowed_list() +
                 "? Dann gib genau diese Kategorie zurueck.",
             "  - Ist es hier KEINE dieser Kategorien (z. B. ein normales Adjektiv oder Nomen)? Dann gib '" +
                 std::string(NONE_CATEGORY) + "' zurueck.",
             "",
             "Gib fuer JEDES der folgenden Woerter genau eine Entscheidung zurueck, mit dem Wort wortgleich wie unten "
             "aufgefuehrt:"};
  }
  lines.push_back("  " + joined(candidates));
  lines.push_back("");
  lines.push_back("=== Text ===");
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out + core::to_utf8(text);
}

const core::Json& classification_schema() {
  static const core::Json schema = [] {
    core::Json item = core::Json::object();
    item["type"] = "object";
    item["properties"] = {{"text", {{"type", "string"}}},
                          {"category", {{"type", "string"}, {"enum", categories_json(false)}}},
                          {"reason", {{"type", "string"}}}};
    // The reason stays optional; entities_from_answer reads a missing one as empty text.
    item["required"] = core::Json::array({"text", "category"});
    return schema_with("entities", item);
  }();
  return schema;
}

const core::Json& arbitration_schema() {
  static const core::Json schema = [] {
    core::Json item = core::Json::object();
    item["type"] = "object";
    item["properties"] = {{"text", {{"type", "string"}}},
                          {"category", {{"type", "string"}, {"enum", categories_json(true)}}}};
    item["required"] = core::Json::array({"text", "category"});
    return schema_with("decisions", item);
  }();
  return schema;
}

// The answer carries strings without positions, so ner::locate_spans supplies the places. An
// answer of the wrong shape gives an empty list, and a malformed item is skipped without losing
// the rest.
std::vector<EntitySpan> entities_from_answer(std::u32string_view text, const core::Json& answer) {
  if (!answer.is_object() || !answer.contains("entities") || !answer["entities"].is_array()) return {};
  struct Found {
    std::string category;
    std::string reason;
  };
  std::map<std::u32string, Found> first;
  std::vector<std::u32string> order;
  for (const core::Json& item : answer["entities"]) {
    if (!item.is_object()) continue;
    const std::u32string t = core::strip(text_form(item.contains("text") ? item["text"] : core::Json()));
    const std::string category = item.contains("category") && item["category"].is_string()
                                     ? item["category"].get<std::string>()
                                     : std::string();
    // The first valid item for a string decides its category and reason. An item with an unknown
    // category is skipped before it is stored, so it does not block a later valid one for the same
    // string.
    if (t.empty() || !is_allowed_category(category) || first.count(t)) continue;
    first[t] = {category, sanitize_reason(item.contains("reason") ? item["reason"] : core::Json())};
    order.push_back(t);
  }
  std::vector<EntitySpan> out;
  for (const ner::NameSpan& s : ner::locate_spans(text, order, MAX_CLASSIFIER_CONFIDENCE)) {
    // The lookup throws if a span's text is not one of the strings passed in `order`, so
    // locate_spans must hand them back unchanged.
    const Found& f = first.at(s.text);
    out.push_back({s.text, f.category, s.start, s.end, std::min(s.confidence, MAX_CLASSIFIER_CONFIDENCE), f.reason});
  }
  return out;
}

// Every candidate is entered as undecided first, so even an unusable answer yields a full map,
// where arbitrate returns an empty one when it gets no answer.
Verdicts decisions_from_answer(const std::vector<std::u32string>& candidates, const core::Json& answer) {
  Verdicts out;
  for (const auto& c : candidates) out[c] = std::nullopt;
  if (!answer.is_object() || !answer.contains("decisions") || !answer["decisions"].is_array()) return out;
  for (const core::Json& item : answer["decisions"]) {
    if (!item.is_object()) continue;
    const std::u32string t = core::strip(text_form(item.contains("text") ? item["text"] : core::Json()));
    auto it = out.find(t);
    if (it == out.end()) continue;
    const std::string category =
        item.contains("category") ? core::to_utf8(text_form(item["category"])) : std::string(NONE_CATEGORY);
    // A repeated word overwrites its earlier decision, so the last one counts, the reverse of
    // entities_from_answer. An unknown category therefore also resets an earlier valid one to
    // nullopt.
    it->second = is_allowed_category(category) ? std::optional<std::string>(category) : std::nullopt;
  }
  return out;
}

}  // namespace kestravane::engine::local_classifier

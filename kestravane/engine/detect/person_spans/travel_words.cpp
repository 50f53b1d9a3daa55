/*
 * Decides from the words around a value that it names a car, a firm's town, a place with its
 * airport code or a mailbox's service rather than a person. Each of the four tests first checks
 * the value's own shape where it has a rule for it, then walks through the places where the text
 * writes it and holds a pattern against what stands directly before or after. A single place
 * without such evidence makes the answer false, so a word used once as a person's name stays open
 * to that reading.
 */
#include "kestravane/engine/detect/person_spans/travel_words.h"

#include <algorithm>
#include <string>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/weak_name_words.h"
#include "kestravane/engine/rules/person_registry.h"

namespace kestravane::engine::person_spans {
namespace {

using View = std::u32string_view;

// Opens with a blank because it is matched from the value's end. "2.0" counts as a displacement,
// while "2.05" fails at the digit after it; "150 PS" counts as a power.
const core::Regex& engine_figure_after() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~([ \t]+(?:\d[.,]\d(?!\d)|\d{2,3}[ \t]?(?:CV|PS|HP|hp|kW|KW|ch|bhp)(?!\w)|)~"
      UR"~((?:TDI|TSI|TFSI|dCi|HDi|BlueHDi|CDI|CRDi|EcoBlue|EcoBoost|PHEV|MHEV)(?!\w)))~"));
  return *re;
}

// The label must open its line, after at most a bullet and one other word, and its colon must be
// the last thing before the value.
const core::Regex& vehicle_label_before() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?:\A|\n)[ \t]*(?:[-•*][ \t]*)?(?:\w+[ \t]+)?)~"
      UR"~((?i:modell|modelo|modèle|model|fahrzeug|fahrzeugtyp|vehículo|véhicule|vehicle|coche|voiture|)~"
      UR"~(pkw|marke|marca|marque|make|typ|tipo|type|car|auto|araç|buque|barco|schiff|ship|vessel|navire|bateau|)~"
      UR"~(gemi|feribot)(?:[ \t]+(?i:tipo|previsto|reservado|type|prévu|)~"
      UR"~(réservé|gebucht|reserviert|booked|reserved))?[ \t]*:[ \t]*\Z)~"));
  return *re;
}

const core::Regex& route_label_before() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<!\w)(?i:to|from|à|de|desde|hasta|nach|von|ab|an|origen|destino|départ|arrivée|nereden|nereye|dep|arr|)~"
      UR"~(via|vía|ziel|start)(?:[ \t]*/[ \t]*\w+)*[ \t]*:[ \t]*\Z)~"));
  return *re;
}

// The hyphen counts as part of a word, so "Ford" inside "Ford-Werke" is no place of the value.
bool word_char(char32_t c) { return core::is_word_char(c) || c == U'-'; }

// Calls `each(start)` for every place `text` writes `value` as a run of whole
// words; false when one call says no or there is no such place.
template <class F>
bool every_place(View text, View value, F each) {
  if (value.empty()) return false;
  std::size_t seen = 0;
  for (std::size_t at = text.find(value); at != View::npos; at = text.find(value, at + 1)) {
    const std::size_t e = at + value.size();
    if ((at > 0 && word_char(text[at - 1])) || (e < text.size() && word_char(text[e]))) continue;
    if (!each(at, e)) return false;
    ++seen;
  }
  return seen > 0;
}

// Cuts the line to its last 60 characters, which suits patterns tied to the end of the view and
// not to the line's start.
View line_before(View text, std::size_t at) {
  std::size_t from = at;
  while (from > 0 && at - from < 60 && text[from - 1] != U'\n') --from;
  return text.substr(from, at - from);
}

// The line before `at` from its start, with the line feed before it, so
// that a label must open the line.
View whole_line_before(View text, std::size_t at) {
  std::size_t from = at;
  while (from > 0 && text[from - 1] != U'\n') --from;
  // A longer line gives an empty view instead of a cut one: at a cut, \A would match in mid-line
  // and take a word there for an opening label.
  if (at - from > 60) return View();
  return text.substr(from > 0 ? from - 1 : 0, at - (from > 0 ? from - 1 : 0));
}

const core::Regex& legal_form_before() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~((?<!\w)(?:Ltd\.?|Limited|LLC|Inc\.|Inc|plc|GmbH|AG|KG|UG|e\.K\.|S\.L\.|S\.A\.|SL|SA|SARL|SAS|)~"
      UR"~(EURL|S\.r\.l\.|Srl|BV|B\.V\.|A\.Ş\.|Ltd\.?\s+Şti\.?),[ \t]+\Z)~"));
  return *re;
}

// The listed word must fill the whole mailbox part: "<noreply@" matches, "<shop-noreply@" does
// not.
const core::Regex& no_reply_after() {
  static const auto re = core::Regex::compile(std::u32string_view(
      UR"~([ \t]*<(?i:no-?reply|no_reply|do-?not-?reply|donotreply|newsletter|notifications?|mailer)@[^>\s]+>)~"));
  return *re;
}

}  // namespace

bool town_after_firm(View text, View value) {
  if (value.empty() || value.find(U' ') != View::npos) return false;
  return every_place(text, value, [&](std::size_t at, std::size_t) {
    return legal_form_before().search(line_before(text, at)).has_value();
  });
}

bool no_reply_sender(View text, View value) {
  return every_place(text, value, [&](std::size_t, std::size_t e) { return no_reply_after().match(text, e).has_value(); });
}

bool vehicle_model_name(View text, View value) {
  if (value.find(U' ') == View::npos && value.size() < 3) return false;
  // A value that opens with a form of address names a person.
  const std::size_t first_end = std::min(value.find(U' '), value.size());
  if (persons::is_title_token(value.substr(0, first_end))) return false;
  // The kind of evidence may differ from place to place, but each place needs one of the three.
  return every_place(text, value, [&](std::size_t at, std::size_t e) {
    return engine_figure_after().match(text, e).has_value() ||
           vehicle_label_before().search(whole_line_before(text, at)).has_value() ||
           vehicle_make_before(text, at);
  });
}

bool airport_code_place(View text, View value) {
  const std::size_t blank = value.rfind(U' ');
  // For "OSLO OSL" the last blank is at 4 and 8 - 4 - 1 = 3 leaves a code of three letters.
  if (blank == View::npos || value.size() - blank - 1 != 3) return false;
  for (char32_t c : value.substr(blank + 1))
    if (c < U'A' || c > U'Z') return false;
  for (char32_t c : value.substr(0, blank))
    if (core::is_lower_char(c)) return false;
  return every_place(text, value, [&](std::size_t at, std::size_t) {
    return route_label_before().search(line_before(text, at)).has_value();
  });
}

}  // namespace kestravane::engine::person_spans

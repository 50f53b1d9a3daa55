#include "kestravane/engine/detect/references/reference_labels.h"

#include <algorithm>
#include <array>
#include <utility>

#include "kestravane/engine/detect/handlers_generic.h"
#include "kestravane/engine/detect/public_text/personal_voice.h"
#include "kestravane/engine/detect/references/booking_tables.h"
#include "kestravane/engine/detect/references/contract_numbers.h"
#include "kestravane/engine/detect/references/creditor_tables.h"
#include "kestravane/engine/detect/references/edu_refs.h"
#include "kestravane/engine/detect/references/member_tables.h"
#include "kestravane/engine/detect/references/insurance_numbers.h"
#include "kestravane/engine/detect/references/payment_refs.h"
#include "kestravane/engine/detect/references/service_refs.h"
#include "kestravane/engine/detect/references/travel_refs.h"
#include "kestravane/engine/rules/patterns.h"

namespace kestravane::engine::references {

namespace {

using View = std::u32string_view;

constexpr std::array<std::pair<std::string_view, std::string_view>, 13> KINDS = {{
    {"vorg", "VORGNR"},
    {"schaden", "SCHADEN"},
    {"police", "POLICE"},
    {"rech", "RECHNR"},
    {"lab", "LABNR"},
    {"pat", "PATNR"},
    {"kund", "KUNDNR"},
    {"vers", "VERSNR"},
    {"pers", "PERSNR"},
    {"az", "AZ"},
    {"kredit", "KREDITNR"},
    {"bew", "BEWNR"},
    {"bare", ""},
}};

bool is_upper_ascii(char32_t c) { return c >= U'A' && c <= U'Z'; }
bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// A code no word of prose is: capitals and digits together ("SR-884213",
// "1Z84F29X..."), or digit groups joined by "-" or "/" with five digits or
// more ("7/2025/118274"; "21/01" is a day).
bool unmistakable_code(View value) {
  bool letter = false, joiner = false;
  std::size_t digits = 0;
  for (char32_t c : value) {
    if (is_upper_ascii(c)) letter = true;
    if (is_digit(c)) ++digits;
    if (c == U'-' || c == U'/') joiner = true;
  }
  return digits > 0 && (letter || (joiner && digits >= 5));
}

// The line of `pos` and the line before it, up to `pos`.
View two_lines_before(View text, std::size_t pos) {
  std::size_t from = pos;
  for (int lines = 0; from > 0; --from) {
    if (text[from - 1] == U'\n' && ++lines == 2) break;
  }
  return text.substr(from, pos - from);
}

bool names_laboratory(View window) {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~(labor|befund|probe|einsend|blutbild|blutabnahme|blutentnahme|\bblut\b|\blab\b|sample|)~"
                          UR"~(pr(?:é|e)l(?:è|e)vement|analyses\s+m(?:é|e)dicales)~"),
      core::RE_IGNORECASE);
  return re->search(window).has_value();
}

// Words between a label and its value that make a sentence of them rather
// than a label: a verb of being ("the claim is PN-55182") or a label of its
// own ("Vorgang unter der Tagebuchnummer ...", which its own row reads).
bool fill_breaks_label(View fill) {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:is|are|was|were|ist|sind|war|est|sont|es|son|era)(?!\w)|)~"
                          UR"~((?:nummer|nr\.?|number|num(?:é|e)ro|n(?:ú|u)mero|numaras[ıi])(?!\w))~"),
      core::RE_IGNORECASE);
  return re->search(fill).has_value();
}

// Whether an insurer, a claim or an insured thing is named in `window`.
bool names_insurance(View window) {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~(assur|mutuelle|sinistre|habitation|immeuble|v(?:é|e)hicule|pr(?:é|e)voyance|sant(?:é|e)\b)~"),
      core::RE_IGNORECASE);
  return re->search(window).has_value();
}

// Whether the policy label `label` is a contract's word ("contrat") and
// neither the two lines before the value nor the rest of its line name an
// insurer, a claim or an insured thing.
bool contract_without_insurer(const core::Match& m, View label) {
  if (label.empty() || (label[0] != U'c' && label[0] != U'C')) return false;
  const View text = m.subject();
  const std::size_t line_end = std::min(text.find(U'\n', m.end()), text.size());
  return !names_insurance(two_lines_before(text, m.start("ref"))) &&
         !names_insurance(text.substr(m.end(), line_end - m.end()));
}

// An order number right after the document or the product it orders
// ("OEM-Handbuch, Bestellnummer 50FH…", "user manual, order no. …") is a
// catalogue number of that document, the same for every buyer: no one's
// reference.
bool catalogue_order(const core::Match& m) {
  if (!m.matched("vorg")) return false;
  static const core::Regex& order_label =
      core::Regex::pinned(UR"~(\A(?:Bestell|Order|Commande|Pedido|Sipariş))~", core::RE_IGNORECASE);
  if (!order_label.search(m.group("vorg"))) return false;
  static const core::Regex& document_before = core::Regex::pinned(
      UR"~((?:handbuch|handbücher|manual|manuals|manuel|manuels|katalog|catalogue?|catálogo|datenblatt|datasheet|kılavuz[uı]?|katalo[gğ]u?)[ \t]*[,:(–—-]?[ \t]*\Z)~",
      core::RE_IGNORECASE);
  const View text = m.subject();
  const std::size_t from = m.start() > 80 ? m.start() - 80 : 0;
  return document_before.search(text.substr(from, m.start() - from)).has_value();
}

// A ticket's or an order's number in a text of three lines or
// more that is no mail and speaks to no one (a release note's ticket, a
// log's comment) is held back like an
// amount: it stays where the call finds no one, and is replaced beside a
// party. A claim's, a policy's, a patient's or a customer's number is always
// someone's.
std::u32string replace_ref(const core::Match& m, const std::string& category, PipelineContext& ctx,
                           bool may_hold_back = false) {
  return replace_reference_group(m, "ref", category, ctx, may_hold_back);
}

// A quote's or an estimate's word ("Angebot", "Offerte", "estimate") names
// a number of its own only where the number is the firm's code with its
// letters ("A-25-0317"); digits alone after it may be a year's count or a
// sum ("Angebot Nr. 2025-118" in a thread, "Angebot 2500").
bool quote_without_code(const core::Match& m, View value) {
  if (!m.matched("vorg")) return false;
  static const core::Regex& quote_word = core::Regex::pinned(
      UR"~(\A(?:Angebot|Offerte|(?:binding[ ]+)?estimate)\Z)~", core::RE_IGNORECASE);
  if (!quote_word.search(m.group("vorg"))) return false;
  return std::none_of(value.begin(), value.end(), is_upper_ascii);
}

// A rental agreement's word ("Mietvertrag", "contrat de location",
// "contrato de alquiler", "kontrat") in a text that names no vehicle is a
// flat's or a house's lease, whose number the tenancy rows read.
bool rental_without_vehicle(const core::Match& m) {
  if (!m.matched("vorg")) return false;
  static const core::Regex& rental_word = core::Regex::pinned(
      UR"~(\A(?:Mietvertrag|rental|hire|contrat[ ]+de[ ]+location|contrato[ ]+de[ ]+alquiler|kontrat))~",
      core::RE_IGNORECASE);
  if (!rental_word.search(m.group("vorg"))) return false;
  static const core::Regex& vehicle = core::Regex::pinned(
      UR"~((?i:(?<!\w)(?:fahrzeug|mietwagen|kennz(?:eichen|\.)|f(?:ü|u)hrerschein|tank|v(?:é|e)hicule|voiture|)~"
      UR"~(immatriculation|permis|vehicle|car|registration|driving[ ]+licen[cs]e|veh(?:í|i)culo|coche|matr(?:í|i)cula|)~"
      UR"~(ara(?:ç|c)|araba|plaka|ehliyet)(?!\w))|(?<![\w.,])km(?!\w))~");
  return !vehicle.search(m.subject()).has_value();
}

}  // namespace

std::u32string replace_reference_group(const core::Match& m, std::string_view group, const std::string& category,
                                       PipelineContext& ctx, bool may_hold_back, std::size_t min_line_breaks) {
  const View text = m.subject();
  if (may_hold_back && ctx.defer_amounts && !ctx.mail_text &&
      static_cast<std::size_t>(std::count(text.begin(), text.end(), U'\n')) >= min_line_breaks &&
      !text_in_personal_voice(text, ctx.voice_languages))
    return splice_match(m, m.start(group), m.end(group), amount_marker(m.group(group), category, ctx));
  ReplaceArgs args;
  args.position = static_cast<std::int64_t>(m.start(group));
  const std::u32string marker = ctx.replace_or_reuse(m.group(group), category, args);
  return splice_match(m, m.start(group), m.end(group), marker);
}

std::optional<std::string> label_category(const core::Match& m) {
  for (const auto& [group, category] : KINDS)
    if (!category.empty() && m.matched(group)) return std::string(category);
  return std::nullopt;
}

std::u32string handle_reference_labeled(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!m.matched("ref")) return m.str();
  const View value = m.group("ref");
  // Four digits or more of the value's own (the pattern's look-ahead may
  // count a following group: "12 C 118/24" is a court's number).
  if (std::count_if(value.begin(), value.end(), is_digit) < 4) return m.str();
  if (m.matched("fill") && !m.group("fill").empty()) {
    const View sep = m.matched("sep") ? m.group("sep") : View();
    const bool marked = sep.find_first_not_of(U" \t") != View::npos;
    if (!marked && !unmistakable_code(value)) return m.str();
    // after words between, a value in groups only behind a colon or a
    // number word: "için VKN 4829103659" and "(NIF 03928174G)" are another
    // label's number
    if (value.find(U' ') != View::npos && sep.find_first_not_of(U" \t(") == View::npos) return m.str();
    if (fill_breaks_label(m.group("fill"))) return m.str();
  }
  std::optional<std::string> category = label_category(m);
  if (!category) category = step.category;
  // A label among the words between names the value's kind rather than the
  // first ("Reklamation Rechnung RE-2025-0412": the invoice's number); an
  // order ("Auftrag") keeps the first label's kind.
  if (m.matched("fill") && !m.group("fill").empty())
    for (const core::Match& inner : patterns::get("REFERENCE_LABEL_WORD").finditer(m.group("fill")))
      if (const auto named = label_category(inner); named && *named != "LABNR") category = named;
  if (*category == "LABNR" && m.matched("lab")) {
    const View label = m.group("lab");
    const bool order_word = label.size() >= 7 && (label[0] == U'A' || label[0] == U'a');
    if (order_word && !names_laboratory(two_lines_before(m.subject(), m.start())))
      category = "VORGNR";
  }
  // A contract is a policy only beside an insurer, a claim or an insured
  // thing; any other contract's number is left to the rows of the
  // profile.
  if (*category == "POLICE" && m.matched("police") && contract_without_insurer(m, m.group("police"))) return m.str();
  // A laboratory's or a practice's file ("Dossier n° ... – prélèvement") is
  // left to the laboratory and patient rows.
  if (*category == "AZ" && m.matched("az") && (m.group("az")[0] == U'D' || m.group("az")[0] == U'd')) {
    const View text = m.subject();
    const std::size_t line_end = std::min(text.find(U'\n', m.end()), text.size());
    if (names_laboratory(two_lines_before(text, m.start())) || names_laboratory(text.substr(m.end(), line_end - m.end())))
      return m.str();
  }
  if (*category == "VORGNR" && (catalogue_order(m) || quote_without_code(m, value) || rental_without_vehicle(m))) return m.str();
  return replace_ref(m, *category, ctx, *category == "VORGNR");
}

std::u32string handle_reference_number_word(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (!m.matched("ref")) return m.str();
  const View text = m.subject();
  const std::size_t line_start = [&] {
    const std::size_t nl = m.start() == 0 ? View::npos : text.rfind(U'\n', m.start() - 1);
    return nl == View::npos ? std::size_t{0} : nl + 1;
  }();
  std::string category = step.category;
  const View before = text.substr(line_start, m.start() - line_start);
  std::u32string_view policy_label;
  for (const core::Match& label : patterns::get("REFERENCE_LABEL_WORD").finditer(before))
    if (const auto named = label_category(label)) {
      category = *named;
      policy_label = label.matched("police") ? label.group("police") : View();
    }
  if (category == "POLICE" && contract_without_insurer(m, policy_label)) return m.str();
  return replace_ref(m, category, ctx, category == "VORGNR");
}

void register_reference_handlers(HandlerMap& map) {
  map.insert_or_assign("reference_labeled", handle_reference_labeled);
  map.insert_or_assign("reference_number_word", handle_reference_number_word);
  map.insert_or_assign("booking_table_line", handle_booking_table_line);
  register_service_ref_handlers(map);
  register_travel_ref_handlers(map);
  register_insurance_number_handlers(map);
  register_contract_number_handlers(map);
  register_creditor_table_handlers(map);
  register_member_table_handlers(map);
  register_payment_ref_handlers(map);
  register_edu_ref_handlers(map);
}

}  // namespace kestravane::engine::references

// Part A of the data-protection report (every report) and the ending of
// the short report; see privacy_report_blocks.h.
#include "kestravane/countries/legal.h"
#include "kestravane/core/unicode.h"
#include "kestravane/export/privacy_report/privacy_report_blocks.h"
#include "kestravane/export/privacy_report/privacy_report_context.h"
#include "kestravane/export/privacy_report/privacy_report_tr.h"
#include "kestravane/export/privacy_report/report_texts.h"
#include "kestravane/profiles/profile.h"

namespace kestravane::exports {

// The later flags build on earlier members: honest and tr_country read the normalised lang, and
// secrecy reads legal. Members are initialised in the order of their declaration, so lang and
// legal must stay declared ahead of the members that read them. For country TR, lang "fr" leaves
// both honest and tr_country false, while lang "tr" sets honest whatever the country is.
ReportContext::ReportContext(const ReportData& data)
    : d(data),
      lang(report_lang_key(data.lang)),
      honest(exports::honest(lang, data.country)),
      tr_country(is_tr_country(data.country) && (lang == "de" || lang == "en" || lang == "tr")),
      legal(data.legal()),
      health(data.profile_name == "health"),
      secrecy(profiles::is_professional_secrecy(data.profile_name) && legal.has_secrecy()),
      frame(data.legal_frame != "none") {}

const std::string& ReportContext::t(std::string_view key) const { return report_text(key, lang); }

std::string ReportContext::ref(const countries::LegalText& text) const { return legal_text(text, lang, d.country); }

// The local case is tested first and wins over the variant, so honest matters here only when the
// data goes to an external provider.
std::string ReportContext::flow() const {
  if (d.provider_is_local) return t("flow.local");
  if (honest) return flow_external(lang, d.provider_label);
  return fill(t("flow.external"), {{"provider", d.provider_label}});
}

Block heading(std::string text, int level) { return make_block("heading", std::move(text), level); }
Block paragraph(std::string text) { return make_block("paragraph", std::move(text)); }
Block note(std::string text) { return make_block("note", std::move(text)); }
Block bullet(std::string text) { return make_block("bullet", std::move(text)); }
Block table(std::vector<std::vector<std::string>> rows) {
  Block b = make_block("table");
  b.rows = std::move(rows);
  return b;
}

// A limit of 0 shows all categories. Otherwise the first entries are taken in the order they
// arrive; nothing is sorted here, so the short table depends on the order of category_counts. With
// a limit of 5 and 7 categories the table gets five rows plus a rest row holding the sum of the
// sixth and seventh, which keeps the column total complete. Empty counts add no block.
void append_category_table(std::vector<Block>& blocks, const ReportContext& c, std::size_t limit) {
  const auto& counts = c.d.category_counts;
  if (counts.empty()) return;
  std::vector<std::vector<std::string>> rows = {{c.t("categories.col_category"), c.t("categories.col_count")}};
  const std::size_t shown = limit == 0 ? counts.size() : std::min(limit, counts.size());
  for (std::size_t i = 0; i < shown; ++i) rows.push_back({counts[i].label, std::to_string(counts[i].count)});
  // With a limit of 5 and exactly 5 categories nothing is left over, and no rest row with a zero
  // appears.
  if (shown < counts.size()) {
    std::int64_t rest = 0;
    for (std::size_t i = shown; i < counts.size(); ++i) rest += counts[i].count;
    rows.push_back({c.t("categories.rest"), std::to_string(rest)});
  }
  blocks.push_back(table(std::move(rows)));
}

std::string mode_label(std::string_view mode, std::string_view lang, std::string_view country,
                       std::string_view legal_frame) {
  const std::string_view l = report_lang_key(lang);
  const bool known = mode == "fake" || mode == "token" || mode == "noise";
  // The Turkish texts are returned as stored, without filling, so this branch leaves before a
  // legal reference is looked up.
  if (l == "tr") return report_text(known ? "mode." + std::string(mode) : "mode.fake", "tr");
  // The reference is prepared in two forms, because the templates place it differently: a
  // reference "X" becomes ", X" and " (X)". When there is no legal frame or no reference, both
  // forms are empty, so no stray comma or empty brackets remain in the sentence.
  const std::string ref =
      legal_frame == "none" ? "" : legal_text(countries::legal_for(country).pseudonymization, l, country);
  const std::string comma = ref.empty() ? "" : ", " + ref;
  const std::string paren = ref.empty() ? "" : " (" + ref + ")";
  return fill(report_text(known ? "mode." + std::string(mode) : "mode.other", l),
              {{"ref_comma", comma}, {"ref_paren", paren}});
}

namespace {

// German and English take the stored text (English falls back to German
// where `fallback` is set); the other languages take the report rule.
std::string stored(const ReportContext& c, const countries::LegalText& text, bool fallback) {
  if (c.lang == "de") return text.de;
  // With fallback unset, a missing English text stays empty. secrecy_note relies on this for the
  // profile's clause, so that no German clause lands in an English paragraph.
  if (c.lang == "en") return !text.en.empty() || !fallback ? text.en : text.de;
  return c.ref(text);
}

// The secrecy row's measure label and obligation (German and English take
// the stored texts, the others the report rule).
std::string secrecy_measure_label(const ReportContext& c) {
  return c.lang == "de" || c.lang == "en" ? c.legal.secrecy_measure_label.text(c.lang)
                                          : c.ref(c.legal.secrecy_measure_label);
}

std::string secrecy_obligation(const ReportContext& c) {
  const auto pick = [&](const countries::LegalText& t) {
    return c.lang == "de" || c.lang == "en" ? t.text(c.lang) : c.ref(t);
  };
  // The wording meant for the table cell is preferred. If it is empty in the report language, the
  // general obligation takes its place.
  const std::string table = pick(c.legal.secrecy_obligation_table);
  return table.empty() ? pick(c.legal.secrecy_obligation) : table;
}

// Picks one of three forms: the neutral text when the report has no legal frame, the variant
// paragraph of purpose_text when honest is set, and otherwise a paragraph assembled here from
// fragments. A fragment whose reference is empty is left out, except that a missing assessment
// reference gets its own sentence.
std::string purpose(const ReportContext& c) {
  if (!c.frame) return c.t("purpose.neutral");
  const auto& L = c.legal;
  const std::string framework = c.ref(L.framework), security = c.ref(L.security);
  const std::string basis = c.ref(c.health ? L.legal_basis_health : L.legal_basis_general);
  const std::string special = c.ref(L.special_categories), assessment = c.ref(L.impact_assessment);
  // The five references fill PurposeRefs by position. All are strings, so a swapped pair would
  // still compile and put the wrong norm into the sentence.
  if (c.honest) return purpose_text(c.lang, {framework, security, basis, special, assessment}, c.health);
  const std::string subject = c.health && !special.empty() ? special : c.t("purpose.subject");
  std::string out = fill(c.t("purpose.main"), {{"subject", subject}});
  // The requirement names two norms in one phrase, so it is dropped unless both are present. The
  // full stop follows it below, which means that neither purpose.main nor purpose.requirement may
  // end with one of its own.
  if (!framework.empty() && !security.empty())
    out += fill(c.t("purpose.requirement"), {{"framework", framework}, {"security", security}});
  out += ".";
  if (!basis.empty()) out += fill(c.t("purpose.basis"), {{"basis", basis}});
  out += assessment.empty() ? c.t("purpose.no_assessment") : fill(c.t("purpose.assessment"), {{"assessment", assessment}});
  return out;
}

// Opens the report with the status block, the four key figures and, for assisted detection, a
// note. The status decides the wording as well as the colour: "green" takes the ok word, and any
// other value takes the check word.
void append_status_and_figures(std::vector<Block>& blocks, const ReportContext& c) {
  const ReportData& d = c.d;
  const std::string word = c.t(d.status == "green" ? "summary.ok" : "summary.check");
  const std::string tail = c.t(c.honest ? "variant.summary_tail" : "summary.tail");
  Block status = make_block("status", status_label(d.status, d.lang, d.include_full_mapping));
  status.tone = d.status;
  // The total is formatted for the report language in this sentence, while the figures below show
  // plain digits.
  status.items = {{"", word + " " + fmt_int(d.total_detections, d.lang) + " " + tail, d.status}};
  blocks.push_back(std::move(status));

  blocks.push_back(heading(c.t("summary.heading")));
  Block kpi = make_block("kpi");
  // Each item is value, label and tone, and an empty tone leaves the figure unmarked. Open flags
  // turn yellow from the first one. Hits turn red only if the whole report is red, so 2 hits in a
  // yellow report show as yellow.
  kpi.items = {
      {std::to_string(d.total_detections), c.t("kpi.detections"), ""},
      {std::to_string(d.active_mappings), c.t("kpi.mappings"), ""},
      {std::to_string(d.open_flags), c.t("kpi.open"), d.open_flags > 0 ? "yellow" : ""},
      {std::to_string(d.regurgitation_count), c.t("kpi.hits"),
       d.regurgitation_count > 0 ? (d.status == "red" ? "red" : "yellow") : ""},
  };
  blocks.push_back(std::move(kpi));

  if (d.detection_mode == "assisted") {
    blocks.push_back(heading(c.t("assisted.heading")));
    blocks.push_back(note(c.t("assisted.note")));
  }
}

// Builds the table of measures. Detection, method, tripwire and flow are reported as ok
// unconditionally; the output check depends on the number of hits, and the secrecy row on the
// provider.
void append_measures(std::vector<Block>& blocks, const ReportContext& c) {
  const ReportData& d = c.d;
  const std::string ok = c.t("measures.ok"), review = c.t("measures.review");
  std::vector<std::vector<std::string>> rows = {
      {c.t("measures.col_measure"), c.t("measures.col_status"), c.t("measures.col_result")},
      {c.t("measures.detected"), ok, fill(c.t("measures.detected_result"), {{"n", std::to_string(d.total_detections)}})},
      {c.t("measures.method"), ok, mode_label(d.mode, c.lang, d.country, d.legal_frame)},
      {c.t("measures.tripwire"), ok, c.t("measures.tripwire_result")},
      {c.t("measures.output_check"), d.regurgitation_count == 0 ? ok : review,
       d.regurgitation_count == 0
           ? c.t("measures.output_none")
           : fill(c.t("measures.output_hits"), {{"n", std::to_string(d.regurgitation_count)}})},
      {c.t("measures.flow"), ok, c.flow()},
  };
  // The secrecy row needs a secrecy profile with matching country rules and also a legal frame,
  // because its label and obligation are legal texts. With an external provider its status is
  // always review, and the result then names the obligation.
  if (c.secrecy && c.frame) {
    const std::string result =
        d.provider_is_local ? c.t("measures.secrecy_local")
        : c.lang == "tr"    ? secrecy_row_external_tr(secrecy_obligation(c))
                            : fill(c.t("measures.secrecy_external"), {{"obligation", secrecy_obligation(c)}});
    rows.push_back({secrecy_measure_label(c), d.provider_is_local ? ok : review, result});
  }
  blocks.push_back(heading(c.t("measures.heading")));
  blocks.push_back(table(std::move(rows)));
}

// Called twice by build_report_blocks, because the two sections stand at different places: with
// transfer false after the purpose, with transfer true after the measures. Both calls add nothing
// unless the country is TR, the report language is German, English or Turkish, and a legal frame
// applies.
void append_turkey_sections(std::vector<Block>& blocks, const ReportContext& c, bool transfer) {
  if (!c.tr_country || !c.frame) return;
  if (!transfer) {
    blocks.push_back(heading(c.t("variant.anon_heading")));
    if (const std::string test = c.ref(c.legal.anonymization_test); !test.empty()) blocks.push_back(note(test));
    return;
  }
  blocks.push_back(heading(c.t("variant.transfer_heading")));
  // A notice the country data lacks comes back as an empty string, and the callers below then
  // leave out its paragraph while the heading stays.
  const auto notice = [&](const char* key) -> std::string {
    auto it = c.legal.notices.find(key);
    return it == c.legal.notices.end() ? std::string() : c.ref(it->second);
  };
  if (c.d.provider_is_local) {
    if (const std::string local = notice("local_ai"); !local.empty()) blocks.push_back(paragraph(local));
    return;
  }
  // The notice comes from the country's legal data and carries its own {provider} placeholder, so
  // the label has to be inserted here.
  if (const std::string cloud = notice("cloud_ai"); !cloud.empty())
    blocks.push_back(paragraph(core::replace_all(cloud, "{provider}", c.d.provider_label)));
  if (const std::string transfer_ref = c.ref(c.legal.third_country_transfer); !transfer_ref.empty())
    blocks.push_back(note(transfer_ref));
  blocks.push_back(paragraph(c.t("variant.authority_sentence")));
}

// Without a legal frame the whole group is skipped, including the notes on legal gaps and on an
// assumed country, since these concern legal references the report does not make.
void append_secrecy_and_notes(std::vector<Block>& blocks, const ReportContext& c) {
  if (!c.frame) return;
  if (c.secrecy) {
    const std::string label = c.lang == "de" || c.lang == "en" ? c.legal.secrecy_label.text(c.lang)
                                                               : c.ref(c.legal.secrecy_label);
    blocks.push_back(heading(fill(c.t("secrecy.heading"), {{"label", label}})));
    blocks.push_back(note(secrecy_note(c.d)));
  }
  if (const std::string gap = legal_gap_note(c.d.country, c.d.profile_name, c.lang); !gap.empty())
    blocks.push_back(note(gap));
  if (!c.d.country_from_case) blocks.push_back(note(case_country_fallback_note(c.d.country, c.lang)));
}

// Ends the short report with the actions to take and the limits of the report. A green status
// gives a single sentence; otherwise flags, hits and a plaintext mapping each add a bullet when
// they apply.
void append_management_ending(std::vector<Block>& blocks, const ReportContext& c) {
  const ReportData& d = c.d;
  blocks.push_back(heading(c.t("action.heading")));
  if (d.status == "green") {
    blocks.push_back(paragraph(c.t("action.none")));
  } else {
    if (d.open_flags > 0) blocks.push_back(bullet(fill(c.t("action.flags"), {{"n", std::to_string(d.open_flags)}})));
    if (d.regurgitation_count > 0)
      blocks.push_back(bullet(fill(c.t("action.hits"), {{"n", std::to_string(d.regurgitation_count)}})));
    if (d.include_full_mapping) blocks.push_back(bullet(c.t("action.plaintext")));
  }
  blocks.push_back(heading(c.t("boundary.heading")));
  // This choice depends on the mapping flag alone, so a green report with the full mapping also
  // gets the plaintext wording.
  blocks.push_back(note(c.t(d.include_full_mapping ? "boundary.plaintext" : "boundary.masked")));
}

}  // namespace

// Builds its own context, so it can be called with the report data alone. Values are collected
// first, then the paragraph is chosen: Turkish reports use secrecy_note_tr, German and English
// ones for country TR with an external provider use the variant, and the rest join head, middle
// and tail here.
std::string secrecy_note(const ReportData& d) {
  const ReportContext c(d);
  const auto& L = c.legal;
  const countries::LegalText& clause = L.secrecy_for(d.profile_name);
  SecrecyValues v;
  v.profile = d.profile_label;
  v.provider = d.provider_label;
  if (c.lang == "de" || c.lang == "en") {
    v.sec = stored(c, L.secrecy_general, true);
    v.eng = stored(c, L.secrecy_engagement, true);
    v.obl = stored(c, L.secrecy_obligation, true);
    v.dpa = stored(c, L.processing_agreement, true);
    // The clause is the one value taken without the German fallback; if its English text is
    // missing, the placeholder is filled with nothing.
    v.clause = stored(c, clause, false);
  } else {
    v.sec = c.ref(L.secrecy_general);
    v.eng = c.ref(L.secrecy_engagement);
    v.obl = c.ref(L.secrecy_obligation);
    v.dpa = c.ref(L.processing_agreement);
    v.clause = c.ref(clause);
  }
  if (c.lang == "tr") return secrecy_note_tr(v, d.provider_is_local);
  // Only the external middle part has a variant wording. A local provider in a TR case continues
  // with the ordinary texts below.
  if (c.tr_country && !d.provider_is_local) return secrecy_note_external_honest(c.lang, v);
  const std::string values_middle = d.provider_is_local ? "secrecy.local" : "secrecy.external";
  std::string out;
  // The views point into values_middle, so it has to be a named string that outlives the loop. One
  // value list serves all three templates, because fill ignores names a template does not use.
  for (std::string_view key : {std::string_view("secrecy.head"), std::string_view(values_middle),
                               std::string_view("secrecy.tail")})
    out += fill(c.t(key), {{"profile", v.profile},
                           {"sec", v.sec},
                           {"eng", v.eng},
                           {"obl", v.obl},
                           {"dpa", v.dpa},
                           {"clause", v.clause},
                           {"provider", v.provider}});
  return out;
}

// The order of these calls is the order of the blocks in the report. The context is built once and
// passed to each part, so they all agree on language, variant and legal frame.
std::vector<Block> build_report_blocks(const ReportData& d) {
  const ReportContext c(d);
  std::vector<Block> blocks;
  append_status_and_figures(blocks, c);
  blocks.push_back(heading(c.t("purpose.heading")));
  blocks.push_back(paragraph(purpose(c)));
  append_turkey_sections(blocks, c, false);
  blocks.push_back(heading(c.t("categories.heading")));
  // The short report shows the first five categories and sums up the rest; other audiences get the
  // full list.
  append_category_table(blocks, c, d.audience == "management" ? 5 : 0);
  append_measures(blocks, c);
  append_turkey_sections(blocks, c, true);
  append_secrecy_and_notes(blocks, c);
  // The two endings exclude each other: management reports get the actions and limits, all others
  // the technical part. The closing blocks follow in both cases.
  if (d.audience == "management")
    append_management_ending(blocks, c);
  else
    append_technical_part(blocks, c);
  append_closing_blocks(blocks, c);
  return blocks;
}

}  // namespace kestravane::exports

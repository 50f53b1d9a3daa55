// The technical part of the full report, the closing blocks (plaintext
// appendix, checksum note), the plain-text form and checksum, and the
// output through the PDF or DOCX renderer; see privacy_report_blocks.h.
#include <algorithm>
#include <array>

#include "kestravane/core/crypto.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/legal.h"
#include "kestravane/engine/rules/categories.h"
#include "kestravane/export/render/docx_renderer.h"
#include "kestravane/export/render/pdf_renderer.h"
#include "kestravane/export/privacy_report/privacy_report_blocks.h"
#include "kestravane/export/privacy_report/privacy_report_context.h"
#include "kestravane/export/privacy_report/privacy_report_tr.h"
#include "kestravane/export/privacy_report/report_texts.h"

namespace kestravane::exports {
namespace {

// Both rules are 60 characters wide and appear in the plain-text form, which build_report hashes.
// Another width or character would therefore change the checksum of a report that is otherwise the
// same.
const std::string RULE_EQ(60, '=');
const std::string RULE_DASH(60, '-');

// The notices of a case in Turkey that a notes section would print, in
// this order; only those also listed as optional are printed, and none is.
constexpr std::array<std::string_view, 3> NOTES_ORDER = {"registry", "information_duty", "criminal_law"};
constexpr std::array<std::string_view, 0> TR_OPTIONAL_NOTICES = {};

// Builds one two-column table whose first row holds the column titles. The profile row is left out
// when the case has no profile label; the other rows are present for each report.
void append_parameters(std::vector<Block>& blocks, const ReportContext& c) {
  const ReportData& d = c.d;
  const std::string erasure = c.frame ? c.ref(c.legal.erasure) : "";
  std::string bracket;
  // The bracket brings its own leading space, so the retention sentence can take it directly after
  // a word. Without a legal frame, or with an empty erasure reference, it stays empty and leaves
  // no gap or stray parentheses. With a reference R it is " (R)", or " (label: R)" in the variant
  // wording.
  if (!erasure.empty())
    bracket = c.honest ? " (" + c.t("variant.erasure_label") + ": " + erasure + ")" : " (" + erasure + ")";
  std::vector<std::vector<std::string>> rows = {
      {c.t("params.col_property"), c.t("params.col_value")},
      {c.t("params.method"), mode_label(d.mode, c.lang, d.country, d.legal_frame)},
      {c.t("params.encryption"), "Fernet/AES-128-CBC + PBKDF2-HMAC-SHA256 (" + fmt_int(d.pbkdf2_iterations, d.lang) +
                                     " " + c.t("params.iterations") + ")"},
      {c.t("params.date_shift"), c.t(d.date_shift_active ? "params.date_shift_on" : "params.date_shift_off")},
      {c.t("params.processing"), c.flow()},
      {c.t("params.provider"), d.provider_label},
  };
  if (!d.profile_label.empty()) rows.push_back({c.t("params.profile"), d.profile_label});
  rows.push_back({c.t("params.retention"),
                  c.honest ? retention_text(c.lang, bracket) : fill(c.t("params.retention_text"), {{"bracket", bracket}})});
  rows.push_back({c.t("params.access"), c.t("params.access_text")});
  blocks.push_back(heading(c.t("params.heading")));
  blocks.push_back(table(std::move(rows)));
}

// Each risk gives one line with the rule and its category keys, and, if it has actions, one bullet
// listing them. Without risks the whole section is dropped, heading included.
void append_combination_risks(std::vector<Block>& blocks, const ReportContext& c) {
  const ReportData& d = c.d;
  if (d.combination_risks.empty()) return;
  blocks.push_back(heading(c.tr_country  ? c.t("variant.combination_heading")
                           : !c.frame    ? c.t("combination.heading_noframe")
                                         : c.t("combination.heading_frame")));
  // The values in the actions are printed as they stand in the record, with no masking here. The
  // note on masking must therefore follow the same option that decides whether the plaintext
  // appendix is present.
  if (!d.include_full_mapping) blocks.push_back(note(c.t("combination.masked_note")));
  const std::string arrow = c.lang == "tr" || c.tr_country ? "->" : "→";
  for (const auto& risk : d.combination_risks) {
    const std::string keys = core::join(", ", risk.categories);
    if (c.lang == "tr") {
      blocks.push_back(paragraph(combination_rule_line_tr(risk.rule, keys)));
    } else {
      // A Turkish case reported in another language gets the rule's name from rule_name; other
      // countries show the rule key unchanged. Turkish reports have already taken the branch
      // above.
      const std::string name = c.tr_country ? rule_name(c.lang, risk.rule) : risk.rule;
      blocks.push_back(paragraph(fill(c.t("combination.line"), {{"rule", name}, {"keys", keys}})));
    }
    if (risk.actions.empty()) continue;
    std::vector<std::string> actions;
    for (const auto& [real, generalized] : risk.actions) actions.push_back(real + " " + arrow + " " + generalized);
    // Two actions become one bullet, such as "label: A → B; C → D", with "->" in place of the
    // arrow for the Turkish language or country.
    blocks.push_back(bullet(c.t("combination.actions") + ": " + core::join("; ", actions)));
  }
  const std::string test = c.ref(c.legal.anonymization_test);
  if (c.tr_country) {
    blocks.push_back(note(c.t("variant.combination_note")));
    if (!c.frame && !test.empty()) blocks.push_back(note(test));
  } else {
    // Outside Turkey the section ends with exactly one note: the country's anonymization test, or
    // the general basis text when that reference is empty.
    blocks.push_back(note(test.empty() ? c.t("combination.basis") : test));
  }
}

// Gives the text of one flag in one of two wordings, chosen by c.honest. In both, a resolved flag
// shows its resolution, while an open one shows the guessed category and the confidence. The value
// is printed as the record holds it.
std::string flag_line(const ReportContext& c, const ReportFlag& f) {
  const std::string value = "\"" + f.value_shown + "\"";
  // An absent replacement and an empty one count as the same, so no line ends in an arrow followed
  // by empty quotes. This check also guards the dereferences of f.fake below.
  const bool has_fake = f.fake && !f.fake->empty();
  // This wording does not look at f.replaced. Only the variant wording further down tells an
  // unchanged value apart from a replaced one.
  if (!c.honest) {
    if (f.resolved)
      return c.t("flags.tag_reviewed") + " " + f.id + ": " + value + " → " +
             (f.resolution && !f.resolution->empty() ? *f.resolution : "-");
    return c.t("flags.tag_open") + " " + f.id + ": " + value + (has_fake ? " → \"" + *f.fake + "\"" : "") + " (" +
           c.t("flags.word_category") + ": " + f.category_guess + ", " + c.t("flags.word_confidence") + ": " +
           percent(f.confidence, c.lang) + ")";
  }
  if (f.resolved) {
    std::string resolution = f.resolution && !f.resolution->empty() ? *f.resolution : "-";
    // The exact lookup returns null for a resolution without a Turkish text, and the stored word
    // then stays. The "-" for a missing resolution is not a key, so it skips the lookup.
    if (c.lang == "tr" && resolution != "-")
      if (const std::string* tr = report_text_exact("flag_resolution." + resolution, "tr")) resolution = *tr;
    return c.t("flags.tag_reviewed") + " " + f.id + ": " + value + " -> " + resolution;
  }
  std::string guess = f.category_guess;
  // Only Turkish reports translate the guessed category. Other languages print the key itself, as
  // does Turkish when the category table does not know the key.
  if (c.lang == "tr")
    if (const engine::Category* cat = engine::categories().find(guess)) guess = cat->label_for("tr");
  const std::string bracket = "(" + c.t("flags.word_category") + ": " + guess + ", " + c.t("flags.word_confidence") +
                              ": " + percent(f.confidence, c.lang) + ")";
  // A value left unchanged in the text has its own tag, and no replacement is named even if the
  // flag carries one. This test must come before the open-flag line, which would otherwise print
  // that replacement.
  if (!f.replaced) return c.t("variant.flag_tag_unchanged") + " " + f.id + ": " + value + " " + bracket;
  return c.t("flags.tag_open") + " " + f.id + ": " + value + (has_fake ? " -> \"" + *f.fake + "\"" : "") + " " +
         bracket;
}

void append_flags(std::vector<Block>& blocks, const ReportContext& c) {
  if (c.d.dpo_flags.empty()) return;
  blocks.push_back(heading(c.t("flags.heading")));
  blocks.push_back(note(c.t(c.honest ? "variant.flags_note" : "flags.note")));
  for (const auto& f : c.d.dpo_flags) blocks.push_back(paragraph(flag_line(c, f)));
}

// Unlike the flags section, this one keeps its heading when there is nothing to list, so the
// report states outright that there were no hits.
void append_regurgitation(std::vector<Block>& blocks, const ReportContext& c) {
  const ReportData& d = c.d;
  blocks.push_back(heading(c.t("regurgitation.heading")));
  if (d.regurgitation_hits.empty()) {
    blocks.push_back(paragraph(c.t("regurgitation.none")));
    return;
  }
  if (!d.include_full_mapping) blocks.push_back(note(c.t("combination.masked_note")));
  for (const auto& hit : d.regurgitation_hits) {
    std::string severity = core::upper(hit.severity);
    // The Turkish label is looked up with the severity as stored, not with the upper-case copy.
    // Without a label the upper-case word remains.
    if (c.lang == "tr")
      if (const std::string* tr = report_text_exact("severity." + hit.severity, "tr")) severity = *tr;
    blocks.push_back(paragraph("[" + severity + "] " + c.t("regurgitation.type") + ": " + hit.type + ", " +
                               c.t("regurgitation.value") + ": \"" + hit.value_shown + "\"" +
                               (hit.flag_id.empty() ? "" : " [" + hit.flag_id + "]")));
  }
  blocks.push_back(note(c.t("regurgitation.logged")));
}

void append_memorization(std::vector<Block>& blocks, const ReportContext& c) {
  // The two wordings name their texts differently: "intro" becomes "variant.memorization_intro" or
  // "memorization.intro". A new part needs a text under both names.
  const auto key = [&](const char* part) {
    return c.honest ? "variant.memorization_" + std::string(part) : "memorization." + std::string(part);
  };
  blocks.push_back(heading(c.t(key("heading"))));
  // Token mode needs just one paragraph; the introduction and the list of items apply to the other
  // modes.
  if (c.d.mode == "token") {
    blocks.push_back(paragraph(c.t(key("token"))));
    return;
  }
  blocks.push_back(paragraph(c.t(key("intro"))));
  for (const auto& item : report_lines(key("items"), c.lang)) blocks.push_back(bullet(item));
}

void append_mapping_overview(std::vector<Block>& blocks, const ReportContext& c) {
  const ReportData& d = c.d;
  blocks.push_back(heading(c.t("mapping.heading")));
  blocks.push_back(note(c.t("mapping.note")));
  blocks.push_back(paragraph(fill(c.t("mapping.count"), {{"n", std::to_string(d.mappings.size())}})));
  if (d.mappings.empty()) return;
  std::vector<std::vector<std::string>> rows = {
      {c.t("mapping.col_real"), c.t("mapping.col_fake"), c.t("mapping.col_source")}};
  // The masked value is used here even when the plaintext option is on. Real values next to their
  // replacements appear only in the appendix table of append_closing_blocks.
  for (const auto& m : d.mappings) rows.push_back({m.masked_real, m.fake, source_label(m.source, c.lang)});
  blocks.push_back(table(std::move(rows)));
}

void append_notes_for_turkey(std::vector<Block>& blocks, const ReportContext& c) {
  if (!c.tr_country) return;
  std::vector<std::string> texts;
  for (auto key : NOTES_ORDER) {
    if (std::find(TR_OPTIONAL_NOTICES.begin(), TR_OPTIONAL_NOTICES.end(), key) == TR_OPTIONAL_NOTICES.end()) continue;
    auto it = c.legal.notices.find(std::string(key));
    if (it != c.legal.notices.end())
      if (std::string text = c.ref(it->second); !text.empty()) texts.push_back(std::move(text));
  }
  // The texts are collected first so that the heading and its framing note appear only if at least
  // one notice has text.
  if (texts.empty()) return;
  blocks.push_back(heading(c.t("variant.notes_heading")));
  blocks.push_back(note(c.t("variant.notes_frame")));
  for (auto& text : texts) blocks.push_back(paragraph(std::move(text)));
}

void append_audit_trail(std::vector<Block>& blocks, const ReportContext& c) {
  const ReportData& d = c.d;
  blocks.push_back(heading(c.t("audit.heading")));
  // The checksum row here holds the digest of the data basis, not the text checksum from the
  // closing note. This table is itself part of the hashed text, so it could not contain that
  // checksum. Any audience other than "management" is shown with the audit scope.
  blocks.push_back(table({
      {c.t("audit.col_field"), c.t("audit.col_value")},
      {c.t("audit.product"), "Kestravane"},
      {c.t("audit.version"), d.product_version},
      {c.t("audit.case"), d.case_id},
      {c.t("audit.report_id"), d.report_id},
      {c.t("audit.scope"), c.t(d.audience == "management" ? "audit.scope_management" : "audit.scope_audit")},
      {c.t("audit.language"), d.lang},
      {c.t("audit.masking"), c.t(d.include_full_mapping ? "audit.no" : "audit.yes")},
      {c.t("audit.checksum"), d.data_digest},
  }));
}

// Counts code points rather than bytes, so that columns line up with non-ASCII text: "Größe" has 7
// bytes in UTF-8 but a width of 5.
std::size_t width_of(const std::string& s) { return core::to_u32_lenient(s).size(); }

std::string pad_right(const std::string& s, std::size_t width) {
  const std::size_t w = width_of(s);
  return w >= width ? s : s + std::string(width - w, ' ');
}

}  // namespace

// The order of these calls is the order of the sections in the report and in its plain text, so
// moving one changes the checksum too.
void append_technical_part(std::vector<Block>& blocks, const ReportContext& c) {
  blocks.push_back(heading(c.t("proof.heading"), 1));
  append_parameters(blocks, c);
  blocks.push_back(heading(c.t("categories.full_heading")));
  append_category_table(blocks, c, 0);
  append_combination_risks(blocks, c);
  append_flags(blocks, c);
  append_regurgitation(blocks, c);
  append_memorization(blocks, c);
  append_mapping_overview(blocks, c);
  append_notes_for_turkey(blocks, c);
  append_audit_trail(blocks, c);
}

void append_closing_blocks(std::vector<Block>& blocks, const ReportContext& c) {
  const ReportData& d = c.d;
  if (d.include_full_mapping) {
    blocks.push_back(heading(c.t("appendix.heading"), 1));
    // The time is given in the local time zone and goes into the appendix text. With the appendix,
    // the checksum can thus differ between two reports on the same case, while the data digest
    // stays equal.
    const std::string date = local_time_text(d.generated_at, "%d.%m.%Y %H:%M");
    if (c.honest) {
      blocks.push_back(paragraph(c.t("variant.appendix_paragraph")));
      blocks.push_back(paragraph(fill(c.t("variant.appendix_requested"), {{"date", date}})));
      blocks.push_back(note(c.t("variant.appendix_note")));
    } else {
      const std::string suffix = c.frame ? c.t("appendix.suffix") : "";
      blocks.push_back(paragraph(fill(c.t("appendix.paragraph"), {{"suffix", suffix}})));
      blocks.push_back(paragraph(fill(c.t("appendix.requested"), {{"date", date}})));
      blocks.push_back(note(c.t("appendix.note")));
    }
    if (!d.mappings_plaintext.empty()) {
      std::vector<std::vector<std::string>> rows = {{c.t("appendix.col_real"), c.t("appendix.col_fake")}};
      for (const auto& m : d.mappings_plaintext) rows.push_back({m.real, m.fake});
      blocks.push_back(table(std::move(rows)));
    }
  }
  // This note must remain the last block and must end with the placeholder: build_report leaves
  // the last block out of the hash and then replaces the placeholder at the end of the text.
  blocks.push_back(note(report_text("checksum.label", d.lang) + ": " + std::string(CHECKSUM_PLACEHOLDER)));
}

// This text is what build_report hashes, so every space, blank line and label in it counts. Lines
// are joined by a newline, with none after the last.
std::string blocks_to_text(const std::vector<Block>& blocks, std::string_view lang) {
  std::vector<std::string> lines;
  for (const auto& b : blocks) {
    if (b.kind == "heading") {
      if (b.level == 1) {
        lines.insert(lines.end(), {RULE_EQ, b.text, RULE_EQ});
      } else {
        lines.emplace_back();
        lines.push_back(b.text + ":");
      }
    } else if (b.kind == "hr") {
      lines.push_back(RULE_DASH);
    } else if (b.kind == "status") {
      lines.push_back("[" + b.text + "] " + (b.items.empty() ? std::string() : b.items.front().label));
    } else if (b.kind == "kpi") {
      for (const auto& item : b.items) {
        // Values are right-aligned to six places after a two-space indent: "42" gets four more
        // spaces. Longer values are kept whole and push their label to the right.
        const std::size_t w = width_of(item.value);
        lines.push_back("  " + std::string(w < 6 ? 6 - w : 0, ' ') + item.value + "  " + item.label);
      }
    } else if (b.kind == "note") {
      if (!b.text.empty()) lines.push_back("  " + report_text("plain.note_word", lang) + ": " + b.text);
    } else if (b.kind == "bullet") {
      lines.push_back("  - " + b.text);
    } else if (b.kind == "table") {
      // The first pass finds the widest cell of each column, the second pads to it. Rows may
      // differ in length: {"a", "bbb"} and {"cccc"} give widths 4 and 3. The last column is padded
      // as well, so lines can end in spaces.
      std::vector<std::size_t> widths;
      for (const auto& row : b.rows)
        for (std::size_t i = 0; i < row.size(); ++i) {
          if (widths.size() <= i) widths.push_back(0);
          widths[i] = std::max(widths[i], width_of(row[i]));
        }
      for (const auto& row : b.rows) {
        std::vector<std::string> cells;
        for (std::size_t i = 0; i < row.size(); ++i) cells.push_back(pad_right(row[i], widths[i]));
        lines.push_back("  " + core::join("  ", cells));
      }
    } else {
      // Paragraphs and any kind not handled above end up here. An empty text gives a blank line,
      // whereas an empty note gives no line at all.
      lines.push_back(b.text.empty() ? std::string() : "  " + b.text);
    }
  }
  return core::join("\n", lines);
}

Report build_report(const session::Session& session, const ReportOptions& options) {
  Report r{build_report_data(session, options), {}};
  r.blocks = build_report_blocks(r.data);
  // The checksum cannot cover the note that will contain it, so the last block is left out. The
  // block list must not be empty, as end() - 1 would then be invalid.
  const std::vector<Block> body(r.blocks.begin(), r.blocks.end() - 1);
  const std::string checksum = core::sha256_hex(blocks_to_text(body, r.data.lang));
  // The hash is already computed, so filling it in does not affect it. To check a report, the text
  // must be rebuilt without the closing note. The ends_with test also keeps the length subtraction
  // from wrapping.
  for (auto& b : r.blocks)
    if (b.kind == "note" && b.text.ends_with(CHECKSUM_PLACEHOLDER))
      b.text = b.text.substr(0, b.text.size() - CHECKSUM_PLACEHOLDER.size()) + checksum;
  return r;
}

std::string report_subtitle(std::string_view lang, std::optional<std::string_view> country,
                            std::string_view legal_frame) {
  const std::string cc = resolve_country(country);
  const std::string base = (lang == "de" || lang == "en") && is_tr_country(cc)
                               ? report_text("variant.subtitle_base", lang)
                               : report_text("subtitle.base", lang);
  // Without a legal frame the subtitle names no reference. Otherwise the pseudonymization
  // reference follows after a comma, unless it is empty for this country and language.
  if (legal_frame == "none") return base;
  const std::string ref = legal_text(countries::legal_for(cc).pseudonymization, report_lang_key(lang), cc);
  return ref.empty() ? base : base + ", " + ref;
}

// Builds the finished blocks first, checksum included, and then hands the same blocks to the
// renderer. The returned record is the one the file was made from.
std::pair<std::filesystem::path, ReportData> generate_report_files(const session::Session& session,
                                                                   const std::filesystem::path& path,
                                                                   const ReportOptions& options,
                                                                   const CompanyProfile* profile,
                                                                   std::string_view fmt) {
  Report r = build_report(session, options);
  const ReportData& d = r.data;
  ReportMeta meta;
  meta.title = report_title(d.lang);
  meta.subtitle = report_subtitle(d.lang, d.country, d.legal_frame);
  meta.case_id = d.case_id;
  meta.report_id = d.report_id;
  meta.status_key = d.status;
  meta.status_label = status_label(d.status, d.lang, d.include_full_mapping);
  meta.generated_at = d.generated_at;
  meta.profile = profile;
  meta.lang = d.lang;
  // Turkish case data can occur in a report written in another language, so the country alone is
  // enough to set this.
  meta.latin_ext = options.lang == "tr" || is_tr_country(d.country);
  // Only "docx" selects the Word renderer; any other format value, including an unknown one,
  // produces a PDF.
  const std::filesystem::path written =
      fmt == "docx" ? export_report_docx(r.blocks, path, meta) : export_report_pdf(r.blocks, path, meta);
  return {written, r.data};
}

}  // namespace kestravane::exports

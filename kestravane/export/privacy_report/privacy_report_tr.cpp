/*
 * Decides when the Turkish wording applies and assembles its sentences, notes and certificate
 * blocks. The builders fetch templates by key from the report texts and fill in values the caller
 * has already resolved, so no legal data is looked up here. Certificate blocks are returned as
 * lists of lines, with longer passages broken by wrap_text and then indented where needed. The
 * functions keep no state between calls beyond the shared text tables and a constant rule line.
 */
#include "kestravane/export/privacy_report/privacy_report_tr.h"

#include <cmath>

#include "kestravane/core/numbers.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/export/privacy_report/report_texts.h"

namespace kestravane::exports {
namespace {

const std::string RULE(60, '=');

std::vector<std::string> filled_lines(std::string_view key, std::string_view lang,
                                      std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  std::vector<std::string> out;
  // A line is replaced by the rule when it consists of {rule} and nothing else; all other lines go
  // through fill.
  for (const auto& line : report_lines(key, lang)) out.push_back(line == "{rule}" ? RULE : fill(line, values));
  return out;
}

void append_indented(std::vector<std::string>& out, const std::vector<std::string>& lines) {
  for (const auto& l : lines) out.push_back("  " + l);
}

// A word's pieces, split after every hyphen that stands between two
// letters or digits ("Daten-Löschung" -> "Daten-", "Löschung").
std::vector<std::u32string> hyphen_pieces(const std::u32string& word) {
  // The character before the hyphen may be a letter or digit, but the one after it must be a
  // letter, so "2020-21" stays whole. The hyphen remains at the end of its piece. Writing the
  // bound as i + 1 < size() avoids an unsigned wrap for an empty word.
  std::vector<std::u32string> pieces;
  std::size_t start = 0;
  for (std::size_t i = 1; i + 1 < word.size(); ++i)
    if (word[i] == U'-' && core::is_alnum(word[i - 1]) && core::is_alpha(word[i + 1])) {
      pieces.push_back(word.substr(start, i + 1 - start));
      start = i + 1;
    }
  pieces.push_back(word.substr(start));
  return pieces;
}

}  // namespace

// Surrounding blanks and case do not matter: " tr " counts as TR.
bool is_tr_country(std::string_view country) { return core::upper(core::strip(country)) == "TR"; }

bool honest(std::string_view lang, std::string_view country) {
  return lang == "tr" || (is_tr_country(country) && (lang == "de" || lang == "en"));
}

std::string rule_name(std::string_view lang, std::string_view rule_id) {
  if (lang != "tr" && lang != "de" && lang != "en") return std::string(rule_id);
  // The exact lookup returns nullptr for an unknown id, where report_text would throw, and it does
  // not put an English name into a Turkish report.
  const std::string* name = report_text_exact("rule." + std::string(rule_id), lang);
  return name != nullptr ? *name : std::string(rule_id);
}

std::string combination_rule_line_tr(std::string_view rule_id, std::string_view keys) {
  return fill(report_text("combination.line", "tr"), {{"rule", rule_name("tr", rule_id)}, {"keys", keys}});
}

std::string percent(double confidence, std::string_view lang) {
  // Rounding comes before the cast because the cast alone cuts off the fraction: 0.29 * 100.0 is
  // slightly below 29 in a double and would be shown as 28.
  const double whole = core::round_half_even(confidence * 100.0);
  const std::string n = std::to_string(static_cast<long long>(whole));
  return lang == "tr" ? "%" + n : n + "%";
}

std::string flow_external(std::string_view lang, std::string_view provider) {
  return fill(report_text("variant.flow_external", lang), {{"provider", provider}});
}

std::string secrecy_row_external_tr(std::string_view obligation) {
  return fill(report_text("measures.secrecy_external", "tr"), {{"obligation", obligation}});
}

std::string retention_text(std::string_view lang, std::string_view bracket) {
  return fill(report_text("params.retention_text", lang), {{"bracket", bracket}});
}

// Adds no punctuation between the fragments, so each text entry has to bring its own blanks and
// full stops. The special categories get a fragment of their own, used for health reports when the
// reference is present.
std::string purpose_text(std::string_view lang, const PurposeRefs& r, bool health) {
  std::string out = report_text("variant.purpose_main", lang);
  if (health && !r.special.empty()) out += fill(report_text("variant.purpose_special", lang), {{"special", r.special}});
  if (!r.framework.empty() && !r.security.empty())
    out += fill(report_text("variant.purpose_requirement", lang), {{"framework", r.framework}, {"security", r.security}});
  if (!r.basis.empty()) out += fill(report_text("variant.purpose_basis", lang), {{"basis", r.basis}});
  out += r.assessment.empty() ? report_text("variant.purpose_no_assessment", lang)
                              : fill(report_text("variant.purpose_assessment", lang), {{"assessment", r.assessment}});
  return out;
}

namespace {

std::string secrecy_paragraph(std::string_view lang, std::string_view middle_key, const SecrecyValues& v) {
  // The first pair spells out its type because auto takes the element type from it; the bare
  // braces after it cannot supply one. The pairs are views into v, which outlives this call's use
  // of them.
  const auto values = {std::pair<std::string_view, std::string_view>{"profile", v.profile},
                       {"sec", v.sec},
                       {"eng", v.eng},
                       {"obl", v.obl},
                       {"dpa", v.dpa},
                       {"clause", v.clause},
                       {"provider", v.provider}};
  std::string out;
  for (std::string_view key : {std::string_view("secrecy.head"), middle_key, std::string_view("secrecy.tail")}) {
    const std::string& tmpl = report_text(key, lang);
    out += fill(tmpl, values);
  }
  return out;
}

}  // namespace

std::string secrecy_note_tr(const SecrecyValues& v, bool local) {
  return secrecy_paragraph("tr", local ? "secrecy.local" : "secrecy.external", v);
}

std::string secrecy_note_external_honest(std::string_view lang, const SecrecyValues& v) {
  return secrecy_paragraph(lang, "variant.secrecy_external", v);
}

// A topic without a Turkish name appears under its own key. An empty list still yields the
// sentence, so the caller has to decide whether there is a gap to report.
std::string legal_gap_note_tr(const std::vector<std::string>& missing_topics) {
  std::vector<std::string> names;
  for (const auto& topic : missing_topics) {
    const std::string* name = report_text_exact("missing_topic." + topic, "tr");
    names.push_back(name != nullptr ? *name : topic);
  }
  return fill(report_text("note.legal_gap", "tr"), {{"names", core::join(", ", names)}});
}

std::string country_fallback_note_tr(std::string_view country) {
  return fill(report_text("note.country_fallback", "tr"), {{"cc", core::upper(country)}});
}

// Works on UTF-32, so a letter such as "ö" counts as one and is never cut apart. The current line
// collects in cur and is written out when the next piece does not fit. The width must be at least
// 1, since the cutting loop needs to shorten the piece in each round. Blank text gives no lines.
std::vector<std::string> wrap_text(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::u32string cur;
  const auto flush = [&] {
    if (!cur.empty()) lines.push_back(core::to_utf8(cur));
    cur.clear();
  };
  for (const auto& word : core::split(core::to_u32_lenient(text))) {
    const auto pieces = hyphen_pieces(word);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      std::u32string piece = pieces[i];
      // A blank is due only before a word's first piece and never at the start of a line; later
      // pieces follow their hyphen directly.
      const std::size_t sep = i == 0 && !cur.empty() ? 1 : 0;
      if (cur.size() + sep + piece.size() <= width) {
        if (sep != 0) cur += U' ';
        cur += piece;
        continue;
      }
      if (piece.size() > width) {
        // A piece longer than a line fills what is left of the current line.
        std::size_t room = width > cur.size() + sep ? width - cur.size() - sep : 0;
        // With width 10, "abc" in the line and a piece of 20 characters, the blank leaves room for
        // 6. The remaining 14 give one full line of 10, and 4 stay in cur for the next word. If
        // the line already holds 9 characters, room is 0 and no trailing blank is added.
        if (room > 0) {
          if (sep != 0) cur += U' ';
          cur += piece.substr(0, room);
          piece = piece.substr(room);
        }
        flush();
        while (piece.size() > width) {
          lines.push_back(core::to_utf8(piece.substr(0, width)));
          piece = piece.substr(width);
        }
        cur = piece;
        continue;
      }
      flush();
      cur = piece;
    }
  }
  flush();
  return lines;
}

std::vector<std::string> certificate_frame_tr(std::string_view erasure, std::string_view records_note) {
  std::vector<std::string> out = filled_lines("cert.legal_frame_tr", "tr", {{"erasure", erasure}});
  // Width 58 plus the indent of two blanks gives 60 characters, the length of the rule line.
  if (!records_note.empty()) append_indented(out, wrap_text(records_note, 58));
  out.emplace_back();
  return out;
}

std::vector<std::string> certificate_tail_tr(std::string_view integrity_hash, bool tr_country) {
  std::vector<std::string> out = {fill(report_text("cert.integrity", "tr"), {{"hash", integrity_hash}}), "", RULE};
  // These lines are taken as stored; placeholders in them would not be filled.
  for (const auto& line : report_lines("cert.tail_tr", "tr")) out.push_back(line);
  out.push_back(report_text(tr_country ? "cert.tail_tr_country" : "cert.tail_tr_other", "tr"));
  out.push_back(report_text("cert.tail_tr_closing", "tr"));
  out.push_back(RULE);
  return out;
}

std::vector<std::string> certificate_frame_honest(std::string_view lang, std::string_view erasure,
                                                  std::string_view records_note) {
  // The records note joins the erasure text before wrapping, so both flow as one paragraph. The
  // indent comes on top of the width of 60.
  std::string body = fill(report_text("cert.frame_body", lang), {{"erasure", erasure}});
  if (!records_note.empty()) body += " " + std::string(records_note);
  std::vector<std::string> out = {report_text("cert.frame_label", lang)};
  append_indented(out, wrap_text(body, 60));
  out.emplace_back();
  return out;
}

std::vector<std::string> certificate_closing_honest(std::string_view lang) {
  // The number of lines depends on how the closing text wraps; the last sentence is appended
  // unwrapped.
  std::vector<std::string> out = wrap_text(report_text("cert.closing_honest", lang), 60);
  out.push_back(report_text("cert.closing_no_framework", lang));
  return out;
}

}  // namespace kestravane::exports

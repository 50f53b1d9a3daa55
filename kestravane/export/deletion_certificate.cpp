/*
 * Composes the deletion certificate as plain text from localised text blocks and can set that same
 * text as a PDF. Language and country are settled first by resolve, because they select the
 * wording, the legal references and the closing. The lines are then collected in order, hashed,
 * and followed by a tail that carries the hash. The PDF and the renderability check both go
 * through the same text generation, so they work on the wording of the certificate itself.
 */
#include "kestravane/export/deletion_certificate.h"

#include <algorithm>

#include "kestravane/core/clock.h"
#include "kestravane/core/crypto.h"
#include "kestravane/core/unicode.h"
#include "kestravane/countries/legal.h"
#include "kestravane/export/render/fonts.h"
#include "kestravane/export/render/pdf_renderer.h"
#include "kestravane/export/privacy_report/privacy_report_data.h"
#include "kestravane/export/privacy_report/privacy_report_tr.h"
#include "kestravane/export/privacy_report/report_texts.h"
#include "kestravane/vault/local_time.h"

namespace kestravane::exports {
namespace {

using Lines = std::vector<std::string>;
using Values = std::initializer_list<std::pair<std::string_view, std::string_view>>;

const std::string RULE(60, '=');

// Only a line that is exactly "{rule}" becomes the ruler; all others go through fill. The values
// are mere views, so temporaries passed by a caller need to last just until this call returns.
void add(Lines& out, std::string_view key, std::string_view lang, Values values = {}) {
  for (const auto& line : report_lines(key, lang)) out.push_back(line == "{rule}" ? RULE : fill(line, values));
}

void add(Lines& out, const Lines& lines) { out.insert(out.end(), lines.begin(), lines.end()); }

// The certificate's language and country after the fallbacks.
struct Resolved {
  std::string country;
  std::string lang;
};

// The country has to be resolved first, as the language fallback depends on it.
Resolved resolve(const CertificateOptions& o) {
  Resolved r;
  r.country = resolve_country(o.country ? std::optional<std::string_view>(*o.country) : std::nullopt);
  r.lang = tr_lang_fallback(report_lang_key(o.lang), r.country);
  return r;
}

// One row per category, highest count first (equal counts keep their order).
Lines category_rows(const CategoryStatistics& statistics, std::string_view lang) {
  std::vector<std::pair<std::string, std::int64_t>> counts(statistics.begin(), statistics.end());
  std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  Lines rows;
  for (const auto& [key, count] : counts) {
    std::string n = std::to_string(count);
    // Pads to three places so that the labels line up: 7 becomes "  7", while 1234 keeps its width
    // and shifts its label by one.
    if (n.size() < 3) n.insert(0, 3 - n.size(), ' ');
    rows.push_back("  " + n + "  " + category_label(key, lang));
  }
  return rows;
}

// Without an erasure reference for the country the title is the bare title word.
std::string title_for(const Resolved& r) {
  const std::string erasure = legal_text(countries::legal_for(r.country).erasure, r.lang, r.country);
  const std::string& word = report_text("cert.title_word", r.lang);
  return erasure.empty() ? word : word + " " + erasure;
}

}  // namespace

// Empty for a country other than Turkey and when the notice is not on record. The language is
// independent of the country, so a German certificate for a Turkish case gets the note too.
std::string tr_records_note(std::string_view lang, std::string_view country) {
  if (!is_tr_country(country)) return {};
  const auto& notices = countries::legal_for("TR").notices;
  auto it = notices.find("erasure_records");
  return it == notices.end() ? std::string() : legal_text(it->second, lang, "TR");
}

std::string generate_deletion_certificate(std::string_view case_id, const CategoryStatistics& statistics,
                                          const CertificateOptions& o) {
  const Resolved r = resolve(o);
  const std::string& lang = r.lang;
  const std::string& cc = r.country;
  const countries::LegalRefs& legal = countries::legal_for(cc);
  const std::string timestamp = vault::local_iso_micro(core::clock().time());
  std::int64_t total = 0;
  for (const auto& [_, count] : statistics) total += count;
  const std::string erasure = legal_text(legal.erasure, lang, cc);
  // The framework is looked up only when an erasure reference exists, so without one the closing
  // uses both of its "no" texts.
  const std::string framework = erasure.empty() ? "" : legal_text(legal.framework, lang, cc);
  const auto missing = countries::missing_legal_fields(cc);
  // Tells a reference recorded as missing from one that is merely empty; only the former prints
  // the legal gap text below.
  const bool gap = std::find(missing.begin(), missing.end(), "erasure") != missing.end();
  const bool turkish = lang == "tr";
  // A Turkish case in German or English has its own legal frame and closing. It excludes the
  // turkish flag, which depends on the language alone.
  const bool variant = is_tr_country(cc) && (lang == "de" || lang == "en");

  Lines lines;
  const std::string suffix = erasure.empty() ? "" : report_text("cert.title_separator", lang) + erasure;
  const std::string total_text = std::to_string(total);
  add(lines, "cert.head", lang,
      {{"erasure_suffix", suffix}, {"timestamp", timestamp}, {"case_id", case_id}, {"total", total_text}});
  add(lines, category_rows(statistics, lang));
  lines.emplace_back();

  add(lines, "cert.confirmation", lang);
  // The purge result steers several places. With purge_ok false and the candidates purged, the
  // text has the swept block, its active-only limitation and the outstanding block, but no line on
  // overwritten backups.
  if (o.purge_ok) add(lines, "cert.backups_overwritten", lang);
  if (o.stale_files_removed > 0)
    add(lines, "cert.stale_removed", lang, {{"count", std::to_string(o.stale_files_removed)}});
  if (o.template_candidates_purged) {
    add(lines, "cert.candidates_swept", lang);
    if (!o.purge_ok) add(lines, "cert.candidates_active_only", lang);
  }
  lines.emplace_back();
  if (!o.purge_ok) add(lines, "cert.outstanding", lang);
  if (!o.stale_files_left.empty())
    add(lines, "cert.stale_left", lang,
        {{"count", std::to_string(o.stale_files_left.size())}, {"names", core::join(", ", o.stale_files_left)}});
  add(lines, "cert.not_covered_heading", lang);
  if (!o.template_candidates_purged) add(lines, "cert.not_covered_candidates", lang);
  add(lines, "cert.not_covered", lang);
  add(lines, "cert.technical", lang);

  // At most one legal block is added, the most specific first: Turkish text for a Turkish case,
  // then the German or English variant, then the general legal basis. The gap text needs an empty
  // erasure reference.
  if (!erasure.empty() && turkish && is_tr_country(cc))
    add(lines, certificate_frame_tr(erasure, tr_records_note(lang, cc)));
  else if (!erasure.empty() && variant)
    add(lines, certificate_frame_honest(lang, erasure, tr_records_note(lang, cc)));
  else if (!erasure.empty())
    add(lines, "cert.legal_basis", lang, {{"erasure", erasure}});
  else if (gap)
    add(lines, "cert.legal_gap", lang, {{"country", cc}});

  if (o.country_is_fallback) {
    lines.push_back(report_text("cert.fallback_prefix", lang) + case_country_fallback_note(cc, lang));
    lines.emplace_back();
  }
  // Added before the hash is taken, so the proof value is covered by it.
  if (o.proof_hash) add(lines, "cert.proof", lang, {{"proof", *o.proof_hash}});

  const std::string body = core::join("\n", lines);
  // The hash covers all lines so far, joined by newlines and without a final one. It cannot cover
  // the line that shows it, so content that must be protected has to be added above this point. To
  // recompute it, take the text before the tail without the newline that separates them.
  const std::string hash = core::sha256_hex(body);

  // The language picks this tail, while the country is passed on as a flag, since a Turkish text
  // can belong to a case of another country.
  if (turkish) {
    add(lines, certificate_tail_tr(hash, is_tr_country(cc)));
  } else {
    lines.push_back(fill(report_text("cert.integrity", lang), {{"hash", hash}}));
    lines.emplace_back();
    lines.push_back(RULE);
    if (variant) {
      add(lines, certificate_closing_honest(lang));
    } else {
      lines.push_back(report_text("cert.closing", lang));
      lines.push_back(erasure.empty() ? report_text("cert.closing_no_erasure", lang)
                                      : fill(report_text("cert.closing_erasure", lang), {{"erasure", erasure}}));
      lines.push_back(framework.empty() ? report_text("cert.closing_no_framework", lang)
                                        : fill(report_text("cert.closing_framework", lang), {{"framework", framework}}));
    }
    lines.push_back(RULE);
  }
  return core::join("\n", lines);
}

std::filesystem::path generate_deletion_certificate_pdf(std::string_view case_id,
                                                        const CategoryStatistics& statistics,
                                                        const CertificateOptions& o,
                                                        const std::filesystem::path& path) {
  const std::string text = generate_deletion_certificate(case_id, statistics, o);
  // Resolving the same options again gives the language and country the text was made with, so
  // title and body agree.
  const Resolved r = resolve(o);
  PdfOptions pdf;
  pdf.title = title_for(r);
  pdf.case_id = std::string(case_id);
  pdf.lang = r.lang;
  pdf.product_note = true;
  // Either the language or the country is enough. check_certificate_renderable uses the same
  // condition, and the two must be changed together or the check would test another font choice
  // than the PDF gets.
  pdf.latin_ext = r.lang == "tr" || is_tr_country(r.country);
  return export_pdf(text, path, pdf);
}

// Generates the text and hands it to choose_script without writing a PDF.
void check_certificate_renderable(std::string_view case_id, const CategoryStatistics& statistics,
                                  const CertificateOptions& o) {
  CertificateOptions widest = o;  // every optional group present
  widest.purge_ok = false;
  widest.template_candidates_purged = false;
  const std::string text = generate_deletion_certificate(case_id, statistics, widest);
  // The original options serve here because resolve reads only country and language, which the
  // changed copy shares.
  const Resolved r = resolve(o);
  // The title and the case id are appended because the PDF receives them separately from the body,
  // and their characters need glyphs too.
  choose_script(text + "\n" + title_for(r) + "\n" + std::string(case_id), r.lang == "tr" || is_tr_country(r.country));
}

}  // namespace kestravane::exports

// The PDF renderer: a document text (the Markdown subset) as an A4 PDF
// with letterhead, title, meta line and footer (exports, printing, the
// deletion certificate), and report blocks as the data-protection report
// PDF with a title block and a running title and page footer ("Seite n/N")
// on every page.
//
// Fonts are chosen by the scripts in the content (fonts.h); a script
// without a shipped font refuses the PDF with the DOCX hint
// (UnsupportedScriptError) before anything is written. Every PDF is written
// through atomic_export.
//
// Thread-safety: renderings share nothing; many may run at once.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/export/blocks.h"
#include "kestravane/export/plain_output.h"

namespace kestravane::exports {

struct PdfOptions {
  std::string title;
  std::string case_id;
  const CompanyProfile* profile = nullptr;
  std::string lang = "de";
  bool product_note = false;  // footer falls back to the product note
  bool latin_ext = false;     // prefer the Latin-extended font (always for "tr")
};

std::filesystem::path export_pdf(std::string_view text, const std::filesystem::path& target,
                                 const PdfOptions& options = {});

// What the report's title block, meta line and footer show.
struct ReportMeta {
  std::string title;
  std::string subtitle;
  std::string case_id;
  std::string report_id;
  std::string status_key;    // a tone; used by the DOCX layout's status cell
  std::string status_label;
  double generated_at = 0;   // Unix time, shown as local "%d.%m.%Y %H:%M"
  const CompanyProfile* profile = nullptr;
  std::string lang = "de";
  bool latin_ext = false;
};

std::filesystem::path export_report_pdf(const std::vector<Block>& blocks, const std::filesystem::path& target,
                                        const ReportMeta& meta);

}  // namespace kestravane::exports

// The DOCX renderer: a document text (the Markdown subset) as a DOCX file
// with letterhead, title, meta line and footer, and report blocks as the
// DOCX version of the data-protection report (header table with the product
// logo, meta table with a coloured status cell, page-number footer).
//
// DOCX has no script restriction: every character is written unchanged
// (the road the PDF renderer's refusal points to). Files are written
// through atomic_export.
//
// Thread-safety: renderings share nothing; many may run at once.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "kestravane/export/blocks.h"
#include "kestravane/export/render/docx_document.h"
#include "kestravane/export/render/pdf_renderer.h"

namespace kestravane::exports {

struct DocxOptions {
  std::string title;
  std::string case_id;
  const CompanyProfile* profile = nullptr;
  std::string lang = "de";
};

std::filesystem::path export_docx(std::string_view text, const std::filesystem::path& target,
                                  const DocxOptions& options = {});
std::filesystem::path export_report_docx(const std::vector<Block>& blocks, const std::filesystem::path& target,
                                         const ReportMeta& meta);

// Adds the letterhead of an active profile (logo, company name, further
// lines, accent border under the last of them).
void apply_docx_letterhead(DocxDocument& doc, const CompanyProfile* profile);

// Appends blocks in the DOCX block layout; closing lines are tested in `lang`.
// With `literal` paragraph and bullet texts carry no inline markup (the
// report's built texts, whose masked values end in "***").
void add_docx_blocks(DocxDocument& doc, const std::vector<Block>& blocks, std::string_view lang,
                     bool literal = false);

}  // namespace kestravane::exports

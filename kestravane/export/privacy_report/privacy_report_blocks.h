// The data-protection report as render blocks, its plain-text form and
// checksum, and its output as PDF or DOCX.
//
// build_report_blocks lays out one ReportData: part A (status box,
// summary, figures, purpose and legal basis, categories, measures, the
// sections for cases in Turkey and for professional secrecy, legal notes),
// then for the audience "management" the action and boundary sections, for
// "audit" the technical proof (part B); then the optional plaintext
// appendix and, always last, the checksum note. The checksum is the
// SHA-256 of the plain-text form of every block before that note, so it
// covers the appendix and nothing of the renderer's header or footer.
//
// The report exists only as PDF or DOCX; the plain-text form defines the
// checksum.
//
// Thread-safety: pure functions, apart from writing the output file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/export/blocks.h"
#include "kestravane/export/branding.h"
#include "kestravane/export/privacy_report/privacy_report_data.h"

namespace kestravane::exports {

inline constexpr std::string_view CHECKSUM_PLACEHOLDER = "__CHECKSUM__";

// The blocks of the report, the checksum note still holding the placeholder.
std::vector<Block> build_report_blocks(const ReportData& data);

// The replacement method in a language ("Spiegeldaten-Ersetzung (Mirror
// Data, Art. 4 Nr. 5 DSGVO)").
std::string mode_label(std::string_view mode, std::string_view lang, std::string_view country,
                       std::string_view legal_frame);
// The professional-secrecy paragraph of the report.
std::string secrecy_note(const ReportData& data);

// Plain-text form: lines joined by line feeds, no final line feed.
std::string blocks_to_text(const std::vector<Block>& blocks, std::string_view lang);

struct Report {
  ReportData data;
  std::vector<Block> blocks;  // checksum filled in
};
Report build_report(const session::Session& session, const ReportOptions& options = {});

// The subtitle under the title; `country` none means the active country.
std::string report_subtitle(std::string_view lang, std::optional<std::string_view> country = std::nullopt,
                            std::string_view legal_frame = "gdpr");

// Builds the report and writes it: "docx" through the DOCX renderer, any
// other format as PDF. Returns the written path and the report's data.
std::pair<std::filesystem::path, ReportData> generate_report_files(const session::Session& session,
                                                                   const std::filesystem::path& path,
                                                                   const ReportOptions& options,
                                                                   const CompanyProfile* profile = nullptr,
                                                                   std::string_view fmt = "pdf");

}  // namespace kestravane::exports

// Working values shared by the two halves of the report layout
// (privacy_report_sections.cpp: part A and the short ending;
// privacy_report_proof.cpp: the technical part and the closing blocks).
// Internal to the export area.
//
// Thread-safety: a value built per report; not shared.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestravane/countries/model/legal_refs.h"
#include "kestravane/export/blocks.h"
#include "kestravane/export/privacy_report/privacy_report_data.h"

namespace kestravane::exports {

struct ReportContext {
  explicit ReportContext(const ReportData& data);

  const ReportData& d;
  std::string lang;  // one of de, en, fr, es, tr
  bool honest;       // the Turkish variant
  bool tr_country;   // country TR with de, en or tr
  const countries::LegalRefs& legal;
  bool health;       // the health profile
  bool secrecy;      // a secrecy profile in a country with a secrecy norm
  bool frame;        // legal references are stated

  // A report text in the report language.
  const std::string& t(std::string_view key) const;
  // A legal reference in the report language.
  std::string ref(const countries::LegalText& text) const;
  // The data-flow text.
  std::string flow() const;
};

Block heading(std::string text, int level = 2);
Block paragraph(std::string text);
Block note(std::string text);
Block bullet(std::string text);
Block table(std::vector<std::vector<std::string>> rows);

// The category table (header and one row per category), or nothing when
// there are no categories; `limit` 0 shows all, else that many and a rest row.
void append_category_table(std::vector<Block>& blocks, const ReportContext& c, std::size_t limit);

// Technical part (audit), then the closing blocks (both audiences).
void append_technical_part(std::vector<Block>& blocks, const ReportContext& c);
void append_closing_blocks(std::vector<Block>& blocks, const ReportContext& c);

}  // namespace kestravane::exports

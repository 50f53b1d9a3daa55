// The data-protection report as files: the PDF and the DOCX of a report
// both open and both hold every text of every block (headings, paragraphs,
// notes, bullets, figures, table cells, the checksum), whatever the
// language and script; a Turkish report is set in the Latin-extended font.
#include <gtest/gtest.h>

#include <regex>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/export/render/fonts.h"
#include "kestravane/export/privacy_report/privacy_report_blocks.h"
#include "tests/export/export_test_util.h"
#include "tests/export/report_test_util.h"

namespace kestravane::exports {
namespace {

using testing::FixedTime;
using testing::fixture_session;

// Text without any white space, so that line breaks of the layout do not
// matter.
std::string squeeze(const std::string& text) {
  // Works on code points, so letters of several bytes stay whole. The soft hyphen goes as well,
  // since a word divided at a line end may carry one that the block's text does not have.
  std::u32string out;
  for (char32_t ch : core::to_u32_lenient(text))
    if (!core::is_space(ch) && ch != U'\u00ad') out += ch;
  return core::to_utf8(out);
}

std::string docx_text(const std::filesystem::path& docx) {
  const std::string xml = testing::unzip_part(docx, "word/document.xml");
  std::string out;
  // After "<w:t" only white space or the closing bracket may follow, so table and tab elements,
  // whose names begin the same way, are not taken for text runs.
  static const std::regex run(R"(<w:t(?:\s[^>]*)?>([^<]*)</w:t>)");
  for (std::sregex_iterator it(xml.begin(), xml.end(), run), end; it != end; ++it) out += (*it)[1].str() + " ";
  // The ampersand must come last. The text "&lt;" is stored as "&amp;lt;"; decoding "&amp;" first
  // would produce a new entity, which the next step would wrongly turn into "<".
  for (auto [entity, ch] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
    out = core::replace_all(out, entity, ch);
  return out;
}

// Collects all the places where a block can hold text, whatever its kind. Fields a kind does not
// use give empty pieces, which the caller skips.
std::vector<std::string> block_pieces(const Block& b) {
  std::vector<std::string> pieces = {b.text};
  for (const auto& item : b.items) pieces.insert(pieces.end(), {item.value, item.label});
  for (const auto& row : b.rows) pieces.insert(pieces.end(), row.begin(), row.end());
  return pieces;
}

struct RenderCase {
  const char* name;
  const char* fixture;
  const char* lang;
  const char* audience;
  bool plaintext;
};

class ReportFiles : public ::testing::TestWithParam<RenderCase> {
 protected:
  // A member, so the time is fixed before the test body and stays so throughout. The report built
  // for comparison and the two files get the same report id only because of that.
  FixedTime time_;
  testing::TempDir dir_;
};

TEST_P(ReportFiles, PdfAndDocxHoldEveryBlockText) {
  const RenderCase& c = GetParam();
  const session::Session s = fixture_session(c.fixture);
  ReportOptions o;
  o.case_id = s.case_id;
  o.lang = c.lang;
  o.audience = c.audience;
  o.include_full_mapping = c.plaintext;
  o.profile_name = "lawyer";
  o.profile_label = "Rechtsanwalt";
  o.product_version = "0.1.0";
  // Built separately from the files, as the list of texts that both of them must contain.
  const Report report = build_report(s, o);

  const auto [pdf, data] = generate_report_files(s, dir_ / "bericht.pdf", o);
  const auto [docx, same] = generate_report_files(s, dir_ / "bericht.docx", o, nullptr, "docx");
  EXPECT_EQ(pdf, dir_ / "bericht.pdf");
  EXPECT_EQ(data.report_id, report.data.report_id);
  EXPECT_EQ(same.data_digest, data.data_digest);
  ASSERT_GE(testing::pdf_pages(pdf), 2);
  // The command's own output is discarded and its exit status printed instead, so "0" means that
  // unzip tested the archive without finding an error.
  EXPECT_EQ(testing::run_command("unzip -tq " + testing::shell_quote(docx.string()) + " >/dev/null 2>&1; echo $?"),
            "0\n");

  // Both the file's text and the searched piece go through squeeze, so a cell that was broken over
  // several lines is still found as one substring.
  const std::string in_pdf = squeeze(testing::pdf_text(pdf, "-raw"));
  const std::string in_docx = squeeze(docx_text(docx));
  for (const auto& block : report.blocks)
    for (const auto& piece : block_pieces(block)) {
      const std::string p = squeeze(piece);
      // An empty string is found in any text, so checking it would prove nothing.
      if (p.empty()) continue;
      // The PDF sets typographic quotes and dashes in their plain forms.
      EXPECT_NE(in_pdf.find(squeeze(normalize_for_page(piece, true))), std::string::npos) << "PDF lacks: " << piece;
      EXPECT_NE(in_docx.find(p), std::string::npos) << "DOCX lacks: " << piece;
    }
  // The title block and the header name the report.
  EXPECT_NE(in_pdf.find(squeeze(report_title(data.lang))), std::string::npos);
  // docx_text reads only word/document.xml, so the id has to stand in the body; one placed only in
  // a separate header part would not be found.
  EXPECT_NE(in_docx.find(squeeze(data.report_id)), std::string::npos);
}

// The rows vary language, audience, script and plaintext together instead of in every combination.
// The empty case also has to reach two pages, so the report may not shrink away when there are no
// mappings.
const RenderCase RENDER_CASES[] = {
    {"german_audit", "case_de_lawyer.json", "de", "audit", false},
    {"french_management_plaintext", "case_de_lawyer.json", "fr", "management", true},
    {"turkish_audit", "case_tr.json", "tr", "audit", false},
    {"spanish_audit_empty_case", "case_empty.json", "es", "audit", false},
    {"assisted_cyrillic", "case_assisted.json", "de", "audit", true},
};

// The row's name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReportFiles, ::testing::ValuesIn(RENDER_CASES),
                         [](const ::testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

TEST(ReportFilesFonts, TurkishReportEmbedsTheLatinExtendedFont) {
  FixedTime time;
  testing::TempDir dir;
  const session::Session s = fixture_session("case_tr.json");
  ReportOptions o;
  o.lang = "tr";
  const auto [pdf, data] = generate_report_files(s, dir / "rapor.pdf", o);
  // Searched as a substring because an embedded subset usually carries a prefix before the font's
  // name.
  EXPECT_NE(testing::pdf_fonts(pdf).find("NotoSans"), std::string::npos) << testing::pdf_fonts(pdf);
  // The text is not squeezed here, so the title must stand on one line. Its dotted capital İ lies
  // outside Latin-1 and would be lost in a font limited to that range.
  EXPECT_NE(testing::pdf_text(pdf).find("VERİ KORUMA RAPORU: Kestravane"), std::string::npos);
}

// The reference is added only when there is one: the legal frame "none" drops it, and so does a
// country without a recorded text. The Turkish line for DE names the foreign law in brackets, by
// the same rule as legal_text.
TEST(ReportSubtitle, NamesThePseudonymisationReference) {
  EXPECT_EQ(report_subtitle("de", "DE"), "Nachweis der Pseudonymisierung vor KI-Nutzung, Art. 4 Nr. 5 DSGVO");
  EXPECT_EQ(report_subtitle("en", "DE", "none"), "Proof of pseudonymization before AI use");
  EXPECT_EQ(report_subtitle("de", "TR"),
            "Dokumentation der Pseudonymisierung vor KI-Nutzung, technische Schutzmaßnahme nach Art. 12 KVKK (das "
            "KVKK enthält keine gesetzliche Definition der Pseudonymisierung)");
  EXPECT_EQ(report_subtitle("tr", "DE"), "Yapay zekâ kullanımı öncesi takma adlandırma kaydı, GDPR md. 4(5) (Alman hukuku)");
  EXPECT_EQ(report_subtitle("es", "CH"), "Prueba de la seudonimización antes del uso de la IA");  // no reference recorded
}

}  // namespace
}  // namespace kestravane::exports

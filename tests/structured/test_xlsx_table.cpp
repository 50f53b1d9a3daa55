// XLSX workbooks: every sheet, comments, formulas, properties and caches
// come out without real values; formulas stay formulas.
#include <gtest/gtest.h>

#include <cctype>

#include "kestravane/core/errors.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/ingest/xlsx_workbook.h"
#include "kestravane/structured/table_files.h"
#include "kestravane/structured/table_result.h"
#include "kestravane/structured/xlsx_table.h"
#include "table_fixtures.h"

using namespace kestravane;
using namespace kestravane::structured;
namespace tf = kestravane::table_fixtures;

namespace {

// The order of the members matters: in is built from dir, so dir must be declared first. The
// constructor body runs after all members exist and writes the workbook to that path.
struct Env {
  countries::UseCountry de{"DE"};
  engine::mirror_salt::Scope key{std::string(32, 'k')};
  tf::TempDir dir;
  fs::path in = dir / "Kunden.xlsx";
  Env() { tf::write_bytes(in, tf::workbook_bytes()); }
};

// Every column approved, also those the plan proposed nothing for.
core::Json approve_all(core::Json plan) {
  // The plan was taken by value, so the caller's copy keeps its nulls. Categories that were
  // already proposed stay as they are.
  for (auto& e : plan)
    if (e["category"].is_null()) e["category"] = "FREITEXT";
  return plan;
}

// Returns the content of the first part with this name, or "" if there is none. A search in ""
// finds nothing, so checks for absent text mean something only once the part is known to exist.
std::string member(const std::vector<std::pair<std::string, std::string>>& zip, const std::string& name) {
  for (const auto& [n, c] : zip)
    if (n == name) return c;
  return "";
}

}  // namespace

TEST(XlsxTable, PlanCoversEverySheet) {
  Env env;
  // With neither a session nor a plan the call returns the proposed plan instead of a result.
  const core::Json plan = anonymize_file(env.in, std::nullopt, nullptr, nullptr);
  std::vector<std::pair<std::string, std::string>> entries;
  // Pairs of sheet and header fix the order as well as the content: sheets in workbook order,
  // columns from left to right. Later checks by index, such as plan[4] for "Umsatz", depend on it.
  for (const auto& e : plan) entries.emplace_back(e["sheet"], e["header"]);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Kunden", "Name"},    {"Kunden", "E-Mail"}, {"Kunden", "IBAN"},      {"Kunden", "Ort"},
      {"Kunden", "Umsatz"},  {"Kunden", "Anzeige"}, {"Notizen", "Datum"},   {"Notizen", "Notiz"},
      {"Notizen", "Rückfrage"}};
  EXPECT_EQ(entries, expected);
  EXPECT_EQ(plan[0]["category"], "P");
  EXPECT_EQ(plan[4]["note_code"], "business_figure");
}

TEST(XlsxTable, NoRealValueAnywhereInThePackage) {
  Env env;
  // The work takes two calls: the first, without a session, yields the plan, and the second takes
  // the session and the approved plan and writes the file.
  const core::Json plan = approve_all(anonymize_file(env.in, std::nullopt, nullptr, nullptr));
  session::Session s;
  const core::Json result = anonymize_file(env.in, std::nullopt, &s, &plan);
  ASSERT_TRUE(result["written"]) << result.dump();
  EXPECT_EQ(result["rows"], 4);
  // No output path was given, so the name is derived from the input and the file lands beside it.
  const fs::path out = env.dir / "Kunden_pseudonymisiert.xlsx";
  ASSERT_TRUE(fs::exists(out));

  const auto zip = tf::unzip(tf::read_bytes(out));
  // The search runs over the raw text of each unpacked part, so a real value left in a comment, a
  // property or a cache fails the test just as one in a cell does.
  for (const auto& [name, content] : zip)
    for (const std::string& secret : tf::workbook_secrets())
      EXPECT_EQ(content.find(secret), std::string::npos) << secret << " in " << name;

  // Formulas stay formulas, without their cached (real) results; the
  // workbook recalculates when opened.
  const std::string sheet1 = member(zip, "xl/worksheets/sheet1.xml");
  // Inside the XML the formula's & is written as &amp;. Finding this text also proves that sheet1
  // was read, which the check for absent text after it needs.
  EXPECT_NE(sheet1.find("<f>A2&amp;\" aus \"&amp;D2</f>"), std::string::npos);
  EXPECT_EQ(sheet1.find("aus Köln"), std::string::npos);
  EXPECT_NE(member(zip, "xl/workbook.xml").find("fullCalcOnLoad=\"1\""), std::string::npos);
  const core::Json skipped = result["skipped"];
  ASSERT_EQ(skipped.size(), 3u);
  // Row and column count from 1, so F2 is row 2, column 6. Formula cells are reported here because
  // their content is not replaced like that of a plain cell.
  EXPECT_EQ(skipped[0], core::Json({{"sheet", "Kunden"}, {"row", 2}, {"column", 6}, {"cell", "F2"}, {"reason", "formula"}}));
  EXPECT_EQ(skipped[2]["cell"], "C2");

  // A number the core leaves alone keeps its type.
  EXPECT_NE(sheet1.find("<c r=\"E2\"><v>1250</v></c>"), std::string::npos);
  // Comments carry no author, properties are cleared.
  EXPECT_NE(member(zip, "xl/comments1.xml").find("<author>Autor 1</author>"), std::string::npos);
  EXPECT_NE(member(zip, "docProps/core.xml").find("<dc:creator></dc:creator>"), std::string::npos);

  // The workbook reads back, with the replaced values in place.
  const auto pkg = ingest::ZipPackage::open_file(out.string());
  const auto sheets = ingest::read_xlsx_sheets(pkg, 1u << 26);
  ASSERT_EQ(sheets.size(), 2u);
  // Index 0 holds the header row, so the first data row is rows[1].
  const auto rows = sheets[0].rows();
  EXPECT_EQ(rows[0][0], "Name");
  EXPECT_FALSE(rows[1][0].empty());
  EXPECT_NE(rows[1][0], "Hans Müller");
  // The cell is UTF-8 and the session's keys are UTF-32, hence the conversion. The lookup with
  // at() also requires that the written value is a replacement this session recorded.
  EXPECT_EQ(s.fake_to_real.at(core::to_u32(rows[1][0])), U"Hans Müller");
}

TEST(XlsxTable, OnlyApprovedColumnsInTheCellsChange) {
  Env env;
  // The plan is used just as proposed, so columns with a null category count as not approved.
  const core::Json plan = anonymize_file(env.in, std::nullopt, nullptr, nullptr);  // Name, E-Mail, IBAN, Ort, Datum
  session::Session s;
  const core::Json result = anonymize_file(env.in, env.dir / "out.xlsx", &s, &plan);
  ASSERT_TRUE(result["written"]);
  const auto pkg = ingest::ZipPackage::open_file((env.dir / "out.xlsx").string());
  const auto sheets = ingest::read_xlsx_sheets(pkg, 1u << 26);
  // Second sheet, first data row, second column. The name in this text stays because approval is
  // given per column, even though a "Name" column elsewhere is replaced.
  EXPECT_EQ(sheets[1].rows()[1][1], "Telefonat mit Sabine Keller wegen der Rechnung");  // "Notiz" not approved
  EXPECT_NE(sheets[0].rows()[1][2], "DE89370400440532013000");
}

TEST(XlsxTable, RefusalsAndResults) {
  Env env;
  // An empty plan is not the same as no plan: it approves nothing, so the call refuses with a
  // reason code and leaves no output file behind.
  const core::Json none = core::Json::array();
  session::Session s;
  const core::Json r = anonymize_file(env.in, env.dir / "out.xlsx", &s, &none);
  EXPECT_EQ(r["reason_code"], NO_COLUMN);
  EXPECT_FALSE(fs::exists(env.dir / "out.xlsx"));

  // The content begins with the ZIP signature but no archive follows, so the refusal must come
  // from reading the package and not from a look at the first bytes.
  tf::write_bytes(env.dir / "kaputt.xlsx", "PK\x03\x04 kein Archiv");
  try {
    anonymize_file(env.dir / "kaputt.xlsx", std::nullopt, nullptr, nullptr);
    // Reached only if the call returned without throwing.
    ADD_FAILURE();
  } catch (const core::UserError& e) {
    // The message carries the file name without its folder.
    EXPECT_STREQ(e.what(), "kaputt.xlsx ist keine gueltige XLSX-Datei.");
  }
}

// The string literals of a formula, read and rewritten by one scanner:
// doubled quotes inside, empty literals, a literal left open at the end.
TEST(XlsxTable, FormulaLiterals) {
  struct Case {
    std::string formula;
    std::vector<std::string> literals;
    std::string rewritten;  // every literal's text in capitals
  };
  // In the third case the source "a""b"&"" holds the literals a"b and an empty one; rewriting
  // doubles the inner quote again and gives "A""B"&"". A lone quote counts as one empty literal
  // that is open, and no closing quote is added when it is written back.
  const std::vector<Case> cases = {
      {"A2&\" aus \"&D2", {" aus "}, "A2&\" AUS \"&D2"},
      {"=SUM(A1:A3)", {}, "=SUM(A1:A3)"},
      {"\"a\"\"b\"&\"\"", {"a\"b", ""}, "\"A\"\"B\"&\"\""},
      {"\"x\"\"\"", {"x\""}, "\"X\"\"\""},
      {"IF(B1=\"ja\",\"offen", {"ja", "offen"}, "IF(B1=\"JA\",\"OFFEN"},
      {"\"", {""}, "\""},
      {"", {}, ""},
  };
  const auto upper = [](const std::string& s) {
    std::string out = s;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    // Reading and rewriting run on the same formula, so both must agree on where a literal starts
    // and ends. Text outside the quotes, such as IF or B1, must come back untouched.
    EXPECT_EQ(formula_literals(c.formula), c.literals);
    EXPECT_EQ(rewrite_formula(c.formula, upper), c.rewritten);
  }
}

// Hostile and careless input to the document reader: packages that expand
// into huge XML, binary data posing as text, too much text, tables that
// multiply their headers. Each is refused with its message before it can
// cost minutes and gigabytes (the figures are in bench/ingest).
#include <gtest/gtest.h>

#include <filesystem>

#include "kestravane/ingest/extractors.h"
#include "kestravane/ingest/ingest_error.h"
#include "kestravane/ingest/ooxml_package.h"
#include "kestravane/ingest/xlsx_workbook.h"
#include "tests/ingest/fixtures/ingest_fixtures.h"

namespace kestravane::ingest {
namespace {

using namespace fixtures;
namespace fs = std::filesystem;

std::string hostile_refusal(const fs::path& path) {
  try {
    extract(path.string());
  } catch (const IngestError& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("other error: ") + e.what();
  }
  return "no error";
}

std::string repeated(std::string_view unit, std::size_t times) {
  std::string out;
  out.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

std::string docx_with_body(const std::string& body_xml) {
  return zip_bytes({{"word/document.xml", "<w:document><w:body>" + body_xml + "</w:body></w:document>"}});
}

std::string xlsx_with_sheet(const std::string& sheet_xml) {
  ZipPackage seed = ZipPackage::open_bytes(xlsx_bytes({{"Blatt", {}, ""}}));
  std::vector<std::pair<std::string, std::string>> members;
  for (const ZipMember& m : seed.members())
    members.emplace_back(m.name, m.name == "xl/worksheets/sheet1.xml" ? sheet_xml : seed.read(m.name, 1 << 20));
  return zip_bytes(members);
}

const std::string TOO_MUCH_TEXT_TAIL =
    " Zeichen, Limit 5000000 je Dokument) und wurde nicht gelesen. Bitte das Dokument aufteilen und in Teilen "
    "einlesen.";

TEST(HostileInput, RefusedWithTheirMessages) {
  ScratchDir dir;
  // 40 MiB of empty paragraphs in a package of a few hundred KB.
  const std::string expanding = docx_with_body(repeated("<w:p/>", 40 * 1024 * 1024 / 6));
  // 16 MiB of tiny elements: within the size of a part, past its markup.
  const std::string dense_body = repeated("<w:p/>", 16 * 1024 * 1024 / 6);
  const std::string dense_sheet =
      "<worksheet><sheetData>" + repeated("<row><c><v>1</v></c></row>", 800'000) + "</sheetData></worksheet>";
  const std::string long_header(10'000, 'K');
  std::string wide_csv = long_header + "\n" + repeated("1\n", 2'500);

  struct Case {
    std::string name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"bombe.docx", expanding,
       "bombe.docx: word/document.xml ist entpackt zu gross (40 MB, Limit 32 MB je Bestandteil)."},
      {"dicht.docx", docx_with_body(dense_body),
       "dicht.docx ist zu umfangreich aufgebaut, um sicher gelesen zu werden (word/document.xml: " +
           std::to_string(count_markup("<w:document><w:body>" + dense_body + "</w:body></w:document>")) +
           " XML-Elemente und -Attribute, Limit 2500000). Bitte das Dokument aufteilen oder als PDF einlesen."},
      {"dicht.xlsx", xlsx_with_sheet(dense_sheet),
       "dicht.xlsx ist zu umfangreich aufgebaut, um sicher gelesen zu werden (xl/worksheets/sheet1.xml: " +
           std::to_string(count_markup(dense_sheet)) +
           " XML-Elemente und -Attribute, Limit 2500000). Bitte das Dokument aufteilen oder als PDF einlesen."},
      {"falsch.xlsx", xlsx_with_sheet("<worksheet><dimension ref=\"A1:XFD1048576\"/><sheetData><row><c><v>1</v></c>"
                                      "</row></sheetData></worksheet>"),
       "falsch.xlsx: Das Tabellenblatt 'Blatt' ist zu gross (17179869184 Zellen, Limit 2000000)."},
      {"utf16.txt", std::string("\xFF\xFE" "B\0r\0i\0e\0f\0", 12),
       "utf16.txt ist in UTF-16 gespeichert und wurde nicht gelesen. Bitte die Datei als UTF-8 speichern und erneut "
       "einlesen."},
      {"bild.md", "Notiz" + std::string(1, '\0') + "PNG", "bild.md ist keine Textdatei: sie enthaelt Binaerdaten "
                                                          "(Nullbytes) und wurde nicht gelesen."},
      {"steuer.txt", repeated("ab\x01\x02\x1b", 100),
       "steuer.txt ist keine Textdatei: sie besteht zu einem grossen Teil aus Steuerzeichen und wurde nicht gelesen."},
      {"daten.csv", "Name;Ort\n" + std::string(3, '\0'),
       "daten.csv ist keine Textdatei: sie enthaelt Binaerdaten (Nullbytes) und wurde nicht gelesen."},
      {"protokoll.vtt", "WEBVTT\n\n" + std::string(8, '\0'),
       "protokoll.vtt ist keine Textdatei: sie enthaelt Binaerdaten (Nullbytes) und wurde nicht gelesen."},
      {"fuenf.txt", std::string(5'000'001, 'a'), "fuenf.txt enthaelt zu viel Text (5000001" + TOO_MUCH_TEXT_TAIL},
      {"lang.txt", std::string(21'000'000, 'a'), "lang.txt enthaelt zu viel Text (mehr als 5000000" + TOO_MUCH_TEXT_TAIL},
      // One long header repeated for every row.
      {"breit.csv", wide_csv, "breit.csv enthaelt zu viel Text (mehr als 5000000" + TOO_MUCH_TEXT_TAIL},
      {"felder.csv", "a" + repeated(";", 2'100'000), "felder.csv: Die Tabelle ist zu gross (bis zu 2100001 Zellen, Limit 2000000)."},
  };
  for (const Case& c : cases) {
    write_file(dir / c.name, c.bytes);
    EXPECT_EQ(hostile_refusal(dir / c.name), c.message) << c.name;
  }

  // A sparse file of 49 MiB of NUL bytes: refused from its first block.
  const fs::path sparse = dir / "nullen.txt";
  write_file(sparse, "");
  fs::resize_file(sparse, 49u << 20);
  EXPECT_EQ(hostile_refusal(sparse), "nullen.txt ist keine Textdatei: sie enthaelt Binaerdaten (Nullbytes) und wurde nicht gelesen.");
}

TEST(HostileInput, TextAtTheLimitsIsRead) {
  ScratchDir dir;
  write_file(dir / "fuenf.txt", std::string(5'000'000, 'a'));
  EXPECT_EQ(extract((dir / "fuenf.txt").string()).text.size(), 5'000'000u);
  // Tabs, form feeds and line ends are text; a few control characters in
  // a long text are tolerated.
  const std::string text = "Spalte\tWert\f\r\nZeile" + std::string(1, '\x1b') + repeated(" Text", 40);
  write_file(dir / "notiz.txt", text);
  EXPECT_NE(extract((dir / "notiz.txt").string()).text.find("Spalte\tWert"), std::string::npos);
}

TEST(HostileInput, BinaryTextProblemTable) {
  const struct {
    std::string bytes;
    bool binary;
  } cases[] = {
      {"", false},
      {"Sehr geehrte Frau Berger,\n\tanbei\r\n", false},
      {"\xEF\xBB\xBF" "UTF-8 mit BOM", false},
      {"M\xFCller (Windows-1252)", false},
      {std::string("a\0b", 3), true},
      {"\xFE\xFF", true},
      {repeated("x", 95) + repeated("\x07", 5), false},  // 5 % exactly
      {repeated("x", 94) + repeated("\x07", 6), true},
      {repeated("x", 94) + repeated("\x7f", 6), true},
  };
  for (const auto& c : cases) EXPECT_EQ(!binary_text_problem(c.bytes, "f.txt").empty(), c.binary) << c.bytes;
}

TEST(HostileInput, DeclaredDimensionIsFoundInTheHeadOfASheet) {
  const struct {
    std::string head;
    bool found;
    std::uint32_t r2, c2;
  } cases[] = {
      {"<worksheet><dimension ref=\"A1:C9\"/><sheetData>", true, 9, 3},
      {"<?xml version=\"1.0\"?><x:worksheet xmlns:x=\"ns\"><x:sheetPr/><x:dimension ref='B2:XFD1048576'/>", true,
       1048576, 16384},
      {"<worksheet><dimension  ref = \"A1:A1\" /></worksheet>", true, 1, 1},
      {"<worksheet><dimension xref=\"A1:Z9\" ref=\"A1:B2\"/>", true, 2, 2},
      {"<worksheet><sheetData><dimension ref=\"A1:Z9\"/>", false, 0, 0},  // cells first: no dimension
      {"<worksheet><dimension ref=\"A1\"/>", false, 0, 0},
      {"<worksheet><dimension ref=\"C3:A1\"/>", false, 0, 0},
      {"<worksheet><dimension ref=\"A1:ZZZZ1\"/>", false, 0, 0},
      {"<worksheet>", false, 0, 0},
  };
  for (const auto& c : cases) {
    std::uint32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    EXPECT_EQ(declared_dimension(c.head, r1, c1, r2, c2), c.found) << c.head;
    if (c.found) {
      EXPECT_EQ(r2, c.r2) << c.head;
      EXPECT_EQ(c2, c.c2) << c.head;
    }
  }
}

TEST(HostileInput, PackagePartsAreBoundedBeforeAndWhileInflating) {
  const std::string xml = "<a>" + repeated("<b/>", 1000) + "</a>";
  const ZipPackage pkg = ZipPackage::open_bytes(zip_bytes({{"teil.xml", xml}}));
  // The declared size refuses before anything is inflated.
  try {
    pkg.read("teil.xml", 100);
    FAIL();
  } catch (const PartTooLargeError& e) {
    EXPECT_EQ(e.part, "teil.xml");
    EXPECT_EQ(e.size, xml.size());
    EXPECT_EQ(e.limit, 100u);
  }
  EXPECT_EQ(pkg.read_head("teil.xml", 7), "<a><b/>");
  EXPECT_THROW(pkg.read_xml("teil.xml", 1 << 20, 1001), MarkupLimitError);  // 1002 elements
  EXPECT_NO_THROW(pkg.read_xml("teil.xml", 1 << 20, 1002));
  EXPECT_EQ(count_markup("<a x=\"1\">=</a>"), 4u);
}

TEST(HostileInput, MailTextCountsItsAttachments) {
  ScratchDir dir;
  const std::string part(3'000'000, 'w');
  write_file(dir / "post.eml", eml_bytes("Akten", "Anbei", {{"a.txt", "text/plain", part}, {"b.txt", "text/plain", part}}));
  const std::string message = hostile_refusal(dir / "post.eml");
  EXPECT_EQ(message.rfind("post.eml enthaelt zu viel Text (", 0), 0u) << message;
}

}  // namespace
}  // namespace kestravane::ingest

// The document reader: every format's fixture, the limits and their messages.
#include <gtest/gtest.h>

#include <filesystem>

#include "kestravane/core/crypto.h"
#include "kestravane/ingest/extractors.h"
#include "kestravane/ingest/file_list.h"
#include "kestravane/ingest/ingest_error.h"
#include "kestravane/ingest/ocr.h"
#include "kestravane/ingest/ooxml_package.h"
#include "tests/ingest/fixtures/ingest_fixtures.h"

namespace kestravane::ingest {
namespace {

using namespace fixtures;
namespace fs = std::filesystem;

// The message of the IngestError that reading `path` raises.
template <typename E = IngestError>
std::string refusal(const fs::path& path) {
  // extract is called only for what it throws. E is caught first, so a test that names a narrower
  // type checks the type as well as the message: any other exception comes back with the "other
  // error: " prefix and fails the comparison.
  try {
    extract(path.string());
  } catch (const E& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("other error: ") + e.what();
  }
  // Matches no expected message, so a file that is read without complaint fails the test too.
  return "no error";
}

class ExtractTest : public ::testing::Test {
 protected:
  // The name matters as much as the bytes: its extension selects the reader, and the error
  // messages quote it.
  fs::path put(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    write_file(p, bytes);
    return p;
  }
  ScratchDir dir_;
};

TEST_F(ExtractTest, PlainTextKeepsWindowsUmlautsAndMarks) {
  // The bytes FC and DF are "ü" and "ß" in the Windows code page and not valid UTF-8. The literal
  // is split after \xDF because the following "e" is a hex digit and would join the escape. Both
  // CR LF and a lone CR become a line feed.
  const NormalizedDoc win = extract(put("brief.TXT", "Gr\xFC\xDF" "e aus M\xFCnchen\r\nZeile 2\rZeile 3").string());
  EXPECT_EQ(win.text, "Grüße aus München\nZeile 2\nZeile 3");
  EXPECT_EQ(win.kind, "txt");
  EXPECT_TRUE(win.pages.empty());
  // The hash is that of the normalized text, not of the file's bytes, so it can be recomputed from
  // the document alone.
  EXPECT_EQ(win.sha256, core::sha256_hex(win.text));

  const NormalizedDoc bom = extract(put("notiz.markdown", "\xEF\xBB\xBF# Titel").string());
  // A leading byte order mark stays in the text and therefore counts towards offsets and hash.
  EXPECT_EQ(bom.text, "\xEF\xBB\xBF# Titel");
  EXPECT_EQ(bom.kind, "md");

  // A decomposed umlaut is stored composed, and the hash is the composed text's.
  const NormalizedDoc nfd = extract(put("a.text", "Mu\xCC\x88ller").string());
  EXPECT_EQ(nfd.text, "Müller");
  EXPECT_EQ(nfd.sha256, core::sha256_hex("Müller"));
}

TEST_F(ExtractTest, RefusalsBeforeReading) {
  const std::string list =
      ".csv, .docx, .eml, .jpeg, .jpg, .markdown, .md, .msg, .pdf, .png, .text, .tiff, .txt, .vtt, .xlsx";
  // The extension has to match the list exactly: ".tiff" is on it, ".tif" is not.
  EXPECT_EQ(refusal<UnsupportedFormatError>(put("scan.tif", "x")),
            "Nicht unterstuetztes Format '.tif'. Unterstuetzt: " + list);
  // A name without a dot is reported with an empty extension.
  EXPECT_EQ(refusal<UnsupportedFormatError>(put("README", "x")),
            "Nicht unterstuetztes Format ''. Unterstuetzt: " + list);
  EXPECT_EQ(refusal(dir_ / "fehlt.txt"), "Datei nicht gefunden: " + (dir_ / "fehlt.txt").string());
  // A folder exists but is not a readable document, so it gets the same message as a missing file.
  EXPECT_EQ(refusal(dir_.path()), "Datei nicht gefunden: " + dir_.path().string());
  EXPECT_EQ(refusal<EmptyDocumentError>(put("leer.txt", " \n\t")),
            "Kein extrahierbarer Text in leer.txt. Gescannte PDFs ohne Textebene werden nur mit installiertem OCR "
            "gelesen (siehe Tesseract-Hinweis).");
}

TEST_F(ExtractTest, SizeLimits) {
  const struct {
    // 50 MB is 52,428,800 bytes, so the first case is one byte over and still prints as 50.0.
    // Transcripts have a lower limit of 10 MB, but the 60 MB one is refused with the general
    // limit, which therefore comes first.
    std::string name;
    std::uintmax_t size;
    std::string message;
  } cases[] = {
      {"gross.txt", 52428801, "gross.txt ist zu gross (50.0 MB, Limit 50 MB)."},
      {"gross.pdf", 62914560, "gross.pdf ist zu gross (60.0 MB, Limit 50 MB)."},
      {"protokoll.vtt", 20971520, "protokoll.vtt ist fuer ein Protokoll zu gross (20.0 MB, Limit 10 MB)."},
      {"riesig.vtt", 62914560, "riesig.vtt ist zu gross (60.0 MB, Limit 50 MB)."},
  };
  for (const auto& c : cases) {
    const fs::path p = put(c.name, "");
    fs::resize_file(p, c.size);  // sparse: nothing is written
    EXPECT_EQ(refusal<FileTooLargeError>(p), c.message);
  }
}

TEST_F(ExtractTest, CsvInAnyDialect) {
  // The first record's empty note is left out, the row of bare semicolons vanishes, and the quoted
  // semicolon stays inside its value. Records are separated by a blank line, which is also where
  // the chunker separates units.
  const NormalizedDoc doc = extract(put("kunden.csv", "Name;Ort;Notiz\r\nM\xFCller;K\xF6ln;\r\n;;\r\nSchmidt;\"Bonn; Nord\";x\r\n").string());
  EXPECT_EQ(doc.text, "Name: Müller\nOrt: Köln\n\nName: Schmidt\nOrt: Bonn; Nord\nNotiz: x");
  EXPECT_EQ(doc.kind, "csv");

  const NormalizedDoc datev = extract(put("buchungen.csv",
      "\"EXTF\";700;21;\"Buchungsstapel\";13\r\nUmsatz;Konto\r\n100,00;10000\r\n").string());
  // The leading EXTF line is metadata, so the column names come from the second line.
  EXPECT_EQ(datev.text, "Umsatz: 100,00\nKonto: 10000");

  // Column names are only printed next to values, so a file with nothing but a header has no text.
  EXPECT_EQ(refusal<EmptyDocumentError>(put("kopf.csv", "a,b,c\n")),
            "Kein extrahierbarer Text in kopf.csv. Gescannte PDFs ohne Textebene werden nur mit installiertem OCR "
            "gelesen (siehe Tesseract-Hinweis).");
}

TEST_F(ExtractTest, DocxParagraphsThenTables) {
  const std::string bytes = docx_bytes({"Sehr geehrte Frau Berger,", "  ", "anbei der Vertrag."},
                                       {{{"Name", "Anna Berger"}, {"IBAN", "DE02 1203 0000 0000 2020 51"}}});
  const NormalizedDoc doc = extract(put("vertrag.docx", bytes).string());
  // The blank paragraph is dropped. Table rows follow the paragraphs, one line per row with the
  // cells joined by " | ".
  EXPECT_EQ(doc.text,
            "Sehr geehrte Frau Berger,\n\nanbei der Vertrag.\n\nName | Anna Berger\nIBAN | DE02 1203 0000 0000 2020 51");
  EXPECT_EQ(doc.kind, "docx");
}

// A ZIP whose central directory claims `claimed` bytes for its member.
std::string zip_claiming(std::uint32_t claimed) {
  std::string z = zip_bytes({{"word/document.xml", "<x/>"}});
  // This signature opens a central directory entry; local file headers use a different one, so the
  // first match is the right place.
  const std::size_t cd = z.find("PK\x01\x02");
  // The uncompressed size sits at offset 24 as four little-endian bytes: 209715201 is 0x0C800001
  // and is written as 01 00 80 0C. The member itself stays tiny, so the limit is tested without
  // unpacking anything large.
  for (int i = 0; i < 4; ++i) z[cd + 24 + i] = static_cast<char>((claimed >> (8 * i)) & 0xFF);
  return z;
}

TEST_F(ExtractTest, PackageChecks) {
  EXPECT_EQ(refusal(put("kaputt.docx", "kein zip")), "kaputt.docx ist keine gueltige DOCX-Datei.");
  EXPECT_EQ(refusal(put("kaputt.xlsx", "")), "kaputt.xlsx ist keine gueltige XLSX-Datei.");
  // The claim is one byte above 200 MB, which the message rounds to 200.
  EXPECT_EQ(refusal<FileTooLargeError>(put("bombe.docx", zip_claiming(209715201))),
            "bombe.docx: entpackter Inhalt zu gross (200 MB, Limit 200 MB).");
  // A valid ZIP without the main document part gets a different message from a file that is no ZIP
  // at all; so does the unfinished XML below.
  EXPECT_EQ(refusal(put("leer.docx", zip_bytes({{"a.txt", "x"}}))),
            "leer.docx ist beschädigt oder keine gültige DOCX-Datei und konnte nicht gelesen werden.");
  EXPECT_EQ(refusal(put("xml.docx", zip_bytes({{"word/document.xml", "<w:document><w:body>"}}))),
            "xml.docx ist beschädigt oder keine gültige DOCX-Datei und konnte nicht gelesen werden.");
}

TEST_F(ExtractTest, XlsxSheetsWithValuesAndLocators) {
  using C = Cell;
  // The date is stored as the day number 32874, which reads as 1990-01-01, and the formula cell
  // contributes its stored result 2501 instead of "C2*2". The empty row is skipped. The last row
  // has only a third cell, so it takes the third column name, "Betrag".
  const std::string bytes = xlsx_bytes({
      {"Kunden",
       {{{C::Str, "Name"}, {C::Str, "Geboren"}, {C::Str, "Betrag"}, {C::Str, "Aktiv"}, {C::Str, "Summe"}},
        {{C::Str, "Anna Berger"}, {C::Date, "32874"}, {C::Num, "1250.5"}, {C::Bool, "1"}, {C::Formula, "C2*2", "2501"}},
        {},
        {{C::Str, ""}, {C::Str, ""}, {C::Num, "7"}}},
       ""},
      {"Leer", {}, ""},
      {"Nur Kopf", {{{C::Str, "A"}, {C::Str, "B"}}}, ""},
  });
  const NormalizedDoc doc = extract(put("liste.xlsx", bytes).string());
  EXPECT_EQ(doc.text,
            "Name: Anna Berger\nGeboren: 1990-01-01 00:00:00\nBetrag: 1250.5\nAktiv: True\nSumme: 2501\n\nBetrag: 7");
  // The empty sheet and the one with only a header produce no text and therefore no span.
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(doc.pages[0], (PageSpan{0, 0, static_cast<long>(doc.text.size()), "Blatt Kunden"}));

  const std::string header_only = xlsx_bytes({{"A", {{{C::Str, "Kopf"}}}, ""}, {"B", {{{C::Str, "X"}}}, ""}});
  EXPECT_EQ(refusal<EmptyDocumentError>(put("kopf.xlsx", header_only)),
            "Kein extrahierbarer Text in kopf.xlsx. Gescannte PDFs ohne Textebene werden nur mit installiertem OCR "
            "gelesen (siehe Tesseract-Hinweis).");
}

TEST_F(ExtractTest, XlsxCellCapRefusesAClaimedGiantSheet) {
  // The sheet holds two cells but declares the full range: 16,384 columns times 1,048,576 rows is
  // 17,179,869,184, more than 32 bits can hold.
  const std::string bytes = xlsx_bytes({{"Riesig", {{{Cell::Str, "a"}}, {{Cell::Str, "b"}}}, "A1:XFD1048576"}});
  EXPECT_EQ(refusal<FileTooLargeError>(put("riesig.xlsx", bytes)),
            "riesig.xlsx: Das Tabellenblatt 'Riesig' ist zu gross (17179869184 Zellen, Limit 2000000).");
}

TEST_F(ExtractTest, XlsxCellCapCountsTheGridOfFarRightCells) {
  // Few cells, but each row reaches the last column: the grid would hold
  // 200 x 16,384 positions.
  std::string sheet = "<worksheet><sheetData>";
  // The sheet declares no range, so the size has to come from the cell positions: 200 rows
  // reaching column 16,384 make 3,276,800.
  for (int r = 1; r <= 200; ++r) {
    sheet += "<row r=\"" + std::to_string(r) + "\"><c r=\"XFD" + std::to_string(r) + "\"><v>1</v></c></row>";
  }
  sheet += "</sheetData></worksheet>";
  // The generated workbook supplies the other package parts; only its worksheet is replaced in the
  // copy below.
  ZipPackage seed = ZipPackage::open_bytes(xlsx_bytes({{"Breit", {}, ""}}));
  std::vector<std::pair<std::string, std::string>> members;
  for (const ZipMember& m : seed.members()) {
    members.emplace_back(m.name, m.name == "xl/worksheets/sheet1.xml" ? sheet : seed.read(m.name, 1 << 20));
  }
  EXPECT_EQ(refusal<FileTooLargeError>(put("breit.xlsx", zip_bytes(members))),
            "breit.xlsx: Das Tabellenblatt 'Breit' ist zu gross (3276800 Zellen, Limit 2000000).");
}

TEST_F(ExtractTest, PdfPagesAndBlankPages) {
  const std::string bytes = text_pdf_bytes({{"Seite eins"}, {}, {"Seite drei", "zweite Zeile"}});
  const NormalizedDoc doc = extract(put("AKTE.PDF", bytes).string());
  EXPECT_EQ(doc.kind, "pdf");
  EXPECT_EQ(doc.source, "text");
  // The blank second page gets no span, but the third keeps its number, so citations still match
  // the file.
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(doc.pages[0].page, 1);
  EXPECT_EQ(doc.pages[1].page, 3);
  EXPECT_EQ(doc.pages[0].char_start, 0);
  // Pages are joined by two line feeds, which lie outside both spans.
  EXPECT_EQ(doc.pages[1].char_start, doc.pages[0].char_end + 2);
  EXPECT_NE(doc.text.find("Seite eins"), std::string::npos);
  EXPECT_NE(doc.text.find("zweite Zeile"), std::string::npos);
}

TEST_F(ExtractTest, PdfPageLimitAndDamage) {
  // One page above the limit, and all of them blank: were the text checked first, this would end
  // as an empty document instead.
  std::vector<std::vector<std::string>> pages(2001, std::vector<std::string>{});
  EXPECT_EQ(refusal<FileTooLargeError>(put("lang.pdf", text_pdf_bytes(pages))),
            "lang.pdf hat zu viele Seiten (2001, Limit 2000).");
  EXPECT_EQ(refusal(put("kaputt.pdf", "%PDF-1.4\nkaputt")),
            "kaputt.pdf ist beschädigt oder keine gültige PDF-Datei und konnte nicht gelesen werden.");
}

TEST_F(ExtractTest, TranscriptLines) {
  const NormalizedDoc doc =
      extract(put("call.vtt", "WEBVTT\n\n00:01.000 --> 00:02.000\n<v Anna>Hallo\n\n00:02.000 --> 00:03.000\n<v Anna>Ben?\n").string());
  // Consecutive cues of one speaker merge into a single line, with the name printed once.
  EXPECT_EQ(doc.text, "Anna: Hallo Ben?");
  EXPECT_EQ(doc.kind, "vtt");
  // A NOTE block is a comment and not a cue, so nothing was spoken; transcripts have their own
  // message for this.
  EXPECT_EQ(refusal<EmptyDocumentError>(put("leer.vtt", "WEBVTT\n\nNOTE nichts\n")),
            "Kein Gespraechstext in leer.vtt: das Protokoll enthaelt keine Untertitel-Eintraege.");
}

TEST(JoinPages, SpansCountCodePointsAndSkipBlankItems) {
  const auto [text, spans] = join_pages({{1, "Grüße", ""}, {2, "  ", ""}, {0, "x", "Blatt B"}});
  EXPECT_EQ(text, "Grüße\n\nx");
  // "Grüße" is 5 code points although it takes 7 bytes. The next item starts at 5 + 2 = 7, because
  // the blank one adds neither a span nor a separator.
  EXPECT_EQ(spans, (std::vector<PageSpan>{{1, 0, 5, ""}, {0, 7, 8, "Blatt B"}}));
}

}  // namespace
}  // namespace kestravane::ingest

namespace kestravane::ingest {
namespace {

TEST(ExpandPaths, FoldersGiveSupportedFilesInOrderWithoutFollowingFolderLinks) {
  fixtures::ScratchDir dir;
  const auto root = dir.path() / "akte";
  std::filesystem::create_directories(root / "b");
  std::filesystem::create_directories(root / "a-x");
  std::filesystem::create_directories(dir.path() / "draussen");
  for (const char* f : {"b/2.PDF", "b/1.txt", "a-x/z.docx", "notiz.odt", ".DS_Store", "c.md"}) {
    fixtures::write_file(root / f, "x");
  }
  fixtures::write_file(dir.path() / "draussen" / "geheim.txt", "x");
  // The linked folder holds a file of a supported type, so its absence from the result shows that
  // folder links are not entered. The link to a single file below is listed.
  std::filesystem::create_directory_symlink(dir.path() / "draussen", root / "link");
  std::filesystem::create_symlink(root / "c.md", root / "verweis.md");

  // Paths named directly are kept even when missing or unsupported, whereas the same notiz.odt is
  // skipped while walking the folder.
  const auto files = expand_paths({root.string(), (dir.path() / "fehlt.pdf").string(), (root / "notiz.odt").string()});
  const std::string r = root.string();
  // Files within a folder argument are sorted, but the arguments themselves keep the order in
  // which they were given.
  EXPECT_EQ(files, (std::vector<std::string>{r + "/a-x/z.docx", r + "/b/1.txt", r + "/b/2.PDF", r + "/c.md",
                                             r + "/verweis.md", (dir.path() / "fehlt.pdf").string(),
                                             r + "/notiz.odt"}));
}

}  // namespace
}  // namespace kestravane::ingest

#include <thread>

namespace kestravane::ingest {
namespace {

TEST(ExtractConcurrency, ReadersRunSideBySideOnRequestThreads) {
  fixtures::ScratchDir dir;
  fixtures::MsgSpec msg;
  msg.strings[0x1000] = "Outlook-Text";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"a.pdf", fixtures::text_pdf_bytes({{"PDF-Text"}})},
      {"b.docx", fixtures::docx_bytes({"DOCX-Text"})},
      {"c.eml", fixtures::eml_bytes("Mail", "Mail-Text", {{"n.txt", "text/plain", "Anlage"}})},
      {"d.msg", fixtures::msg_bytes(msg)},
      {"e.xlsx", fixtures::xlsx_bytes({{"S", {{{fixtures::Cell::Str, "K"}}, {{fixtures::Cell::Str, "V"}}}, ""}})},
  };
  // The reference texts are read one after another before any thread starts, so each later
  // mismatch comes from running in parallel.
  std::vector<std::string> expected;
  for (const auto& [name, bytes] : files) {
    fixtures::write_file(dir / name, bytes);
    expected.push_back(extract((dir / name).string()).text);
  }
  std::vector<std::thread> threads;
  // Sized before the threads start, and each thread writes only its own element, so no lock is
  // needed.
  std::vector<int> mismatches(files.size(), 0);
  for (std::size_t t = 0; t < files.size(); ++t) {
    // t is copied because the loop changes it while the threads run; everything else is shared by
    // reference and outlives them through the joins below.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        // Each thread begins with a different file and moves on in turn: thread 3 reads 3, 4, 0,
        // 1, 2. In 20 rounds it reads each of the five files four times.
        const std::size_t i = (t + static_cast<std::size_t>(round)) % files.size();
        // An exception from extract would leave the thread function and end the whole test
        // program, not just fail this test.
        if (extract((dir / files[i].first).string()).text != expected[i]) ++mismatches[t];
      }
    });
  }
  // All threads have to finish before the counters are read and the locals they refer to are
  // destroyed.
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches, std::vector<int>(files.size(), 0));
}

}  // namespace
}  // namespace kestravane::ingest

/*
 * Builds DATEV exports, a CSV table and an XLSX workbook in memory as byte strings, beside lists
 * of personal values that occur in them. DATEV and CSV text is assembled as UTF-8 and, where asked
 * for, turned into Windows-1252 in a last step. DATEV rows match their column line purely by
 * position, and the workbook's XML parts refer to each other by index, id and path, so neither can
 * be edited in one place alone. Small helpers write and read files, unpack archives and hold a
 * temporary folder.
 */
#include "table_fixtures.h"

#include <unistd.h>
#include <zip.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "kestravane/core/utf.h"
#include "kestravane/ingest/ooxml_package.h"
#include "kestravane/ingest/zip_writer.h"

namespace kestravane::table_fixtures {
namespace {

// The 4 after 20240101 is the length of general-ledger accounts, so 8400 in the rows is a ledger
// account and the five-digit 10001 a personal one. The two dates after it span January 2024, the
// month in which the bookings fall.
const char* const DATEV21_HEADER =
    "\"EXTF\";700;21;\"Buchungsstapel\";12;20240131101530123;;\"RE\";\"Maria Schneider\";\"\";1234567;45678;"
    "20240101;4;20240101;20240131;\"Buchungen Januar 2024\";\"MS\";1;0;0;\"EUR\";;\"\";;;\"03\";;;\"\";\"\"";

// Thirty names, and each booking row has thirty fields in the same order, as does the row that
// datev21_bytes puts together. A column added or moved here has to move in all of them.
const char* const DATEV21_COLUMNS =
    "Umsatz (ohne Soll/Haben-Kz);Soll/Haben-Kennzeichen;WKZ Umsatz;Kurs;Basis-Umsatz;WKZ Basis-Umsatz;Konto;"
    "Gegenkonto (ohne BU-Schlüssel);BU-Schlüssel;Belegdatum;Belegfeld 1;Belegfeld 2;Skonto;Buchungstext;"
    "Postensperre;Diverse Adressnummer;Geschäftspartnerbank;Sachverhalt;Zinssperre;Beleglink;Beleginfo - Art 1;"
    "Beleginfo - Inhalt 1;KOST1 - Kostenstelle;KOST2 - Kostenstelle;EU-Land u. UStID (Bestimmung);"
    "EU-Steuersatz (Bestimmung);SEPA-Mandatsreferenz;Zusatzinformation - Art 1;Zusatzinformation- Inhalt 1;"
    "Festschreibung";

// The CsvRecords test counts these eight bookings. Personal data stands in different fields:
// account 70010 is once the Konto and once the Gegenkonto, and names occur in booking texts, in a
// cost centre and behind labels such as "Kunde".
const std::vector<std::string>& datev21_rows() {
  static const std::vector<std::string> rows = {
      "1190,00;\"S\";\"EUR\";;;;10001;8400;;0501;\"RE-2024-0815\";\"\";;\"Rechnung Müller Bau GmbH\";;;;;;;"
      "\"Kunde\";\"Müller Bau GmbH, Hauptstraße 12, 50667 Köln\";\"100\";\"\";\"\";;\"\";\"\";\"\";0",
      "535,50;\"H\";\"EUR\";;;;70010;1200;;0801;\"4711\";\"\";;\"Lastschrift Sabine Keller\";;;;;;;"
      "\"\";\"\";\"\";\"\";\"\";;\"MREF-2023-0815\";\"\";\"\";0",
      "89,90;\"S\";\"EUR\";;;;4930;1200;;1001;\"B-889\";\"\";;\"Bürobedarf Januar\";;;;;;;"
      "\"\";\"\";\"200\";\"\";\"\";;\"\";\"\";\"\";0",
      "2380,00;\"S\";\"EUR\";;;;10002;8125;;1501;\"RE-2024-0816\";\"\";;\"Lieferung Wiener Feinkost GmbH\";;;;;;;"
      "\"\";\"\";\"100\";\"\";\"ATU13585627\";;\"\";\"\";\"\";0",
      "1190,00;\"S\";\"EUR\";;;;10001;8400;;2001;\"RE-2024-0817\";\"\";;\"Rechnung Müller Bau GmbH\";;;;;;;"
      "\"\";\"\";\"100\";\"\";\"\";;\"\";\"\";\"\";0",
      "450,00;\"H\";\"EUR\";;;;1800;70010;;2201;\"\";\"\";;\"Erstattung an Sabine Keller\";;;;;;;"
      "\"\";\"\";\"\";\"\";\"\";;\"\";\"\";\"\";0",
      "120,00;\"S\";\"EUR\";;;;6800;1200;;2501;\"\";\"\";;\"Porto\";;;;;;;"
      "\"\";\"\";\"Vertrieb\";\"\";\"\";;\"\";\"\";\"\";0",
      "600,00;\"S\";\"EUR\";;;;10003;8400;;2801;\"RE-2024-0818\";\"\";;\"Beratung Dr. Thomas Weber\";;;;;;;"
      "\"\";\"\";\"\";\"Projekt Weber\";\"\";;\"\";\"Ansprechpartner\";\"Thomas Weber\";0",
  };
  return rows;
}

// Same positions as in the category 21 header, but the two period dates after the account length 4
// are empty.
const char* const DATEV16_HEADER =
    "\"EXTF\";700;16;\"Debitoren/Kreditoren\";5;20240131101530123;;\"RE\";\"Maria Schneider\";\"\";1234567;45678;"
    "20240101;4;;;\"Stammdaten Debitoren\";\"MS\";;;;\"\";;\"\";;;\"\";;;\"\";\"\"";

// Thirty-three names, again matched with the rows by position. Which name column is filled goes
// with Adressatentyp: 2 has the company name, 1 the last and first name.
const char* const DATEV16_COLUMNS =
    "Konto;Name (Adressatentyp Unternehmen);Unternehmensgegenstand;Name (Adressatentyp natürl. Person);"
    "Vorname (Adressatentyp natürl. Person);Name (Adressatentyp keine Angabe);Adressatentyp;Kurzbezeichnung;"
    "EU-Land;EU-UStID;Anrede;Titel/Akad. Grad;Straße;Postfach;Postleitzahl;Ort;Land;Telefon;E-Mail;"
    "Bankleitzahl 1;Bankbezeichnung 1;Bankkontonummer 1;IBAN-Nr. 1;SWIFT-Code 1;Kundennummer;Steuernummer;"
    "Geburtsdatum;Ansprechpartner;Postleitzahl Rechnungsadresse;Ort Rechnungsadresse;Bemerkung;"
    "Kontaktperson Rechnung;Gültig von";

// Two companies (10001, 70010) and two persons (10002, 10003). The Austrian VAT id is split here,
// AT in EU-Land and U13585627 in EU-UStID, while the booking file has ATU13585627 in one field.
// The last row has the filler k.A. where a town is expected.
const std::vector<std::string>& datev16_rows() {
  static const std::vector<std::string> rows = {
      "10001;\"Müller Bau GmbH\";\"Hochbau\";\"\";\"\";\"\";2;\"Müller Bau\";\"DE\";\"811907980\";\"Firma\";\"\";"
      "\"Hauptstraße 12\";\"\";\"50667\";\"Köln\";\"DE\";\"0221 1234567\";\"info@mueller-bau.de\";\"37040044\";"
      "\"Commerzbank Köln\";\"532013000\";\"DE89370400440532013000\";\"COBADEFFXXX\";\"KD-100234\";"
      "\"21/815/08150\";\"\";\"Hans Müller\";\"50668\";\"Köln\";\"Zahlt pünktlich, Rückfragen an Frau Petra Lang\";"
      "\"Petra Lang\";\"01.01.2020\"",
      "10002;\"\";\"\";\"Keller\";\"Sabine\";\"\";1;\"Keller\";\"\";\"\";\"Frau\";\"Dr.\";\"Lindenallee 3a\";\"\";"
      "\"80331\";\"München\";\"DE\";\"089 7654321\";\"sabine.keller@example.de\";\"\";\"\";\"\";"
      "\"DE02120300000000202051\";\"BYLADEM1001\";\"KD-100235\";\"143/234/56789\";\"14.03.1978\";\"\";\"\";\"\";"
      "\"\";\"\";\"01.03.2021\"",
      "70010;\"Wiener Feinkost GmbH\";\"Großhandel\";\"\";\"\";\"\";2;\"Wiener Feinkost\";\"AT\";\"U13585627\";"
      "\"Firma\";\"\";\"Mariahilfer Straße 45\";\"\";\"1060\";\"Wien\";\"AT\";\"+43 1 5876543\";"
      "\"office@wiener-feinkost.at\";\"\";\"\";\"\";\"AT611904300234573201\";\"BKAUATWW\";\"\";\"\";\"\";"
      "\"Karin Huber\";\"\";\"\";\"\";\"\";\"15.06.2019\"",
      "10003;\"\";\"\";\"Weber\";\"Hans Peter\";\"\";1;\"Weber\";\"\";\"\";\"Herr\";\"Dr.\";\"Am Markt 7\";\"\";"
      "\"20095\";\"k.A.\";\"DE\";\"040 3456789\";\"hp.weber@example.de\";\"\";\"\";\"\";\"DE75512108001245126199\";"
      "\"\";\"KD-100236\";\"\";\"02.11.1965\";\"\";\"\";\"\";\"\";\"\";\"01.01.2022\"",
  };
  return rows;
}

// The last record ends in CR LF too, and without rows the two leading lines remain. Fields must
// arrive already quoted, as nothing is escaped here.
std::string join_records(const std::string& header, const std::string& columns, const std::vector<std::string>& rows) {
  std::string out = header + "\r\n" + columns + "\r\n";
  for (const auto& r : rows) out += r + "\r\n";
  return out;
}

// Works on one character at a time, so the ampersand of an entity just written is not escaped
// again. The bytes of UTF-8 umlauts match no case and pass unchanged.
std::string xml_escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

// Windows-1252 gives the letters up to U+00FF the same value as Unicode, so the code point itself
// is the byte: ü, U+00FC, becomes the single byte FC.
std::string to_cp1252(const std::string& utf8) {
  std::string out;
  for (char32_t c : core::to_u32(utf8)) {
    // Without this check the cast would cut larger code points to a wrong byte: the euro sign,
    // U+20AC, would become AC. Fixture texts have to write EUR instead, as the booking rows do.
    if (c > 0xFF) throw std::runtime_error("not a Latin-1 letter");
    out += static_cast<char>(c);
  }
  return out;
}

// The fixed bookings come first, then the generated ones. The person names used for generated rows
// are not in datev21_secrets.
std::string datev21_bytes(bool utf8, std::size_t extra_rows) {
  // A copy, because rows are appended below and the shared static list must stay as it is.
  std::vector<std::string> rows = datev21_rows();
  static const char* const names[] = {"Anna Becker", "Jonas Fischer", "Lea Hoffmann", "Paul Schäfer",
                                      "Mia Wagner",  "Felix Braun",   "Emma Krüger",  "Noah Zimmermann"};
  static const char* const texts[] = {"Rechnung", "Gutschrift", "Lastschrift", "Zahlung an", "Miete"};
  // The seed is fixed and the generator new on each call, so within one program the same
  // extra_rows gives the same file, and a larger value only adds rows at the end. An rng call
  // added to the loop changes the values drawn after it.
  std::mt19937 rng(4711);
  for (std::size_t i = 0; i < extra_rows; ++i) {
    // Five digits like the fixed personal accounts, from 10000 to 10899. More than 900 rows must
    // repeat some, and 10001 to 10003 can come up as well.
    const std::string account = std::to_string(10000 + rng() % 900);
    const std::string text = std::string(texts[rng() % 5]) + " " + names[rng() % 8] + " " + std::to_string(i % 997);
    char amount[32];
    // Decimal comma and two digits for the cents: 12 and 7 give 12,07. The largest amount is
    // 4999,99.
    std::snprintf(amount, sizeof amount, "%u,%02u", static_cast<unsigned>(rng() % 5000), static_cast<unsigned>(rng() % 100));
    // Invoice numbers run on with six digits, as an invoicing program
    // numbers them ("RE-2024-000417").
    char invoice[32];
    // The first number is RE-2024-000001, as i starts at 0. From the millionth row on it grows to
    // seven digits, and the buffer has room for the largest 64-bit value.
    std::snprintf(invoice, sizeof invoice, "RE-2024-%06zu", i + 1);
    // The account is the seventh field and the booking text the fourteenth. The date is day and
    // month, for example 0701, with days 1 to 9, so it stays inside the header's January period.
    // The empty fields hold positions: one semicolon less would shift everything after it.
    rows.push_back(std::string(amount) + ";\"S\";\"EUR\";;;;" + account + ";8400;;" + "0" +
                   std::to_string(1 + rng() % 9) + "01;\"" + invoice + "\";\"\";;\"" + text +
                   "\";;;;;;;\"\";\"\";\"100\";\"\";\"\";;\"\";\"\";\"\";0");
  }
  const std::string text = join_records(DATEV21_HEADER, DATEV21_COLUMNS, rows);
  return utf8 ? text : to_cp1252(text);
}

// The VAT id is listed by its digits only, so a match does not depend on the ATU prefix. Entries
// are UTF-8: one with an umlaut must go through to_cp1252 before it can be found in the default
// output of datev21_bytes. A value changed in the rows has to change here too, or a search for the
// old one finds nothing and proves nothing.
const std::vector<std::string>& datev21_secrets() {
  static const std::vector<std::string> s = {"Maria Schneider", "1234567",      "45678",        "10001",
                                             "10002",           "10003",        "70010",        "Müller Bau GmbH",
                                             "Hauptstraße 12",  "Sabine Keller", "MREF-2023-0815", "Thomas Weber",
                                             "Wiener Feinkost", "13585627"};
  return s;
}

std::string datev16_bytes(bool utf8) {
  const std::string text = join_records(DATEV16_HEADER, DATEV16_COLUMNS, datev16_rows());
  return utf8 ? text : to_cp1252(text);
}

// A person's last and first name are separate entries where they stand in separate columns, and
// the customer number is listed as 100234, without KD-. Short entries also occur inside longer
// values: 45678 is part of 3456789 in a phone field, so a plain search can hit another field than
// the header's.
const std::vector<std::string>& datev16_secrets() {
  static const std::vector<std::string> s = {
      "Maria Schneider", "1234567", "45678", "10001", "10002", "10003", "70010", "Müller Bau GmbH",
      "Hauptstraße 12", "811907980", "0221 1234567", "info@mueller-bau.de", "532013000",
      "DE89370400440532013000", "COBADEFFXXX", "100234", "21/815/08150", "Hans Müller", "Petra Lang", "Keller",
      "Sabine", "Lindenallee", "089 7654321", "sabine.keller@example.de", "DE02120300000000202051", "143/234/56789",
      "14.03.1978", "Wiener Feinkost GmbH", "Mariahilfer", "office@wiener-feinkost.at", "AT611904300234573201",
      "Karin Huber", "Hans Peter", "Am Markt 7", "hp.weber@example.de", "DE75512108001245126199", "02.11.1965"};
  return s;
}

// Only the exact string "cp1252" selects Windows-1252; any other value gives UTF-8. The mark is
// added for UTF-8 alone, because the Windows-1252 branch returns first and ignores bom.
std::string customers_csv(char delimiter, const std::string& encoding, bool bom) {
  const std::vector<std::vector<std::string>> rows = {
      {"Name", "E-Mail", "IBAN", "Ort", "Bemerkung", "Betrag"},
      {"Hans Müller", "hans.mueller@example.de", "DE89370400440532013000", "50667 Köln", "Stammkunde seit 2015",
       "1.250,00"},
      {"Sabine Keller", "s.keller@example.org", "DE02120300000000202051", "80331 München", "Rückruf erbeten", "980,50"},
      {"Jürgen Weiß", "j.weiss@example.net", "DE12500105170648489890", "20095 Hamburg", "", "45,00"},
      {"Petra Lang", "petra.lang@example.com", "DE44500105175407324931", "70173 Stuttgart", "Zahlt per Lastschrift",
       "310,00"},
      {"Thomas Weber", "t.weber@example.de", "DE75512108001245126199", "60311 Frankfurt am Main", "", "1.000,00"},
  };
  std::string text;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) text += delimiter;
      // Only the delimiter triggers quotes: with a comma, amounts such as 1.250,00 are quoted,
      // with a semicolon no field is. The rows must hold no double quote or line break, as neither
      // is handled here.
      const bool quote = row[i].find(delimiter) != std::string::npos;
      text += quote ? "\"" + row[i] + "\"" : row[i];
    }
    text += "\r\n";
  }
  if (encoding == "cp1252") return to_cp1252(text);
  return (bom ? "\xEF\xBB\xBF" : "") + text;
}

// Holds all five names, but just one e-mail address and two of the IBANs.
const std::vector<std::string>& customers_secrets() {
  static const std::vector<std::string> s = {"Hans Müller", "Sabine Keller", "Jürgen Weiß", "Petra Lang", "Thomas Weber",
                                             "hans.mueller@example.de", "DE89370400440532013000",
                                             "DE02120300000000202051"};
  return s;
}

// Personal values stand in shared strings, but also in formulas, their stored results, the page
// header, the comment and the document properties, so replacing shared strings alone leaves some
// of them behind.
std::string workbook_bytes() {
  // Cells refer to these strings by position, counted from 0. Add new ones at the end, since one
  // put in the middle would shift the later indexes: "Umsatz" is number 19 although it heads
  // column E.
  const std::vector<std::string> shared = {
      "Name",         "E-Mail",        "IBAN",   "Ort",   "Anzeige", "Hans Müller", "hans.mueller@example.de",
      "DE89370400440532013000", "Köln", "Sabine Keller", "sabine.keller@example.de", "DE02120300000000202051",
      "München",      "Datum",         "Notiz",  "Telefonat mit Sabine Keller wegen der Rechnung",
      "Rückfrage",    "Kunden",        "Hans Müller bittet um Rückruf", "Umsatz"};
  std::string sst = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
                    std::to_string(shared.size()) + "\" uniqueCount=\"" + std::to_string(shared.size()) + "\">";
  for (const auto& s : shared) sst += "<si><t>" + xml_escape(s) + "</t></si>";
  sst += "</sst>";
  // Completes a cell tag that the caller has opened and must close: s(8) marks the cell as a
  // shared string with value 8, which is "Köln".
  auto s = [](int i) { return "t=\"s\"><v>" + std::to_string(i) + "</v>"; };
  const std::string ns =
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  // Column F joins name and town by formula and stores the result beside it as plain text, outside
  // the shared strings. In the page header, &L, &R and &P are Excel's codes for left part, right
  // part and page number. The drawing's rId2 is looked up in sheet1.xml.rels.
  const std::string sheet1 =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><worksheet " + ns +
      "><dimension ref=\"A1:F3\"/><sheetData>"
      "<row r=\"1\"><c r=\"A1\" " + s(0) + "</c><c r=\"B1\" " + s(1) + "</c><c r=\"C1\" " + s(2) +
      "</c><c r=\"D1\" " + s(3) + "</c><c r=\"E1\" " + s(19) + "</c><c r=\"F1\" " + s(4) + "</c></row>"
      "<row r=\"2\"><c r=\"A2\" " + s(5) + "</c><c r=\"B2\" " + s(6) + "</c><c r=\"C2\" " + s(7) +
      "</c><c r=\"D2\" " + s(8) + "</c><c r=\"E2\"><v>1250</v></c>"
      "<c r=\"F2\" t=\"str\"><f>A2&amp;\" aus \"&amp;D2</f><v>Hans Müller aus Köln</v></c></row>"
      "<row r=\"3\"><c r=\"A3\" " + s(9) + "</c><c r=\"B3\" " + s(10) + "</c><c r=\"C3\" " + s(11) +
      "</c><c r=\"D3\" " + s(12) + "</c><c r=\"E3\"><v>980.5</v></c>"
      "<c r=\"F3\" t=\"str\"><f>A3&amp;\" aus \"&amp;D3</f><v>Sabine Keller aus München</v></c></row>"
      "</sheetData><headerFooter><oddHeader>&amp;LKundenliste Hans Müller&amp;RSeite &amp;P</oddHeader>"
      "</headerFooter><legacyDrawing r:id=\"rId2\"/></worksheet>";
  // Style 1 is the second cellXfs entry in styles.xml, with date format 14, so 45292 shows as 1
  // January 2024. C2 has a name as a literal in its formula and again in the stored result, but in
  // no shared string. B2 is filled, so the stored result is the third argument of IF.
  const std::string sheet2 =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><worksheet " + ns +
      "><sheetData>"
      "<row r=\"1\"><c r=\"A1\" " + s(13) + "</c><c r=\"B1\" " + s(14) + "</c><c r=\"C1\" " + s(16) + "</c></row>"
      "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>45292</v></c><c r=\"B2\" " + s(15) +
      "</c><c r=\"C2\" t=\"str\"><f>IF(B2=\"\",\"\",\"Rückfrage bei Jürgen Weiß\")</f>"
      "<v>Rückfrage bei Jürgen Weiß</v></c></row>"
      "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>45293</v></c><c r=\"B3\" " + s(18) + "</c></row>"
      "</sheetData></worksheet>";
  // authorId 0 picks the first entry of authors; the same name is repeated in the first text run.
  // The second run begins with a line break, which xml:space preserves.
  const std::string comments =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><authors>"
      "<author>Maria Schneider</author></authors><commentList><comment ref=\"A2\" authorId=\"0\"><text>"
      "<r><rPr><b/></rPr><t>Maria Schneider:</t></r><r><t xml:space=\"preserve\">\nHans Müller ruft montags an, "
      "Handy 0171 2345678.</t></r></text></comment></commentList></comments>";
  // Row and column count from 0 here, so row 1 and column 0 mean A2, the cell in the comment's
  // ref. Both have to change if the comment moves.
  const std::string vml =
      "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
      "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><v:shape type=\"#_x0000_t202\"><x:ClientData "
      "ObjectType=\"Note\"><x:Row>1</x:Row><x:Column>0</x:Column></x:ClientData></v:shape></xml>";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  // A new part needs an entry here, a content type and a relationship that targets it. Targets are
  // relative to the folder of the part they belong to: ../comments1.xml seen from xl/worksheets is
  // xl/comments1.xml. Ids count per relationship part, so rId1 is the first sheet for the workbook
  // but the comments for that sheet.
  return ingest::write_zip({
      {"[Content_Types].xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Default Extension=\"vml\" ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\"/>"
       "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
       "spreadsheetml.sheet.main+xml\"/>"
       "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-"
       "officedocument.spreadsheetml.worksheet+xml\"/>"
       "<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"application/vnd.openxmlformats-"
       "officedocument.spreadsheetml.worksheet+xml\"/>"
       "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
       "spreadsheetml.sharedStrings+xml\"/>"
       "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
       "spreadsheetml.styles+xml\"/>"
       "<Override PartName=\"/xl/comments1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
       "spreadsheetml.comments+xml\"/>"
       "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package."
       "core-properties+xml\"/>"
       "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
       "extended-properties+xml\"/>"
       "<Override PartName=\"/docProps/custom.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
       "custom-properties+xml\"/></Types>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/>"
       "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
       "core-properties\" Target=\"docProps/core.xml\"/>"
       "<Relationship Id=\"rId3\" Type=\"" + rel + "extended-properties\" Target=\"docProps/app.xml\"/>"
       "<Relationship Id=\"rId4\" Type=\"" + rel + "custom-properties\" Target=\"docProps/custom.xml\"/>"
       "</Relationships>"},
      {"xl/workbook.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><workbook " + ns +
       "><fileSharing userName=\"Maria Schneider\"/><sheets><sheet name=\"Kunden\" sheetId=\"1\" r:id=\"rId1\"/>"
       "<sheet name=\"Notizen\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
       "<Relationship Id=\"rId2\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet2.xml\"/>"
       "<Relationship Id=\"rId3\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
       "<Relationship Id=\"rId4\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", sheet1},
      {"xl/worksheets/_rels/sheet1.xml.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" + rel + "comments\" Target=\"../comments1.xml\"/>"
       "<Relationship Id=\"rId2\" Type=\"" + rel + "vmlDrawing\" Target=\"../drawings/vmlDrawing1.vml\"/>"
       "<Relationship Id=\"rId3\" Type=\"" + rel + "hyperlink\" Target=\"mailto:hans.mueller@example.de\" "
       "TargetMode=\"External\"/></Relationships>"},
      {"xl/worksheets/sheet2.xml", sheet2},
      {"xl/sharedStrings.xml", sst},
      {"xl/styles.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
       "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
       "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\" applyNumberFormat=\"1\"/></cellXfs>"
       "</styleSheet>"},
      {"xl/comments1.xml", comments},
      {"xl/drawings/vmlDrawing1.vml", vml},
      {"docProps/core.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
       "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
       "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:title>Kundenliste Müller Bau</dc:title>"
       "<dc:creator>Maria Schneider</dc:creator><cp:lastModifiedBy>Petra Lang</cp:lastModifiedBy>"
       "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2024-01-15T09:30:00Z</dcterms:created></cp:coreProperties>"},
      {"docProps/app.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
       "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
       "<Application>Microsoft Excel</Application><Company>Müller Bau GmbH</Company><Manager>Hans Müller</Manager>"
       "</Properties>"},
      {"docProps/custom.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
       "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\" "
       "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
       "<property fmtid=\"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}\" pid=\"2\" name=\"Mandant\">"
       "<vt:lpwstr>Sabine Keller</vt:lpwstr></property></Properties>"},
  });
}

// Some entries occur in one part only, such as the last editor in docProps/core.xml and the mobile
// number in the comment. Search the members that unzip returns, as an archive may hold them
// compressed.
const std::vector<std::string>& workbook_secrets() {
  static const std::vector<std::string> s = {"Hans Müller", "Sabine Keller", "hans.mueller@example.de",
                                             "sabine.keller@example.de", "DE89370400440532013000",
                                             "DE02120300000000202051", "Maria Schneider", "Petra Lang",
                                             "Jürgen Weiß", "Müller Bau", "0171 2345678"};
  return s;
}

// Binary mode keeps CR LF and single LF as they are. The parent folder must exist. A failed open
// is caught by the one check at the end, since write does nothing on a failed stream.
void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened gives an empty string, just like an empty file, and does not throw.
std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The pairs own their strings, so they stay valid after the package closes at the end of this
// function.
std::vector<std::pair<std::string, std::string>> unzip(const std::string& zip) {
  const ingest::ZipPackage pkg = ingest::ZipPackage::open_bytes(zip);
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& m : pkg.members()) out.emplace_back(m.name, pkg.read(m.name, 1u << 30));
  return out;
}

TempDir::TempDir() {
  // mkdtemp overwrites the six X in place, so it needs a writable buffer, and tmpl then holds the
  // real path. The same call creates the folder, so test processes running side by side get
  // different ones.
  std::string tmpl = (std::filesystem::temp_directory_path() / "kv-tables-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

// The error_code overload does not throw on a failed removal, as an exception leaving a destructor
// would end the program. ec is not read, so what cannot be removed stays behind without notice.
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace kestravane::table_fixtures

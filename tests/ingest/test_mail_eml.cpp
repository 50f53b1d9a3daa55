// The .eml reader: the mail text, bodies, attachments, nesting and refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "kestravane/ingest/extractors.h"
#include "kestravane/ingest/html_text.h"
#include "kestravane/ingest/ingest_error.h"
#include "kestravane/ingest/mail_reader.h"
#include "kestravane/ingest/ocr.h"
#include "tests/ingest/fixtures/ingest_fixtures.h"

namespace kestravane::ingest {
namespace {

using namespace fixtures;

std::string refusal(const std::string& bytes) {
  try {
    eml_to_text(bytes);
  } catch (const IngestError& e) {
    return e.what();
  }
  return "no error";
}

TEST(EmlReader, HeaderBlockAndBody) {
  const std::string eml =
      "From: =?utf-8?q?J=C3=BCrgen_M=C3=BCller?= <jm@example.org>\r\n"
      "To: a@example.org,\r\n  b@example.org\r\n"
      "To: c@example.org\r\n"
      "Subject: =?iso-8859-1?q?Gr=FC=DFe?= aus\r\n  Bonn\r\n"
      "Date: Tue, 3 Mar 2026 09:00:00 +0100\r\n"
      "Content-Type: text/plain; charset=iso-8859-1\r\n"
      "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
      "\r\nHallo J=FCrgen,\r\nbis bald.\r\n\r\n";
  EXPECT_EQ(eml_to_text(eml),
            "Von: Jürgen Müller <jm@example.org>\n"
            "An: a@example.org, b@example.org, c@example.org\n"
            "Betreff: Grüße aus Bonn\n"
            "Datum: Tue, 3 Mar 2026 09:00:00 +0100\n"
            "\n"
            "Hallo Jürgen,\nbis bald.");
}

TEST(EmlReader, RefusesFilesWithoutMailHeaders) {
  EXPECT_EQ(refusal("Das ist nur Text.\nKeine Kopfzeilen.\n"),
            "Das ist keine gueltige E-Mail-Datei (keine Kopfzeilen wie Von/An/Betreff gefunden) und wurde nicht "
            "gelesen.");
  EXPECT_EQ(refusal("X-Custom: 1\r\n\r\nText"),
            "Das ist keine gueltige E-Mail-Datei (keine Kopfzeilen wie Von/An/Betreff gefunden) und wurde nicht "
            "gelesen.");
  // Message-ID alone is a mail header.
  EXPECT_EQ(refusal("Message-ID: <1@x>\r\n\r\nText"), "no error");
  EXPECT_EQ(eml_to_text("Message-ID: <1@x>\r\n\r\nText"), "\nText");
}

const char* kRtfOnly =
    "From: a@example.org\r\nSubject: Vertrag\r\nContent-Type: text/rtf\r\n\r\n{\\rtf1 Hallo}\r\n";

TEST(EmlReader, UnreadableBodies) {
  EXPECT_EQ(refusal(kRtfOnly),
            "Die Mail \"Vertrag\" enthaelt keinen lesbaren Nachrichtentext: der Nachrichtentext liegt nur als RTF "
            "vor. Bitte die Mail als PDF drucken oder als .eml aus dem Mailprogramm exportieren.");
  EXPECT_EQ(refusal("From: a@example.org\r\nContent-Type: application/pkcs7-mime\r\n\r\nxx\r\n"),
            "Die Mail \"ohne Betreff\" enthaelt keinen lesbaren Nachrichtentext: die Mail ist mit S/MIME "
            "verschluesselt oder eingepackt und wird nicht entschluesselt. Bitte die Mail als PDF drucken oder als "
            ".eml aus dem Mailprogramm exportieren.");
  // Forwarded inside another mail, the problem is shown in its body line.
  const std::string outer = eml_to_text(eml_forwarding("Fwd: Vertrag", kRtfOnly));
  EXPECT_NE(outer.find("--- Weitergeleitete Nachricht ---\nVon: a@example.org\nBetreff: Vertrag\n\n"
                       "[Nachrichtentext nicht gelesen: der Nachrichtentext liegt nur als RTF vor]"),
            std::string::npos)
      << outer;
  EXPECT_EQ(eml_to_text("From: a@example.org\r\n\r\n"), "Von: a@example.org\n\n(kein Nachrichtentext)");
}

TEST(EmlReader, BlankPlainBodyFallsBackToHtml) {
  const std::string eml =
      "From: a@example.org\r\nContent-Type: multipart/alternative; boundary=b\r\n\r\n"
      "--b\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n   \r\n"
      "--b\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>Sehr geehrte&nbsp;Frau <b>Kurz</b></p><p>Gru&szlig;</p>\r\n"
      "--b--\r\n";
  EXPECT_EQ(eml_to_text(eml), "Von: a@example.org\n\nSehr geehrte Frau Kurz\n\nGruß");
}

TEST(EmlReader, UnknownCharsetGetsANote) {
  const std::string eml =
      "From: a@example.org\r\nContent-Type: text/plain; charset=x-unbekannt\r\n\r\nStra\xC3\x9F" "e\r\n";
  EXPECT_EQ(eml_to_text(eml),
            "Von: a@example.org\n\nStraße\n\n[Hinweis: Zeichensatz unbekannt, Umlaute koennen falsch sein.]");
}

TEST(EmlReader, AttachmentsAreListedReadOrNoted) {
  ScratchDir dir;
  const std::string pdf = text_pdf_bytes({{"Anlage Vertragstext"}});
  const std::string eml = eml_bytes("Unterlagen", "Anbei.", {
      {"", "application/pdf", pdf},
      {"foto.jpg", "image/jpeg", "\xFF\xD8\xFF\xE0 jpeg"},
      {"archiv.zip", "application/zip", "PK\x03\x04"},
      {"notiz.txt", "text/plain; charset=utf-8", "Notiz f\xC3\xBCr Anna\n"},
      {"kaputt.pdf", "application/pdf", "%PDF-1.4 kaputt"},
      {"winmail.dat", "application/ms-tnef", "x"},
      {"leer.csv", "text/csv", ""},
  });
  const std::string text = eml_to_text(eml);
  const std::string expected_tail =
      "[Anhang foto.jpg nicht gelesen: Bild, wird nicht gelesen]\n\n"
      "[Anhang archiv.zip nicht gelesen: Format .zip wird nicht gelesen]\n\n"
      "--- Anhang: notiz.txt ---\nNotiz für Anna\n\n"
      "[Anhang kaputt.pdf nicht gelesen: kaputt.pdf ist beschädigt oder keine gültige PDF-Datei und konnte nicht "
      "gelesen werden.]\n\n"
      "[Anhang winmail.dat nicht gelesen: TNEF-Format]\n\n"
      "[Anhang leer.csv nicht gelesen: Anhang ist leer oder nicht dekodierbar]";
  EXPECT_NE(text.find("Anhänge: (ohne Name) (application/pdf, " + human_size(pdf.size()) +
                      "), foto.jpg (image/jpeg, 9 B), archiv.zip (application/zip, 4 B), notiz.txt (text/plain, 16 B), "
                      "kaputt.pdf (application/pdf, 15 B), winmail.dat (application/ms-tnef, 1 B), leer.csv (text/csv)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n\nAnbei.\n\n--- Anhang: (ohne Name) ---\nAnlage Vertragstext\n\n"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with(expected_tail)) << text;
}

TEST(EmlReader, OversizedAttachmentIsNotedWithItsSize) {
  const std::string big(62914560, 'a');
  const std::string text = eml_to_text(eml_bytes("Gross", "x", {{"daten.csv", "application/octet-stream", big}}));
  EXPECT_TRUE(text.ends_with("[Anhang daten.csv nicht gelesen: zu gross (60.0 MB)]")) << text.substr(0, 300);
}

TEST(EmlReader, FiftyAttachmentsPerMessage) {
  std::vector<EmlAttachment> many;
  for (int i = 1; i <= 51; ++i) many.push_back({"teil" + std::to_string(i) + ".txt", "text/plain", "Teil " + std::to_string(i)});
  const std::string text = eml_to_text(eml_bytes("Viele", "Liste", many));
  EXPECT_NE(text.find("--- Anhang: teil50.txt ---\nTeil 50"), std::string::npos);
  EXPECT_EQ(text.find("teil51.txt"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\n\n[1 weitere Anhänge nicht gelesen (Limit 50 je Nachricht)]"));
}

TEST(EmlReader, SevenLevelsOfForwardsWithManyAttachments) {
  // Level 7 is the innermost mail; each level forwards the one below and
  // carries attachments of its own.
  std::string mail = eml_bytes("Ebene 7", "Text 7", {{"a7.txt", "text/plain", "Anlage 7"}});
  for (int level = 6; level >= 1; --level) {
    const std::string l = std::to_string(level);
    std::vector<EmlAttachment> parts;
    for (int i = 0; i < 12; ++i) parts.push_back({"a" + l + "-" + std::to_string(i) + ".txt", "text/plain", "Anlage " + l});
    parts.push_back({"weiter.eml", "message/rfc822", mail});
    mail = eml_bytes("Ebene " + l, "Text " + l, parts);
  }
  ScratchDir dir;
  write_file(dir / "kette.eml", mail);
  const NormalizedDoc doc = extract((dir / "kette.eml").string());
  for (int level = 1; level <= 6; ++level) {
    EXPECT_NE(doc.text.find("Betreff: Ebene " + std::to_string(level)), std::string::npos) << level;
  }
  EXPECT_EQ(doc.text.find("Ebene 7"), std::string::npos);
  EXPECT_NE(doc.text.find("[Verschachtelung zu tief (mehr als 5 Ebenen): weitergeleitete Nachricht nicht gelesen]"),
            std::string::npos);
  EXPECT_NE(doc.text.find("--- Anhang: a6-11.txt ---\nAnlage 6"), std::string::npos);
  EXPECT_EQ(doc.kind, "eml");
}

TEST(EmlReader, ExtractPassesTheRefusalOfAFileWithoutHeaders) {
  ScratchDir dir;
  write_file(dir / "x.eml", "nur Text ohne Kopf");
  try {
    extract((dir / "x.eml").string());
    FAIL();
  } catch (const IngestError& e) {
    EXPECT_STREQ(e.what(),
                 "Das ist keine gueltige E-Mail-Datei (keine Kopfzeilen wie Von/An/Betreff gefunden) und wurde nicht "
                 "gelesen.");
  }
}

TEST(HumanSize, Steps) {
  EXPECT_EQ(human_size(0), "0 B");
  EXPECT_EQ(human_size(1023), "1023 B");
  EXPECT_EQ(human_size(1024), "1 KB");
  EXPECT_EQ(human_size(1048575), "1024 KB");
  EXPECT_EQ(human_size(1048576), "1.0 MB");
  EXPECT_EQ(human_size(62914560), "60.0 MB");
}

}  // namespace
}  // namespace kestravane::ingest

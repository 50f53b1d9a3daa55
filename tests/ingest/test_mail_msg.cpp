// The Outlook .msg reader on compound files written in code.
#include <gtest/gtest.h>

#include "kestravane/ingest/extractors.h"
#include "kestravane/ingest/ingest_error.h"
#include "kestravane/ingest/mail_reader.h"
#include "tests/ingest/fixtures/ingest_fixtures.h"

namespace kestravane::ingest {
namespace {

using namespace fixtures;

// 2026-03-02 10:15 UTC as FILETIME ticks.
constexpr std::uint64_t kTicks = 134169201000000000ULL;

MsgSpec plain_message() {
  MsgSpec m;
  m.strings[0x0037] = "Kündigung";
  m.strings[0x0C1A] = "Anna Berger";
  m.strings[0x5D01] = "anna.berger@example.org";
  m.strings[0x1000] = "\r\nSehr geehrter Herr Keller,\r\nanbei die Kündigung.\r\n\r\n";
  m.recipients = {{"Jonas Keller", "jonas@example.org", 1}, {"Büro", "buero@example.org", 2},
                  {"Geheim", "geheim@example.org", 3}};
  m.times[0x0039] = kTicks;
  return m;
}

std::string refusal(const std::string& bytes, const std::string& name = "Nachricht.msg") {
  try {
    msg_to_text(bytes, name);
  } catch (const IngestError& e) {
    return e.what();
  }
  return "no error";
}

TEST(MsgReader, HeaderBlockAndBody) {
  EXPECT_EQ(msg_to_text(msg_bytes(plain_message())),
            "Von: Anna Berger <anna.berger@example.org>\n"
            "An: Jonas Keller <jonas@example.org>\n"
            "CC: Büro <buero@example.org>\n"
            "BCC: Geheim <geheim@example.org>\n"
            "Betreff: Kündigung\n"
            "Datum: 2026-03-02 10:15 UTC\n"
            "\n"
            "Sehr geehrter Herr Keller,\nanbei die Kündigung.");
}

TEST(MsgReader, SenderAndRecipientForms) {
  MsgSpec m;
  m.strings[0x0C1A] = "Intern Nutzer";
  m.strings[0x0C1F] = "/O=FIRMA/OU=EXCHANGE/CN=NUTZER";  // no "@": not an address
  m.strings[0x0E04] = "Anna Berger; ; Ben Kurz ";
  m.strings[0x0E03] = "x@example.org";
  m.strings[0x1000] = "Text";
  m.times[0x0039] = 0;             // no time
  m.times[0x0E06] = kTicks;        // delivery time instead
  EXPECT_EQ(msg_to_text(msg_bytes(m)),
            "Von: Intern Nutzer\nAn: Anna Berger, Ben Kurz\nCC: x@example.org\nDatum: 2026-03-02 10:15 UTC\n\nText");

  MsgSpec same;
  same.strings[0x0C1A] = "a@example.org";
  same.strings[0x5D02] = "a@example.org";
  same.times[0x0039] = 0;
  EXPECT_EQ(msg_to_text(msg_bytes(same)), "Von: a@example.org\n\n(kein Nachrichtentext)");
}

TEST(MsgReader, HtmlBodyInTheInternetCodePage) {
  MsgSpec m;
  m.binaries[0x1013] = "<p>Gr\xFC\xDF" "e aus K\xF6ln</p>";  // Windows-1252 bytes
  m.ints[0x3FDE] = 1252;
  EXPECT_EQ(msg_to_text(msg_bytes(m)), "\nGrüße aus Köln");

  MsgSpec utf8;
  utf8.binaries[0x1013] = "<div>Stra\xC3\x9F" "e</div>";
  EXPECT_EQ(msg_to_text(msg_bytes(utf8)), "\nStraße");

  MsgSpec ansi;  // 8-bit strings in the message's code page
  ansi.ints[0x3FFD] = 1250;
  ansi.ansi[0x0037] = "\x8A" "koda";  // Š in Windows-1250
  ansi.ansi[0x1000] = "Text\0\0";
  EXPECT_EQ(msg_to_text(msg_bytes(ansi)), "Betreff: Škoda\n\nText");
}

TEST(MsgReader, CompressedRtfOnly) {
  MsgSpec m;
  m.strings[0x0037] = "Nur RTF";
  m.binaries[0x1009] = "LZFu....";
  EXPECT_EQ(refusal(msg_bytes(m)),
            "Die Outlook-Nachricht \"Nur RTF\" enthaelt keinen lesbaren Nachrichtentext: der Nachrichtentext liegt "
            "nur als komprimiertes RTF vor und kann nicht gelesen werden. Bitte die Mail als PDF drucken oder als "
            ".eml exportieren.");
  // Embedded in another message, the problem stands in its body line and
  // the embedded message is listed as "Mail".
  MsgSpec outer = plain_message();
  outer.attachments.push_back({"Weitergeleitet", "", 5, {m}, false});
  const std::string text = msg_to_text(msg_bytes(outer));
  EXPECT_NE(text.find("Anhänge: Weitergeleitet (Mail)\n"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("\n\n--- Weitergeleitete Nachricht ---\nBetreff: Nur RTF\n\n"
                             "[Nachrichtentext nicht gelesen: der Nachrichtentext liegt nur als komprimiertes RTF vor "
                             "und kann nicht gelesen werden]"))
      << text;
}

TEST(MsgReader, EmbeddedMessageUsesTheOuterCodePage) {
  MsgSpec inner;
  inner.ansi[0x1000] = "Gru\xDF";  // ß in Windows-1252: the outer message's code page
  MsgSpec outer;
  outer.ints[0x3FFD] = 1252;
  outer.strings[0x1000] = "Außen";
  outer.attachments.push_back({"", "", 5, {inner}, false});
  EXPECT_EQ(msg_to_text(msg_bytes(outer)),
            "Anhänge: (ohne Name) (Mail)\n\nAußen\n\n--- Weitergeleitete Nachricht ---\n\nGruß");
}

TEST(MsgReader, AttachmentsReadOrNoted) {
  MsgSpec m = plain_message();
  m.attachments = {
      {"liste.csv", "Name;Ort\nAnna;Bonn\n", 1, {}, true},
      {"leer.txt", "", 1, {}, false},
      {"bild.PNG", "\x89PNG", 1, {}, true},
      {"", "xyz", 1, {}, true},
      {"daten.zip", "PK", 1, {}, true},
  };
  const std::string text = msg_to_text(msg_bytes(m));
  EXPECT_NE(text.find("Anhänge: liste.csv (19 B), leer.txt (0 B), bild.PNG (4 B), (ohne Name) (3 B), daten.zip (2 B)\n"),
            std::string::npos)
      << text;
  EXPECT_TRUE(text.ends_with("--- Anhang: liste.csv ---\nName: Anna\nOrt: Bonn\n\n"
                             "[Anhang leer.txt nicht gelesen: Anhang ist leer oder nicht dekodierbar]\n\n"
                             "[Anhang bild.PNG nicht gelesen: Bild, wird nicht gelesen]\n\n"
                             "[Anhang (ohne Name) nicht gelesen: Format unbekannt wird nicht gelesen]\n\n"
                             "[Anhang daten.zip nicht gelesen: Format .zip wird nicht gelesen]"))
      << text;
}

TEST(MsgReader, MessagesNestInsideEachOther) {
  // .msg -> attached .eml -> attached .msg
  MsgSpec innermost;
  innermost.strings[0x0037] = "Innen";
  innermost.strings[0x1000] = "ganz innen";
  const std::string eml = eml_bytes("Mitte", "in der Mitte", {{"innen.msg", "application/vnd.ms-outlook", msg_bytes(innermost)}});
  MsgSpec outer;
  outer.strings[0x1000] = "außen";
  outer.attachments.push_back({"mitte.eml", eml, 1, {}, true});
  const std::string text = msg_to_text(msg_bytes(outer));
  EXPECT_NE(text.find("--- Weitergeleitete Nachricht ---\nVon: Anna Berger"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("--- Weitergeleitete Nachricht ---\nBetreff: Innen\n\nganz innen")) << text;

  // A broken attached .msg becomes a note; the rest is read.
  MsgSpec broken;
  broken.strings[0x1000] = "Text";
  broken.attachments.push_back({"kaputt.msg", "keine OLE-Datei", 1, {}, true});
  EXPECT_TRUE(msg_to_text(msg_bytes(broken))
                  .ends_with("[Anhang kaputt.msg nicht gelesen: kaputt.msg ist beschädigt oder keine gültige "
                             "Outlook-Datei und konnte nicht gelesen werden.]"));
}

TEST(MsgReader, DepthLimitForAttachedEml) {
  // Five embedded levels, the innermost carrying an .eml: depth 6.
  MsgSpec level;
  level.strings[0x1000] = "Ebene 5";
  level.attachments.push_back({"tief.eml", eml_bytes("Tief", "x"), 1, {}, true});
  for (int i = 4; i >= 0; --i) {
    MsgSpec up;
    up.strings[0x1000] = "Ebene " + std::to_string(i);
    up.attachments.push_back({"fw", "", 5, {level}, false});
    level = up;
  }
  const std::string text = msg_to_text(msg_bytes(level));
  EXPECT_TRUE(text.ends_with("Ebene 5\n\n[Verschachtelung zu tief (mehr als 5 Ebenen)]")) << text;
}

TEST(MsgReader, Refusals) {
  EXPECT_EQ(refusal("kein OLE", "post.msg"),
            "post.msg ist beschädigt oder keine gültige Outlook-Datei und konnte nicht gelesen werden.");
  EXPECT_EQ(refusal(ole_bytes({{"WordDocument", "x"}, {"__substg_kein", "y"}}), "brief.msg"),
            "brief.msg ist keine Outlook-Nachricht (keine MAPI-Datenströme gefunden) und wurde nicht gelesen.");
  MsgSpec no_props;
  no_props.with_properties_stream = false;
  no_props.strings[0x1000] = "nur Datenstrom";
  EXPECT_EQ(msg_to_text(msg_bytes(no_props)), "\nnur Datenstrom");

  ScratchDir dir;
  write_file(dir / "post.msg", "kein OLE");
  EXPECT_THROW(extract((dir / "post.msg").string()), IngestError);
}

}  // namespace
}  // namespace kestravane::ingest

// An address wrapped as PDFs wrap it: the post code ends a line after the
// street and house number, the place stands on the next line. Both parts
// are replaced, and the text restores exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/deep_deanonymize.h"

namespace kestravane::engine {
namespace {

struct WrappedCase {
  const char* text;
  std::vector<const char*> reals;  // must not stand in the replaced text
};

TEST(WrappedAddress, PostCodeEndingALineAndThePlaceOnTheNextAreBothReplaced) {
  const std::vector<WrappedCase> cases = {
      {"Arbeitsvertrag zwischen der Firma, Billstraße 112, 20539\nHamburg,\nvertreten durch den Geschäftsführer.",
       {"20539", "Hamburg"}},
      {"Vermieterin: Frau Hannelore Strobl, Isartorplatz 2, 80331\nMünchen\nMiete 2.300,00 EUR", {"80331", "München"}},
      {"wohnhaft Hauptstraße 7a, 50677\nKöln-Lindenthal, seit 2019", {"50677", "Köln"}},
  };
  for (const bool place_known : {false, true}) for (const auto& c : cases) {
    session::Session s;
    s.country = "DE";
    // With the place known before (a bound client's city), the echo of the
    // place takes the wrapped post code with it.
    if (place_known) anonymize(core::to_u32("Mandantin: Frau Petra Lang, Am Weiher 3, 10115 " + std::string(c.reals[1]) + "."), &s);
    const Text out = anonymize(core::to_u32(c.text), &s).text;
    SCOPED_TRACE(c.text);
    for (const char* real : c.reals)
      EXPECT_EQ(out.find(core::to_u32(real)), Text::npos) << real << " in: " << core::to_utf8(out);
    EXPECT_EQ(core::to_utf8(deanonymize_text(out, &s)), c.text);
    // The surrogate keeps the text's lines.
    EXPECT_EQ(std::count(out.begin(), out.end(), U'\n'), std::count(c.text, c.text + std::strlen(c.text), '\n'))
        << core::to_utf8(out);
    // The same address on one line later restores on one line.
    std::string one_line = c.text;
    std::replace(one_line.begin(), one_line.end(), '\n', ' ');
    const Text again = anonymize(core::to_u32(one_line), &s).text;
    EXPECT_EQ(core::to_utf8(deanonymize_text(again, &s)), one_line) << core::to_utf8(again);
  }
}

}  // namespace
}  // namespace kestravane::engine

namespace kestravane::engine {
namespace {

// Bank codes by their label: a German BLZ and a British sort code.
TEST(BankCodes, ABankCodeAfterItsLabelIsReplaced) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"Repayments from sort code 40-11-62, account 31926819, Leeds Building Society.", "40-11-62"},
      {"Bank details: Sort Code: 20-00-00, Account No. 55779911", "20-00-00"},
      {"Bankverbindung: BLZ 37040044, Kontonummer 0532013000", "37040044"},
  };
  for (const auto& [text, real] : cases) {
    session::Session s;
    s.country = "GB";
    const Text out = anonymize(core::to_u32(text), &s).text;
    EXPECT_EQ(out.find(core::to_u32(real)), Text::npos) << core::to_utf8(out);
    EXPECT_EQ(core::to_utf8(deanonymize_text(out, &s)), text);
  }
}

}  // namespace
}  // namespace kestravane::engine

namespace kestravane::engine {
namespace {

// A number of four or five digits before a capitalised word is a post code
// and its place only in an address: a unit or a thing counted after it, a
// count's word, a norm or a range before it, a program's word in small
// letters and a list of models keep the number and the word as written;
// real addresses around the same shapes stay replaced.
TEST(NumberBeforeWord, QuantitiesAndModelListsStayAddressesAreReplaced) {
  struct Row {
    const char* country;
    const char* text;
    const char* value;  // looked for in the output
    bool kept;
  };
  const std::vector<Row> rows = {
      {"DE", "Die Kompression einer 20000 Byte großen Datei braucht rund 7600 kB Speicher.", "20000 Byte", true},
      {"DE", "Die Vorgabe ist 32768 Byte.", "32768 Byte", true},
      {"DE", "Falls die Partition in die ersten 65536 Sektoren der Platte passt, gilt Typ 1.", "65536 Sektoren", true},
      {"DE", "Standardmäßig 10000 Nachrichten in 30 s.", "10000 Nachrichten", true},
      {"DE", "Es ist möglich, mehr als 65536 Pakete zu übertragen.", "65536 Pakete", true},
      {"DE", "Beide Geräte melden eine Übertragung von 28900 Kilobyte.", "28900 Kilobyte", true},
      {"DE", "Jedem Container werden von 65536 UIDs/GIDs zugewiesen.", "65536 UIDs", true},
      {"DE", "Audio mit 44100 Samples/s in Stereo.", "44100 Samples", true},
      {"DE", "scan-lines: Werte: 1-65535 Vorgabe: 40", "65535 Vorgabe", true},
      {"DE", "Der Standard ISO 10646 Universal Character Set erweitert Unicode.", "10646 Universal", true},
      {"DE", "Ausgabe: lo: <LOOPBACK,UP> mtu 65536 qdisc noqueue state UNKNOWN", "65536 qdisc", true},
      {"DE", "Zeit: 1585989401.971 (18356 days + 8h 36m) Ende", "18356 days", true},
      {"DE", "Liste: -r-xr-xr-x 1 bin bin 24576 Nov 23 13:21 /bin/cat", "24576 Nov", true},
      {"DE", "Unterstützt: Mustek 600 CU Mustek 1200 UB Mustek 1200 CU Mustek 1200 CU Plus", "1200 UB", true},
      {"DE", "Geräte: Trust Imagery 1200 SP Trust Imagery 4800 SP Trust SCSI Connect 19200 Primax Compact",
       "19200 Primax", true},
      {"DE", "Geräte: HP DESKJET 2710, DESKJET 3760 HP LASERJET MFP M578", "3760 HP", true},
      // Addresses keep being found.
      {"DE", "Jörg Schilling Seestr. 110 13353 Berlin Deutschland", "Berlin", false},
      {"DE", "Mieter: Herr Jonas Reiter, Hauptstraße 5, 80331 München", "München", false},
      {"DE", "Frau Petra Lang\nAm Weiher 3\n45127 Essen", "Essen", false},
      {"DE", "Frau Petra Lang, Postfach 1234, 06108 Halle", "06108", false},
      {"DE", "Absender: Karl Vogt, D-80331 München", "80331", false},
      {"DE", "Ich wohne seit März in 95028 Hof bei meiner Tante.", "95028", false},
      {"DE", "AN HERRN KARL MUSTERMANN 89073 ULM", "89073", false},
      {"DE", "Teilnehmer: Anna Weber 10115 Berlin, Paul Meier 80331 München", "80331", false},
      {"CH", "Herr Urs Brunner, Seestrasse 4, 8001 Zürich", "8001", false},
      {"AT", "Frau Anna Huber, Favoritenstraße 12, 1100 Wien", "1100", false},
  };
  for (const auto& r : rows) {
    session::Session s;
    s.country = r.country;
    const Text out = anonymize(core::to_u32(r.text), &s).text;
    SCOPED_TRACE(r.text);
    EXPECT_EQ(out.find(core::to_u32(r.value)) != Text::npos, r.kept) << core::to_utf8(out);
    EXPECT_EQ(core::to_utf8(deanonymize_text(out, &s)), r.text);
  }
}

}  // namespace
}  // namespace kestravane::engine

/*
 * Checks the German patterns by example: each test hands run_table rows holding a pattern's name,
 * a text, the pieces expected from it in text order and, where needed, a capture group by number
 * or by name. A row without a number expects the whole match, so a label can be part of the
 * result; a row with 1 expects just what the first group holds. An empty list means the text must
 * yield nothing, and these near misses guard a pattern against being loosened. Pattern names are
 * plain strings, so the compiler won't notice when one is renamed.
 */
#include <gtest/gtest.h>

#include "kestravane/engine/rules/patterns.h"
#include "tests/engine/pattern_table.h"

namespace kestravane::engine::patterns {
namespace {

using testing::run_table;

// The bare form has no label to lean on, so its surroundings decide: a hyphen before the eleven
// digits or a decimal ".5" after them rules the number out. The forms with context read the words
// between label and number, where "nicht" or a leading "keine" cancels the match and a line break
// cuts the label off. A full stop ending the sentence does no harm. "GastNr" holds the letters
// "stNr", but a label must not start inside a word.
TEST(GermanPatterns, Tax) {
  run_table({
      {"STEUER_ID", U"Steuer-ID: 86 095 742 719", {U"86 095 742 719"}, 1},
      {"STEUER_ID", U"SteuerID 86095742719", {U"86095742719"}, 1},
      {"STEUER_ID_BARE", U"Nr 86 095 742 719 und 86\u00A0095\u00A0742\u00A0719", {U"86 095 742 719", U"86\u00A0095\u00A0742\u00A0719"}, 1},
      {"STEUER_ID_BARE", U"-86095742719 und 86095742719.5", {}, 1},
      {"STEUER_ID_CTX_BEFORE", U"Die Identifikationsnummer lautet 86 095 742 719.", {U"86 095 742 719"}, 1},
      {"STEUER_ID_CTX_BEFORE", U"Steuer-ID Nr. 86095742719", {U"86095742719"}, 1},
      {"STEUER_ID_CTX_BEFORE", U"keine Steuer-ID 86095742719", {}, 1},
      {"STEUER_ID_CTX_BEFORE", U"Steuer-ID nicht bekannt, 86095742719", {}, 1},
      {"STEUER_ID_CTX_AFTER", U"86095742719 ist meine Steuer-ID", {U"86095742719"}, 1},
      {"STEUER_ID_CTX_AFTER", U"86095742719 ist nicht die Steuer-ID", {}, 1},
      {"STEUER_ID_CTX_AFTER", U"86095742719\nSteuer-ID", {}, 1},
      {"STEUERNUMMER", U"Steuernummer: 123/456/78901 und St-Nr. 12 345 678", {U"123/456/78901", U"12 345 678"}, 1},
      {"STEUERNUMMER", U"GastNr: 123/456/78901", {}, 1},
      {"UST_ID", U"USt-IdNr. DE123456789", {U"DE123456789"}},
      {"WIRTSCHAFTS_ID", U"W-IdNr. DE123456789-00001", {U"DE123456789-00001"}},
      {"ELSTER_TICKET", U"Transferticket: ab12-CD34-ef56", {U"ab12-CD34-ef56"}, 1},
      {"EORI", U"EORI-Nr.: DE 1234567890123", {U"DE 1234567890123"}, 1},
      {"ETIN", U"eTIN: MSTRMXMX80A01A1", {U"MSTRMXMX80A01A"}, 1},
  });
}

// "vorhanden" has nine characters, as many as L01X00T47, so length alone must not make a word
// after "Ausweis:" a document number. "SPA:" ends in the label "PA:" and still yields nothing.
// Blanks inside a number stay in the result, as in "12 34 56", so whoever compares values has to
// normalise them first.
TEST(GermanPatterns, SocialAndIdentity) {
  run_table({
      {"SVNR", U"SV-Nr 12 150780 M 123 und 12150780M123", {U"12 150780 M 123", U"12150780M123"}},
      {"PERSONALAUSWEIS", U"Ausweisnummer: L01X00T47 und PA: T220001293", {U"L01X00T47", U"T220001293"}, 1},
      {"PERSONALAUSWEIS", U"Ausweis: vorhanden", {}, 1},
      {"PERSONALAUSWEIS", U"SPA: L01X00T47", {}, 1},
      {"REISEPASS", U"Reisepass: C01X00T47", {U"C01X00T47"}, 1},
      {"REISEPASS", U"Passport No.: C01X00T47 und Passport-No C01X00T48", {U"C01X00T47", U"C01X00T48"}, 1},
      {"FUEHRERSCHEIN", U"Fuhrerscheinnummer: B072RRE2I55", {U"B072RRE2I55"}, 1},
      {"POSTFACH", U"Postfach 12 34 56", {U"12 34 56"}, 1},
  });
}

// Blanks may join digit groups, as in "10 447 219", which is why "7734012 12.03.2025" is the risky
// row: a greedy pattern would take the day as one more group. Capitals count for short labels:
// "PID" and "Fall" introduce a number, "pid" and "fall" don't. The letter after a diagnosis is
// kept when it stands alone ("F32.1 G"), but not when it begins a word ("F32.1 Gesamtbild").
TEST(GermanPatterns, Health) {
  run_table({
      {"ICD_CODE", U"F32.1, A00 und U07.1", {U"F32.1", U"A00"}},
      {"DIAGNOSE_CODE_CTX", U"ICD-10-GM: F32.1 G", {U"F32.1 G"}, 1},
      {"DIAGNOSE_CODE_CTX", U"Diagnose: F32.1 Gesamtbild", {U"F32.1"}, 1},
      {"DIAGNOSE_CODE_CTX", U"OPS 5-820.00", {U"5-820.00"}, 1},
      {"PATIENT_NR", U"PAT-123456", {U"PAT-123456"}},
      {"PATIENT_NR", U"PAT-123456", {U""}, 1},
      {"PATIENT_NR", U"Patienten-Nr.: 12345", {U"12345"}, 1},
      // Patient numbers in digit groups and a clinic's "PID"; a date after
      // the number stays out of it.
      {"PATIENT_NR", U"Fall-Nr.: 2025-0418837   Pat.-Nr.: 10 447 219\nAufenthalt", {U"10 447 219"}, 1},
      {"PATIENT_NR", U"(PatNr. 20-8841) kommt", {U"20-8841"}, 1},
      {"PATIENT_NR", U"PID 7701 2245, Fall 40028817", {U"7701 2245"}, 1},
      {"PATIENT_NR", U"Pat.-Nr. 7734012 12.03.2025", {U"7734012"}, 1},
      {"PATIENT_NR", U"pid 4711 beendet", {}, 1},
      {"VERSICHERTENNR", U"KVNR: A123456780", {U"A123456780"}, 1},
      {"KVNR_BARE", U"A123456780, /A123456780, A123456780-1", {U"A123456780"}, 1},
      {"BEFUND_ID", U"BEF-2024-123456", {U"BEF-2024-123456"}},
      {"BEFUND_ID", U"Befund-Nr.: MR-20240312", {U"MR-20240312"}, 1},
      {"BEFUND_ID", U"Befund 2024-B-7 liegt vor", {U"2024-B-7"}, 1},
      {"ARZTNUMMER", U"LANR 123456789 und BSNR: 1234567", {U"123456789", U"1234567"}, 1},
      {"PZN", U"PZN-01234567", {U"01234567"}, 1},
      {"IK_NUMMER", U"Klinik: 260123456, IK 12345678, Logik: 123456789", {U"260123456", U"123456789"}, 1},
      {"FALLNUMMER", U"Fallnummer: F-2024/0815", {U"F-2024/0815"}, 1},
      // "Fall" alone before a long run of digits, the Austrian
      // "Aufnahmezahl", a clinic's "Fallzahl"; a case of a list, an amount
      // or a year stays.
      {"FALLNUMMER", U"geb. 01.01.1990, Fall 88130455\nAnlass", {U"88130455"}, 1},
      {"FALLNUMMER", U"Aufnahmezahl: G-25-0087712", {U"G-25-0087712"}, 1},
      {"FALLNUMMER", U"Fall-ID 4471-22", {U"4471-22"}, 1},
      {"FALLNUMMER", U"Psychiatrische Aufnahme, Fallzahl 2024/330187", {U"2024/330187"}, 1},
      {"FALLNUMMER", U"Fall 2 zeigt, im Fall 2024 und Fall 12345,50 EUR, der fall 123456", {}, 1},
      {"LABOR_NR", U"Labor-Nr.: LAB-20240312-01", {U"LAB-20240312-01"}, 1},
      {"ARBEITGEBER", U"Arbeitgeber: Müller Bau GmbH, Berlin", {U"Müller Bau GmbH, Berlin"}, 1},
      {"UNFALLBETRIEB", U"Unfallbetrieb: Schulz & Co. KG", {U"Schulz & Co. KG"}, 1},
  });
}

// Three BIC patterns trade shape against context: the plain one takes ABCDXXYY, the strict one
// passes over it, and the labelled one accepts small letters. For KUNDENNR the group matters:
// "Kunden-Nr. 4711" is the whole match, label included, while group 1 gives the number alone. A
// word such as "folgt" after the label is no number, and the full stop after "AB/2025/118" stays
// outside.
TEST(GermanPatterns, Banking) {
  run_table({
      {"BIC_CODE", U"ABCDXXYY", {U"ABCDXXYY"}},
      {"BIC_CODE_STRICT", U"ABCDXXYY und COBADEFFXXX", {U"COBADEFFXXX"}},
      {"BIC_CODE_CTX", U"BIC: cobadeffxxx", {U"cobadeffxxx"}, 1},
      {"GLAEUBIGER_ID", U"DE98ZZZ09999999999", {U"DE98ZZZ09999999999"}},
      {"MANDATSREFERENZ", U"Mandatsreferenz: M-2024/001+A", {U"M-2024/001+A"}, 1},
      {"ISIN", U"DE0005140008", {U"DE0005140008"}},
      {"WKN", U"WKN: 514000", {U"514000"}, 1},
      {"BLZ", U"BLZ 37040044", {U"37040044"}, 1},
      {"KONTONUMMER", U"Kto.-Nr. 532013000", {U"532013000"}, 1},
      {"VERTRAGSKONTO", U"Vertragskonto: 123456789012", {U"123456789012"}, 1},
      {"PIN_TAN", U"PIN: 1234 und TAN 123456", {U"1234", U"123456"}, 1},
      {"PIN_TAN", U"pin: 1234", {}, 1},
      {"DEPOTNR", U"DEP-12345678-01 und Depot-Nr.: 1234567", {U"DEP-12345678-01", U"Depot-Nr.: 1234567"}},
      {"KUNDENNR", U"KD123456 und Kunden-Nr. 4711", {U"KD123456", U"Kunden-Nr. 4711"}},
      {"KUNDENNR", U"Mieternummer M-4711-03, Kunden-Nr. KD-2024-00817 und Mitgliedsnr. 55182-7",
       {U"M-4711-03", U"KD-2024-00817", U"55182-7"}, 1},
      {"KUNDENNR", U"Abo-Nr.: AB/2025/118.", {U"AB/2025/118"}, 1},
      {"KUNDENNR", U"Mieternummer folgt, Mitgliedsnummer M-12", {}, 1},
      {"KREDITNR", U"KR-2024-12345", {U"KR-2024-12345"}},
  });
}

// What follows a number can turn it into an amount: "Berater 1234567 EUR" and "Mandant 500 €"
// yield nothing. In the pair 1234567/12345 group 1 holds just the first number, and a third part
// after another slash drops the whole match. An invoice number may be letters alone if they are
// capitals, so "XY" passes and "Xyz" doesn't.
TEST(GermanPatterns, Accounting) {
  run_table({
      {"RECHNUNGSNR", U"RE-2024-001 und R-1234567", {U"RE-2024-001", U"R-1234567"}},
      {"RECHNUNGSNR", U"Rechnungsnummer: XY", {U"XY"}, 1},
      {"RECHNUNGSNR", U"Rechnungsnummer: Xyz", {}, 1},
      {"RECHNUNGSNR", U"Rechnung Nr. RG-12345", {U"RG-12345"}, 1},
      {"DATEV_BELEG", U"BU 12345 und Belegnummer: 2024/0815", {U"BU 12345", U"Belegnummer: 2024/0815"}},
      {"BWA_KONTO", U"Sachkonto 8400 und Debitor 10001 und Kreditoren-Nr. 70001", {U"8400", U"10001", U"70001"}, 1},
      {"DATEV_BERATERNR", U"Beraternummer: 1234567", {U"1234567"}, 1},
      {"DATEV_BERATERNR", U"Berater 1234567 EUR", {}, 1},
      {"DATEV_MANDANTENNR", U"Mandant: 12345 und Mandantennummer 99", {U"12345", U"99"}, 1},
      {"DATEV_MANDANTENNR", U"Mandant 500 €", {}, 1},
      {"DATEV_BERATER_MANDANT_PAIR", U"1234567/12345", {U"1234567"}, 1},
      {"DATEV_BERATER_MANDANT_PAIR", U"1234567/12345/1", {}, 1},
      {"BETRIEBSNUMMER", U"Betriebsnummer des Arbeitgebers: 12345678", {U"12345678"}, 1},
  });
}

// A decimal such as 4711.5 must fail outright, not shrink to 4711 or 471. The list pattern is run
// twice over one text because it has two named groups: "mark" holds the label word, "list" the
// whole run "4711, 4712 und 4713" with its commas and "und", so splitting it into single numbers
// is left to the code that uses the match.
TEST(GermanPatterns, HumanResources) {
  run_table({
      {"PERSONALNUMMER", U"Personalnummer: 4711 und PNr. 12", {U"4711", U"12"}, 1},
      {"PERSONALNUMMER", U"Personalnummer: 4711.5", {}, 1},
      {"PERSONALNUMMER_LIST", U"Personalnummern 4711, 4712 und 4713", {U"Personalnummern"}, 0, "mark"},
      {"PERSONALNUMMER_LIST", U"Personalnummern 4711, 4712 und 4713", {U"4711, 4712 und 4713"}, 0, "list"},
      {"VORGANGSNR", U"Auftragsnummer: A-12345/X2", {U"A-12345/X2"}, 1},
      {"VORGANGSNR", U"Ticket-Nr. 123", {U"123"}, 1},
      {"BEWERBERNR", U"Bewerbung-Nr. 2024-17", {U"2024-17"}, 1},
  });
}

}  // namespace
}  // namespace kestravane::engine::patterns

// Reference numbers of threads, tickets and records after the word that
// names them, each class a table of sentences written for it: the label's
// kind gives the category, words between label and number count before a
// number word or an unmistakable code, a number word alone takes the kind
// of the label before it on its line; booking tables, access codes, a phone
// number in brackets, social insurance and driving licence numbers and
// American plates. Every row also checks the restore of its output.
#include <gtest/gtest.h>

#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace reference_label_rows {

using text_class_rows::Row;

const std::vector<std::string> kStandard = {"standard", "identifiers", "secrets", "intl"};

TEST(ReferenceLabels, TicketsOrdersAndParcels) {
  const Row rows[] = {
      {"DE", U"Betreff: AW: [Ticket #HD-552190] Drucker offline", U"HD-552190", "VORGNR"},
      {"DE", U"Vorgang CS-2024-771203 wurde an die zweite Ebene gegeben.", U"CS-2024-771203", "VORGNR"},
      {"DE", U"Die Sendung hängt fest, Trackingnummer 00340434169912345678.", U"00340434169912345678", "VORGNR"},
      {"DE", U"Einschreiben Rückschein, Sendungsnr. RT 5512 0833 7DE.", U"RT 5512 0833 7DE", "VORGNR"},
      {"US", U"Order 113-5520871-0093 arrived damaged.", U"113-5520871-0093", "VORGNR"},
      {"US", U"RE: PO 4400-55120 partial delivery", U"4400-55120", "VORGNR"},
      {"GB", U"Dispute case DSP-0552190 opened by the cardholder.", U"DSP-0552190", "VORGNR"},
      {"FR", U"Espace client – Demande n° DM-2024-55120", U"DM-2024-55120", "VORGNR"},
      {"ES", U"Pedido 171-5520871-3318 · Incidencia nº 77120", U"171-5520871-3318", "VORGNR"},
      {"ES", U"Etiqueta de devolución (seguimiento Correos PQ7C2X0055120880146002Z).",
       U"PQ7C2X0055120880146002Z", "VORGNR"},
      {"TR", U"Destek Talebi #TT-20240512-7731 – fatura itirazı", U"TT-20240512-7731", "VORGNR"},
      // a number word alone takes the label earlier on its line
      {"DE", U"Der Antrag liegt im Portal, Nr. UR-2024-0318.", U"UR-2024-0318", "VORGNR"},
      // a span of years, a date and an amount after such a word are none
      {"DE", U"Der Vorgang 2024/2025 ist abgeschlossen.", U"", ""},
      {"DE", U"Die Anfrage umfasst 1500 Seiten.", U"", ""},
      {"US", U"Order 2025 was a good year for the team.", U"", ""},
      // an order number right after the document it orders is the
      // document's catalogue number; the same label after a customer's
      // words stays the customer's
      {"DE", U"Siehe Fujitsu M3096G OEM-Handbuch, Bestellnummer 50FH5028E-05 und Wartungshinweise.", U"", ""},
      {"US", U"See the scanner's user manual, order no. C150-E015 for details.", U"", ""},
      {"DE", U"Meine Lieferung fehlt noch, Bestellnummer 50FH5028E-05, bitte prüfen.", U"50FH5028E-05", "VORGNR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kStandard);
}

TEST(ReferenceLabels, ClaimsPoliciesInvoicesAndLoans) {
  const Row rows[] = {
      {"DE", U"WG: Ihr Schaden vom 02.02.2025 – Schaden-Nr. KS-24-0077120-1", U"KS-24-0077120-1", "SCHADEN"},
      {"AT", U"Betreff: Ihr Kfz-Haftpflichtschaden 3/2025/552190", U"3/2025/552190", "SCHADEN"},
      {"IE", U"The insurer (claim LXI/PL/77120) accepted the assessment.", U"LXI/PL/77120", "SCHADEN"},
      {"FR", U"le sinistre est déclaré sous le n° SN-24-552190 auprès de l'assureur", U"SN-24-552190", "SCHADEN"},
      {"AT", U"mit unserem Versicherungsnehmer (Pol.-Nr. KV 55-1203377-2)", U"KV 55-1203377-2", "POLICE"},
      {"FR", U"Mon assurance (contrat habitation n° MH 5520871-03) demande le devis.", U"MH 5520871-03", "POLICE"},
      {"FR", U"contrat n° 0577 120 338 pour le véhicule", U"0577 120 338", "POLICE"},
      {"FR", U"la facture est remplacée par la facture n° FC-0077120338.", U"FC-0077120338", "RECHNR"},
      {"ES", U"La factura de marzo (F-2024-0318, 1.210,00 €) sigue pendiente.", U"F-2024-0318", "RECHNR"},
      {"TR", U"FTR-2024-0771 numaralı faturası eksik.", U"FTR-2024-0771", "RECHNR"},
      {"DE", U"Betreff: Anschlussfinanzierung Darlehen 5520871203", U"5520871203", "KREDITNR"},
      {"US", U"The SBA loan no. 5520-11-7731 has a balance of $120,000.", U"5520-11-7731", "KREDITNR"},
      // an amount after a claim's word is no number
      {"DE", U"Der Sachschaden 3500 € wurde reguliert.", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kStandard);
}

TEST(ReferenceLabels, PeopleFilesAndRecords) {
  const Row rows[] = {
      {"DE", U"Mitarbeiter: Kevin Hansen, Pers.-Nr. 55-7120, Lager Nord", U"55-7120", "PERSNR"},
      {"ES", U"Solicitante: Óscar Prieto (n.º empleado 55712) · Centro Norte", U"55712", "PERSNR"},
      {"TR", U"Öz hakkında ayrı dosya açıldı (Sicil 55712).", U"55712", "PERSNR"},
      {"AT", U"Kundennummer bei Ihnen: 55 712 033.", U"55 712 033", "KUNDNR"},
      {"FR", U"Client : M. Aubert – Réf. client 7 005 120 338", U"7 005 120 338", "KUNDNR"},
      {"FR", U"Adhérente : Mme Le Goff – n° adhérent 0077 120 338 – dossier ouvert", U"0077 120 338", "VERSNR"},
      {"ES", U"La madre de Unai (paciente 5571) llamó por la fiebre.", U"5571", "PATNR"},
      {"DE", U"Akte 0318/24 – Sommer ./. Sommer", U"0318/24", "AZ"},
      {"DE", U"Aktenzeichen der Pflegekasse P-5520-7712-03", U"P-5520-7712-03", "AZ"},
      {"GB", U"Probate application submitted, HMCTS ref PA-2024-077120.", U"PA-2024-077120", "AZ"},
      {"FR", U"Dossier n° EXP-2024-0771 transmis à l'expert.", U"EXP-2024-0771", "AZ"},
      {"DE", U"Betreff: AW: Müller ./. Nordbau GmbH – Az. 318/25 KL07", U"318/25 KL07", "AZ"},
      {"ES", U"RE: Candidatura Auxiliar Administrativo – n.º C-2024-0771", U"C-2024-0771", "BEWNR"},
      // an application's or a candidate's number, also as the value cell of a
      // two-cell table line; a row of further cells is no label's line
      {"DE", U"Bewerbungs-ID   | 55712-KB\nPosition        | Sachbearbeiter/in", U"55712-KB", "BEWNR"},
      {"DE", U"Ihre Bewerbernummer: BW-2025-0318", U"BW-2025-0318", "BEWNR"},
      {"TR", U"Katılımınızı bildiriniz.\n\nAday No: AK-2025-0771\n\nSaygılarımızla", U"AK-2025-0771", "BEWNR"},
      {"DE", U"Bewerbung | 55712 | offen | Lager\n", U"", ""},
      {"GB", U"Bloods sent, Lab ref HB-552190.", U"HB-552190", "LABNR"},
      {"CH", U"Blutbild morgen früh, ist angemeldet (Auftrag L-5520871).", U"L-5520871", "LABNR"},
      // an order without a laboratory beside it is a work order
      {"DE", U"Die Küche ist bestellt, Auftrag KB-5520871 läuft.", U"KB-5520871", "VORGNR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kStandard);
}

TEST(ReferenceLabels, BookingTables) {
  const char32_t* table =
      U"Beleg-Nr. | Konto | Text | Betrag\n"
      U"B25-03-0118 | 70233 Sägewerk Lindner GmbH | ER 55120 | 1.210,00 €\n"
      U"B25-03-0121 | 1200 Bank | Lastschrift | 89,90 €\n"
      U"B25-03-0125 | 10477 Praxis Dr. Albers | AR 2025-118 | 3.400,00 €\n";
  const Row rows[] = {
      {"DE", table, U"B25-03-0118", "DATEV"},
      {"DE", table, U"70233", "PKONTO"},
      {"DE", table, U"55120", "RECHNR"},
      {"DE", table, U"2025-118", "RECHNR"},
      {"DE", table, U"10477", "PKONTO"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kStandard);
  // a general ledger account of four digits is no one's
  text_class_rows::check_kept("DE", table, U"1200 Bank");
  // a table without a voucher or account column stays
  const Row plain[] = {
      {"DE", U"Artikel | Menge | Preis\nSchrauben 4x40 | 200 | 12,90\nDübel 6 | 100 | 4,50\n", U"", ""},
  };
  for (const auto& r : plain) text_class_rows::check_row(r, kStandard);
}

TEST(ReferenceLabels, AccessCodes) {
  const Row rows[] = {
      {"DE", U"Der Schlüssel liegt im Schlüsseltresor, Tresorcode 7731.", U"7731", "SECRET"},
      {"GB", U"Key safe code 1966 – please lock it again.", U"1966", "SECRET"},
      {"US", U"yep. lockbox code still 0852?", U"0852", "SECRET"},
      {"TR", U"kasa şifresi değişti: 7731", U"7731", "SECRET"},
      {"TR", U"e-Devlet şifrem: Kya#7731deniz", U"Kya#7731deniz", "SECRET"},
      // a door's or a gate's code right after its label
      {"FR", U"c'est au 3e étage, code porte 5520A. Prévoir le dossier.", U"5520A", "SECRET"},
      {"DE", U"Haustürcode 7731, dann zweiter Stock links.", U"7731", "SECRET"},
      {"US", U"Drop it at the side door, gate code 0852 works after 6.", U"0852", "SECRET"},
      {"ES", U"Te dejo el código portal 5520 por si no estoy.", U"5520", "SECRET"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kStandard);
}

TEST(ReferenceLabels, PhoneInBracketsKeepsTheSentencesBracket) {
  const Row rows[] = {
      {"TR", U"Müşteri: Yusuf Demir (0532 118 40 77)", U"0532 118 40 77", "TEL"},
      {"TR", U"yenisini telefonla iletin (0312 551 20 38).", U"0312 551 20 38", "TEL"},
      {"ES", U"Confirmad asistencia a Lola (660 552 190) o a Pepe.", U"660 552 190", "TEL"},
      {"DE", U"Bitte Rückruf an Frau Brandt (0171 5520871), danke.", U"0171 5520871", "TEL"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kStandard);
}

// A social insurance number after its label is someone's under any profile;
// its check digit decides: a German pension insurance number (with its
// birth name's letter) and an Austrian SV number (ten digits ending in the
// birth date).
TEST(ReferenceLabels, SocialInsuranceNumbersWithTheirCheckDigit) {
  const std::vector<std::string> plain = {"standard"};
  const Row rows[] = {
      {"DE", U"Geburtsdatum: 02.07.1988     Rentenvers.-Nr.: 12020788O037", U"12020788O037", "SVNR"},
      {"DE", U"Rentenversicherungsnummer 65 170839 J 003 liegt bei.", U"65 170839 J 003", "SVNR"},
      {"DE", U"SV-Nummer: 65170839J003", U"65170839J003", "SVNR"},
      {"AT", U"Mietinteressent: Paul Hrdlicka\nSV-Nr.: 1189 110186\nTel.: privat", U"1189 110186", "SVNRAT"},
      {"AT", U"Sozialversicherungsnummer (Österreich): 1189110186", U"1189110186", "SVNRAT"},
      // a wrong check digit is no such number
      {"DE", U"Rentenvers.-Nr.: 12020788O038", U"", ""},
      {"AT", U"SV-Nr.: 1188 110186", U"", ""},
      // ten digits after a pension label are no Austrian number
      {"DE", U"Rentenversicherungsnummer 1189 110186", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, plain);
}

TEST(ReferenceLabels, DrivingLicencesAndAmericanPlates) {
  const Row rows[] = {
      {"US", U"SSN: on file\nDriver's License #: 551208713 (TN)\nCurrent address: see below", U"551208713", "FSNR"},
      {"GB", U"Driving licence number: MORGA657054SM9IJ", U"MORGA657054SM9IJ", "FSNR"},
      {"FR", U"Permis de conduire n° 130472101583", U"130472101583", "FSNR"},
      {"ES", U"Permiso de conducir nº 55120871X", U"55120871X", "FSNR"},
      // a licence's class is no number
      {"ES", U"PERMISO DE CONDUCIR: B", U"", ""},
      {"US", U"VEHICLE: 2019 Honda Civic, silver, plate KRT-5520 (TN)", U"KRT-5520", "KFZ"},
      {"US", U"the tow yard says the Civic (CA plate 7KZP552) is at the lot", U"7KZP552", "KFZ"},
      {"US", U"Vehicle: 2021 Honda CR-V, IL plate DK 55 120, window smashed", U"DK 55 120", "KFZ"},
      // an asset's tag is no plate
      {"GB", U"Laptop asset tag: LT-5520, collect it at reception.", U"", ""},
      // a German day before an amount is no plate (the amount beside no
      // party stays too)
      {"DE", U"Die Miete beträgt pro Tag EUR 120 zuzüglich Nebenkosten.", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kStandard);
}

}  // namespace reference_label_rows
}  // namespace kestravane::engine

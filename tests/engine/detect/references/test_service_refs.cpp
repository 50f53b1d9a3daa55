// References of a household's dealings with services after their label,
// each class a table of sentences written for it: travel bookings' codes,
// parcels' numbers, police reports, bicycles' frame numbers, tax references,
// invoices, receipts and estimates, returns and cancellations, pupils' and
// students' numbers. Every row also checks the restore of its output.
#include <gtest/gtest.h>

#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace service_ref_rows {

using text_class_rows::Row;

const std::vector<std::string> kServiceGroups = {"standard", "identifiers", "secrets", "intl"};

TEST(ServiceReferences, BookingCodes) {
  const Row rows[] = {
      {"CH", U"Der Flug nach Palma wurde annulliert (Buchungscode HT4K9P). Wir waren zu dritt.", U"HT4K9P", "VORGNR"},
      {"GB", U"Flight cancelled – refund request\n\nBooking ref: ZRTQWM\nPassengers: Mr Tom Hale, Mrs Ann Hale", U"ZRTQWM",
       "VORGNR"},
      {"FR", U"Réclamation – TGV annulé\nDossier voyage : BK5T7Q, voyageurs : 2", U"BK5T7Q", "VORGNR"},
      {"ES", U"Localizador: MX82QT. El vuelo se canceló sin aviso.", U"MX82QT", "VORGNR"},
      {"FR", U"Mon train a été annulé, référence de dossier TQ7K2M, remboursement demandé.", U"TQ7K2M", "VORGNR"},
      {"TR", U"rezervasyon kodu Q8ZK2T, uçuş iptal oldu", U"Q8ZK2T", "VORGNR"},
      // the word for a booking alone, before a code with a digit
      {"GB", U"Cottage (Seaview Lets Ltd, booking SV-551207)\t£980.00\tpaid by Tom", U"SV-551207", "VORGNR"},
      // six capitals after the word alone are a word in capitals
      {"GB", U"Please check the booking STATUS again tomorrow.", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kServiceGroups);
}

TEST(ServiceReferences, ParcelNumbers) {
  const Row rows[] = {
      // dotted groups, blank groups after the carrier's name, capitals
      // around the digits, a run of digits after a Turkish label
      {"CH", U"03.01.2025 Abholung durch Post, Sendungsnr. 98.40.552190.77120338\nseither nichts",
       U"98.40.552190.77120338", "VORGNR"},
      {"ES", U"Entregado el lunes, seguimiento SEUR 0771 5520 8713 4\nSe rompió a las dos semanas.",
       U"0771 5520 8713 4", "VORGNR"},
      {"ES", U"- entregado en Correos, etiqueta PQ551208713ES\ntodavía sin reembolso", U"PQ551208713ES", "VORGNR"},
      {"TR", U"kargom bekliyor. kargo takip no 771552087134, alıcı annem.", U"771552087134", "VORGNR"},
      // a label without a number; the Turkish "takip" without its number
      // word is any follow-up
      {"DE", U"Die Sendungsnummer folgt per Mail.", U"", ""},
      {"TR", U"PTT Kargo takip: KP771552087TR – dağıtım merkezinde, kurumsal numune kolisi.", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kServiceGroups);
}

TEST(ServiceReferences, PoliceReports) {
  const Row rows[] = {
      {"IE", U"Garda PULSE incident no. 55120871, reported at the local station", U"55120871", "POLVG"},
      {"US", U"Police report: JCPD case 25-077120\n\nItem\tQty\tCost", U"25-077120", "POLVG"},
      {"ES", U"Denuncia en la Ertzaintza nº 2025/BI/771203. Tengo seguro del hogar.", U"2025/BI/771203", "POLVG"},
      {"DE", U"Der Diebstahl ist angezeigt, Anzeige-Nr. 25-0771-5520.", U"25-0771-5520", "POLVG"},
      {"GB", U"The crime reference number is 46/77120/25 for the insurer.", U"46/77120/25", "POLVG"},
      {"DE", U"Ich habe Anzeige erstattet, Anzeige Nr. 0771552/25.", U"0771552/25", "POLVG"},
      // a date after the station's name is the date of the report
      {"IE", U"Garda PULSE incident no. 55120871, reported Kevin St Garda Station 14/02/2025", U"14/02/2025",
       "DAT"},
      // a German or a French "police" is an insurance policy; "Anzeige"
      // alone a display
      {"DE", U"Meine Police KV-5520871 läuft aus.", U"KV-5520871", "POLICE"},
      {"FR", U"M. Castel, assuré chez Alliance Sud, police n° HAB-0077120.", U"HAB-0077120", "POLICE"},
      // a record's own label between leaves the number to that label's row
      {"FR", U"J'ai porté plainte à la gendarmerie, n° de PV 2025/007712.", U"2025/007712", "AZ"},
      {"DE", U"Polizei war da, Vorgangsnr. 250411-1730-0771.", U"250411-1730-0771", "VORGNR"},
      {"DE", U"Der Zähler zeigt in der Anzeige 45678 an.", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kServiceGroups);
}

TEST(ServiceReferences, FrameNumbers) {
  const Row rows[] = {
      {"DE", U"Gestohlen: Trekkingrad, Rahmennummer WTU5520871, gekauft 2023", U"WTU5520871", "FIN"},
      {"IE", U"Bike: Cube hybrid, frame no. WCX5512087, bought Oct 2022", U"WCX5512087", "FIN"},
      {"FR", U"Vélo électrique volé, n° de cadre XB77120338, acheté en 2024", U"XB77120338", "FIN"},
      {"ES", U"Es una bici eléctrica, nº de cuadro WOR7712K0338, comprada en 2023", U"WOR7712K0338", "FIN"},
      {"ES", U"Bicicleta robada, número de bastidor WXT5512087.", U"WXT5512087", "FIN"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kServiceGroups);
}

TEST(ServiceReferences, TaxAndFileReferences) {
  const Row rows[] = {
      {"GB", U"Pay HMRC using your UTR 55120 87134 followed by K as the reference.", U"55120 87134", "STNR"},
      // the French tax number with a right key, also after "c'est"
      {"FR", U"Sur mon espace impots.gouv, mon numéro fiscal c'est 0298765432084 depuis 2020.", U"0298765432084",
       "SPI"},
      {"FR", U"Mon numéro fiscal est 0298765432085.", U"", ""},
      {"FR", U"Déclaration 2025\nRéf. dernier avis : 24 75 A552 087 13 (impôt payé)", U"24 75 A552 087 13", "AZ"},
      {"FR", U"Dossier Banque de France n° 0771 24 552 190 - déclaré recevable", U"0771 24 552 190", "AZ"},
      {"CH", U"Das Stipendium wurde verfügt (Dossier-Nr. STIP-ZH-2025-77120).", U"STIP-ZH-2025-77120", "AZ"},
      // a Turkish "en az" ("at least") before an amount is no file's label
      {"TR", U"Geriye kalan tutarın en az 8.000 TL'si birikime aktarılmalı.", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kServiceGroups);
}

TEST(ServiceReferences, InvoicesReturnsAndPupils) {
  const Row rows[] = {
      {"DE", U"- Elektro Berger GmbH, Re.-Nr. 2024-5512 vom 18.07.2024", U"2024-5512", "RECHNR"},
      // an invoice's short label before a blank stays outside the value
      {"DE", U"Verwendungszweck:\tRE 2025-771 Malerarbeiten Flur", U"2025-771", "RECHNR"},
      {"ES", U"Administración: Fincas Norte\n\nRECIBO Nº 2025/03-771\nPropietario: D. Luis", U"2025/03-771", "RECHNR"},
      {"DE", U"Kostenvoranschlag KV-2025-0771 liegt bei.", U"KV-2025-0771", "RECHNR"},
      {"DE", U"Bitte Rechnungsnr. 2025-0771 angeben.", U"2025-0771", "RECHNR"},
      {"FR", U"Je conteste le n° de facture FA-2025-0771 reçu hier.", U"FA-2025-0771", "RECHNR"},
      {"ES", U"Adjunto la nº factura 2025/0771 de la reparación.", U"2025/0771", "RECHNR"},
      {"TR", U"Fatura no: FTR2025007712, ödeme yapılmadı.", U"FTR2025007712", "RECHNR"},
      // a French court's roll number after "RG" stays the court's
      {"FR", U"Tribunal judiciaire de Caen, RG 25/00771, audience du 3 mars.", U"25/00771", "AZ"},
      // a label among the words between names the kind
      {"ES", U"Reclamación factura luz nº FE24-552087134 (periodo de noviembre)", U"FE24-552087134", "RECHNR"},
      {"US", U"10:49 AM  Agent: Done. Cancellation # CXL-55120871. Please return the modem.", U"CXL-55120871",
       "VORGNR"},
      {"US", U"The merchant emailed a return confirmation (RMA 77120) but no refund.", U"77120", "VORGNR"},
      {"FR", U"J'ai appelé, on m'a donné un n° de réclamation RC-771203.", U"RC-771203", "VORGNR"},
      {"ES", U"He pedido garantía -> nº de caso RMA-7712033.", U"RMA-7712033", "VORGNR"},
      {"DE", U"Reklamation Rechnung RE-2025-0771, bitte prüfen.", U"RE-2025-0771", "RECHNR"},
      {"CH", U"Kind: Luca, 3. Klasse, Schüler-Nr. 22-7712", U"22-7712", "PERSNR"},
      {"DE", U"Immatrikulationsbescheinigung, Matrikelnr. 5520871", U"5520871", "PERSNR"},
      {"TR", U"Öğrencimiz Mert (Öğrenci No: 20235512, 6-C) için ücret bilgisi", U"20235512", "PERSNR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kServiceGroups);
}

}  // namespace service_ref_rows
}  // namespace kestravane::engine

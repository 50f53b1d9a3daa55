// Classes of values that letters, forms, mail and chats from Germany, France,
// Spain, Britain and Turkey write in shapes of their own, each a table of
// sentences written for it: given names of France and Spain, Spanish and
// French titles, names in list form after a label, names in mail headers and
// signatures before a dash, policy and claim numbers after their label,
// passwords and door codes said in a sentence or a chat answer, irregular
// Spanish phone groups, Spanish and French street types, reference numbers
// with letter prefixes. Rows that must stay unchanged sit beside them.
// Every row also checks the restore of its output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace unseen_text_classes {

using Text = std::u32string;

using text_class_rows::Row;

void check(const Row& r, const std::vector<std::string>& groups) { text_class_rows::check_row(r, groups); }

const std::vector<std::string> kGeneral = {"standard", "identifiers", "health", "secrets", "intl"};
const std::vector<std::string> kInsurance = {"standard", "identifiers", "lawyer", "versicherung", "secrets", "intl"};
const std::vector<std::string> kStaff = {"standard", "identifiers", "ids_ctx", "hr", "secrets", "intl"};

TEST(UnseenTextClasses, GivenNamesOfFranceAndSpainInLettersAndChats) {
  const Row rows[] = {
      {"FR", U"Merci de transmettre le dossier à Clothilde Vasseur avant vendredi.", U"Clothilde Vasseur", "P"},
      {"FR", U"Je soussigné Corentin Le Bras, demeurant à Lorient, certifie l'exactitude des faits.",
       U"Corentin Le Bras", "P"},
      {"ES", U"Hola Nerea:\n\nel pedido llega el martes.", U"Nerea", "P"},
      {"ES", U"Le atenderá Iñaki Goñi en la oficina de la calle principal.", U"Iñaki Goñi", "P"},
      {"GB", U"Please pass the keys to Crispin Hollowell at reception.", U"Crispin Hollowell", "P"},
  };
  for (const auto& r : rows) check(r, kGeneral);
  // Words of the language that are also names of people elsewhere stay.
  const Row kept[] = {
      {"FR", U"La nappe blanche est lavée à 40 degrés.", U"", ""},
      {"ES", U"Ponga la mesa con el mantel y las velas.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
}

// Records, forms and tables write the surname first: with a comma, with
// particles, capitals or hyphens in the surname and an initial after the
// given name, or a surname in capitals before the given name. The whole
// form is the value, not the given name alone.
TEST(UnseenTextClasses, SurnameFirstInRecordsIsOneValue) {
  const Row rows[] = {
      {"DE", U"Pat.: HOLZAPFEL, Brigitte  geb. 02.09.1951\nStation 4B", U"HOLZAPFEL, Brigitte", "P"},
      {"AT", U"Dienstnehmer: Aigner, Katharina        Eintritt 01.02.2020", U"Aigner, Katharina", "P"},
      {"DE", U"PNr;Name;Std\n4410;Pereira dos Santos, Lucas;38,5\n4411;Krebs, Jana;20,0",
       U"Pereira dos Santos, Lucas", "P"},
      {"DE", U"Name, Vorname: van den Broek, Lars\nBeruf: Student", U"van den Broek, Lars", "P"},
      {"ES", U"Titular: GARCÍA DE LA FUENTE OLMEDO, JAVIER\nImporte: 20,00 EUR", U"GARCÍA DE LA FUENTE OLMEDO, JAVIER", "P"},
      {"FR", U"ET : VAUTRIN, Dominique Jean-Pierre, né à Tours", U"VAUTRIN, Dominique Jean-Pierre", "P"},
      {"GB", U"No | Staff | Hours\n118 | Pennington, Cuthbert R. | 37.5", U"Pennington, Cuthbert R.", "P"},
      {"FR", U"Conductrice : VAUTRIN Sophie, domiciliée à Blois", U"VAUTRIN Sophie", "P"},
      {"AT", U"Name: HINTEREGGER Josef   SVNR folgt", U"HINTEREGGER Josef", "P"},
      // Cells of tables: after a tab, at the start of a line before "|", in
      // quotes of a CSV line; an ordinary word before a known given name.
      {"DE", U"Akte\tMandant\tFrist\n77/25\tAmsel, Gudrun\t21.05.2025", U"Amsel, Gudrun", "P"},
      {"AT", U"Name|Geb.|Tel.\nZauchenberger, Walpurga|14.02.1950|2", U"Zauchenberger, Walpurga", "P"},
      {"US", U"Client,Invoice,Due\n\"Pemberton-Lisle, Marjorie\",INV-20,06/15/2025", U"Pemberton-Lisle, Marjorie",
       "P"},
      // Labels of the persons a form or a decision names by their part, also
      // with the other gender after a slash; two or three given names after
      // the comma; the value before a dash between blanks.
      {"DE", U"Bevollmächtigte/r: Pham, Thi Thu Hang, geb. 05.05.1975", U"Pham, Thi Thu Hang", "P"},
      {"AT", U"Mieter/in: Kovačević, Ana Marija – Top 4", U"Kovačević, Ana Marija", "P"},
      {"CH", U"Steuerpflichtige: Kaur Gill Harpreet, Schwarztorstrasse 71, 3007 Bern", U"Kaur Gill Harpreet", "P"},
      {"DE", U"Beschuldigter: Okafor, Chinedu Emeka\nTatvorwurf: Diebstahl", U"Okafor, Chinedu Emeka", "P"},
      // A list of persons after a label keeps each name apart.
      {"GB", U"Attendees: Laura Mendel, Kwame Asante, Piotr Zielinski", U"Laura Mendel", "P"},
      // A closing line is no record: the given name alone is the value.
      {"DE", U"Bis morgen!\nViele Grüße, Anna", U"Anna", "P"},
  };
  for (const auto& r : rows) check(r, kGeneral);
  const Row kept[] = {
      {"DE", U"Farbe: ROT, Blau\nGröße: 42", U"", ""},
      {"DE", U"Vertreter/in: Keine Angaben\nZeuge: Nicht bekannt, Stand 2025", U"", ""},
      {"GB", U"Status: OPEN Review\nPriority: low", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
}

// Signatures, attendance lists, delivery labels and owners' lines write the
// initial of the given name before the surname: the initial belongs to the
// value, and the surname said again after an initial elsewhere in the text
// is the same person. Outline headings of the same shape stay.
TEST(UnseenTextClasses, InitialBeforeASurnameBelongsToTheValue) {
  const Row rows[] = {
      {"GB", U"I believe the facts stated are true.\nSigned: D. Featherstonehaugh   Dated: 01/02/2025",
       U"D. Featherstonehaugh", "P"},
      {"DE", U"Teilnehmer: F. Hinterhuber, L. Obermaier; entschuldigt: W. Kranzl\n1. Budget", U"L. Obermaier", "P"},
      {"DE", U"Teilnehmer: F. Hinterhuber, L. Obermaier; entschuldigt: W. Kranzl\n1. Budget", U"W. Kranzl", "P"},
      {"DE", U"Anwesend: F. Hinterhuber\n2. Die Übergabe macht F. Hinterhuber bis Freitag.", U"F. Hinterhuber", "P"},
      {"FR", U"Veuillez agréer nos salutations.\n\nLe directeur adjoint,\nG. Montfaucon", U"G. Montfaucon", "P"},
      {"DE", U"Begünstigter: Autoservice Nord, Inh. T. Kowalewski\nBetrag folgt", U"T. Kowalewski", "P"},
      {"FR", U"Adresse : L. Vauquelin-Roux, 4 impasse des Lilas", U"L. Vauquelin-Roux", "P"},
  };
  for (const auto& r : rows) check(r, kGeneral);
  const Row kept[] = {
      {"DE", U"Gliederung\nA. Einleitung\nB. Sachverhalt\nC. Rechtliche Würdigung", U"", ""},
      {"GB", U"Contents:\nA. Background\nB. Findings", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
}

// An Austrian address writes staircase and door after the house number, and
// a street name may open with the adjective of a place or an old attribute:
// both belong to the street value, not left beside its surrogate.
TEST(UnseenTextClasses, StaircaseDoorAndPlaceAdjectiveBelongToTheStreet) {
  const Row rows[] = {
      {"AT", U"Wohnhaft: Lindengasse 12/4/9, 1070 Wien", U"Lindengasse 12/4/9", "ORT_STREET"},
      {"AT", U"Anschrift: Ottakringer Str. 112/5\n1160 Wien", U"Ottakringer Str. 112/5", "ORT_STREET"},
      {"AT", U"Mieter seit 2019 in der Wohnung Hernalser Hauptstraße 44/2/17.", U"Hernalser Hauptstraße 44/2/17",
       "ORT_STREET"},
      {"DE", U"Zustellung an: Lesumer Heerstr. 17, 28717 Bremen", U"Lesumer Heerstr. 17", "ORT_STREET"},
      {"CH", U"Adresse: Untere Rebgasse 4, 4058 Basel", U"Untere Rebgasse 4", "ORT_STREET"},
  };
  for (const auto& r : rows) check(r, kGeneral);
  // A pronoun or ordinary word before the street stays outside the value.
  const Row apart[] = {
      {"DE", U"Wir wohnen seit Mai in der Wohnung Unser Gartenweg 5 nicht mehr.", U"Gartenweg 5", "ORT_STREET"},
      {"DE", U"Anschrift: Neuer Kirchweg 12, 30159 Hannover", U"Kirchweg 12", "ORT_STREET"},
  };
  for (const auto& r : apart) check(r, kGeneral);
}

// Phone numbers written in groups apart by a slash or dash with blanks
// around it, in irregular small groups after a short area code, or with
// the trunk 0 in brackets after the country code. A row of rising numbers
// in a table is none.
TEST(UnseenTextClasses, PhonesInGroupsApartBySlashesDashesAndBrackets) {
  const Row rows[] = {
      {"DE", U"Rückruf bitte unter 0157 / 31 42 9 08 oder per Mail.", U"0157 / 31 42 9 08", "TEL"},
      {"DE", U"erreichbar unter 0171 – 4455 6021 ab neun", U"0171 – 4455 6021", "TEL"},
      {"DE", U"Durchwahl +49 (0)711 26 40 83, Zentrale", U"+49 (0)711 26 40 83", "TEL"},
      {"DE", U"Praxis: 0621 / 418-22 07 (Mo–Fr)", U"0621 / 418-22 07", "TEL"},
      {"DE", U"Fax 0 62 21 / 4 18 33-9 ist abgeschaltet", U"0 62 21 / 4 18 33-9", "TEL"},
      {"FR", U"Rappelez-moi au 06 71 3 45 20 8 svp", U"06 71 3 45 20 8", "TEL"},
      {"GB", U"Call the office on 01632 96 04 18 after ten.", U"01632 96 04 18", "TEL"},
      // A date with slashes before a time is no start of a number.
      {"FR", U"Commande livrée le 04/03/2025 04:12 au dépôt.", U"04/03/2025", "DAT"},
  };
  for (const auto& r : rows) check(r, kGeneral);
  const Row kept[] = {
      {"DE", U"Messreihe: 05 10 15 20 25 30 mm Abstand", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
}

// A couple named by both given names before the shared surname is two
// persons: the first given name alone and the second one's full name, each
// with its own surrogate; a pair of given names before an ordinary word is
// none.
TEST(UnseenTextClasses, CoupleBeforeTheSharedSurnameIsTwoPersons) {
  const Row rows[] = {
      {"DE", U"Herrn und Frau\nGerd und Helga Oberschmidt\nLindenweg 4", U"Gerd", "P"},
      {"DE", U"Herrn und Frau\nGerd und Helga Oberschmidt\nLindenweg 4", U"Helga Oberschmidt", "P"},
      {"DE", U"Die Nebenkosten tragen Jürgen & Sabine Kleinwächter zu gleichen Teilen.", U"Jürgen", "P"},
      {"DE", U"Die Nebenkosten tragen Jürgen & Sabine Kleinwächter zu gleichen Teilen.", U"Sabine Kleinwächter", "P"},
      {"GB", U"The tenants, Peter and Susan Hollingworth, paid the deposit.", U"Peter", "P"},
      {"GB", U"The tenants, Peter and Susan Hollingworth, paid the deposit.", U"Susan Hollingworth", "P"},
      // the joining word abbreviated, or Turkish for Turkish names in German text
      {"DE", U"Viele Grüße\nGero u. Amalie Wendtland", U"Gero", "P"},
      {"DE", U"Viele Grüße\nGero u. Amalie Wendtland", U"Amalie Wendtland", "P"},
      {"DE", U"Ihre Eltern, Yusuf ve Elif Karadağlı, wohnen in Izmir.", U"Yusuf", "P"},
      {"DE", U"Ihre Eltern, Yusuf ve Elif Karadağlı, wohnen in Izmir.", U"Elif Karadağlı", "P"},
  };
  for (const auto& r : rows) check(r, kGeneral);
  const Row kept[] = {
      {"DE", U"Für Tisch und Stuhl Bestellung folgt.", U"", ""},
      {"DE", U"Für Tisch u. Stuhl Bestellung folgt.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
}

// A CV or a statement line writes a job title or booking words and a comma
// before the firm: the firm alone is the value.
TEST(UnseenTextClasses, FirmAfterAJobTitleAndAComma) {
  const Row rows[] = {
      {"DE", U"Berufserfahrung\n2018–2024  Laborleiter, Rheintal Diagnostik GmbH, Mannheim", U"Rheintal Diagnostik GmbH",
       "FIRMA"},
      {"GB", U"Experience\n2016-2019  Audit Manager, Fenwick Lowther LLP, York", U"Fenwick Lowther LLP", "FIRMA"},
      {"DE", U"Umsätze März\nGutschrift Gehalt Juni, Brenninger Logistik GmbH 2.140,00", U"Brenninger Logistik GmbH", "FIRMA"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

TEST(UnseenTextClasses, SpanishAndFrenchTitlesBelongToTheName) {
  const Row rows[] = {
      {"ES", U"Tomadora: D.ª Begoña Arrieta Zubiri\nPóliza en vigor.", U"D.ª Begoña Arrieta Zubiri", "P"},
      {"ES", U"Consulta atendida por la Dra. Nekane Iturbe el lunes.", U"Dra. Nekane Iturbe", "P"},
      {"FR", U"La société est représentée par Maître Gwendal Kerhervé, avocat au barreau de Brest.",
       U"Maître Gwendal Kerhervé", "P"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

TEST(UnseenTextClasses, NamesInListFormAfterALabel) {
  const Row rows[] = {
      {"FR", U"Patiente : LEMOINE-BARRAUD Isaure, née le 04/03/1981", U"LEMOINE-BARRAUD Isaure", "P"},
      {"GB", U"Patient: HARGREAVE, Tobias  DOB 12/01/1970\nHbA1c 52 mmol/mol", U"HARGREAVE, Tobias", "P"},
      {"ES", U"Paciente: Olaizola, Maialen\nGrupo sanguíneo A+", U"Olaizola, Maialen", "P"},
      // The given name after the comma makes a surname of an ordinary word.
      {"DE", U"Heilmittelverordnung\nName: Winter, Jonas\nGeb.: 01.02.1990", U"Winter, Jonas", "P"},
      // A table's column gap closes the value.
      {"DE", U"Befund\nPatient: Quast, Eberhard   geb. 03.03.1950\nEingang heute", U"Quast, Eberhard", "P"},
  };
  for (const auto& r : rows) check(r, kGeneral);
  const Row kept[] = {
      {"DE", U"Name: Keine Angaben\nGeb.: unbekannt", U"", ""},
      {"GB", U"Patient: NOT KNOWN\nPlease complete.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
}

TEST(UnseenTextClasses, NamesInMailHeadersAndSignatures) {
  const Row rows[] = {
      {"FR", U"De : Séverine Kerhervé <s.kerherve@atelier-bois.fr>\nObjet : Devis", U"Séverine Kerhervé", "P"},
      {"ES", U"Para: Ander Lasarte\nAsunto: Presupuesto\n\nAdjunto el documento.", U"Ander Lasarte", "P"},
      {"DE", U"Von: \"Brandl, Theresia\" <t.brandl@brauhaus-ost.de>\nBetreff: Urlaub", U"Brandl, Theresia", "P"},
      {"DE", U"Gesendet: Montag\nAn: Ottokar Wendrich\nBetreff: Ihr Antrag", U"Ottokar Wendrich", "P"},
      {"ES", U"Gracias por avisar.\n\nUn saludo,\nLeire Urrutia – Administración", U"Leire Urrutia", "P"},
      {"FR", U"Bien à vous,\nMaëlle Kerouredan – 02 98 44 12 30", U"Maëlle Kerouredan", "P"},
      {"DE", U"Mit freundlichen Grüßen\nNordstern Versicherung AG\ni. A. Wiebke Stellmacher", U"Wiebke Stellmacher",
       "P"},
  };
  for (const auto& r : rows) check(r, kGeneral);
  const Row kept[] = {
      {"ES", U"Para: todo el equipo\nAsunto: cierre de oficina", U"", ""},
      {"DE", U"An: Alle Abteilungen\nBetreff: Brandschutzübung", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
}

TEST(UnseenTextClasses, PolicyAndClaimNumbersAfterTheirLabel) {
  const Row rows[] = {
      {"FR", U"Contrat n° HAB-5512093-01\nGaranties : multirisque habitation", U"HAB-5512093-01", "POLICE"},
      {"FR", U"Sinistre n° 24-DDE-551230 déclaré en ligne.", U"24-DDE-551230", "SCHADEN"},
      {"ES", U"Póliza n.º AUT-5512093\nCobertura a todo riesgo", U"AUT-5512093", "POLICE"},
      {"ES", U"N.º de siniestro: SIN-24-551230", U"SIN-24-551230", "SCHADEN"},
      {"GB", U"Claim reference: CLM-2024-551230\nPlease quote it on every letter.", U"CLM-2024-551230", "SCHADEN"},
      {"TR", U"Poliçe no: TRF-5512093\nHasar dosya no: HSR-2024-5512", U"HSR-2024-5512", "SCHADEN"},
      {"DE", U"im Schadenfall 2024/HR/55123 erstatten wir die Kosten.", U"2024/HR/55123", "SCHADEN"},
      {"DE", U"Versicherungsschein-Nr.: KH-4410273-5\nTarif: Komfort", U"KH-4410273-5", "POLICE"},
      {"DE", U"Ihr Versicherungsschein Nr. 77/4410273 liegt bei.", U"77/4410273", "POLICE"},
      // Groups of digits between single blanks, with a key letter where
      // the value ends its line or a column; a number of the SIREN's shape
      // after a contract's label is the contract's.
      {"FR", U"N° de sinistre : 31 0277 845 K   N° de contrat : 1188", U"31 0277 845 K", "SCHADEN"},
      {"FR", U"Numéro de contrat : 552 081 317 B\nMadame,", U"552 081 317 B", "POLICE"},
      {"FR", U"Contrat n° 4471 830 22, échéance annuelle", U"4471 830 22", "POLICE"},
  };
  for (const auto& r : rows) check(r, kInsurance);
  // A label that is also an ordinary word needs a value with a digit.
  const Row kept[] = {
      {"ES", U"La póliza de hogar cubre daños por agua.", U"", ""},
      {"DE", U"Im Schadensfall melden Sie sich bitte sofort.", U"", ""},
  };
  for (const auto& r : kept) check(r, kInsurance);
}

TEST(UnseenTextClasses, PasswordsAndDoorCodesInASentence) {
  const Row rows[] = {
      {"FR", U"le code du portail c'est 8812C, n'oublie pas", U"8812C", "SECRET"},
      {"DE", U"Das Kennwort für das Kundenportal lautet weiterhin: Ahorn!Weg51", U"Ahorn!Weg51", "SECRET"},
      {"GB", U"what's the wifi password again?\nit's Biscuit#Tin88 cheers", U"Biscuit#Tin88", "SECRET"},
      {"GB", U"The door code is 4471# for the side entrance.", U"4471#", "SECRET"},
  };
  for (const auto& r : rows) check(r, kGeneral);
  const Row kept[] = {
      {"GB", U"The door code is on the note by the kettle.", U"", ""},
      {"GB", U"The script ended and the exit code is 2.", U"", ""},
      {"DE", U"Das Kennwort ist 12-stellig und enthält Ziffern.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
}

TEST(UnseenTextClasses, SpanishPhonesInIrregularGroups) {
  const Row rows[] = {
      {"ES", U"Transportista: Sr. Ibarra, tel. 9481 22 305\n12 palés de ladrillo", U"9481 22 305", "TEL"},
      {"ES", U"Puede llamarme al 61 255 30 12 por la tarde.", U"61 255 30 12", "TEL"},
  };
  for (const auto& r : rows) check(r, kGeneral);
  // The thousands grouping of an amount is no phone number.
  const Row kept[] = {
      {"ES", U"El presupuesto anual asciende a 750 000 000 unidades de producción.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
}

TEST(UnseenTextClasses, SpanishAndFrenchStreetTypes) {
  const Row rows[] = {
      {"ES", U"Cliente: Sra. Goikoetxea, C/ Mayor 14, 31001 Pamplona", U"C/ Mayor 14", "ORT_STREET"},
      {"ES", U"Dirección: Calle del Carmen 3, 2.º B, 31002 Pamplona", U"Calle del Carmen 3, 2.º B", "ORT_STREET"},
      {"ES", U"Entrega en Camino de los Molinos 7, 26200 Haro", U"Camino de los Molinos 7", "ORT_STREET"},
      {"FR", U"Adresse : 14 bis route de Brest, 29000 Quimper", U"14 bis route de Brest", "ORT_STREET"},
      {"FR", U"Livraison au 3 square des Lilas, 35000 Rennes", U"3 square des Lilas", "ORT_STREET"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

TEST(UnseenTextClasses, ReferenceNumbersWithLetterPrefixes) {
  const Row rows[] = {
      {"FR", U"Je quitte le logement (référence locataire LOC-5512-03) au 30 juin.", U"LOC-5512-03", "KUNDNR"},
      {"ES", U"Albarán de entrega n.º ALB-2024-5512\nFecha: hoy", U"ALB-2024-5512", "VORGNR"},
      {"TR", U"İrsaliye no: IRS-2024-551230\nTarih: bugün", U"IRS-2024-551230", "VORGNR"},
      {"GB", U"Lab no.: 24C551230\nSpecimen: serum", U"24C551230", "LABNR"},
      {"ES", U"con tarjeta sanitaria BIZK 551230991, atendida hoy", U"BIZK 551230991", "VERSNR"},
      {"GB", U"To reschedule call us. Patient ID: RBX-551230.", U"RBX-551230", "PATNR"},
  };
  for (const auto& r : rows) check(r, kGeneral);
  const Row staff[] = {
      {"DE", U"Personalstammblatt\nPersonalnummer: KHV-55123\nEintritt: 01.04.", U"KHV-55123", "PERSNR"},
      {"DE", U"ich bin krank. Meine Personalnummer ist 4412. Danke", U"4412", "PERSNR"},
  };
  for (const auto& r : staff) check(r, kStaff);
  // An order number in a text that names nobody stays.
  const Row kept[] = {
      {"TR", U"Sipariş numarası 55123099812 olan ürün depoya ulaştı.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
}

TEST(UnseenTextClasses, PublicReferencesStay) {
  const Row kept[] = {
      {"TR", U"5510 sayılı Sosyal Sigortalar Kanunu 31 Mayıs 2006 tarihinde kabul edilmiş ve 16 Haziran 2006 tarihli "
             U"Resmî Gazete'de yayımlanmıştır.",
       U"", ""},
      {"FR", U"La Cour de cassation (Cass. civ. 3e, 14 mars 2019, n° 18-11.020) a confirmé cette lecture.", U"", ""},
      {"ES", U"La Constitución Española fue aprobada en referéndum el 6 de diciembre de 1978.", U"", ""},
      {"DE", U"Mit dem Gesetz zur Modernisierung des Mietrechts (MietMoG) vom 12. März 2019, in Kraft seit dem 1. Mai "
             U"2019, änderte sich die Umlage.",
       U"", ""},
      {"DE", U"Am selben Tag erging die Entscheidung 2 BvR 1212/19 (Lüth II), die viel zitiert wird.", U"", ""},
      {"DE", U"Die Kleinunternehmergrenze nach § 19 UStG liegt seit 1.1.2025 bei 25.000 EUR Vorjahresumsatz.", U"", ""},
      {"FR", U"Arrêté du 18 décembre 2024 relatif aux modalités d'inscription au registre national des entreprises", U"",
       ""},
      {"FR", U"Par arrêté n° 2025-041 du 3 février 2025, le maire a prescrit une enquête publique.", U"", ""},
      // A treaty's own acts (signed, in force) with any words between its
      // name and the date.
      {"DE", U"Auszug aus dem Abkommen zwischen der Schweizerischen Eidgenossenschaft und der Europäischen "
             U"Gemeinschaft über die Freizügigkeit (FZA), unterzeichnet am 21. Juni 1999, in Kraft seit 1. Juni 2002.",
       U"", ""},
  };
  const std::vector<std::string> legal = {"standard", "identifiers", "lawyer", "secrets", "intl"};
  for (const auto& r : kept) check(r, legal);
  // A word that only ends like a field of law ("-recht") names no statute:
  // the date after it is a party's own.
  const Row own[] = {
      {"DE", U"Hiermit kündige ich meinen Stromvertrag fristgerecht zum 30.09.2025.", U"30.09.2025", "DAT"},
      {"DE", U"Die Wand wurde sachgerecht am 14.05.2025 verputzt.", U"14.05.2025", "DAT"},
      // A private contract signed on a day is no statute.
      {"DE", U"Der Mietvertrag von Herrn Quastorf, unterzeichnet am 12.03.2024, läuft weiter.", U"12.03.2024", "DAT"},
  };
  for (const auto& r : own) check(r, legal);
  // A statute's short name before "am" or "vom" dates the party's own act.
  const Row rows[] = {
      {"DE", U"Der Vermieter kündigte gemäß § 573 BGB am 12.03.2024 das Mietverhältnis.", U"12.03.2024", "DAT"},
      {"DE", U"Die Abmahnung nach § 1 KSchG vom 03.02.2025 liegt bei.", U"03.02.2025", "DAT"},
  };
  for (const auto& r : rows) check(r, legal);
}

TEST(UnseenTextClasses, UnitsCurrenciesAndListHeadsStay) {
  const Row kept[] = {
      {"DE", U"Zum Umtausch galt: 1 Euro entsprach 1,95583 Mark.", U"", ""},
      {"DE", U"Seit 1948, als die Deutsche Mark eingeführt wurde, sammelt er Münzen.", U"", ""},
      {"DE", U"Checkliste für neue Kolleginnen und Kollegen: Arbeitsplatz einrichten, Zugang beantragen.", U"", ""},
      // Kilograms in capitals after a number are no legal form, a product's
      // grade in capitals no person.
      {"DE", U"Lieferschein: Zement CEM II 25 KG, 40 Sack; Kalkhydrat 10 KG, 12 Sack.", U"", ""},
      {"FR", U"Bon de livraison : Ciment CEM II 35 kg, 12 sacs ; sable 0/4 lavé, 1,5 t.", U"", ""},
      // An article before a legal form names a kind of company.
      {"ES", U"¿Diferencias entre una S.L. y una S.A. para montar un negocio con 3 socios?", U"", ""},
      // A year before a currency and a number is no Swiss or Austrian post
      // code and place.
      {"CH", U"Der Maximalbetrag für Angestellte ist 2025 CHF 7'258, der Grenzsteuersatz liegt bei 30 %.", U"", ""},
      {"AT", U"Die Höchstbeitragsgrundlage beträgt 2025 EUR 6.450 im Monat.", U"", ""},
  };
  for (const auto& r : kept) check(r, kStaff);
  const Row rows[] = {
      {"CH", U"Herr Beat Keller, Bahnhofstrasse 5, 8001 Zürich, zahlt CHF 250 im Monat.", U"8001 Zürich", "ORT"},
  };
  for (const auto& r : rows) check(r, kStaff);
}

// Technical text: releases in a date's shape, counters, hex dumps, date
// stamps, field names after numbers and compound nouns stay as written.
TEST(UnseenTextClasses, TechnicalTextStays) {
  const Row kept[] = {
      {"DE", U"Diese Option gibt es seit Linux 2.6.22; in Linux 2.6.20 bis 2.6.21 fehlte sie.", U"", ""},
      {"FR", U"Cette option existe depuis le noyau 2.6.38.", U"", ""},
      {"DE", U"$ cat /proc/1/fdinfo/4\npos: 1000 flags: 00400000 mnt_id: 21", U"", ""},
      {"DE", U"Gültig ab 20110101 um Mitternacht.", U"", ""},
      {"DE", U"Tgid: 17248 PPid: 17200 TracerPid: 0", U"", ""},
      {"DE", U"Bei allen Datenstromtypen gibt das Programm den Dateinamen aus.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
}

// Times of day beside no party stay as amounts do: house rules, timetables
// and logs; beside a person they are replaced.
TEST(UnseenTextClasses, TimesOfDayBesideNoPartyStay) {
  const Row kept[] = {
      {"DE", U"Ruhezeiten im Haus: 13:00 bis 15:00 Uhr und 22:00 bis 7:00 Uhr.", U"", ""},
      {"GB", U"Trains leave at 07:15 and 19:40; the last bus runs at 23:10.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
  // Beside a person too: a recording's length is no time of day.
  const Row beside_a_person[] = {
      {"DE", U"Sprachnachricht von Frau Seidel (0:47): Ja hallo, ich komme später.", U"", ""},
      {"GB", U"Voicemail transcript (auto, 0:38): Hi, this is Caroline Pugh from the surgery.", U"", ""},
  };
  for (const auto& r : beside_a_person) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(kGeneral, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    EXPECT_FALSE(s.real_to_fake.empty()) << core::to_utf8(result.text);
    for (const auto& [real, fake] : s.real_to_fake) EXPECT_NE(s.real_categories[real], "UHR") << core::to_utf8(real);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
  const Row rows[] = {
      {"DE", U"Frau Dr. Irmtraud Kessler kommt um 10:30 Uhr in die Praxis.", U"10:30 Uhr", "UHR"},
      {"GB", U"Mr Hargreaves rang at 0:45 AM about the alarm.", U"0:45 AM", "UHR"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// An office's phone number or mailbox, listed after a label, a colon or a
// comma in a text that names no one and speaks to no one (a press release,
// a report, a public notice), stays; beside a party, or in a text that
// speaks as or to a person, it is replaced.
TEST(UnseenTextClasses, OfficeContactsBesideNoOneStay) {
  const Row kept[] = {
      {"DE", U"Die Ausstellung ist dienstags bis sonntags geöffnet. Der Eintritt ist frei.\nFührungen nach Anmeldung."
             U"\nPressestelle des Stadtmuseums, Telefon 0821 324 41 12, presse@stadtmuseum-augsburg.de",
       U"", ""},
      {"US", U"Lane closures continue through the weekend. Night work starts at 9 p.m.\nDetours are signed.\nMedia "
             U"inquiries: Office of Communications, (602) 712-4408.",
       U"", ""},
      {"FR", U"Les demandes sont traitées sous quinze jours. Les dossiers incomplets sont retournés. Les pièces sont "
             U"listées en ligne.\nNuméro d'appel : 01 45 67 89 12 (du lundi au vendredi).",
       U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
  const Row rows[] = {
      {"DE", U"Herr Kaminski, Telefon 0821 324 41 12", U"0821 324 41 12", "TEL"},
      {"DE", U"Die Ausstellung ist geöffnet. Ruf mich morgen an.\nEintritt frei.\nTelefon 0821 324 41 12", U"0821 324 41 12",
       "TEL"},
      {"US", U"the plumber is at (602) 712-4408 if you want to call him", U"(602) 712-4408", "TEL"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// An office's line named inside a sentence after a word of calling or
// asking ("call", "información en el", "appelez le", "Hotline unter") in a
// text that names no one and speaks to no one stays; with a third-person
// word between, beside a party, or with a word that is no calling word
// before it, the number is replaced.
TEST(UnseenTextClasses, OfficeLinesNamedInASentenceStayBesideNoOne) {
  const Row kept[] = {
      {"IE", U"Motor tax rates changed this year. Rates depend on emissions. Older cars pay a flat rate.\n"
             U"For help, see the website or call the motor tax office 01 738 3626, Monday to Friday.",
       U"", ""},
      {"ES", U"Hoja informativa – Ayudas al alquiler\nLas ayudas se solicitan en la sede electrónica. El plazo es de "
             U"un mes. Más información en el 91 554 87 70 o en la web.",
       U"", ""},
      {"FR", U"Les inscriptions ouvrent en septembre. Les places sont limitées. Les cours ont lieu le soir.\n"
             U"Pour tout renseignement, appelez le 01 45 67 89 12 en semaine.",
       U"", ""},
      {"DE", U"Die Heizkostenhilfe wird einmal jährlich gezahlt. Anträge gibt es im Rathaus. Der Betrag hängt vom "
             U"Einkommen ab.\nDie Hotline unter 0421 123 45 67 ist werktags besetzt.",
       U"", ""},
      {"GB", U"River levels peaked overnight. Barriers stay up until Monday. Roads remain closed.\n"
             U"Residents should sign up to the free Floodline service on 0345 988 1188 today.",
       U"", ""},
      {"TR", U"İhale ilanı\nİşin adı: Yol bakımı. İşin yeri: Merkez ilçe. Süre: 120 gün.\n"
             U"Telefon ve faks numarası: 0222 211 50 00 – 0222 211 50 99",
       U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
  const Row rows[] = {
      {"GB", U"The shop opens at nine. Deliveries come on Tuesdays. Prices are on the board.\n"
             U"For repairs call him on 07700 900 123 after six.",
       U"07700 900 123", "TEL"},
      {"ES", U"El taller abre a las nueve. Los pedidos llegan el martes. Los precios están en la pizarra.\n"
             U"Para información, él está en el 612 345 678.",
       U"612 345 678", "TEL"},
      {"GB", U"The shop opens at nine. Deliveries come on Tuesdays. Prices are on the board.\n"
             U"The plumber is at 07700 900 123 most days.",
       U"07700 900 123", "TEL"},
      {"DE", U"Die Heizkostenhilfe wird einmal jährlich gezahlt. Anträge gibt es im Rathaus. Der Betrag hängt vom "
             U"Einkommen ab.\nRufen Sie uns an, Hotline unter 0421 123 45 67.",
       U"0421 123 45 67", "TEL"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// A reference number the phone rows read (a year, a slash and a serial; a
// number after a label of a number or reference that is no phone's) stays
// in a notice that names no one, and is replaced as before beside a party
// or in a text that speaks to its reader.
TEST(UnseenTextClasses, ReferenceNumbersReadAsPhonesStayBesideNoOne) {
  const Row kept[] = {
      {"TR", U"Sonuç ilanı: Karayolları Bölge Müdürlüğü, İKN 2024/583114, yol bakım işi sözleşmeye bağlandı.\n"
             U"Sözleşme bedeli kamuoyuna duyurulur.",
       U"", ""},
      {"DE", U"Ausschreibung im offenen Verfahren (Vergabenummer 4417392)\nGegenstand: Sanierung der Turnhalle.\n"
             U"Die Unterlagen stehen auf der Vergabeplattform bereit.",
       U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
  const Row rows[] = {
      {"TR", U"Sayın Mehmet Yıldırım, İKN 2024/583114 ile ilgili itirazınız alınmıştır.", U"2024/583114", "TEL"},
      {"DE", U"Herr Kaminski, Vergabenummer 4417392, bittet um Rückruf.", U"4417392", "TEL"},
      {"DE", U"Bitte rufen Sie uns an: Telefonnummer 0821 3244112.\nDie Unterlagen liegen bereit.\nDanke.",
       U"0821 3244112", "TEL"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// Dates beside no party stay as times and amounts do: a price list's "Stand",
// a waste or school calendar, a court's list of the day, a parcel or server
// log, a public notice; beside a person (or any other value found) they are
// replaced.
TEST(UnseenTextClasses, DatesBesideNoPartyStay) {
  const Row kept[] = {
      {"DE", U"Konditionen Girokonto\nGirocard 12,00 €/Jahr\nStand: 01.02.2025. Alle Preise inkl. MwSt.", U"", ""},
      {"DE", U"Abfallkalender 2025\nRestmüll | 07.01. | 21.01.\nSchadstoffmobil: 15.03.2025, 9–12 Uhr, Marktplatz",
       U"", ""},
      {"DE", U"Sendungsverfolgung\n2025-03-17 06:41  Sendung im Paketzentrum bearbeitet\n2025-03-18 13:27  Zustellung "
             U"erfolgreich",
       U"", ""},
      {"IE", U"Courts Service – Legal Diary, Thursday 13 March 2025\nHigh Court, Court 6: ex parte applications", U"",
       ""},
      {"US", U"Priority Mail retail rates (effective January 19, 2025)\nFlat Rate Envelope .... $10.85", U"", ""},
      {"FR", U"Vacances de printemps : du samedi 19 avril au lundi 5 mai 2025\nTarifs TTC en vigueur au 01/01/2025",
       U"", ""},
      {"ES", U"2025-03-04 08:15:01 INFO servicio iniciado\n2025-03-04 08:15:03 WARN disco al 91 %", U"", ""},
      {"FR", U"Commente ces cours de clôture du 13/11/2026 :\nCAC 40 : 7 812,45 pts (+0,62 %)\nBrent : 81,30 $/baril", U"",
       ""},
      {"ES", U"Comenta el cierre del 12/11/2026:\nIBEX 35: 11.482,30 (−0,41 %)\nBitcoin: 71.240 $", U"", ""},
      {"TR", U"Akademik takvim 2024-2025\nGüz yarıyılı: 9 Eylül 2024 – 17 Ocak 2025\nBahar yarıyılı: 10 Şubat 2025 – "
             U"30 Mayıs 2025",
       U"", ""},
      {"TR", U"İhale 18.03.2025 Salı günü saat 14:00'te Encümen salonunda yapılacaktır.", U"", ""},
      // A public body's session: "am" dates the body's act, no party's.
      {"DE", U"Die Sitzung des Bauausschusses findet am Donnerstag, 6. März 2025 statt.", U"", ""},
      // A shop's notice that speaks to its reader elsewhere: the date's own
      // sentence names no one.
      {"US", U"Price drop: now $69.95 (was $99.95). Offer ends 03/31/2025 11:59 PM PT. Manage alerts in your account.",
       U"", ""},
      // Public prose dates the bounds of a span, a relative clause, a
      // balance day and a publication with a bare preposition: that ties
      // the date to no one.
      {"DE", U"Das Umspannwerk, das am 14. Oktober 2023 ans Netz ging, kostete 48 Mio. EUR. Die Eigenkapitalquote lag "
             U"zum 31.12.2024 bei 28,4 %.",
       U"", ""},
      {"DE", U"Versionshinweise 7.2\nVeröffentlicht am 03.02.2025\nExport als PDF auch für Gutschriften.", U"", ""},
      {"DE", U"Die Quartalszahlen werden am 30. April 2025 veröffentlicht.", U"", ""},
      {"US", U"The revised standard was published on March 3, 2025 by the committee.", U"", ""},
      {"GB", U"Counts were taken between 2 June and on 14 July 2024 at nine sites.", U"", ""},
      {"FR", U"Les mesures ont été faites entre le 4 avril et le 19 septembre 2024 sur six stations du littoral.", U"",
       ""},
      {"ES", U"Las empresas pueden presentar sus ofertas hasta el 15/03/2026 en la plataforma de contratación.", U"",
       ""},
      {"FR", U"COMMUNIQUÉ – Préfecture du Var – Toulon, le 3 juillet 2025\nLes massifs restent fermés au public.", U"",
       ""},
      // A publication in the present or future tense, an agency or a
      // federal ministry by its short form, a body named before "Nr. ...".
      {"FR", U"L'Insee publie le 12 mars 2025 sa note de conjoncture trimestrielle.", U"", ""},
      {"ES", U"El instituto publica el 4 de marzo de 2025 su informe anual de precios.", U"", ""},
      {"DE", U"Die Anlage ist bei der Bundesnetzagentur anzumelden (seit 16.05.2024 vereinfachtes Verfahren).", U"",
       ""},
      {"DE", U"Nach dem BMF-Schreiben vom 9.11.2016 (BStBl I S. 1213) gilt die Regel auch für Mieter.", U"", ""},
      {"DE", U"Landesamt für Statistik, Pressemitteilung Nr. 112 vom 3. Juni 2025: Die Zahl der Baugenehmigungen sank.",
       U"", ""},
      // A warning or a bulletin issued by a body on a date: the date is the
      // body's publication.
      {"DE", U"UNWETTERWARNUNG für den Kreis Nordfriesland\nausgegeben vom Deutschen Wetterdienst am Montag, 20.01.25 "
             U"05:12 Uhr\nEs treten orkanartige Böen auf.",
       U"", ""},
      {"GB", U"Flood alert for the River Severn, issued by the Environment Agency on 14 February 2025 at 08:15.", U"",
       ""},
      {"FR", U"Bulletin de vigilance émis par Météo-France le 12 mars 2025 à 16h00 : vents violents.", U"", ""},
      // A period or a deadline of public terms that ends on a date.
      {"ES", U"Bases del concurso: el plazo de inscripción termina el 15 de septiembre de 2025.", U"", ""},
      {"GB", U"Early-bird pricing ends on 30 June 2025; standard rates apply after that.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
  const Row rows[] = {
      {"DE", U"Frau Dr. Irmtraud Kessler war am 12.03.2025 zur Kontrolle in der Praxis.", U"12.03.2025", "DAT"},
      {"GB", U"Mr Hargreaves signed the lease on 3 March 2025.", U"3 March 2025", "DAT"},
      {"TR", U"Ayşe Yıldırım 14 Mart 2025 tarihinde başvurdu.", U"14 Mart 2025", "DAT"},
      // No name found, but a word ties the date to an event or a document,
      // or the date's sentence speaks to or of a person.
      {"DE", U"Die Besichtigung der Wohnung findet am Donnerstag, 6. März 2025 statt.", U"6. März 2025", "DAT"},
      {"GB", U"The hearing is listed on Tuesday 4 March 2025 in Court 3.", U"4 March 2025", "DAT"},
      {"FR", U"L'audience est fixée au tribunal le jeudi 6 mars 2025.", U"6 mars 2025", "DAT"},
      {"ES", U"La vista se celebrará el martes 4 de marzo de 2025 en la sala 2.", U"4 de marzo de 2025", "DAT"},
      // A preposition after a noun, a verb or an article still ties.
      {"DE", U"Die am 12.03.2025 zugestellte Kündigung liegt bei.", U"12.03.2025", "DAT"},
      {"DE", U"Kündigung zum 31.03.2025 wegen Eigenbedarf.", U"31.03.2025", "DAT"},
      {"ES", U"Contrato firmado el 4 de marzo de 2025 en Sevilla.", U"4 de marzo de 2025", "DAT"},
      {"GB", U"Notice of default, dated 3 November 2025.", U"3 November 2025", "DAT"},
      {"DE", U"Wir haben Ihre Unterlagen am 12.03.2025 erhalten.", U"12.03.2025", "DAT"},
      {"FR", U"Je suis arrivée le 3 mars 2025 à la clinique.", U"3 mars 2025", "DAT"},
      {"ES", U"Usted firmó el contrato el 4 de marzo de 2025.", U"4 de marzo de 2025", "DAT"},
      // "Nr. 287" ends no sentence: the reader's word before it still counts.
      {"DE", U"Ihr Antrag Nr. 287 vom 31. Juli 2025 beim Landesamt liegt vor.", U"31. Juli 2025", "DAT"},
      {"FR", U"Vous publiez le 12 mars 2025 votre annonce de location.", U"12 mars 2025", "DAT"},
      // The reader's own period that ends on a date is the reader's.
      {"GB", U"Your tenancy ends on 30 June 2025 and the deposit is returned within ten days.", U"30 June 2025", "DAT"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// The tail of a date and the hour after it ("05/03/2025 14:10") and the
// number a noun's "Nr." labels are no phone numbers; "Tel. Nr." and a
// number standing alone keep the phone reading.
TEST(UnseenTextClasses, DateTailsAndNounNumbersAreNoPhones) {
  // Beside a person, so that every value of the row is replaced: none of
  // them may be taken as a phone number.
  const Row no_phone[] = {
      {"IE", U"Mr Eoghan Mac Carthaigh wrote on 05/03/2025 14:10 about the site.", U"", ""},
      {"FR", U"Mme Gwendal Le Bihan: [12/05/2025 19:02] le colis est arrivé.", U"", ""},
      {"US", U"Dear Ms Whitaker, the offer ends 03/31/2025 11:59 PM PT.", U"", ""},
      {"DE", U"Frau Hannelore Seidel, Angebot Nr. 2025-118 – Dämmung Dachboden.", U"", ""},
      {"DE", U"Herr Tobias Brandl, Kontoauszug Nr. 3/2025, Blatt 1.", U"", ""},
      {"DE", U"Herr Tobias Brandl zahlt die Gebühr nach Nr. 21100 KV.", U"", ""},
  };
  for (const auto& r : no_phone) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(kGeneral, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    EXPECT_FALSE(s.real_to_fake.empty()) << core::to_utf8(result.text);
    for (const auto& [real, fake] : s.real_to_fake) EXPECT_NE(s.real_categories[real], "TEL") << core::to_utf8(real);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
  // A firm's toll-free or shared-cost number and a tracking number's digit
  // groups are no one's phone number, in a text that names no one too.
  const Row service[] = {
      {"DE", U"Vertrieb Innendienst | Tel. Zentrale 0800 100 200 0", U"", ""},
      {"US", U"Poison Control: call 800-222-1222 right away.", U"", ""},
      {"ES", U"Horario de atención: L–J 9 a 14 h. Cita previa: 901 200 345.", U"", ""},
      {"ES", U"Envío 0082 4471 9300 1187 – en tránsito.", U"", ""},
      {"FR", U"Suivi 1Z 9X4 71E 68 0441 8273 – En transit.", U"", ""},
  };
  for (const auto& r : service) check(r, kGeneral);
  const Row rows[] = {
      {"DE", U"Frau Seidel erreichen Sie unter Tel. Nr. 0941 5684721.", U"0941 5684721", "TEL"},
      {"ES", U"Llame a la Sra. Morales al 944 007 112 antes de las 18 h.", U"944 007 112", "TEL"},
      {"DE", U"Telefon 0911 4482171, Frau Seidel", U"0911 4482171", "TEL"},
      {"FR", U"Rappelez Mme Faure au 01 42 68 53 00 avant 18h.", U"01 42 68 53 00", "TEL"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// A form's label in capitals across a column gap from a name ("PPSN:",
// "DOB", "NIF", "CIP:", "DDN :") is no second half of that name; a surname
// in capitals there still is.
TEST(UnseenTextClasses, LabelsInCapitalsBesideANameAreNoNames) {
  struct LabelRow {
    const char* country;
    const char32_t* text;
    const char32_t* name;   // recorded
    const char32_t* label;  // never recorded
  };
  const LabelRow rows[] = {
      {"IE", U"Employee: Niamh Geraghty   PPSN: 3918274I   Emp. no. 00412", U"Niamh Geraghty", U"PPSN"},
      {"GB", U"Patient: Mr Alfred Dobbie   DOB 23/11/1944   Hosp No: RX44718", U"Mr Alfred Dobbie", U"DOB"},
      {"ES", U"Paciente: Eulalia Benavent Climent   CIP: BECL640321917011", U"Eulalia Benavent Climent", U"CIP"},
      {"FR", U"Patiente : Brigitte Humbert   DDN : 14/12/1961", U"Brigitte Humbert", U"DDN"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(core::to_utf8(r.text));
    countries::UseCountry country(r.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(kGeneral, r.country);
    session::Session s;
    const auto result = anonymize(r.text, &s, o);
    EXPECT_TRUE(s.real_to_fake.count(r.name)) << core::to_utf8(result.text);
    EXPECT_FALSE(s.real_to_fake.count(r.label)) << core::to_utf8(result.text);
    EXPECT_EQ(deanonymize(result.text, &s), Text(r.text));
  }
}

// A given name that is also a word of the trade: the short form of a
// maximum ("Max. load", "Max weight 70 lbs") and a model's name after its
// code ("Roborock Q7 Max"); a person named Max stays a person.
TEST(UnseenTextClasses, MaximaAndModelNamesAreNoPersons) {
  const Row kept[] = {
      {"GB", U"Max. load per compartment: 13 kg.", U"", ""},
      {"GB", U"Parcel rules\nMax. parcel size 61 x 46 x 46 cm, 20 kg.", U"", ""},
      {"US", U"Flat Rate Box $19.30\nMax weight 70 lbs; tracking included.", U"", ""},
      {"ES", U"Pedido: Robot aspirador Roborock Q7 Max (1 ud.), bolsas de repuesto.", U"", ""},
      {"DE", U"Systemmeldung: Firmware 2.14.3 für FRITZ!Box 7590 AX steht bereit.", U"", ""},
      // A product line in capitals after a rating glued to its unit.
      {"US", U"3/5 stars - cordless impact driver 20V MAX, battery lasts half a day.", U"", ""},
      {"DE", U"Verkaufe Staubsauger 1200W TURBO, kaum benutzt, Abholung in Kassel.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
  const Row rows[] = {
      {"GB", U"Max called this morning about the boiler.", U"Max", "P"},
      {"DE", U"Gestern war Max Hartung mit dem Hund beim Tierarzt.", U"Max Hartung", "P"},
      {"GB", U"Order 20 was signed for by MAX HARTLEY at the front desk.", U"MAX HARTLEY", "P"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// Places and streets across a column gap or a line break: a number and an
// ordinary word in two columns, a street's number on the next line. An
// address on one line stays an address.
TEST(UnseenTextClasses, PlacesAcrossAColumnGapOrALineBreakStay) {
  const Row kept[] = {
      {"AT", U"LOHN/GEHALTSZETTEL 03/2025                    Seite 1\nDienstgeber: Tischlerei", U"", ""},
      {"FR", U"Réf.\tDésignation\tQté\n40117\tCiment gris 35 kg\t12\n40452\tSable 0/4 lavé\t1,5", U"", ""},
      {"DE", U"2008–2012   Postdoc, EMBL Heidelberg\n2004–2008   Promotion Universität Freiburg", U"", ""},
      // A preposition that opens a sentence before an ordinary noun and a
      // number is prose, as in small letters.
      {"DE", U"In Modus 0 werden Aufrufe mit MAP_NORESERVE nicht geprüft.", U"", ""},
      {"DE", U"Der Kernel rät. In Modus 1 gibt er immer vor, noch Speicher zu haben.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
  const Row rows[] = {
      {"DE", U"Frau Seidel wohnt jetzt in der Lindenstraße 12, 80331 München.", U"80331 München", "ORT"},
      {"DE", U"Anschrift: Rosenberg 12, 69117 Heidelberg", U"Rosenberg 12", "ORT_STREET"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// A "name:" label whose head names a thing gives that thing's name; a
// person's name label still gives a person.
TEST(UnseenTextClasses, NamesOfThingsAfterANameLabelAreNoPersons) {
  const Row kept[] = {
      {"US", U"Wire transfer instructions\nBank name: First Prairie Bank, N.A.\nABA routing number: on request", U"",
       ""},
      {"GB", U"Company name: Kestrel Harbour Holdings\nRegistered in England", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
  const Row rows[] = {
      {"GB", U"Account name: Robert Hale\nSort code: on file", U"Robert Hale", "P"},
      {"DE", U"Name: Irmtraud Kessler, Zimmer 4", U"Irmtraud Kessler", "P"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// A surrogate that differs from its real value only in letter case would
// send the value out: a name typed in small letters gets another name.
TEST(UnseenTextClasses, SurrogateIsNeverTheRealValueInOtherCase) {
  const char32_t* texts[] = {
      U"abi ahmetle konuştum yarın gelmiyormuş, mehmete de söyle",
      U"kanka fatmaya sor, yarın gelir mi",
  };
  for (const char32_t* t : texts) {
    SCOPED_TRACE(core::to_utf8(t));
    countries::UseCountry country("TR");
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(kGeneral, "TR");
    session::Session s;
    const auto result = anonymize(t, &s, o);
    ASSERT_FALSE(s.real_to_fake.empty()) << core::to_utf8(result.text);
    for (const auto& [real, fake] : s.real_to_fake) {
      EXPECT_NE(core::casefold(fake), core::casefold(real)) << core::to_utf8(real);
      EXPECT_EQ(core::casefold(result.text).find(core::casefold(real)), Text::npos) << core::to_utf8(result.text);
    }
    EXPECT_EQ(deanonymize(result.text, &s), Text(t));
  }
}

// The Mersis number holds the firm's tax number: both go, or the tax number
// would leave inside the Mersis number.
TEST(UnseenTextClasses, MersisAfterTheBareWord) {
  const Row r = {"TR", U"Şirketinizin (Vergi No 5512309811, Mersis 0551230981100017) beyannamesi verilmiştir.",
                 U"0551230981100017", "MERSIS"};
  check(r, kGeneral);
}

// A founding year among a firm's words and the cooperative's "eG" end the
// firm's name as any legal form does; a quantity before a unit is no firm.
TEST(UnseenTextClasses, FirmNamesWithYearsAndCooperativeForms) {
  const Row rows[] = {
      {"DE", U"Versicherer: Nordmark Assekuranz 1907 AG, Schadenabteilung", U"Nordmark Assekuranz 1907 AG", "FIRMA"},
      {"DE", U"Mitglied im Ruderverein Germania 1885 e.V. seit Mai", U"Ruderverein Germania 1885 e.V.", "FIRMA"},
      {"DE", U"Vermieterin ist die Baugenossenschaft Talblick eG in der Nordstadt.", U"Baugenossenschaft Talblick eG",
       "FIRMA"},
      {"FR", U"La société Breizh Charpente 1994 SAS, immatriculée au RCS de Brest", U"Breizh Charpente 1994 SAS",
       "FIRMA"},
  };
  for (const auto& r : rows) check(r, kGeneral);
  const Row kept[] = {
      {"DE", U"Für den Kuchen 3 kg Mehl und 2 kg Zucker abwiegen.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
}

// A given name inside the name of a street, a school, a venue or a town
// named after a person is no person: after a street or venue word, with a
// small link word between, or glued to a saint's title. A person beside such
// a place is still found.
TEST(UnseenTextClasses, PlacesNamedAfterPersonsStay) {
  const Row kept[] = {
      {"FR", U"Le cortège passera par le boulevard Victor-Hugo puis la place Charles-de-Gaulle.", U"", ""},
      {"FR", U"Les inscriptions ont lieu au gymnase Marcel-Cerdan le mercredi.", U"", ""},
      {"FR", U"Notre dépôt de Saint-Étienne-du-Rouvray ferme en août.", U"", ""},
      {"FR", U"Lycée Simone-Veil – Conseil de classe du deuxième trimestre", U"", ""},
      {"ES", U"Las clases se imparten en el colegio San Agustín de la ciudad.", U"", ""},
      {"ES", U"La calle del Pilar permanecerá cortada el sábado por la mañana.", U"", ""},
      // German writes a street, a bridge, a school or a prize named after a
      // person as one word joined by hyphens.
      {"DE", U"Der Radweg führt von der Bahnhofstraße bis zur Konrad-Adenauer-Brücke.", U"", ""},
      {"AT", U"Beratung: Mo–Fr 8–16 Uhr, Prinz-Eugen-Straße 20–22.", U"", ""},
      {"DE", U"Die Abiturfeier des Geschwister-Scholl-Gymnasiums findet in der Aula statt.", U"", ""},
      {"DE", U"Der Käthe-Kollwitz-Preis wird in diesem Jahr zum dreißigsten Mal verliehen.", U"", ""},
      {"DE", U"Treffpunkt ist das Friedrich-Ebert-Gemeindehaus neben der Kirche.", U"", ""},
      // A short place word ("Ring", "Weg") ends a street named after a
      // person in full, or one with its house number.
      {"DE", U"Auskunft: Gruppe Steuern, Gustav-Stresemann-Ring 11, Wiesbaden.", U"", ""},
      {"DE", U"Sitzung im Neuen Rathaus, Martin-Luther-Ring 4–6.", U"", ""},
      {"DE", U"Die Ausstellung ist in der Galerie am Goethe-Weg 3 zu sehen.", U"", ""},
      // A title before an article names an office, not a person.
      {"FR", U"Présents : M. le Maire, les adjoints et 28 conseillers municipaux.", U"", ""},
      {"FR", U"Mme la Présidente ouvre la séance à 18h30 et donne la parole au trésorier.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
  const Row rows[] = {
      {"FR", U"Le dossier est suivi par Jean-Marc Rivoallan, conseiller du lycée.", U"Jean-Marc Rivoallan", "P"},
      // A double surname that ends in a word for a place is still a name,
      // and so is a name with an article in capitals.
      {"DE", U"Frau Sabine Müller-Ring hat den Antrag unterschrieben.", U"Frau Sabine Müller-Ring", "P"},
      {"DE", U"Sabine Müller-Ring hat den Antrag unterschrieben.", U"Sabine Müller-Ring", "P"},
      {"FR", U"Mme Le Bihan a signé le bail de l'appartement.", U"Mme Le Bihan", "P"},
      // A person named before the bridge or street is still a person.
      {"DE", U"Herr Konrad Adenauer wohnt seit März an der Brücke.", U"Herr Konrad Adenauer", "P"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// Streets of a person's address in a story: named after a person by
// hyphens, in Welsh with the kind of street first, a Turkish street known by
// its number, a Spanish street named after a saint with several names. The
// same hyphenated street as an office's address, and a hill or a farm one
// walks to ("bis zum …"), stay.
TEST(UnseenTextClasses, StreetsOfAddressesInLifeStories) {
  const Row rows[] = {
      {"DE", U"Seit 2019 wohnt er in der Clara-Zetkin-Straße 5, 04109 Leipzig.", U"Clara-Zetkin-Straße 5",
       "ORT_STREET"},
      {"DE", U"Herr Paul Kranz, wohnhaft Graf-Adolf-Str. 12, erscheint.", U"Graf-Adolf-Str. 12", "ORT_STREET"},
      {"GB", U"She lives at 14 Heol y Felin, Cardiff CF14 3AB, with her son.", U"14 Heol y Felin", "ORT_STREET"},
      {"TR", U"Ayşe Demir, Yenidoğan Mahallesi 12 No'lu Sokak No: 4 adresinde oturur.",
       U"Yenidoğan Mahallesi 12 No'lu Sokak No: 4", "ORT_STREET"},
      {"ES", U"Vive en la calle de Sant Josep Maria Pla 41, 08031 Barcelona, con su hija.",
       U"calle de Sant Josep Maria Pla 41", "ORT_STREET"},
  };
  for (const auto& r : rows) check(r, kGeneral);
  const Row kept[] = {
      {"DE", U"Vom Turm sieht man bis zum Kahlenberg und zum Leopoldsberg.", U"", ""},
      {"DE", U"Das Landesamt für Umwelt sitzt in der Max-Eyth-Straße 12.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
  // An office's own address keeps its street, though the post code and town
  // after it are replaced.
  countries::UseCountry country("DE");
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(kGeneral, "DE");
  session::Session s;
  const auto result = anonymize(U"Landesamt für Umwelt, Max-Eyth-Straße 12, 24105 Kiel", &s, o);
  EXPECT_NE(result.text.find(U"Max-Eyth-Straße 12"), Text::npos) << core::to_utf8(result.text);
}

// The creator of a work cited by its quoted title, an institution, a prize
// or a museum named after a person, and a holder of a national public office
// named by it are public: the person's name stays there. The same name as a
// party of a letter is replaced.
TEST(UnseenTextClasses, CreatorsOfWorksAndNamedInstitutionsStay) {
  const Row kept[] = {
      {"DE", U"Rezension zu „Die Vermessung der Welt“ von Daniel Kehlmann: witzig, aber am Ende zu lang.", U"", ""},
      {"GB", U"\"Middlemarch\" by George Eliot is on this term's reading list.", U"", ""},
      {"DE", U"Saal 4: Caspar David Friedrich, „Der Mönch am Meer“ (1808–10), Öl auf Leinwand.", U"", ""},
      {"FR", U"Le Prix Albert Londres sera remis en mai au musée de la presse.", U"", ""},
      {"US", U"The exhibition travels next to the Solomon R. Guggenheim Museum in New York.", U"", ""},
      {"ES", U"El Premio Miguel de Cervantes se entrega cada año en la universidad.", U"", ""},
      // A holder of a national public office named by it.
      {"GB", U"Also present: Tom Redfern MP (item 5), who updated the committee on the bypass.", U"", ""},
      {"DE", U"Die Messe eröffnete Bundesministerin Anna Berger mit einer kurzen Rede.", U"", ""},
      {"TR", U"Komisyon Başkanı, Sağlık Bakanı Ahmet Yılmaz'a söz verdi.", U"", ""},
      {"GB", U"The Governor, Alan Whitcombe, said the path of rates would be gradual.", U"", ""},
      {"GB", U"Reminder: this month's pick is \"Brighton Rock\" (Graham Greene, 1938, 247 pages).", U"", ""},
      {"TR", U"Otobüsler Adnan Menderes Havalimanı'na her yarım saatte bir kalkar.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
  const Row rows[] = {
      {"DE", U"Herr Daniel Kehlmann hat die Rechnung am Montag bezahlt.", U"Herr Daniel Kehlmann", "P"},
      {"GB", U"George Eliot phoned about the boiler again this morning.", U"George Eliot", "P"},
      // The president of a club holds no public office.
      {"GB", U"Club president Tom Redfern paid the invoice himself.", U"Tom Redfern", "P"},
      // In a letter, a quoted subject "von" a name names its sender, and an
      // office may be held by a party.
      {"DE", U"Sehr geehrte Damen und Herren,\nIhr Schreiben „Kündigung“ von Petra Schulz liegt uns vor.",
       U"Petra Schulz", "P"},
      {"GB", U"Dear Sir,\nI act for Tom Redfern MP in the boundary dispute with your client.", U"Tom Redfern", "P"},
      {"DE",
       U"Sehr geehrte Damen und Herren,\nwir vertreten Bundesministerin Anna Berger in dem Mietstreit mit Ihrem "
       U"Mandanten.",
       U"Anna Berger", "P"},
      // A body named after a party, in a letter.
      {"DE", U"Sehr geehrte Frau Berger,\nbitte überweisen Sie den Betrag an die Anna Okafor Stiftung in Kassel.",
       U"Anna Okafor", "P"},
      // Surnames that are also words for a venue or a prize.
      {"GB", U"Peter Hall phoned about the boiler again this morning.", U"Peter Hall", "P"},
      {"DE", U"Anna Preis hat die Rechnung am Montag bezahlt.", U"Anna Preis", "P"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// A head of state or government, a chancellor or the president of a
// national or supranational body is public where the text names the office
// with its country or its body beside it, in every language, before or after
// the name. A president without a country or a public body (a club's, an
// owners' association's, an acting one) and the same office in a letter keep
// the name replaced.
TEST(UnseenTextClasses, NationalOfficeHoldersNamedWithTheirCountryStay) {
  const Row kept[] = {
      {"FR", U"Le président portugais Tiago Martins a reçu la délégation à Lisbonne hier soir.", U"", ""},
      {"GB", U"At the summit, Brazilian President Daniel Ferreira met the delegation from Chile.", U"", ""},
      {"FR", U"La présidente de la Banque centrale européenne, Christine Moreau, a maintenu les taux.", U"", ""},
      {"TR", U"Hollanda Başbakanı Peter Jansen ve Yunanistan Başbakanı Nikos Papadakis zirveye katıldı.", U"", ""},
      {"ES", U"El Consejo nombró ayer a Laura Gómez presidenta de la República para el nuevo mandato.", U"", ""},
      {"ES", U"Reunión en Bruselas: el canciller austriaco Daniel Ferreira llegó tarde.", U"", ""},
      // Names of three words: two given names, or a given name and two
      // surnames.
      {"ES", U"Noticias: el presidente turco Mehmet Ali Yıldırım y el canciller alemán Stefan Krüger se reunieron.",
       U"", ""},
      {"TR", U"Haberler: Cumhurbaşkanı Mehmet Ali Yıldırım, Almanya Şansölyesi Stefan Krüger ile görüştü.", U"", ""},
      {"ES", U"La presidenta de la Comisión, Ana Belén Torres Ruiz, llegó a Madrid.", U"", ""},
      // A Turkish office after its body, as a role before the name.
      {"TR", U"Haberler: AB Komisyonu Başkanı Nesrin Aksoy göç anlaşmasını değerlendirdi.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
  const Row rows[] = {
      {"ES", U"La presidenta de la Comunidad de Propietarios, Laura Gómez, convocó la junta.", U"Laura Gómez", "P"},
      {"FR", U"Le président du club Jean Dupuis a remis les médailles aux enfants.", U"Jean Dupuis", "P"},
      {"GB", U"Parish President Daniel Ferreira opened the fete on Saturday.", U"Daniel Ferreira", "P"},
      {"ES", U"El presidente interino Carlos Ruiz firmó el acta de la asociación.", U"Carlos Ruiz", "P"},
      {"TR", U"Mehmet Ali Yıldırım dün bizi aradı, dosyayı soracakmış.", U"Mehmet Ali Yıldırım", "P"},
      {"TR", U"Dernek Başkanı Nesrin Aksoy aidatları topladı.", U"Nesrin Aksoy", "P"},
      {"TR", U"Sayın Müdür,\nAB Komisyonu Başkanı Nesrin Aksoy size yazdı.", U"Nesrin Aksoy", "P"},
      {"ES", U"Mañana vienen María Luisa Ortega Campos y su hermano a firmar.", U"María Luisa Ortega Campos", "P"},
      {"FR", U"Madame,\nle président portugais Tiago Martins nous a écrit au sujet de votre dossier.",
       U"Tiago Martins", "P"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// A minister or a cabinet member named with the department of the office,
// the office written in small letters after a country ("German chancellor
// ..."), a federal chancellor, a head of government named by the country's
// own word ("Irish Taoiseach ..."), and a public prosecutor of the republic,
// in a text written to no one, hold a public office: the name stays. The
// same words in a letter, and a secretary of a club (no department of
// state), keep the name replaced.
TEST(UnseenTextClasses, OfficeHoldersNamedWithTheirDepartmentStay) {
  const Row kept[] = {
      {"GB", U"Trade talks: German chancellor Peter Wolff and US Secretary of Commerce Daniel Ferreira met in Washington.",
       U"", ""},
      {"GB", U"Brussels, 3 March - Irish Taoiseach Seán Byrne met the delegation from Chile.", U"", ""},
      {"FR", U"Le ministre des Finances Paul Girard a présenté le budget à l'Assemblée.", U"", ""},
      {"FR", U"Le chancelier fédéral Stefan Krüger a reçu la délégation à Berlin.", U"", ""},
      {"FR", U"Le procureur de la République, Marc Leroy, a requis six mois de prison.", U"", ""},
      {"ES", U"El ministro de Hacienda y Función Pública Javier Molina presentó los presupuestos.", U"", ""},
      {"DE", U"§ 3 Diese Verordnung tritt am 1. April 2025 in Kraft.\nStuttgart, 3. März 2025\nAnna Berger, "
             U"Ministerin für Kultus",
       U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
  const Row rows[] = {
      {"FR", U"Madame,\nle ministre des Finances Paul Girard vous a écrit au sujet de votre dossier.", U"Paul Girard",
       "P"},
      {"GB", U"Dear Sir,\nUS Secretary of Commerce Daniel Ferreira wrote to your client yesterday.", U"Daniel Ferreira",
       "P"},
      {"GB", U"The Secretary of the Club, Tom Redfern, collected the fees on Saturday.", U"Tom Redfern", "P"},
      {"DE", U"Sehr geehrte Damen und Herren,\nAnna Berger, Ministerin für Kultus, hat Ihren Antrag weitergeleitet.",
       U"Anna Berger", "P"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// A product's or a trade name after its label at the head of a line names a
// thing for sale, also with a Turkish honorific in it. The same words after
// a person's label, or a name with its honorific in a sentence, stay a
// person.
TEST(UnseenTextClasses, ProductNamesAfterTheirLabelStay) {
  const Row kept[] = {
      {"TR", U"GÜVENLİK BİLGİ FORMU\nÜrün adı: Demir Bey Bulaşık Deterjanı\nKullanım: Profesyonel mutfaklar için.",
       U"", ""},
      {"GB", U"Product name: Harvey Baker Oat Crackers\nNet weight 200 g.", U"", ""},
      {"DE", U"Produkt: Emma Kraft Bio-Müsli\nZutaten: Hafer, Nüsse.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
  const Row rows[] = {
      {"TR", U"Özkan Bey bugün aradı, teklif bekliyor.", U"Özkan Bey", "P"},
      {"DE", U"Kunde: Emma Kraft\nProdukt: Bio-Müsli", U"Emma Kraft", "P"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// A Spanish heading of ordinary words with "de la" between them reads like a
// given name with two surnames: a plural noun first ("Requisitos",
// "Condiciones") or an article where a surname would stand ("de El Pardo")
// makes it a heading or a place. A given name that looks like a plural
// ("Dolores", "Mercedes") still opens a name.
TEST(UnseenTextClasses, SpanishHeadingsAreNoNames) {
  const Row kept[] = {
      {"ES", U"Requisitos de la Beca Municipal: ser menor de 30 años y estar empadronado.", U"", ""},
      {"ES", U"Servicios de la Biblioteca Central: préstamo, hemeroteca y salas de estudio.", U"", ""},
      {"ES", U"Salida del autobús hacia el monte. Llegada de El Pardo, andén 2.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
  const Row rows[] = {
      {"ES", U"El contrato lo firmó Dolores Ibarrola Sáez en la notaría.", U"Dolores Ibarrola Sáez", "P"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// Numbers in a short date's shape whose day or month cannot exist are
// versions or section numbers; a title in small letters right after a number
// is a unit. Real dates and titled names beside them are still found.
TEST(UnseenTextClasses, ImpossibleDatesAndUnitsAfterNumbersStay) {
  const Row kept[] = {
      {"DE", U"Das Update hebt OpenSSL auf 3.0.15 an und schließt zwei Lücken.", U"", ""},
      {"GB", U"The limits are set out in section 4.13.20 of the handbook.", U"", ""},
      {"FR", U"La latence moyenne passe à 140 ms. Mise à jour conseillée.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
  const Row rows[] = {
      {"DE", U"Frau Dr. Irmtraud Kessler kam am 04.11.2024 in die Praxis.", U"04.11.2024", "DAT"},
      {"US", U"The hearing moved to 11/30/2024 at the request of Ms. Pruett.", U"11/30/2024", "DAT"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// An Irish town alone is a place anyone names; it is part of an address after
// the street with its number or before an Eircode or a county.
TEST(UnseenTextClasses, IrishTownsOutsideAnAddressStay) {
  const Row kept[] = {
      {"IE", U"Buses to Limerick, Ennis and Galway run every hour from the station.", U"", ""},
      {"IE", U"Cork County Council will resurface the road next week.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
  const Row rows[] = {
      {"IE", U"Please send the deeds to 14 Rockfield Park, Tralee before Friday.", U"Tralee", "ORT"},
      // the town with its Eircode on one line is one place
      {"IE", U"Deliver to Unit 3, Galway H91 K2T8, weekdays only.", U"Galway H91 K2T8", "ORT"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// A place after its post code keeps the link words inside its name, German
// or Romance; a capitalised word after a link word ends no sentence's place.
TEST(UnseenTextClasses, PlacesWithLinkWordsAfterThePostCode) {
  const Row rows[] = {
      {"ES", U"Domicilio: C/ Triana 12, 35002 Las Palmas de Gran Canaria.", U"35002 Las Palmas de Gran Canaria", "ORT"},
      {"ES", U"Remitir a Avda. Guadalajara 3, 28805 Alcalá de Henares, antes del lunes.", U"28805 Alcalá de Henares",
       "ORT"},
      {"DE", U"Anschrift: Rheinallee 4, 67061 Ludwigshafen am Rhein", U"67061 Ludwigshafen am Rhein", "ORT"},
      {"ES", U"Vive en C/ Perojo 8, 35003 Las Palmas de G.C. desde 2019.", U"35003 Las Palmas", "ORT"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// Spanish one-person, professional and worker-owned companies and
// cooperatives end with their own forms.
TEST(UnseenTextClasses, SpanishCompanyForms) {
  const Row rows[] = {
      {"ES", U"Proveedor: Talleres Urdaneta, S.L.U., con domicilio en Bilbao.", U"Talleres Urdaneta, S.L.U.", "FIRMA"},
      {"ES", U"Factura emitida por Suministros Garbiñe, S.A.U. el mes pasado.", U"Suministros Garbiñe, S.A.U.", "FIRMA"},
      {"ES", U"El vino lo embotella Bodegas Irati, S. Coop. desde 1990.", U"Bodegas Irati, S. Coop.", "FIRMA"},
      // professional and worker-owned companies
      {"ES", U"Le asesora Bufete Olazábal, S.L.P. en el recurso.", U"Bufete Olazábal, S.L.P.", "FIRMA"},
      {"ES", U"La obra la ejecuta Carpintería Ugalde, S.L.L. desde marzo.", U"Carpintería Ugalde, S.L.L.", "FIRMA"},
      {"ES", U"Transportes Ibarrola, S.A.L. emitió la factura.", U"Transportes Ibarrola, S.A.L.", "FIRMA"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// In German technical text a run of digits without the trunk 0 is a counter,
// an inode or a size unless a word names it a phone number; a capitalised
// noun after an article and an inflected adjective heads a noun phrase.
TEST(UnseenTextClasses, CountersAndNounPhrasesInGermanTechnicalText) {
  const Row kept[] = {
      {"DE", U"Der Socket hat die Inode 5518203 und gehört zum Dienst.", U"", ""},
      {"DE", U"Die Puffergröße beträgt 2097152 Bytes pro Kanal.", U"", ""},
      {"DE", U"Das Zertifikat stammt von einem autorisierten Signierer der Stelle.", U"", ""},
      {"DE", U"Der Prozess hält noch alle offenen Handles fest.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
  const Row rows[] = {
      {"DE", U"Durchwahl 2231774, ab Montag auch mobil.", U"2231774", "TEL"},
      {"DE", U"Bitte erreichen Sie Herrn Oltmanns unter 2381774 am Vormittag.", U"2381774", "TEL"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// A Turkish name written with its ending glued on, capitalised, goes out with
// the ending after an apostrophe and comes back glued on as it was written
// (typed without the Turkish letters, its ending too).
TEST(UnseenTextClasses, TurkishNamesWithGluedEndingsComeBackAsWritten) {
  const Row rows[] = {
      {"TR", U"Dün Ahmetle konuştum, yarın tekrar ararım.", U"Ahmet", "P"},
      {"TR", U"Toplantıdan sonra Mehmete haber verdim.", U"Mehmet", "P"},
      // typed without the Turkish letters: the ending comes back typed so
      {"TR", U"gulsahlarin dugunu 14 haziranda, davetiyeyi ozleme de verdim. hediye icin kisi basi 1500 tl topluyoruz",
       U"gulsah", "P"},
      // typed with them, the ending keeps them
      {"TR", U"günaydın, servis geç gelecekmiş. zehranın annesi, çantayı bizde unutmuşsunuz", U"zehra", "P"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// A Turkish given name that is also a noun heads a form label ("Sefer
// süresi:", trip duration) or a column heading ("Bakiye", balance, not
// "Baki'ye"), or stands with another word before the head of a compound
// noun ("Metin Aktarım Protokolü"); a name elsewhere is still found.
TEST(UnseenTextClasses, TurkishNounsThatAreGivenNamesInLabelsAndHeadings) {
  const Row kept[] = {
      {"TR", U"Kalkışlar sabah ve akşam\nSefer süresi: 1 sa 45 dk", U"", ""},
      {"TR", U"Tarih\tAçıklama\tTutar\tBakiye", U"", ""},
      {"TR", U"Hesap hareketleri\nBakiye: yeterli", U"", ""},
      // a given name and a word before the head of a compound noun name a thing
      {"TR", U"ab Apache Hiper Metin Aktarım Protokolü (HTTP) sunucunuzun başarımını ölçmek amacıyla kullanılır.", U"",
       ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
  const Row rows[] = {
      {"TR", U"Dün Ahmetle konuştum, yarın tekrar ararım.", U"Ahmet", "P"},
      {"TR", U"Toplantıya Metin Aktaş Bey ve Deniz Yılmaz katıldı.", U"Deniz Yılmaz", "P"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

TEST(UnseenTextClasses, FullNamesOfManyOriginsWithoutATitle) {
  const Row rows[] = {
      {"DE", U"Heute rief Przemysław Wójcikowski wegen der Kaution an.", U"Przemysław Wójcikowski", "P"},
      {"AT", U"Ich, Kreszenz Pfanzelter, widerrufe die Einzugsermächtigung.", U"Kreszenz Pfanzelter", "P"},
      {"CH", U"Die Schlüssel holt Ueli Gwerder am Freitag ab.", U"Ueli Gwerder", "P"},
      {"DE", U"Die Rechnung geht an Đorđe Stanimirović.", U"Đorđe Stanimirović", "P"},
      {"DE", U"Gergő Szalontai hat den Termin auf Dienstag verschoben.", U"Gergő Szalontai", "P"},
      {"DE", U"Bitte leiten Sie die Unterlagen an Abdelkrim Benaissa weiter.", U"Abdelkrim Benaissa", "P"},
      {"DE", U"Kourosh Dehghani wohnt seit 2019 in der Wohnung.", U"Kourosh Dehghani", "P"},
      {"GB", U"My neighbour Graham Oddershaw has fed the cat since March.", U"Graham Oddershaw", "P"},
      {"IE", U"Please copy Fionnuala Breathnach on the reply.", U"Fionnuala Breathnach", "P"},
      {"GB", U"The tenancy passes to Chukwuemeka Obiorah next month.", U"Chukwuemeka Obiorah", "P"},
      {"US", U"Send the signed lease to Kendra Wofford by Friday.", U"Kendra Wofford", "P"},
      {"US", U"The claim was filed by Rigoberto Quintanilla for his mother.", U"Rigoberto Quintanilla", "P"},
      {"FR", U"Le dossier a été remis à Soazig Kerbrat hier soir.", U"Soazig Kerbrat", "P"},
      {"ES", U"El contrato lo firma Breixo Outeiral en nombre de la familia.", U"Breixo Outeiral", "P"},
  };
  for (const auto& r : rows) check(r, kGeneral);
  // Words that are given names somewhere but ordinary words here, at the
  // start of a sentence or heading before another capitalised word.
  const Row kept[] = {
      {"DE", U"Lage Erdgeschoss, Fläche 84 m².", U"", ""},
      {"DE", U"Luke Dachboden: nur mit Leiter erreichbar.", U"", ""},
      {"DE", U"Davor Schrauben lösen, dann den Deckel abnehmen.", U"", ""},
      {"GB", U"Amber warnings were issued for the coast.", U"", ""},
      {"US", U"Hunter Green is the colour of the new season.", U"", ""},
      {"ES", U"Reyes Magos: la tienda cierra por la tarde.", U"", ""},
      {"FR", U"Marine Nationale : le navire rentre au port.", U"", ""},
  };
  for (const auto& r : kept) check(r, kGeneral);
}

// Names of three or four words (Vietnamese, Arabic, Portuguese, West
// African): a title before them takes them whole, and where the text
// repeats them bare (a signature, a later sentence) they are the same
// person's value, not a name of two words with a third word left over.
TEST(UnseenTextClasses, LongNamesAfterATitleAndTheirBareRepeatsAreWhole) {
  struct Case {
    const char* country;
    const char32_t* text;
    std::vector<Text> values;
    std::vector<Text> not_values;
  };
  const Case cases[] = {
      {"DE", U"Mieterin ist Frau Phạm Thị Hồng, derzeit wohnhaft in Leipzig.\n\nUnterschrift\nPhạm Thị Hồng",
       {U"Frau Phạm Thị Hồng", U"Phạm Thị Hồng"},
       {U"Phạm Thị", U"Hồng", U"Thị Hồng"}},
      {"DE", U"zwischen der Firma und Herrn Khalid Omar Al-Masri, geboren in Homs.\n\nHamburg, den 3. März\n"
             U"Khalid Omar Al-Masri",
       {U"Herrn Khalid Omar Al-Masri", U"Khalid Omar Al-Masri"},
       {U"Khalid Omar", U"Masri", U"Al-Masri"}},
      {"AT", U"Die Vollmacht gilt für Sra. Luiza Helena Barbosa Lima, wohnhaft in Porto.",
       {U"Sra. Luiza Helena Barbosa Lima"},
       {U"Lima", U"Sra. Luiza Helena Barbosa"}},
      {"GB", U"Tenant: Mrs Ngozi Adaeze Okonkwo, Flat 2.\nSigned on behalf of the tenant by Ngozi Adaeze Okonkwo today.",
       {U"Mrs Ngozi Adaeze Okonkwo", U"Ngozi Adaeze Okonkwo"},
       {U"Ngozi Adaeze", U"Okonkwo"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    countries::UseCountry country(c.country);
    AnonymizeOptions o;
    o.pattern_groups = countries::effective_groups(kGeneral, c.country);
    session::Session s;
    const auto result = anonymize(c.text, &s, o);
    for (const Text& v : c.values) {
      ASSERT_TRUE(s.real_to_fake.count(v)) << core::to_utf8(v) << " in " << core::to_utf8(result.text);
      EXPECT_EQ(s.real_categories[v], "P");
    }
    for (const Text& v : c.not_values) EXPECT_FALSE(s.real_to_fake.count(v)) << core::to_utf8(v);
    EXPECT_EQ(deanonymize(result.text, &s), Text(c.text));
  }
}

}  // namespace unseen_text_classes
}  // namespace kestravane::engine

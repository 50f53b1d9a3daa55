// Classes of values that letters, forms, mail and chats from Germany, France,
// Spain, Britain and Turkey write in shapes of their own, each a table of
// sentences written for it: given names of France and Spain, Spanish and
// French titles, names in list form after a label, names in mail headers and
// signatures before a dash, policy and claim numbers after their label,
// passwords and door codes said in a sentence or a chat answer, irregular
// Spanish phone groups, Spanish and French street types, reference numbers
// with letter prefixes, full names without a title whose given name comes
// from any of many countries. Rows that must stay unchanged sit beside them.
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
  };
  const std::vector<std::string> legal = {"standard", "identifiers", "lawyer", "secrets", "intl"};
  for (const auto& r : kept) check(r, legal);
}

TEST(UnseenTextClasses, UnitsCurrenciesAndListHeadsStay) {
  const Row kept[] = {
      {"DE", U"Zum Umtausch galt: 1 Euro entsprach 1,95583 Mark.", U"", ""},
      {"DE", U"Seit 1948, als die Deutsche Mark eingeführt wurde, sammelt er Münzen.", U"", ""},
      {"DE", U"Checkliste für neue Kolleginnen und Kollegen: Arbeitsplatz einrichten, Zugang beantragen.", U"", ""},
  };
  for (const auto& r : kept) check(r, kStaff);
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
  const Row rows[] = {
      {"DE", U"Frau Dr. Irmtraud Kessler kommt um 10:30 Uhr in die Praxis.", U"10:30 Uhr", "UHR"},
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
  };
  for (const auto& r : kept) check(r, kGeneral);
  const Row rows[] = {
      {"FR", U"Le dossier est suivi par Jean-Marc Rivoallan, conseiller du lycée.", U"Jean-Marc Rivoallan", "P"},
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
      {"IE", U"Deliver to Unit 3, Galway H91 K2T8, weekdays only.", U"Galway", "ORT"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

// Spanish one-person companies and cooperatives end with their own forms.
TEST(UnseenTextClasses, SpanishOnePersonAndCooperativeForms) {
  const Row rows[] = {
      {"ES", U"Proveedor: Talleres Urdaneta, S.L.U., con domicilio en Bilbao.", U"Talleres Urdaneta, S.L.U.", "FIRMA"},
      {"ES", U"Factura emitida por Suministros Garbiñe, S.A.U. el mes pasado.", U"Suministros Garbiñe, S.A.U.", "FIRMA"},
      {"ES", U"El vino lo embotella Bodegas Irati, S. Coop. desde 1990.", U"Bodegas Irati, S. Coop.", "FIRMA"},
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
// the ending after an apostrophe and comes back glued on as it was written.
TEST(UnseenTextClasses, TurkishNamesWithGluedEndingsComeBackAsWritten) {
  const Row rows[] = {
      {"TR", U"Dün Ahmetle konuştum, yarın tekrar ararım.", U"Ahmet", "P"},
      {"TR", U"Toplantıdan sonra Mehmete haber verdim.", U"Mehmet", "P"},
  };
  for (const auto& r : rows) check(r, kGeneral);
}

}  // namespace unseen_text_classes
}  // namespace kestravane::engine

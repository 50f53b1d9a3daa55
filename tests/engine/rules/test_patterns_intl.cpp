#include <gtest/gtest.h>

#include "kestravane/engine/rules/patterns.h"
#include "tests/engine/pattern_table.h"

namespace kestravane::engine::patterns {
namespace {

using testing::run_table;

TEST(IntlPatterns, AustriaSwitzerlandEu) {
  run_table({
      {"CH_AHV", U"AHV 756.1234.5678.97", {U"756.1234.5678.97"}},
      {"CH_UID", U"CHE-123.456.789 MWST und CHE123456789", {U"CHE-123.456.789 MWST", U"CHE123456789"}},
      {"AT_SVNR", U"SV-Nr.: 1234 15 07 80", {U"1234 15 07 80"}, 1},
      {"AT_STEUERNUMMER", U"StNr 12-345/6789", {U"12-345/6789"}},
      {"AT_STEUERNUMMER", U"PL 12345/0678 and PLGB 04321/0099", {}},
      {"EU_VAT_ID", U"NL123456789B01, IE1+23456A, IE1*23456A, ATU12345678",
       {U"NL123456789B01", U"IE1+23456A", U"IE1*23456A", U"ATU12345678"}},
      {"EU_VAT_ID", U"NL123456789C01", {}},
  });
}

TEST(IntlPatterns, GreatBritain) {
  run_table({
      {"GB_NINO", U"AB 12 34 56 C und AB123456C", {U"AB 12 34 56 C", U"AB123456C"}},
      {"GB_NINO", U"GB123456A DA123456A FA123456A QQ123456A", {}},
      {"GB_NINO_LABELED", U"National Insurance Number is: ab123456c", {U"ab123456c"}, 1},
      {"GB_NHSNR", U"NHS No. 943 476 5919", {U"943 476 5919"}, 1},
      {"GB_SORTCODE", U"Sort code: 12-34-56", {U"12-34-56"}, 1},
      {"GB_POSTCODE", U"GIR 0AA, SW1A 1AA, M11AE und EC1A1BB", {U"GIR 0AA", U"SW1A 1AA", U"M11AE", U"EC1A1BB"}, 1},
      {"GB_CITY_POSTCODE", U"London SW1A 1AA", {U"London SW1A 1AA"}, 1},
      // a small word between hyphens, a town in capitals; a code alone or
      // after a short word in capitals is no town's
      {"GB_CITY_POSTCODE", U"Yard, Stoke-on-Trent ST4 2RW\nLEEDS LS14 1AS",
       {U"Stoke-on-Trent ST4 2RW", U"LEEDS LS14 1AS"}, 1},
      {"GB_CITY_POSTCODE", U"UK SW1A 1AA, Ref: EC1A 1BB", {}, 1},
      {"GB_STREET", U"at 221B Baker Street, London", {U"221B Baker Street"}, 1},
      {"IBAN_GB", U"GB82 WEST 1234 5698 7654 32", {U"GB82 WEST 1234 5698 7654 32"}},
  });
}

TEST(IntlPatterns, Ireland) {
  run_table({
      {"IBAN_IE", U"IE29AIBK93115212345678", {U"IE29AIBK93115212345678"}},
      {"IE_PPSN", U"PPS No: 1234567TW", {U"1234567TW"}, 1},
      {"IE_PPSN_LABELED", U"Personal Public Service Number: 1234567T", {U"1234567T"}, 1},
      {"IE_EIRCODE", U"D02 X285 und D6W XB12 und D6W XY12", {U"D02 X285", U"D6W XY12"}},
      {"IE_EIRCODE", U"D6WE123", {U"D6WE123"}},
      {"IE_DUBLIN_CITY", U"Dublin 6W and Dublin 2", {U"Dublin 6W", U"Dublin 2"}},
      {"IE_CITY", U"Letterkenny and Corkscrew", {U"Letterkenny"}},
      {"IE_STREET", U"12 O'Connell Street and 3 Custom House Quay", {U"12 O'Connell Street", U"3 Custom House Quay"}, 1},
      {"IE_TOWNLAND", U"Baile na Móna, Ballymore, Co. Westmeath", {U"Baile na Móna, Ballymore, Co. Westmeath"}, 1},
      // a building's or a public body's last word is no townland; the town after it is
      {"IE_TOWNLAND", U"Riverside House, Co. Kerry", {}, 1},
      {"IE_TOWNLAND", U"Issued by: Education Board, Co. Laois", {}, 1},
      {"IE_TOWNLAND", U"Health Centre, Dunmanway, Co. Cork", {U"Dunmanway, Co. Cork"}, 1},
      // an estate or street named in Irish after its number: the kind and
      // its article first; the townland after it is the town only
      {"IE_STREET", U"14 Ard na Gréine, 14 Cluain Ard and 41 Cnoc na Gréine; 8 Sráid an Mhuilinn",
       {U"14 Ard na Gréine", U"14 Cluain Ard", U"41 Cnoc na Gréine", U"8 Sráid an Mhuilinn"}, 1},
      {"IE_TOWNLAND", U"8 Sráid an Mhuilinn, Ennis, Co. Clare", {U"Ennis, Co. Clare"}, 1},
      {"IE_TEL_LANDLINE", U"+353 1 234 5678", {U"+353 1 234 5678"}},
  });
}

TEST(IntlPatterns, UnitedStates) {
  run_table({
      {"US_SSN", U"123-45-6789", {U"123-45-6789"}},
      {"US_SSN", U"000-12-3456 666-12-3456 900-12-3456 123-00-4567 123-45-0000", {}},
      {"US_ITIN", U"912-70-1234 und 912-93-1234 und 812-70-1234", {U"912-70-1234"}},
      {"US_EIN", U"EIN: 12-3456789 and tax id is 98-7654321", {U"12-3456789", U"98-7654321"}, 1},
      {"US_EIN", U"ein 12-3456789", {}, 1},
      {"US_ABA_ROUTING", U"Routing #: 011000015 and ABA 131000000", {U"011000015"}, 1},
      {"US_ZIP", U"NY 10001-1234", {U"NY 10001-1234"}},
      {"US_STREET", U"1600 Pennsylvania Ave NW, Suite 200", {U"1600 Pennsylvania Ave NW, Suite 200"}, 1},
      // a hyphenated house number (block and lot) is one number
      {"US_STREET", U"lives at 41-08 Vernon Blvd, Apt 3C", {U"41-08 Vernon Blvd, Apt 3C"}, 1},
      {"US_STREET", U"office: 212-15 Jamaica Ave", {U"212-15 Jamaica Ave"}, 1},
      {"US_CITY_STATE_ZIP", U"Springfield, IL 62704", {U"Springfield, IL 62704"}, 1},
      // the state's code without a comma, the state spelled out after one
      {"US_CITY_STATE_ZIP", U"Dr, Tulsa OK 74107, cell; Santa Fe NM 87505.", {U"Tulsa OK 74107", U"Santa Fe NM 87505"}, 1},
      {"US_CITY_STATE_ZIP", U"Drive, Round Rock, Texas 78664. and Albany, New York 12207",
       {U"Round Rock, Texas 78664", U"Albany, New York 12207"}, 1},
      {"US_CITY_STATE_ZIP", U"Order Form OK 12 and Springfield Texas 78664 and Paris, TX", {}, 1},
      // an ordinal names the street, two compass letters the city's quarter
      {"US_STREET", U"at 1550 NW 87th Ave, Doral and 6120 SE Foster Rd, Portland",
       {U"1550 NW 87th Ave", U"6120 SE Foster Rd"}, 1},
      {"US_STREET", U"on 3 87th floor, 12 SE trip", {}, 1},
      // an address block in capitals
      {"US_STREET", U"VILLANUEVA-ORTIZ\n940 N HUDSON ST APT 12\n2817 E BRYN MAWR AVE\n1550 NW 87TH AVE",
       {U"940 N HUDSON ST APT 12", U"2817 E BRYN MAWR AVE", U"1550 NW 87TH AVE"}, 1},
      {"US_CITY_STATE_ZIP", U"AVE\nCHICAGO IL 60659-3302\nSPOKANE WA 99202\nFORM OK 2023", {U"CHICAGO IL 60659-3302", U"SPOKANE WA 99202"}, 1},
      {"US_STREET", U"PAGE 2 OF 4, FORM 1040 SR, 12 ST, ATM 002231 03/12 3RD ST", {}, 1},
  });
}

// An English address line carries more than number and street: the flat,
// unit or suite before it or after it, a house's name, a part of the
// street, a short street kind, a compass point (US), a street named in
// Irish. A flat's number holds a digit or is one capital ("flat roof"), a
// "The" name needs a street without number after it, "Dr" is no street.
TEST(IntlPatterns, EnglishAddressLines) {
  run_table({
      {"GB_STREET", U"Deliver to: Flat 7, 41 Pemberton Crescent, York", {U"Flat 7, 41 Pemberton Crescent"}, 1},
      {"GB_STREET", U"Suite 4B, Ashgrove House, 9 Mill Wharf", {U"Suite 4B, Ashgrove House, 9 Mill Wharf"}, 1},
      {"GB_STREET", U"Unit 12, Fairfield Trading Park, Derby", {U"Unit 12, Fairfield Trading Park"}, 1},
      {"GB_STREET", U"Mr Oakes, Ivy Cottage, Pound Lane, Little Bredy", {U"Ivy Cottage, Pound Lane"}, 1},
      {"GB_STREET", U"Mrs Hale, The Beeches, Mill Road, Wyke", {U"The Beeches, Mill Road"}, 1},
      {"GB_STREET", U"send it to 48 Cobden Rd, flat C please", {U"48 Cobden Rd, flat C"}, 1},
      {"GB_STREET", U"at 5 Orchard Lawn and 14 Station Parade", {U"5 Orchard Lawn", U"14 Station Parade"}, 1},
      {"GB_STREET", U"the flat roof at 3 Hill Rd, flat roof leaks", {U"3 Hill Rd"}, 1},
      {"GB_STREET", U"The Property, 12 Abbey Road", {U"12 Abbey Road"}, 1},
      {"GB_STREET", U"seen on 12 March Dr Patel", {}, 1},
      {"IE_STREET", U"Apt 4 Marina View, Ringsend", {U"Apt 4 Marina View"}, 1},
      {"IE_STREET", U"Apartment 3, 15 Leeson Street Lower, Dublin 2", {U"Apartment 3, 15 Leeson Street Lower"}, 1},
      {"IE_STREET", U"4 Bóthar an Chaisleáin, Bearna", {U"4 Bóthar an Chaisleáin"}, 1},
      {"IE_STREET", U"21 Sráid an Teampaill", {U"21 Sráid an Teampaill"}, 1},
      {"US_STREET", U"Unit 2C, 775 E Maple Ave, Tulsa", {U"Unit 2C, 775 E Maple Ave"}, 1},
      {"US_STREET", U"forwarding addr 92 Ridgeway Ter, apt 11", {U"92 Ridgeway Ter, apt 11"}, 1},
      // A numbered street after a quarter's compass point; the block of a
      // notice printed for the post, wholly in capitals, without the comma
      // before the state.
      {"US_STREET", U"residence at 20410 NW 57th Ave, Opa-locka", {U"20410 NW 57th Ave"}, 1},
      {"US_STREET", U"JOHN Q PUBLIC\n3120 W LINDEN BLVD APT 4\nTOLEDO OH 43606",
       {U"3120 W LINDEN BLVD APT 4"}, 1},
      {"US_STREET", U"88 N 3RD ST", {U"88 N 3RD ST"}, 1},
      {"US_STREET", U"ATM WITHDRAWAL 002231 03/12 3RD ST", {}, 1},
      {"US_STREET", U"APPEAL WITHIN 60 DAYS OF THIS NOTICE", {}, 1},
      {"US_CITY_STATE_ZIP", U"3120 W LINDEN BLVD APT 4\nTOLEDO OH 43606-1187\n", {U"TOLEDO OH 43606-1187"}, 1},
      {"US_CITY_STATE_ZIP", U"SALT LAKE CITY, UT 84101", {U"SALT LAKE CITY, UT 84101"}, 1},
  });
  // A given name, a middle initial and the surname, a single blank apart;
  // never across a table's gap nor after another person's initial.
  run_table({
      {"PERSON_MIDDLE_INITIAL", U"Hon. Ottoline M. Greaves and DESMOND R FAIRWEATHER",
       {U"Hon. Ottoline M. Greaves", U"DESMOND R FAIRWEATHER"}, 1},
      {"PERSON_MIDDLE_INITIAL", U"MS. CORDELIA J. WAINWRIGHT-HALE", {U"MS. CORDELIA J. WAINWRIGHT-HALE"}, 1},
      {"PERSON_MIDDLE_INITIAL", U"Tenants: K. Ogunleye-Price T. Wisniewski", {}, 1},
      {"PERSON_MIDDLE_INITIAL", U"Anna    B. Smith and Anna B.    Smith", {}, 1},
  });
}

TEST(IntlPatterns, France) {
  run_table({
      {"NIR", U"2 69 05 49 588 157 80 et 185052a12345633 et 1 85 05 2B 123 456 60",
       {U"2 69 05 49 588 157 80", U"185052a12345633", U"1 85 05 2B 123 456 60"}, 1},
      {"SIRET", U"73282932000074", {U"73282932000074"}},
      {"SIREN", U"732829320", {U"732829320"}},
      {"IBAN_FR", U"FR14 2004 1010 0505 0001 3M02 606", {U"FR14 2004 1010 0505 0001 3M02 606"}},
      {"SPI", U"numéro fiscal de référence : 3012345678167", {U"3012345678167"}, 1},
      {"SPI", U"SPI 4012345678167", {}, 1},
      {"FR_STREET", U"12 rue de la Paix, 3 avenue des Champs-Élysées", {U"12 rue de la Paix", U"3 avenue des Champs-Élysées"}, 1},
      {"FR_STREET", U"5 rue de l'Église", {U"5 rue de l'Église"}, 1},
      // the flat before the number, a building over two numbers, the short
      // form without its dot and the rarer kinds of way
      {"FR_STREET", U"Appartement 2B, 19 rue Paradis et 12-14 avenue Saint-Michel",
       {U"Appartement 2B, 19 rue Paradis", U"12-14 avenue Saint-Michel"}, 1},
      {"FR_STREET", U"27 bis av Gambetta, 2 traverse des Bois-Sacrés, 8 montée du Gourguillon",
       {U"27 bis av Gambetta", U"2 traverse des Bois-Sacrés", U"8 montée du Gourguillon"}, 1},
      {"FR_STREET", U"12-14 ans, 3 avis Favorables, appartement lumineux, 2 rue", {}, 1},
      {"FR_CITY_POSTCODE", U"75008 Paris Cedex 08 und 13001 Aix-en-Provence", {U"75008 Paris Cedex 08", U"13001 Aix-en-Provence"}, 1},
      {"FR_CITY_POSTCODE", U"17000 La Rochelle, 74310 Les Houches, 95290 L'Isle-Adam, 44000 Nantes CEDEX 1",
       {U"17000 La Rochelle", U"74310 Les Houches", U"95290 L'Isle-Adam", U"44000 Nantes CEDEX 1"}, 1},
      {"FR_CITY_POSTCODE", U"59650 Villeneuve-d'Ascq", {U"59650 Villeneuve-d'Ascq"}, 1},
      // the line in capitals, as notices printed for the post write it
      {"FR_STREET", U"M. ET MME KERGOAT ALAIN\n27 RUE DU PONT-L'ABBÉ\n29000 QUIMPER", {U"27 RUE DU PONT-L'ABBÉ"}, 1},
      {"FR_STREET", U"8 BOULEVARD DE L'OCÉAN 44000 NANTES", {U"8 BOULEVARD DE L'OCÉAN"}, 1},
      {"FR_STREET", U"3 RUE des Lilas", {U"3 RUE des Lilas"}, 1},
      {"FR_CITY_POSTCODE", U"17000 La Rochelle, 76600 Le Havre et 85100 Les Sables-d'Olonne",
       {U"17000 La Rochelle", U"76600 Le Havre", U"85100 Les Sables-d'Olonne"}, 1},
      {"FR_ARRONDISSEMENT", U"Paris 1er, Lyon 3e, Marseille 8ème", {U"Paris 1er", U"Lyon 3e", U"Marseille 8ème"}, 1},
      {"FR_TEL", U"01 23 45 67 89 und +33 6-12-34-56-78", {U"01 23 45 67 89", U"+33 6-12-34-56-78"}},
  });
}

TEST(IntlPatterns, Spain) {
  run_table({
      {"DNI", U"DNI 12345678-Z", {U"12345678"}, 1},
      {"NIE", U"NIE X1234567L", {U"L"}, 3},
      {"CIF", U"CIF A58818501", {U"5881850"}, 2},
      {"NSS", U"28/01234567/42", {U"01234567"}, 2},
      {"IBAN_ES", U"ES91 2100 0418 4502 0005 1332", {U"ES91 2100 0418 4502 0005 1332"}},
      {"ES_STREET", U"Calle Mayor, 5, 3º B", {U"Calle Mayor, 5, 3º B"}, 1},
      {"ES_STREET", U"Avenida de la Constitución, 12, piso 4, puerta A", {U"Avenida de la Constitución, 12, piso 4, puerta A"}, 1},
      // A floor word is whole: "bajos 2" is the floor, not "bajo" cut from it.
      {"ES_STREET", U"Rambla de Catalunya 118, bajos 2, 08008", {U"Rambla de Catalunya 118, bajos 2"}, 1},
      {"ES_STREET", U"Calle Mayor 5, bajo A", {U"Calle Mayor 5, bajo A"}, 1},
      {"ES_STREET", U"Calle Mayor 5, ático, Madrid", {U"Calle Mayor 5, ático"}, 1},
      {"ES_STREET", U"Calle Mayor 5, bajamar", {U"Calle Mayor 5"}, 1},
      {"ES_TEL", U"612 34 56 78 und +34 612345678", {U"612 34 56 78", U"+34 612345678"}},
      {"ES_TEL", U"612 345 678", {}},
      // digits dictated one or two at a time; ten digits are no Spanish number
      {"ES_TEL", U"móvil 6 1 2 3 4 5 6 7 8.", {U"6 1 2 3 4 5 6 7 8"}},
      {"ES_TEL", U"llama al 7 21 40 33 15", {U"7 21 40 33 15"}},
      {"ES_TEL", U"serie 6 1 2 3 4 5 6 7 8 9", {}},
  });
}

// Streets with floor, stair and door in any order and abbreviation, the
// street type in small letters, an industrial estate's bay.
TEST(IntlPatterns, SpanishStreetParts) {
  run_table({
      {"ES_STREET", U"Av. del Prado 41, pta. 3, 46001", {U"Av. del Prado 41, pta. 3"}, 1},
      {"ES_STREET", U"Calle Olmo 7, 1.º 2.ª, Reus", {U"Calle Olmo 7, 1.º 2.ª"}, 1},
      {"ES_STREET", U"vivo en c/ Pintor Rosales 9, 4.º B desde", {U"c/ Pintor Rosales 9, 4.º B"}, 1},
      {"ES_STREET", U"Calle Olmo 7, esc. B, 3.º izda.", {U"Calle Olmo 7, esc. B, 3.º izda."}, 1},
      {"ES_STREET", U"Polígono Industrial Los Llanos, nave 14, Albacete", {U"Polígono Industrial Los Llanos, nave 14"}, 1},
      {"ES_STREET", U"Barrio San Roque 12", {U"Barrio San Roque 12"}, 1},
      {"ES_STREET", U"Avda. de Velázquez 203, portal 3, 1.º C, Málaga", {U"Avda. de Velázquez 203, portal 3, 1.º C"}, 1},
      {"ES_STREET", U"Carrer de Cavallers 31, 1r 2a, 08034", {U"Carrer de Cavallers 31, 1r 2a"}, 1},
      {"ES_STREET", U"c/ Porto Cristo 11, 4B, 28924 y Carrer de Mallorca 214, 5è 2a, 08008",
       {U"c/ Porto Cristo 11, 4B", U"Carrer de Mallorca 214, 5è 2a"}, 1},
  });
}

// A plate of the national series after a word for the vehicle, never the
// shape alone (a flight and its airport), never small letters.
TEST(IntlPatterns, SpanishPlates) {
  run_table({
      {"ES_MATRICULA", U"turismo matrícula 1234 BCD, conducido", {U"1234 BCD"}, 1},
      {"ES_MATRICULA", U"la motocicleta 5678-FGH y", {U"5678-FGH"}, 1},
      {"ES_MATRICULA", U"mi coche (el 9012 JKL) ya", {U"9012 JKL"}, 1},
      {"ES_MATRICULA", U"VY 1283 BCN → SVQ", {}, 1},
      {"ES_MATRICULA", U"vehículo 1234 bcd", {}, 1},
      {"ES_MATRICULA", U"vehículo 1234 AEI", {}, 1},
      {"ES_MATRICULA", U"vehículo 12345 BCD", {}, 1},
  });
}

// A street of another country by its own shape: the type word before the
// name (Spain, Catalonia, Portugal, Italy, Poland) with floor, stair and door
// after the number, the type glued to the name (the Low Countries), a French
// type in small letters after the number, an English type after the name
// (capitalised or in capitals) with its flat; never a type word without a
// name and a number.
TEST(IntlPatterns, ForeignStreets) {
  run_table({
      {"FOREIGN_STREET", U"Wohnsitz in der Calle de Cirilo Amorós 54, 3.º 6.ª, 46004 València",
       {U"Calle de Cirilo Amorós 54, 3.º 6.ª"}},
      {"FOREIGN_STREET", U"Ferienwohnung Avinguda del Port 44, Esc. 2, 5.º 1.ª, 07157 Port",
       {U"Avinguda del Port 44, Esc. 2, 5.º 1.ª"}},
      {"FOREIGN_STREET", U"domicilio Carrer de Cavallers 31, 1r 2a, 08034", {U"Carrer de Cavallers 31, 1r 2a"}},
      {"FOREIGN_STREET", U"situé Carrer de Mallorca 214, 5è 2a, 08008 Barcelona", {U"Carrer de Mallorca 214, 5è 2a"}},
      {"FOREIGN_STREET", U"Urbanización Los Almendros, Bloque C 4.º B, Marbella",
       {U"Urbanización Los Almendros, Bloque C 4.º B"}},
      {"FOREIGN_STREET", U"JAVIER SOLÍS\nAVDA DEL MAR 8, 4 C, 03001 ALICANTE", {U"AVDA DEL MAR 8, 4 C"}},
      {"FOREIGN_STREET", U"Anschrift: Rua de Santa Catarina 312, 2.º Esq., 4000-447 Porto",
       {U"Rua de Santa Catarina 312, 2.º Esq."}},
      {"FOREIGN_STREET", U"address ul. Kościuszki 18/5, 30-105 Kraków and ul. Piotrkowska 118 m. 4",
       {U"ul. Kościuszki 18/5", U"ul. Piotrkowska 118 m. 4"}},
      {"FOREIGN_STREET", U"Via Nizza 150, Torino; Calle Don Jaime I 38", {U"Via Nizza 150", U"Calle Don Jaime I 38"}},
      {"FOREIGN_STREET", U"wonende te Kerkstraat 88 bus 3, 9000 Gent; Zwart Janstraat 73-B",
       {U"Kerkstraat 88 bus 3", U"Zwart Janstraat 73-B"}},
      {"FOREIGN_STREET", U"wohnt 12 rue du Lac, dann 3, allée des Tilleuls und 27 cours Gambetta",
       {U"12 rue du Lac", U"3, allée des Tilleuls", U"27 cours Gambetta"}},
      {"FOREIGN_STREET", U"wohnhaft 6 Rue des Tanneurs, bât. B, 67000 Strasbourg", {U"6 Rue des Tanneurs, bât. B"}},
      {"FOREIGN_STREET", U"domicilié 19 Abbey Road, Flat 2, London; 14 CRANMER ROAD",
       {U"19 Abbey Road, Flat 2", U"14 CRANMER ROAD"}},
      {"FOREIGN_STREET", U"wohnhaft Al Khuwair, Way 3341, Villa 17, Muscat", {U"Way 3341, Villa 17"}},
      {"FOREIGN_STREET", U"Gran Via de Jaume I, 32, 17001 Girona", {U"Gran Via de Jaume I, 32"}},
      {"FOREIGN_STREET", U"demeurant Strada Observatorului nr. 34, ap. 7, 400363", {U"Strada Observatorului nr. 34, ap. 7"}},
      {"FOREIGN_STREET", U"Brazil: Rua Harmonia, 1120, apto 54, Vila Madalena", {U"Rua Harmonia, 1120, apto 54"}},
      {"FOREIGN_STREET", U"our flat at 14 Rua das Flores, 2.º Esq., 4050-262 Porto", {U"14 Rua das Flores, 2.º Esq."}},
      {"FOREIGN_STREET", U"wohnhaft Flat 3, Cedar Court, 14 Mill Lane, Reading", {U"Flat 3, Cedar Court, 14 Mill Lane"}},
      {"FOREIGN_STREET", U"WE ARE AT 4812 KOSER AVE NE CEDAR RAPIDS", {U"4812 KOSER AVE NE"}},
      {"FOREIGN_STREET", U"C/F, 230 and C/ F 12", {}},
      {"FOREIGN_STREET", U"Adresse: Chemin des Pâquerettes 3, 1004 Lausanne; Route de Fribourg 14",
       {U"Chemin des Pâquerettes 3", U"Route de Fribourg 14"}},
      {"FOREIGN_STREET", U"vul. Sichovykh Striltsiv 24, kv. 9, Kyiv; Apt 3B, 14 rue Pasteur",
       {U"vul. Sichovykh Striltsiv 24, kv. 9", U"Apt 3B, 14 rue Pasteur"}},
      // Romanian and Albanian type words and their short forms, the block,
      // staircase, floor and flat after the number
      {"FOREIGN_STREET", U"Str. Mihai Eminescu nr. 27, bl. A3, sc. 2, ap. 14, 400014 Cluj-Napoca",
       {U"Str. Mihai Eminescu nr. 27, bl. A3, sc. 2, ap. 14"}},
      {"FOREIGN_STREET", U"domiciliu Calea Victoriei 12; Bd. Unirii 5, et. 3; Rr. Nëna Terezë 18",
       {U"Calea Victoriei 12", U"Bd. Unirii 5, et. 3", U"Rr. Nëna Terezë 18"}},
      // the short forms in capitals are an office's abbreviations
      {"FOREIGN_STREET", U"Dpto. RR.HH., 12/06/2025 und STR. MAIN 4", {}},
      {"FOREIGN_STREET", U"Our address: 14 Ard na Gréine, Galway; 7 Bóthar na Trá", {U"14 Ard na Gréine", U"7 Bóthar na Trá"}},
      {"FOREIGN_STREET", U"Seite 14 Ard und 3 Cluain", {}},
      {"FOREIGN_STREET", U"Wohnung 12-14 avenue Saint-Michel, 4 traverse des Bois", {U"12-14 avenue Saint-Michel", U"4 traverse des Bois"}},
      {"FOREIGN_STREET", U"Route 66 and Place Settings 3 and Avenue Road 5", {}},
      // a type word without a name or a number, a number of pages, a plural
      // in small letters
      {"FOREIGN_STREET", U"Die Calle ist lang. Via E-Mail. 3 place settings. Seite 12 al. 4", {}},
      {"FOREIGN_STREET", U"3 Roads, 12 STREETS, et al. 2019, VIAREGGIO 12", {}},
  });
}

// A Turkish street by its layout in any text: the type word and the door
// number after "No", the flat or floor after it, the neighbourhood before
// it; a district with its province after a slash, with or without its post
// code. A type word without a door number is no address.
TEST(IntlPatterns, TurkishAddressesInAnyText) {
  run_table({
      {"FOREIGN_TR_STREET", U"Anschrift Alsancak Mah. 1475 Sok. No: 8/2, 35220 Konak/İzmir",
       {U"Anschrift Alsancak Mah. 1475 Sok. No: 8/2"}, 1},
      {"FOREIGN_TR_STREET", U"lautet: Gazi Bulvarı No: 112 D:5, 35210", {U"Gazi Bulvarı No: 112 D:5"}, 1},
      {"FOREIGN_TR_STREET", U"address: Cumhuriyet Cad. No: 44/7 and Bahçelievler Mah. 7. Cad. No: 12 İç Kapı No: 5",
       {U"Cumhuriyet Cad. No: 44/7", U"Bahçelievler Mah. 7. Cad. No: 12 İç Kapı No: 5"}, 1},
      {"FOREIGN_TR_STREET", U"Yeni Mah. Cumhuriyet Cad. No: 18 Daire: 3, 1620 Sok. No: 14 D:3",
       {U"Yeni Mah. Cumhuriyet Cad. No: 18 Daire: 3", U"1620 Sok. No: 14 D:3"}, 1},
      {"FOREIGN_TR_STREET", U"Şehit Ersan Caddesi 46/A, Bağdat Caddesi boyunca", {}},
      {"FOREIGN_TR_PLACE", U"No: 8/2, 35220 Konak/İzmir; Kemer/Antalya; 61030 Ortahisar/TRABZON",
       {U"35220 Konak/İzmir", U"Kemer/Antalya", U"61030 Ortahisar/TRABZON"}},
      {"FOREIGN_TR_PLACE", U"Konak/Paris, Input/Output", {}},
  });
}

// A post code of another country with its place: Portuguese and Polish
// codes with a hyphen, Dutch codes with two letters, a French place with its
// code in brackets, four digits only right after a replaced street.
TEST(IntlPatterns, ForeignPostCodes) {
  run_table({
      {"FOREIGN_POSTCODE", U"2.º Esq., 4000-447 Porto. und 90-006 Łódź", {U"4000-447 Porto", U"90-006 Łódź"}},
      {"FOREIGN_POSTCODE", U"Zwart Janstraat 73-B, 3035 AN Rotterdam", {U"3035 AN Rotterdam"}},
      {"FOREIGN_POSTCODE", U"domicilié à Saint-Louis (68300) depuis", {U"Saint-Louis (68300)"}, 0, "bracketed"},
      {"FOREIGN_POSTCODE", U"__KQ_ORT_STREET_1__, 9000 St. Gallen", {U"9000 St. Gallen"}},
      {"FOREIGN_POSTCODE", U"__KQ_ORT_STREET_2__\n1100 Wien", {U"1100 Wien"}},
      {"FOREIGN_POSTCODE", U"__KQ_ORT_STREET_3__, 400363 Cluj-Napoca", {U"400363 Cluj-Napoca"}},
      {"FOREIGN_POSTCODE", U"__KQ_ORT_STREET_4__, Reading RG1 8QT, UK; Leeds LS1 4AP", {U"Reading RG1 8QT"}},
      {"FOREIGN_POSTCODE", U"__KQ_ORT_STREET_5__, Boise, ID 83709; Austin, TX 78701", {U"Boise, ID 83709"}, 0, "us"},
      // a year before a place, hours, a bracketed code of another length
      {"FOREIGN_POSTCODE", U"im Jahr 2024 Berlin, 10-12 Uhr, Saint-Louis (683)", {}},
      // a place in capitals has four letters or more
      {"FOREIGN_POSTCODE", U"décision n° 2018-761 DC, Nr. 7002 VV RVG", {}},
  });
}

}  // namespace
}  // namespace kestravane::engine::patterns

// A household's numbers with its contract partners, each class a table of
// sentences written for it: a contract's number by the kind of contract
// (a loan's, a policy's or a customer's), a creditors' table, a club's
// table of its members, the last digits
// of a card or an account (kept), a service account, a meter, a
// member's and a securities account's number after their labels, and the
// words after a label that are no number. Every row also checks the restore
// of its output.
#include <gtest/gtest.h>

#include "kestravane/engine/detect/references/creditor_tables.h"
#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace account_number_rows {

using text_class_rows::Row;

const std::vector<std::string> kAccountGroups = {"standard", "identifiers", "secrets", "intl"};

TEST(AccountNumbers, ContractNumberByTheKindOfContract) {
  const Row rows[] = {
      // a contract with a utility, a phone or an internet provider is the
      // customer's
      {"DE", U"Kündigung DSL-Vertrag, Vertragsnr. V-2019-661207, zum nächsten Termin.", U"V-2019-661207", "KUNDNR"},
      {"FR", U"Résiliation - Contrat n° GZ-5512-0093-41 (gaz naturel)", U"GZ-5512-0093-41", "KUNDNR"},
      // a loan's or a credit's word in the label or before it on its line
      {"DE", U"Darlehensvertrag Nr. 7735 2209 14 – Restschuld zum Jahresende", U"7735 2209 14", "KREDITNR"},
      {"FR", U"prêt perso Sofalor n° 52 117 903 8\t180,00 €", U"52 117 903 8", "KREDITNR"},
      {"ES", U"- Préstamo coche Finanzia (contrato 6620913377): 3.100,00 €", U"6620913377", "KREDITNR"},
      {"TR", U"kredi kartı sözleşmesinden doğan borç (sözleşme no KT-409127)", U"KT-409127", "KREDITNR"},
      // an insurer, a claim or an insured thing near it makes a policy,
      // with its letters, groups and key characters
      {"CH", U"Ihr Schaden Nr. 41-K-7720913 / Vertrag HR 6610 4482", U"HR 6610 4482", "POLICE"},
      {"FR", U"Objet : assurance habitation - contrat n° MRH 0093 581 4 Z\nMadame,", U"MRH 0093 581 4 Z", "POLICE"},
      {"DE", U"Bescheinigung Riester (Vertrag 5520-117-4) liegt vor.", U"5520-117-4", "POLICE"},
      // a word that only begins like the label, a duration and a year are
      // no contract's number
      {"ES", U"RECIBO GASNORTE CONTRATO 0051209934 -45,10", U"0051209934", "KUNDNR"},
      {"DE", U"Der Vertrag 2023 lief 24 Monate.", U"", ""},
      {"GB", U"The contract 12 months ago was signed.", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kAccountGroups);
}

TEST(AccountNumbers, CreditorTables) {
  const Row rows[] = {
      {"GB", U"Creditor\tAccount\tBalance\nHarrow Loans Ltd\tHL/55310\t£2,410.00\nNorth Water\t770215583\t£310.20",
       U"HL/55310", "KREDITNR"},
      {"GB", U"Creditor\tAccount\tBalance\nHarrow Loans Ltd\tHL/55310\t£2,410.00\nNorth Water\t770215583\t£310.20",
       U"770215583", "KUNDNR"},
      {"GB", U"Creditor\tAccount\tBalance\nOakline Card\t4916 ...2087\t£1,200.00\nTOTAL\t\t£1,200.00",
       U"4916 ...2087", "KREDIT"},
      {"FR", U"Créancier\tNature\tRéférence\tMontant\nBailleur SA\tloyers\tlocataire 008812\t900,00 €",
       U"008812", "KUNDNR"},
      // a table without a creditor column gives nothing
      {"GB", U"Item\tRef\tPrice\nLamp\t55310\t£20.00\nDesk\t77021\t£90.00", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kAccountGroups);
}

TEST(AccountNumbers, MemberTables) {
  const Row rows[] = {
      // a bare number word beside a column of members, aligned by tabs
      // whose count differs from row to row
      {"GB", U"Member\t\tNo.\tOwed\t\tNotes\nA. Hartnell\t0731\t£95.00\t\tsenior\nMrs K. Oduya\t\t0642\t£60.00\t\tsocial",
       U"0642", "KUNDNR"},
      // a member's number word heading the first column, a code per row; a
      // total's row stays
      {"FR", U"N° adh.\tNom\t\tAnnée(s)\tMontant dû\nCL-204\tMARTY Odile\t\t2024\t\t90,00 €\n\t\t\tTOTAL\t90,00 €",
       U"CL-204", "KUNDNR"},
      // a bare number word beside a column of names in a club's text
      {"GB", U"Bowls club arrears\nRef.\tName\tOwed\nBC-316\tT. Fenwick\t£40.00", U"BC-316", "KUNDNR"},
      // columns aligned by runs of blanks
      {"DE", U"Mitgl.-Nr.   Name              Rückstand\n1187         Ostermann, Jörg   48,00 €\n0921         Pahl, Greta       24,00 €",
       U"0921", "KUNDNR"},
      // a bare number word outside a club's text, row numbers, years and a
      // number word without a column of members are no members' numbers
      {"GB", U"Stock list\nNo.\tName\tShelf\nKB-2041\tKettle\tupper\n7730\tToaster\tlower", U"", ""},
      {"FR", U"Association syndicale libre, cotisation\nN°\tNom\tTantièmes\n012\tLOT A\t125/1000\n027\tLOT B\t98/1000", U"", ""},
      {"GB", U"No.\tName\tRole\n1\tChair\tvacant\n2\tSecretary\tvacant\n3\tTreasurer\tvacant", U"", ""},
      {"GB", U"No.\tMember\tJoined\n001\tChair\t2019\n002\tSecretary\t2021", U"", ""},
      {"DE", U"Nr.\tName\tSaison\nA\tHerren\t2023\nB\tDamen\t2024", U"", ""},
      {"GB", U"No.\tItem\tPrice\n1043\tNets\t£200.00\n2210\tRoller\t£90.00", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kAccountGroups);
}

TEST(AccountNumbers, MemberNumbersInBracketsAndAFederationsNumber) {
  const Row rows[] = {
      // a number in brackets after a name on a line about a membership
      {"GB", U"Subject: Membership renewal – Gwen Roberts (no. 4418)\n\nHi all,", U"4418", "KUNDNR"},
      {"DE", U"Betreff: Kündigung Mitgliedschaft Jonas Weber (Nr. 0937)", U"0937", "KUNDNR"},
      // elsewhere a number in brackets is no member's
      {"GB", U"Entrance hymn: Be Thou My Vision (no. 245)", U"", ""},
      {"GB", U"membership fees went up (no. 1200) last year", U"", ""},
      // a federation's registration number, never a school's
      {"GB", U"Swim England URN (if known): 7730419", U"7730419", "KUNDNR"},
      {"GB", U"School URN: 118236, Ofsted report attached", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kAccountGroups);
}

TEST(AccountNumbers, CreditorReferenceInACell) {
  struct Case {
    const char32_t* cell;
    const char32_t* value;  // "" for none
  };
  const Case cases[] = {
      {U"locataire 003917", U"003917"},
      {U"compte 0721554830", U"0721554830"},
      {U"BLL/77102", U"BLL/77102"},
      {U"81 5520 447 0", U"81 5520 447 0"},
      {U"-", U""},
      {U"£1,402.55", U""},
      {U"12/03/2025", U""},
      {U"prêt familial", U""},
      {U"ref 12", U""},
  };
  for (const auto& c : cases) {
    const std::u32string_view cell(c.cell);
    const auto found = references::creditor_reference(cell);
    if (!*c.value) {
      EXPECT_FALSE(found.has_value()) << core::to_utf8(c.cell);
      continue;
    }
    ASSERT_TRUE(found.has_value()) << core::to_utf8(c.cell);
    EXPECT_EQ(cell.substr(found->first, found->second), std::u32string_view(c.value));
  }
}

// The last digits of a card or an account, and a card masked between its
// first and last digits, are what a bank prints for anyone to see: they stay
// as written.
TEST(AccountNumbers, CardAndAccountEndingsStay) {
  const Row rows[] = {
      {"FR", U"payé par carte se terminant par 9034.", U"", ""},
      {"US", U"rent (autopay from checking ...2290)", U"", ""},
      {"GB", U"We will pay the refund to the account ending 6604.", U"", ""},
      {"US", U"Card ending 7418 was declined.", U"", ""},
      {"GB", U"Range 1998 ...2004 was the best.", U"", ""},
      {"DE", U"Richtwerte: 4000 ... 5000 Euro je Monat", U"", ""},
      {"DE", U"Richtwerte: 4000 ... 5000 je Monat", U"", ""},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kAccountGroups);
}

TEST(AccountNumbers, ServiceAccountsMetersAndMembers) {
  const Row rows[] = {
      // a service's account is the customer's, a bank account stays one
      {"GB", U"Council Tax account no. 71003846 – discount request", U"71003846", "KUNDNR"},
      {"US", U"Re: Water/sewer account 2205-11873-002, service address", U"2205-11873-002", "KUNDNR"},
      {"IE", U"please cancel, sub no. 00559172, thanks", U"00559172", "KUNDNR"},
      {"GB", U"My account no. 5530-11872-004 with you is closed.", U"5530-11872-004", "KUNDNR"},
      {"US", U"banking, including my checking account no. 512-0093-118", U"", ""},
      {"GB", U"Details: sort code 20-11-45, acc 55102938. Thanks!", U"55102938", "KTONR"},
      // a meter's number after its label, never a reading with its unit
      {"DE", U"Strom   Zähler-Nr. 1EMH0055192024   HT: 12 004,1 kWh", U"1EMH0055192024", "KUNDNR"},
      {"CH", U"Elektro Zähler 77 204 118: 18'220 kWh", U"77 204 118", "KUNDNR"},
      {"DE", U"Der Zähler 123456 kWh zeigt zu viel.", U"", ""},
      {"FR", U"PDL (point de livraison) : 21 770 093 558 104", U"21 770 093 558 104", "KUNDNR"},
      {"DE", U"Vertragskonto 3100 5529 0417, Verbrauchsstelle Hauptstr. 1", U"3100 5529 0417", "KUNDNR"},
      // a member's or a customer's label in short forms
      {"DE", U"- Huber, Anna (Mitgl.-Nr. 0733) – Konto erloschen", U"0733", "KUNDNR"},
      {"DE", U"Verwendungszweck: RE 2025-301 Fliesen Bad Kd 5521", U"5521", "KUNDNR"},
      {"FR", U"n° de client 20 551 093 884 - ligne fixe", U"20 551 093 884", "KUNDNR"},
      {"ES", U"¿me cobran la portabilidad? cliente 2033817746, línea", U"2033817746", "KUNDNR"},
      // a securities account in groups and its Turkish label
      {"DE", U"- Depot Nr. 5520 7731 04: Kurswert ca. 12.000 €", U"5520 7731 04", "DEPOTNR"},
      {"TR", U"Hisse senetleri (Depo Hesap No: 4410-7720913) ... 12.000,00 TL", U"4410-7720913", "DEPOTNR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kAccountGroups);
}

TEST(AccountNumbers, WordsAfterAClaimLabelAreNoNumber) {
  const Row rows[] = {
      {"AT", U"Schaden-Nr. laut Hotline folgt per Post.", U"", ""},
      {"DE", U"Vertragsnummer folgt mit der Police.", U"", ""},
      // a claim's number after words and an abbreviation's dot
      {"FR", U"N° sinistre attribué par tél. : S 24 0913 5512\nDate :", U"S 24 0913 5512", "SCHADEN"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, {"standard", "identifiers", "lawyer", "secrets", "intl"});
}

}  // namespace account_number_rows
}  // namespace kestravane::engine

// The numbers of a payment between a member and a club or a creditor, each
// class a table of sentences written for it: a Belgian structured payment
// reference, a SEPA creditor identifier of any country (never a Spanish
// IBAN), a mandate's reference after its label in the five languages and
// after "Reference" in a direct debit instruction, and a member's number by
// whom the member belongs to (a club's customer, an insurer's insured),
// and the labels beside them. Every row also checks the restore of its
// output.
#include <gtest/gtest.h>

#include "kestravane/engine/detect/references/payment_refs.h"
#include "tests/engine/detect/text_class_rows.h"

namespace kestravane::engine {
namespace payment_ref_rows {

using text_class_rows::Row;

const std::vector<std::string> kPaymentGroups = {"standard", "identifiers", "secrets", "intl"};

TEST(PaymentRefs, CreditorIdCheckDigits) {
  EXPECT_TRUE(references::creditor_id_valid(U"FR27ZZZ418273"));
  EXPECT_TRUE(references::creditor_id_valid(U"ES94000B48213907"));
  EXPECT_TRUE(references::creditor_id_valid(U"DE65ZZZ00000593118"));
  EXPECT_FALSE(references::creditor_id_valid(U"FR28ZZZ418273"));
  EXPECT_FALSE(references::creditor_id_valid(U"ZZZ418273"));
}

TEST(PaymentRefs, StructuredCommunicationAndCreditorIds) {
  const Row rows[] = {
      // the frame belongs to the reference, no phone number is read in it
      {"FR", U"sur le compte du Cercle, avec la communication structurée +++302/1187/60493+++ ?",
       U"+++302/1187/60493+++", "VORGNR"},
      // one typed with a wrong check is still the payer's
      {"FR", U"communication +++302/1187/60494+++ (erronée)", U"+++302/1187/60494+++", "VORGNR"},
      {"FR", U"communication ***302/1187/60493***", U"***302/1187/60493***", "VORGNR"},
      // a creditor identifier of any country, also where it passes an IBAN's
      // check digits but has not an IBAN's length
      {"FR", U"Ou par prélèvement si vous avez signé un mandat (ICS FR27ZZZ418273).", U"FR27ZZZ418273", "GLAEUB"},
      {"ES", U"Identificador del acreedor: ES94000B48213907\nNombre del acreedor: Club", U"ES94000B48213907",
       "GLAEUB"},
      {"IE", U"Creditor ID: IE12ZZZ550194, mandate to follow", U"IE12ZZZ550194", "GLAEUB"},
      {"DE", U"Lastschrift: Gläubiger-Identifikationsnummer DE65ZZZ00000593118", U"DE65ZZZ00000593118", "GLAEUB"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kPaymentGroups);
}

TEST(PaymentRefs, MandateReferences) {
  const Row rows[] = {
      {"DE", U"Bitte widerrufen Sie das SEPA-Mandat TVB-3318-02 zum Jahresende.", U"TVB-3318-02", "MANDREF"},
      // words between the label and a colon
      {"DE", U"Mandatsreferenz wird aus der Mitgliedsnummer gebildet: SV-KL-00418\nIBAN folgt", U"SV-KL-00418",
       "MANDREF"},
      {"DE", U"Die Mandatsreferenz wird Ihnen gesondert mitgeteilt.", U"", ""},
      {"ES", U"Referencia de la orden de domiciliación: CDA-00418-2025\nFecha: hoy", U"CDA-00418-2025", "MANDREF"},
      {"FR", U"Référence unique du mandat : AMIS-2025-0071", U"AMIS-2025-0071", "MANDREF"},
      // "Reference" is the mandate's inside a direct debit instruction only
      {"GB",
       U"INSTRUCTION TO YOUR BANK TO PAY BY DIRECT DEBIT\nService user number: 918273\nReference:  FLR-0552\n",
       U"FLR-0552", "MANDREF"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kPaymentGroups);
}

TEST(PaymentRefs, MemberNumbers) {
  const Row rows[] = {
      {"DE", U"Er ist Mitglied Nr. 4417 im Turnverein, seit 2009.", U"4417", "KUNDNR"},
      {"DE", U"Kündigung der Mitgliedschaft (Mitgliedsnr. 3305) zum 31.12.", U"3305", "KUNDNR"},
      {"FR", U"Merci au club pour ces quatre saisons.\nBien cordialement,\nJ. Morel\nadhérent n° 0552", U"0552",
       "KUNDNR"},
      {"FR", U"Licencié : M. Hugo Brun, n° de licence 2277 0813", U"2277 0813", "KUNDNR"},
      {"ES", U"Solicito la baja como socio, nº de socio 0733.", U"0733", "KUNDNR"},
      {"ES", U"se acuerda la baja de los hermanos nº 3.118 por impago", U"3.118", "KUNDNR"},
      // a list of members' numbers, never a year after it
      {"ES", U"se acuerda la baja de los hermanos nº 3.118 y nº 3.402 por impago", U"3.402", "KUNDNR"},
      {"DE", U"Mitglied Nr. 4417 und 2019 eingetreten", U"4417", "KUNDNR"},
      {"TR", U"Referans üye: Selin Aksoy (Üye No 3391)", U"3391", "KUNDNR"},
      {"TR", U"Kulübünüzün 2418 numaralı üyesiyim ve ayrılmak istiyorum.", U"2418", "KUNDNR"},
      {"GB", U"Subject: membership no. KR-0912 – renewal", U"KR-0912", "KUNDNR"},
      // a member of a health insurer or a mutual is its insured person, an
      // "adhérent" too where no club is named
      {"IE", U"Insurer: Laya Healthcare, member no. 55120937", U"55120937", "VERSNR"},
      {"FR", U"Mutuelle Horizon – n° adhérent 0093 118 552", U"0093 118 552", "VERSNR"},
      {"FR", U"Objet : remboursement – n° adhérent 0093 118 552", U"0093 118 552", "VERSNR"},
      {"FR", U"Cotisation 2025 du club – n° adhérent 0093 118 552", U"0093 118 552", "KUNDNR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kPaymentGroups);
}

// Labels beside the payments of a club's or an owners' association's
// members: an account after "a/c", a solicitor's "their ref", a Turkish
// bank's transaction reference, a vehicle named by a German compound, an
// owner's account, a hotel's reservation, a procession's ticket, a
// donation's receipt; a board's decision number is no court's file, a
// financial year no invoice, a voucher's running number no reference, and
// a word the text also writes in small letters is no bank code.
TEST(PaymentRefs, NeighbouringLabels) {
  const Row rows[] = {
      {"GB", U"Payments to the bank, sort code 30-94-12, a/c 55102938, ref = surname.", U"55102938", "KTONR"},
      {"IE", U"Proceedings issued by the solicitors, their ref KL/DOY/5512.", U"KL/DOY/5512", "AZ"},
      {"TR", U"Açıklama: AİDAT ÖDEMESİ\nİşlem referans no: 2025031418220400412", U"2025031418220400412", "VORGNR"},
      {"CH", U"Beim Rückwärtsfahren mit dem Löschfahrzeug (SZ 41 208) wurde das Tor beschädigt.", U"SZ 41 208",
       "KFZ"},
      {"FR", U"Merci de m'adresser le détail de mon compte copropriétaire (n° 0552-DURA) depuis 2022.", U"0552-DURA",
       "KUNDNR"},
      {"TR", U"Gecikme tazminatı işletilecektir.\n\nCari hesap no: AB-C14-0233", U"AB-C14-0233", "KUNDNR"},
      {"TR", U"Yönetim Kurulu Karar Defteri – Karar No: 2024/12", U"", ""},
      // the accounts of a financial year are no invoice
      {"DE", U"Die Rechnung 2024/25 des Vereins schloss ausgeglichen.", U"", ""},
      {"ES", U"- Tú: cirio, tramo 2, nº papeleta 0733\n- Luis: costalero", U"0733", "VORGNR"},
      {"CH", U"Hotel: Hotel Bergsonne (Reservationsnr. 40718-KLX). Programm folgt.", U"40718-KLX", "VORGNR"},
      // a receipt for a donation is the donor's
      {"FR", U"Vous trouverez ci-joint votre reçu fiscal n° AMG-25-114 : il vous permettra de déduire 66 %.",
       U"AMG-25-114", "RECHNR"},
  };
  for (const auto& r : rows) text_class_rows::check_row(r, kPaymentGroups);
  // a voucher's running number of two digits in a club's small book
  text_class_rows::check_row({"DE", U"2. Beleg Nr. 64 (Sommerfest, Getränke) fehlte zunächst.", U"", ""},
                             {"standard", "steuerberater"});
  text_class_rows::check_row({"DE", U"Beleg Nr. 1187 (Sommerfest) fehlte.", U"1187", "DATEV"}, {"standard", "steuerberater"});
  text_class_rows::check_kept("GB", U"DALESIDE SPITFIRE AC – APPLICATION\nPlease pay Daleside Spitfire AC monthly.",
                              U"SPITFIRE");
}

}  // namespace payment_ref_rows
}  // namespace kestravane::engine

// Templates, job ads and listings name no one: a CV template's placeholder
// person, address, phone, mailbox and firms, the labels inside its fields,
// an ad's salary band, postal district and reference code, a product's
// quantities and a guide's citation of a federal court stay as written. The
// same kinds of value in a private text are replaced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/public_text/public_offers.h"
#include "kestravane/engine/detect/public_text/template_text.h"

namespace kestravane::engine {
namespace offers_and_templates_tests {

using Text = std::u32string;

struct OfferRun {
  Text text;
  std::vector<session::ChangeRecord> changes;
};

OfferRun run_offer(const char* country, const Text& text, std::vector<std::string> groups = {"standard"}) {
  countries::UseCountry use(country);
  session::Session s;
  AnonymizeOptions o;
  o.pattern_groups = countries::effective_groups(groups, country);
  auto result = anonymize(text, &s, o);
  return OfferRun{std::move(result.text), std::move(result.changes)};
}

std::string listed(const OfferRun& r) {
  std::string out;
  for (const auto& c : r.changes) out += core::to_utf8(c.real) + " [" + c.category + "] ";
  return out;
}

TEST(OffersAndTemplates, TextsThatNameNoOneStayAsWritten) {
  struct Case {
    const char* country;
    std::vector<std::string> groups;
    const char32_t* text;
  };
  const std::vector<Case> cases = {
      // A CV sample with the conventional placeholders of every kind.
      {"DE", {"standard"},
       U"Beispiel-Lebenslauf\n\nErika Mustermann\nMusterweg 7, 54321 Musterhausen\nTel. 0123 4567890 | "
       U"erika.mustermann@example.org\n\nseit 03/2021  Teamleiterin, Musterfirma AG, Musterhausen\n"
       U"2016 – 2021  Sachbearbeiterin, Beispiel GmbH, Beispielstadt\n\nAlle Angaben sind fiktiv."},
      // Fields to fill in, one of them read as a street or a person.
      {"DE", {"standard"},
       U"[Vorname Nachname]\n[Straße Hausnummer], [PLZ Ort]\n\n[Ort], [Datum]\n\nBewerbung über [Portal]\n\n"
       U"Sehr geehrte/r Frau/Herr [Nachname],\n[Einleitung]\n\nMit freundlichen Grüßen\n[Unterschrift]"},
      {"GB", {"standard"},
       U"Covering letter layout\n\n[Your name]\n[Your phone] | [Your email]\n\nDear [Ms Surname / Sir or Madam],\n"
       U"I would like to apply for the [job title] role at [company]."},
      {"ES", {"standard"},
       U"[NOMBRE Y APELLIDOS]\n[Dirección] · [CP y localidad]\nTel.: [XXX XXX XXX] · [nombre@ejemplo.es]\n\n"
       U"EXPERIENCIA\n[Mes/año] – [Mes/año]   [Puesto] – [Empresa], [Ciudad]"},
      // A job ad with a salary band, a postal district and a sample mailbox.
      {"IE", {"standard"},
       U"Junior Payroll Administrator – January intake\nLocation: Dublin 8 (hybrid)\nSalary: €31,500 – €34,000 "
       U"plus study support\n\nYou will run weekly payroll for 400 staff.\n\nApply with your CV to "
       U"careers@example.com by 15 March."},
      // A listing headed by its reference code, with its prices.
      {"ES", {"standard"},
       U"REF. 2208-MT — ÁTICO EN VENTA, 2 DORMITORIOS\n71 m² construidos · 1 baño · ascensor\n"
       U"Comunidad: 48 €/mes\nPRECIO: 189.000 € (honorarios incluidos)\nVisitas en nuestra oficina."},
      // A Swiss listing: "AG" after a municipality is the canton.
      {"CH", {"standard"},
       U"Zu verkaufen: 4½-Zimmer-Reihenhaus, Region Lenzburg AG\nWohnfläche 131 m² | Baujahr 1994\n"
       U"Verkaufsrichtpreis: CHF 915'000.–"},
      // A product sheet: a figure with its unit is a quantity.
      {"DE", {"standard"},
       U"WASCHTROCKNER FRONTLADER BERGTAL 8 KG\nEnergieklasse D, 1400 U/min\nPreis: 649 €\n"
       U"Lieferung und Anschluss: 39 €"},
      // A municipal employer's mailbox in its own job ad.
      {"ES", {"standard"},
       U"AYUNTAMIENTO – BOLSA DE EMPLEO\nConvocatoria de OPERARIO/A DE SERVICIOS\nTasa de examen: 9,80 €\n"
       U"Plazo: 15 días naturales.\nInformación en personal@aytovillanueva.es"},
      // A guide that cites a federal court's decision.
      {"DE", {"standard", "lawyer"},
       U"Urlaub richtig berechnen\n\nNach einer Entscheidung des BAG vom 19.02.2019 (9 AZR 423/16) verfällt "
       U"Urlaub nur, wenn der Arbeitgeber rechtzeitig darauf hingewiesen hat.\nTipp: Fristen notieren."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    const auto r = run_offer(c.country, c.text, c.groups);
    EXPECT_EQ(r.text, Text(c.text)) << listed(r);
  }
}

TEST(OffersAndTemplates, SameKindsOfValueInPrivateTextsAreReplaced) {
  struct Case {
    const char* country;
    std::vector<std::string> groups;
    const char32_t* text;
    const char32_t* value;
  };
  const std::vector<Case> cases = {
      // A sample domain without any template cue: a person's own mailbox.
      {"DE", {"standard"}, U"Hallo Jens, schreib mir an birte.hollmann@example.org, Gruß Birte Hollmann",
       U"birte.hollmann@example.org"},
      // A translator's glosses in brackets are no fields to fill in: the
      // values inside them are the parties'.
      {"DE", {"standard"},
       U"Demandante [Klägerin]: Dña. Lucía Ferrer Ortiz\nDemandado [Beklagter]: D. Jens Albrecht\nFALLO [TENOR]\n"
       U"Condeno al demandado a pagar 12.300,00 euros [Der Beklagte zahlt an die Klägerin 12.300,00 Euro].\n"
       U"[Firma ilegible] [Unterschrift unleserlich]",
       U"12.300,00 Euro"},
      // A firm with a place in its name is still a firm.
      {"CH", {"standard"}, U"Herr Urs Keller arbeitet seit 2019 bei der Brunner Holzbau AG in Brugg.",
       U"Brunner Holzbau AG"},
      // A postal district in a person's address.
      {"IE", {"standard"},
       U"I confirm that Ms. Aoife Brennan rented my flat at 14 Harcourt Terrace, Dublin 2 until June.",
       U"Dublin 2"},
      // "Our ref" is the file of a matter, even in an ad's line.
      {"GB", {"standard"}, U"Dear Mr Pollard,\nour ref. KP-2291-LT regarding the flat for sale at 8 Mill Lane.",
       U"KP-2291-LT"},
      // The client's own case at a federal court.
      {"DE", {"standard", "lawyer"},
       U"In unserem Verfahren vor dem BAG (9 AZR 423/16) vertreten wir Herrn Torsten Ehlert.", U"9 AZR 423/16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.text));
    const auto r = run_offer(c.country, c.text, c.groups);
    EXPECT_EQ(r.text.find(c.value), Text::npos) << core::to_utf8(r.text) << "\n" << listed(r);
  }
}

TEST(OffersAndTemplates, PlaceholderValuesByKind) {
  struct Case {
    const char32_t* value;
    const char* category;
    bool placeholder;
  };
  const Case cases[] = {
      {U"0123 456789", "TEL", true},          {U"+49 123 4567890", "TEL", true},
      {U"0000 000000", "TEL", true},          {U"0341 2248590", "TEL", false},
      {U"030 12345", "TEL", false},           {U"max@example.com", "MAIL", true},
      {U"info@firma.example", "MAIL", true},  {U"correo@ejemplo.com", "MAIL", true},
      {U"anna@web.de", "MAIL", false},        {U"Musterstraße 1", "ORT_STREET", true},
      {U"Calle Ejemplo 4", "ORT_STREET", true}, {U"Lindenstraße 4", "ORT_STREET", false},
      {U"12345 Musterstadt", "ORT", true},    {U"34117 Kassel", "ORT", false},
      {U"Örnek A.Ş.", "FIRMA", true},         {U"Sonnenfeld GmbH", "FIRMA", false},
      {U"Beispiel AG", "IBAN", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::to_utf8(c.value));
    EXPECT_EQ(placeholder_value(c.value, c.category), c.placeholder);
  }
}

TEST(OffersAndTemplates, TemplateFieldsAndCues) {
  EXPECT_TRUE(template_fields_in(U"[Prénom Nom]\n[Adresse]\nObjet : candidature"));
  EXPECT_TRUE(template_fields_in(U"[Ad Soyad]\n[Adres]"));
  EXPECT_FALSE(template_fields_in(U"[1] Smith 2020\n[2] Jones 2021"));
  EXPECT_FALSE(template_fields_in(U"[Anna] hi\n[Ben] hello\n[Anna] bye"));
  EXPECT_FALSE(template_fields_in(U"Siehe [Name](https://example.org/name) und [Adresse](https://example.org/a)"));
  EXPECT_TRUE(text_shows_template(U"Nutzen Sie diese Vorlage für Ihre Bewerbung."));
  EXPECT_TRUE(text_shows_template(U"Tel. 0123 456789"));
  EXPECT_FALSE(text_shows_template(U"Liebe Anna, danke für den Abend. Gruß Ben"));
  const Text t = U"Dear [Mr/Ms Surname],\nsee [Portal] and note [1].";
  EXPECT_TRUE(inside_bracketed_field(t, t.find(U"Ms Surname"), t.find(U"Ms Surname") + 10));
  EXPECT_TRUE(inside_bracketed_field(t, t.find(U"Portal"), t.find(U"Portal") + 6));
  EXPECT_FALSE(inside_bracketed_field(t, t.find(U"note"), t.find(U"note") + 4));
  EXPECT_FALSE(inside_bracketed_field(t, t.find(U"1]"), t.find(U"1]") + 1));
}

TEST(OffersAndTemplates, OfferLinesAndQuantities) {
  const Text job = U"Position | Buchhalter/in (m/w/d), Ref. FIBU-12\nName | Jana Berg";
  EXPECT_TRUE(offer_line(job, job.find(U"Ref.")));
  EXPECT_FALSE(offer_line(job, job.find(U"Jana")));
  const Text tr = U"Konu: Muhasebe Uzmanı ilanı (Ref: MU-0412)";
  EXPECT_TRUE(offer_line(tr, tr.find(U"Ref")));
  const Text let = U"Ref. 77-KL: Maison à vendre, 4 pièces";
  EXPECT_TRUE(offer_line(let, 0));
  const Text letter = U"Ihr Zeichen: Ref. 4471-AB vom 3. Mai";
  EXPECT_FALSE(offer_line(letter, letter.find(U"Ref.")));
  const Text sheet = U"KOMBI 9 KG, Akku 5000 mAh, Höhe 85 cm, Hauptstraße 9, Musterweg 12 B";
  EXPECT_TRUE(unit_after_number(sheet, sheet.find(U"9 KG") + 1));
  EXPECT_TRUE(unit_after_number(sheet, sheet.find(U"5000") + 4));
  EXPECT_TRUE(unit_after_number(sheet, sheet.find(U"85 cm") + 2));
  EXPECT_FALSE(unit_after_number(sheet, sheet.find(U"straße 9") + 8));
  EXPECT_FALSE(unit_after_number(sheet, sheet.find(U"12 B") + 2));
}

}  // namespace offers_and_templates_tests
}  // namespace kestravane::engine

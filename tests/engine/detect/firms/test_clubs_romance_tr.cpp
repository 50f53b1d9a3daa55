// Local clubs, associations, owners' associations and small charities in
// French, Spanish and Turkish texts: the club's kind before its own name,
// a club's letters after it, a Turkish association or building management
// after its whole name; the phrases that only look like one (a kind with an
// ordinary word, a public or national body, "Peña" in a person's name); and
// a document's noun before a firm's name that stays outside it.
#include <gtest/gtest.h>

#include <algorithm>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/restore/plain_restore.h"

using namespace kestravane;
using namespace kestravane::engine;

namespace {

struct ClubNameCase {
  std::string country;
  std::u32string text;
  std::vector<std::u32string> clubs;      // recorded as FIRMA exactly so
  std::vector<std::u32string> not_clubs;  // never the real value of a FIRMA change
};

// A line that names a person: a club's name is replaced beside another
// finding (alone it stays, see ClubAloneKeepsItsProgrammeAsWritten).
std::u32string club_case_person_line(const std::string& country) {
  if (country == "FR") return U"\nContact : Mme Odile Barraud, 06 12 34 56 78";
  if (country == "ES") return U"\nContacto: Sra. Lucía Herranz Gil, 612 345 678";
  return U"\nİletişim: Ayşe Korkmaz, 0532 123 45 67";
}

void check_club_name_case(const ClubNameCase& row) {
  const std::u32string text = row.text + club_case_person_line(row.country);
  SCOPED_TRACE(core::to_utf8(text));
  countries::UseCountry use{row.country};
  session::Session s;
  AnonymizeOptions o;
  const std::vector<std::string> groups = {"standard"};
  o.pattern_groups = countries::effective_groups(groups, row.country);
  const auto r = anonymize(text, &s, o);
  auto recorded = [&](const std::u32string& v) {
    return std::any_of(r.changes.begin(), r.changes.end(),
                       [&](const auto& c) { return c.real == v && c.category == "FIRMA"; });
  };
  for (const auto& f : row.clubs) EXPECT_TRUE(recorded(f)) << core::to_utf8(f) << " in " << core::to_utf8(r.text);
  for (const auto& f : row.not_clubs)
    EXPECT_FALSE(recorded(f)) << core::to_utf8(f) << " recorded in " << core::to_utf8(r.text);
  EXPECT_EQ(deanonymize(r.text, &s), text);
}

}  // namespace

TEST(ClubNames, FrenchKindBeforeTheName) {
  const ClubNameCase rows[] = {
      // The name runs to the dash, and a kind with its words in small
      // letters ("Comité des fêtes") opens it.
      {"FR", U"Compte rendu du CA – Amicale des Anciens de Montbrison-Lès-Pins\nprésents : 9 membres",
       {U"Amicale des Anciens de Montbrison-Lès-Pins"}, {}},
      {"FR", U"Le Comité des fêtes de Saint-Paulet organise un loto le 12 mars.", {U"Comité des fêtes de Saint-Paulet"}, {}},
      // After an elided article, with an elided article inside.
      {"FR", U"Nous écrivons au nom de l'Union Musicale de Brignac et du Club Nautique de l'Étang de Vaccarès.",
       {U"Union Musicale de Brignac", U"Club Nautique de l'Étang de Vaccarès"}, {}},
      // A table cell ends at its tab.
      {"FR", U"Copropriétaire\tLots\tTantièmes\nSCI Les Tilleuls du Bessat\t7, 8\t120\n",
       {U"SCI Les Tilleuls du Bessat"}, {U"SCI Les Tilleuls du Bessat\t7"}},
      // A kind with one ordinary word is a phrase, a national body no local club.
      {"FR", U"Association Sportive : 12 membres. L'association adhère à l'Union Nationale des Retraités.", {},
       {U"Association Sportive", U"Union Nationale des Retraités"}},
  };
  for (const auto& row : rows) check_club_name_case(row);
}

TEST(ClubNames, SpanishKindOrLettersAroundTheName) {
  const ClubNameCase rows[] = {
      {"ES", U"Nombre del acreedor: Club Deportivo Valdemorillo Norte\nDirección: Calle Mayor 3",
       {U"Club Deportivo Valdemorillo Norte"}, {}},
      // A capitalised "Sur" or "En" is a name word, no link.
      {"ES", U"JORNADA 14\nUD Fuentelarreyna 2 – 1 CD Arroyomolinos Sur\nAtlético Peñaflor CF vs. Racing Alcobendas",
       {U"UD Fuentelarreyna", U"CD Arroyomolinos Sur", U"Atlético Peñaflor CF"}, {U"CD Arroyomolinos"}},
      {"ES", U"en calidad de presidente de la Asociación de Vecinos El Carrascal-Norte, con domicilio en Soria",
       {U"Asociación de Vecinos El Carrascal-Norte"}, {}},
      {"ES", U"ACTA DEL CABILDO\nReal Cofradía del Santo Sepulcro de Astorga – 3 de marzo",
       {U"Real Cofradía del Santo Sepulcro de Astorga"}, {}},
      // A kind with one ordinary word, a national body, and "Peña" inside a
      // person's name.
      {"ES", U"El Club Deportivo cumple años. Colabora la Asociación Española de Pediatría y la Sra. Lucía Peña Ruiz.", {},
       {U"Club Deportivo", U"Asociación Española de Pediatría", U"Peña Ruiz"}},
      // A professional club is its town and its letters; "C/" opens a street.
      {"ES", U"Ganó el Ontígola CF. COMUNIDAD DE PROPIETARIOS C/ Mayor 12, Toledo", {},
       {U"Ontígola CF", U"COMUNIDAD DE PROPIETARIOS C"}},
  };
  for (const auto& row : rows) check_club_name_case(row);
}

TEST(ClubNames, TurkishNameBeforeTheKind) {
  const ClubNameCase rows[] = {
      // The village's name belongs to the association's.
      {"TR", U"Taziyelerimizle.\nAğaçlı Köyü Kültür ve Dayanışma Derneği Yönetim Kurulu",
       {U"Ağaçlı Köyü Kültür ve Dayanışma Derneği"}, {U"Kültür ve Dayanışma Derneği"}},
      {"TR", U"KAYALAR APT. YÖNETİMİ – NİSAN AİDAT LİSTESİ\n(alıcı: Kayalar Apartmanı Yöneticiliği)",
       {U"KAYALAR APT. YÖNETİMİ", U"Kayalar Apartmanı Yöneticiliği"}, {}},
      {"TR", U"MAÇ SONUCU\nYeşiltepe Gençlik SK 2 – 1 Kartaltepe Veteran Spor",
       {U"Yeşiltepe Gençlik SK", U"Kartaltepe Veteran Spor"}, {}},
      // The kind alone heading a fee table is no club's name.
      {"TR", U"SPOR KULÜBÜ ÜYELİK VE AİDAT TARİFESİ\nFaal üye   5.000 TL", {}, {U"SPOR KULÜBÜ"}},
      // A ministry and a hall named by "Spor" stay text.
      {"TR", U"Gençlik ve Spor Bakanlığı salonu verdi; Spor Salonu kapalı.", {},
       {U"Gençlik ve Spor", U"Gençlik ve Spor Bakanlığı"}},
  };
  for (const auto& row : rows) check_club_name_case(row);
}

TEST(ClubNames, DocumentNounBeforeAFirmStaysOutside) {
  const ClubNameCase rows[] = {
      {"ES", U"Se presentan Presupuestos de Solmar Reformas Integrales, S.L. y de otro instalador.",
       {U"Solmar Reformas Integrales, S.L."}, {U"Presupuestos de Solmar Reformas Integrales, S.L."}},
      {"FR", U"Ci-joint le Devis de Menuiserie Castagnet SARL pour les volets.", {U"Menuiserie Castagnet SARL"},
       {U"Devis de Menuiserie Castagnet SARL"}},
  };
  for (const auto& row : rows) check_club_name_case(row);
}

TEST(ClubNames, TurkishTradeNameOpensAfterABracket) {
  const ClubNameCase rows[] = {
      {"TR", U"Gelirler:\n- Kantin kirası (Tatlı Köşe Gıda – işletmeci Cemal Yurtsever): 12.000 TL",
       {U"Tatlı Köşe Gıda"}, {U"Köşe Gıda"}},
  };
  for (const auto& row : rows) check_club_name_case(row);
}

// A club's own name beside nothing else is the club's programme or fee
// table: it stays as written with its dates and sums; beside a person all
// of them are replaced.
TEST(ClubNames, ClubAloneKeepsItsProgrammeAsWritten) {
  struct ClubProgrammeCase {
    std::u32string text;
    bool kept;
  };
  const ClubProgrammeCase rows[] = {
      {U"Asociación Cultural Peñas Altas de Moratilla – cuotas 2025\nSocio adulto: 45,00 €\nSocio infantil: 20,00 €\n"
       U"Cuota familiar: 80,00 €\nPlazo: 31/03/2025",
       true},
      {U"Asociación Cultural Peñas Altas de Moratilla – cuotas 2025\nD. Ramiro Quintanilla Osés debe 45,00 € desde el "
       U"31/03/2025.",
       false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(core::to_utf8(row.text));
    countries::UseCountry use{"ES"};
    session::Session s;
    AnonymizeOptions o;
    const std::vector<std::string> groups = {"standard"};
    o.pattern_groups = countries::effective_groups(groups, "ES");
    const auto r = anonymize(row.text, &s, o);
    EXPECT_EQ(r.text.find(U"45,00 €") != std::u32string::npos, row.kept) << core::to_utf8(r.text);
    EXPECT_EQ(r.text.find(U"Peñas Altas de Moratilla") != std::u32string::npos, row.kept) << core::to_utf8(r.text);
    EXPECT_EQ(deanonymize(r.text, &s), row.text);
  }
}

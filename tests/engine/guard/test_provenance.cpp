// Provenance of a restored answer: invented identifiers, past dates and
// impossible statute sections, and the citations the sources lack.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/engine/guard/provenance.h"

using namespace kestravane;
namespace pv = kestravane::engine::provenance;

namespace {

const pv::Date TODAY{2025, 6, 15};

// "category:value" of every finding, in order.
std::vector<std::string> invented(const std::u32string& answer, const pv::SourceIndex& sources) {
  std::vector<std::string> out;
  for (const auto& v : pv::check_provenance(answer, sources, TODAY)) {
    EXPECT_EQ(answer.substr(v.start, v.end - v.start), v.value);  // the span is the value
    out.push_back(v.category + ":" + core::to_utf8(v.value));
  }
  return out;
}

std::vector<std::string> citations(const std::u32string& answer, const pv::SourceIndex& sources) {
  std::vector<std::string> out;
  for (const auto& c : pv::check_citations(answer, sources)) out.push_back(core::to_utf8(c.value));
  return out;
}

using Found = std::vector<std::string>;

}  // namespace

TEST(Provenance, NormalFormAndStatuteKeys) {
  EXPECT_EQ(pv::normalize(U"DE89 3704-0044.0532/0130 00"), U"de89370400440532013000");
  EXPECT_EQ(pv::normalize(U"Straße"), U"strasse");
  EXPECT_EQ(pv::statute_citation_key(U"nach § 823 Abs. 1 BGB"), U"823bgb");
  EXPECT_EQ(pv::statute_citation_key(U"Art. 6 Abs. 1 lit. f DSGVO"), U"6dsgvo");
  EXPECT_EQ(pv::statute_citation_key(U"Artikel 3 GG und § 1 BGB"), U"3gg");
  EXPECT_FALSE(pv::statute_citation_key(U"§ 5 XYZG").has_value());  // a law outside the table
  EXPECT_FALSE(pv::statute_citation_key(U"§ 823 bgb").has_value());  // matching is case-sensitive
  EXPECT_EQ(pv::_STATUTE_MAX().size(), 46u);
}

TEST(Provenance, DateReader) {
  const auto dates = pv::find_dates(U"am 1.3.2023, am 2023-03-02, am 3/3/2023, am 4. März 2023, am 31.02.2023, am 5. Mai 2024");
  std::vector<pv::Date> got;
  for (const auto& d : dates) got.push_back(d.date);
  EXPECT_EQ(got, (std::vector<pv::Date>{{2023, 3, 1}, {2023, 3, 2}, {2023, 3, 3}, {2023, 3, 4}, {2024, 5, 5}}));
  EXPECT_TRUE(pv::find_dates(U"am 4. Foo 2023 und 12.03.85").empty());
}

TEST(Provenance, StatuteSections) {
  const auto none = pv::provenance_sources(U"");
  struct Case {
    std::u32string answer;
    Found invented;
    Found citations;
  } cases[] = {
      {U"Nach § 2400 BGB ist das so.", {"paragraph:§ 2400 BGB"}, {}},
      {U"Siehe § 0 ZPO.", {"paragraph:§ 0 ZPO"}, {}},
      {U"Anspruch aus § 823 Abs. 1 BGB.", {}, {"§ 823 Abs. 1 BGB"}},
      {U"Art. 6 Abs. 1 lit. f DSGVO erlaubt es.", {}, {"Art. 6 Abs. 1 lit. f DSGVO"}},
      {U"§ 823 BGB und nochmals § 823 Abs. 2 BGB", {}, {"§ 823 BGB"}},  // one key listed once
      {U"§ 12 Foo regelt das.", {}, {}},                                // a law outside the table
      {U"§§ 133, 157 BGB", {}, {}},                                     // no law right after the first
  };
  for (const auto& c : cases) {
    EXPECT_EQ(invented(c.answer, none), c.invented) << core::to_utf8(c.answer);
    EXPECT_EQ(citations(c.answer, none), c.citations) << core::to_utf8(c.answer);
  }
  // The sources hold the citation in another spacing.
  EXPECT_EQ(citations(U"§ 823 BGB", pv::provenance_sources(U"gemäß §823BGB")), Found{});
}

TEST(Provenance, IdentifiersAndDates) {
  session::Session s;
  s.real_to_fake[U"DE89 3704 0044 0532 0130 00"] = U"DE27 1001 0010 0123 4567 89";
  const auto sources = pv::provenance_sources(U"Bitte am 2023-03-01 überweisen.", &s, {U"Kanzlei Rot, 12.12.2012"});
  struct Case {
    std::u32string answer;
    Found want;
  } cases[] = {
      // real value and surrogate of the case, in any spacing
      {U"Konto DE89370400440532013000 oder DE27 1001 0010 0123 4567 89.", {}},
      {U"Konto DE44 5001 0517 5407 3249 31.", {"iban:DE44 5001 0517 5407 3249 31"}},
      {U"USt-IdNr. DE 123456789", {"ustid:DE 123456789"}},
      {U"USt-IdNr. DE123456789", {"iban:DE123456789"}},  // equal spans: the earlier detector names it
      {U"Az. LG 12 O 345/21", {"aktenzeichen:LG 12 O 345/21"}},  // the court number, not the shorter one inside
      {U"Kontonummer: 1234567890", {"kontonummer:1234567890"}},
      // dates: the sources' date in another form, a letterhead date, a future date, a new past date
      {U"Zahlung am 1.3.2023 erhalten.", {}},
      {U"Vertrag vom 12.12.2012.", {}},
      {U"Frist bis 30.06.2025.", {}},
      {U"Termin am 15.06.2025 und am 14.06.2025.", {"datum:14.06.2025"}},
      {U"Schreiben vom 4. März 2024.", {"datum:4. März 2024"}},
      {U"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(invented(c.answer, sources), c.want) << core::to_utf8(c.answer);
}

TEST(Provenance, DateInsideAnIdentifierIsNotReportedAgain) {
  const auto none = pv::provenance_sources(U"");
  const std::u32string answer = U"Rechnungsnummer: 01/02/2020";
  const auto found = pv::check_provenance(answer, none, TODAY);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].category, "rechnungsnr");
  // A blob given as text is used unchanged.
  EXPECT_TRUE(pv::check_provenance(U"USt-IdNr. DE123456789", pv::sources_from_blob(U"de123456789"), TODAY).empty());
}

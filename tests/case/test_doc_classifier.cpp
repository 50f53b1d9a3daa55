// Document-type classification by markers and patterns, and the period
// rules.
#include <gtest/gtest.h>

#include "kestravane/case/doc_classifier.h"
#include "kestravane/case/doc_period.h"
#include "tests/case/case_fixtures.h"

namespace kestravane::cases {
namespace {

using testing::blueprint_from;

// Checks how a document gets its type and its period, and how its record is stored and read back.
// classify scores a text against the declared types by number and position of hits, then picks
// one, reports a tie, or takes the user's correction. extract_period tries rules in order and
// returns a normalised value with the words it matched. Most classification tests share this one
// blueprint, built on first use, and its declaration order decides how a tie is listed.
const Blueprint& types() {
  static const Blueprint bp = blueprint_from(R"(
[[doc_types]]
id = "bescheid"
label = "Bescheid"
markers = ["Bescheid"]

[[doc_types]]
id = "rechnung"
label = "Rechnung"
markers = ["Rechnung", "Rechnungsnummer"]
patterns = ['Re-Nr\.\s*\d+']

[[doc_types]]
id = "brief"
label = "Brief"
markers = ["Sehr geehrte"]

[[doc_types]]
id = "werbung"
label = "Werbung"
markers = ["abbestellen"]
ignore = true
)");
  return bp;
}

// The filler is one long word that matches no marker. Tests put a blank or line break after it,
// since markers count only as whole words.
std::string pad(std::size_t n) { return std::string(n, 'x'); }

TEST(Classify, ScoresByHitsAndPosition) {
  struct Case {
    std::string text;
    std::string type;
    double confidence;
    std::string evidence;
  };
  // One hit gives 0.6 and a place in the heading 0.15 more, so 0.75. Without a line break the
  // whole text serves as heading: in the last case BESCHEID starts at 19 and still gets the bonus.
  // Evidence quotes a marker as declared, but a pattern by the text it found.
  const std::vector<Case> cases = {
      {"Bescheid über die Festsetzung", "bescheid", 0.75, "Bescheid"},
      // first line break at 20, the hit at 400: 0.6 + 0.05 * (1 - 400/800)
      {pad(20) + "\n" + pad(378) + " Bescheid", "bescheid", 0.625, "Bescheid"},
      // three hits in the heading: 0.85 + 0.15 capped below 1
      {"Rechnung Rechnungsnummer Re-Nr. 4711", "rechnung", 0.99, "Rechnung, Rechnungsnummer, Re-Nr. 4711"},
      // a hit beyond 800 characters gets no bonus at all
      {pad(20) + "\n" + pad(1000) + " Bescheid", "bescheid", 0.6, "Bescheid"},
      // upper case is a hit; the marker inside a longer word is none
      {"STEUERBESCHEID und BESCHEID", "bescheid", 0.75, "Bescheid"},
  };
  for (const auto& c : cases) {
    const DocTypeResult r = classify(c.text, types());
    EXPECT_EQ(r.doc_type, c.type) << c.text.substr(0, 40);
    EXPECT_DOUBLE_EQ(r.confidence, c.confidence) << c.text.substr(0, 40);
    EXPECT_EQ(r.matched, c.evidence);
    EXPECT_EQ(r.source, "regel");
    EXPECT_FALSE(r.ignored);
  }
  EXPECT_EQ(classify("Steuerbescheid 2023", types()).doc_type, "");
}

TEST(Classify, TiesLeaveTheDocumentUnclassifiedWithTheReason) {
  // Both types have one heading hit, 0.75 each, so the margin is 0 and neither wins. The reason
  // goes into matched while doc_type and source stay empty.
  const DocTypeResult r = classify("Sehr geehrte Damen, anbei der Bescheid", types());
  EXPECT_EQ(r.doc_type, "");
  EXPECT_EQ(r.matched, "mehrdeutig: bescheid / brief");  // the earlier-declared type first
  EXPECT_DOUBLE_EQ(r.confidence, 0.0);
  EXPECT_EQ(r.source, "");
  // A margin of 0.05 or more decides: two hits against one.
  EXPECT_EQ(classify("Rechnung Nr. 5, Rechnungsnummer 5; Bescheid", types()).doc_type, "rechnung");
}

TEST(Classify, AnIgnoredTypeWinsWhateverItsRank) {
  // Three heading hits for rechnung lose to a single late hit, at position 647, because its type
  // is ignored. classified() is false although doc_type is set, so a non-empty type alone does not
  // mean classified.
  const DocTypeResult r = classify("Rechnung Rechnungsnummer Re-Nr. 1\n\n" + pad(600) + " Newsletter abbestellen", types());
  EXPECT_EQ(r.doc_type, "werbung");
  EXPECT_TRUE(r.ignored);
  EXPECT_EQ(r.label, "Werbung");
  EXPECT_FALSE(r.classified());
}

TEST(Classify, HeadingEndAtZeroGivesTheBonusOnlyAtPositionZero) {
  const Blueprint bp = blueprint_from(R"(
[[doc_types]]
id = "a"
markers = ["A1"]
)");
  // A text that begins with a blank line: heading end 0.
  EXPECT_DOUBLE_EQ(classify("\n\nA1", bp).confidence, 0.6 + 0.05 * (1 - 2.0 / 800));
  // Here the marker lies before the blank line and gets the full 0.15; above, it starts at 2 and
  // gets 0.05 * (1 - 2/800) = 0.049875.
  EXPECT_DOUBLE_EQ(classify("A1\n\n", bp).confidence, 0.75);
}

TEST(Classify, OnlyTheHeadCounts) {
  EXPECT_EQ(classify(pad(1500) + " Bescheid", types()).doc_type, "");
  // The word fills 1491 to 1498 and is still seen; behind 1500 filler letters it starts at 1501
  // and is not.
  EXPECT_EQ(classify(pad(1490) + " Bescheid", types()).doc_type, "bescheid");
  EXPECT_EQ(classify("   \n\t ", types()).matched, "");
  EXPECT_EQ(classify("", types()).doc_type, "");
}

TEST(Classify, TheUsersCorrectionWins) {
  DocTypeResult r = classify("Bescheid", types(), "rechnung");
  EXPECT_EQ(r.to_dict().dump(),
            R"({"doc_type":"rechnung","label":"Rechnung","confidence":1.0,"source":"korrigiert","matched":"Korrektur des Nutzers","ignored":false})");
  EXPECT_EQ(classify("Bescheid", types(), "vertrag").label, "vertrag");  // undeclared: its own label
}

TEST(Period, RulesInOrder) {
  struct Case {
    std::string text;
    std::string value;
    std::string kind;
    std::string evidence;
  };
  // Values are normalised while evidence keeps the wording: 1.3.2024 – 5.3.2024 becomes
  // 2024-03-01/2024-03-05, and Mai 2024 becomes 2024-05. The kind is a fixed name, so
  // Geschaeftsjahr and WIRTSCHAFTSJAHR both report Geschäftsjahr.
  const std::vector<Case> cases = {
      {"Zeitraum: 01.03.2024 bis 31.03.2024", "2024-03-01/2024-03-31", "Leistungszeitraum",
       "Zeitraum: 01.03.2024 bis 31.03.2024"},
      {"Leistungszeitraum 1.3.2024 – 5.3.2024", "2024-03-01/2024-03-05", "Leistungszeitraum",
       "Leistungszeitraum 1.3.2024 – 5.3.2024"},
      {"Abrechnungszeitraum 3/2024", "2024-03", "Leistungszeitraum", "Abrechnungszeitraum 3/2024"},
      {"Gehalt für den Monat Mai 2024", "2024-05", "Leistungszeitraum", "für den Monat Mai 2024"},
      {"fuer den Monat Maerz 2023", "2023-03", "Leistungszeitraum", "fuer den Monat Maerz 2023"},
      {"Zeitraum Mai. 2024", "", "", ""},          // a point after the month: no period
      {"Zeitraum: Quartal 2024", "", "", ""},      // no month name
      {"Leistungszeitraum 03/2024 ... VZ 2023", "2023", "VZ", "VZ 2023"},  // VZ is tried first
      {"Veranlagungszeitraum:\n2022", "2022", "VZ", "Veranlagungszeitraum:\n2022"},
      {"Geschaeftsjahr 2021", "2021", "Geschäftsjahr", "Geschaeftsjahr 2021"},
      {"WIRTSCHAFTSJAHR 2020", "2020", "Geschäftsjahr", "WIRTSCHAFTSJAHR 2020"},
      {"Schadenjahr: 2019", "2019", "Schadenjahr", "Schadenjahr: 2019"},
      {"Kalenderjahr 2018", "2018", "Kalenderjahr", "Kalenderjahr 2018"},
      {"Zeitraum: 31.02.2024 - 1.1.2025", "2024-02-31/2025-01-01", "Leistungszeitraum",
       "Zeitraum: 31.02.2024 - 1.1.2025"},  // taken as written
      {"VZ 1899", "", "", ""},
      {"kein Zeitraum hier", "", "", ""},
  };
  for (const auto& c : cases) {
    const Period p = extract_period(c.text);
    EXPECT_EQ(p.value, c.value) << c.text;
    EXPECT_EQ(p.kind, c.kind) << c.text;
    EXPECT_EQ(p.evidence, c.evidence) << c.text;
  }
  EXPECT_EQ(extract_period(pad(3000) + " VZ 2023").value, "");
  // Only the head is searched: VZ starts at 2991 here and at 3001 above. The argument 3 below
  // shortens the head so that the year is cut off.
  EXPECT_EQ(extract_period(pad(2990) + " VZ 2023").value, "2023");
  EXPECT_EQ(extract_period("VZ 2023", 3).value, "");
}

TEST(CaseDocuments, RecordsRoundTripLeniently) {
  CaseDocument d = testing::doc("a.txt", "rechnung", "2024");
  d.doc_type_confidence = 0.62549;
  const core::Json dict = d.to_dict();
  EXPECT_EQ(dict["doc_type_confidence"], 0.625);
  // Dictionaries are compared, not records, because to_dict rounds the confidence: 0.62549 is
  // stored as 0.625.
  EXPECT_EQ(CaseDocument::from_dict(dict).to_dict(), dict);

  // Bad or absent values fall back instead of failing: an empty confidence is 0, a page count
  // given as text is read as a number, an empty pii_review is offen, and a lacking source is text.
  const CaseDocument lenient = CaseDocument::from_dict(
      core::Json{{"doc_sha", "x"}, {"doc_type_confidence", ""}, {"page_count", "3"}, {"pii_review", ""}});
  EXPECT_EQ(lenient.doc_type_confidence, 0.0);
  EXPECT_EQ(lenient.page_count, 3);
  EXPECT_EQ(lenient.pii_review, "offen");
  EXPECT_EQ(lenient.source, "text");

  CaseDocumentIndex index = CaseDocumentIndex::from_dict(core::Json{
      {"blueprint", "allgemein"}, {"documents", {{"k1", {{"file_name", "a"}}}, {"k2", {{"doc_sha", "other"}}}}}});
  EXPECT_EQ(index.blueprint, "allgemein");
  // hashes() lists the keys, so k2 appears although its record carries another hash.
  EXPECT_EQ(index.hashes(), (std::vector<std::string>{"k1", "k2"}));
  EXPECT_EQ(index.get("k1")->doc_sha, "k1");       // a record without its own hash takes the key
  EXPECT_EQ(index.get("k2")->doc_sha, "other");    // a damaged record keeps its hash, under its key
  EXPECT_TRUE(CaseDocumentIndex::from_dict(core::Json()).empty());

  CaseDocument corrected = testing::doc("b.txt", "rechnung");
  apply_type_correction(corrected, "bescheid", "Bescheid");
  EXPECT_EQ(corrected.doc_type_source, "korrigiert");
  EXPECT_EQ(corrected.doc_type_evidence, "Korrektur des Nutzers");
  // An empty type takes the correction back: the document is unclassified again, not marked as
  // corrected.
  apply_type_correction(corrected, "", "");
  EXPECT_EQ(corrected.doc_type, "");
  EXPECT_EQ(corrected.doc_type_confidence, 0.0);
  EXPECT_EQ(corrected.doc_type_source, "");
}

}  // namespace
}  // namespace kestravane::cases

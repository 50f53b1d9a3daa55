// Comparison of document pairs and cross-document checks.
#include <gtest/gtest.h>

#include "kestravane/case/comparison.h"
#include "kestravane/case/contradictions.h"
#include "kestravane/case/table_values.h"
#include "tests/case/case_fixtures.h"

namespace kestravane::cases {
namespace {

using testing::blueprint_from;
using testing::doc;

// Checks how two documents are compared field by field and how one value is checked across many
// documents. The pair and cross-check tests share one case type, parsed on first use and kept in a
// static, so references into it stay valid for the whole run. Texts are passed separately from the
// documents, for the cross-checks in a map keyed by doc_sha. The code under test hands the offset
// of a value to ref_at, and the citation that comes back lets the tests see where it was found.
const Blueprint& bp() {
  // The fields differ in what they leave out. In the comparison netto has no pattern and relies on
  // the one in the extraction schema, name has no label, and nirgends has a pattern nowhere. The
  // cross-check netto_gleich likewise names a field instead of giving a pattern.
  static const Blueprint b = blueprint_from(R"(
[[doc_types]]
id = "kva"
markers = ["KVA"]

[[doc_types]]
id = "rechnung"
markers = ["Rechnung"]

[[compare]]
id = "kva_rechnung"
label = "KVA gegen Rechnung"
left = "kva"
right = "rechnung"
fields = [
  { id = "netto", label = "Netto" },
  { id = "datum", label = "Datum", kind = "datum", pattern = 'Datum:\s*([^\n]+)' },
  { id = "name", kind = "text", pattern = 'Name:\s*([^\n]+)' },
  { id = "nirgends", label = "Nirgends" },
]

[[compare]]
id = "rechnungen"
left = "rechnung"
right = "rechnung"
fields = [ { id = "netto" } ]

[[cross_checks]]
id = "nr"
label = "Schadennummer"
pattern = 'Schaden-Nr\.?\s*([A-Z0-9-]+)'
kind = "text"

[[cross_checks]]
id = "netto_gleich"
doc_types = ["rechnung"]
field = "netto"

[[extract]]
doc_type = "rechnung"
fields = [ { id = "netto", label = "Nettobetrag", kind = "betrag", pattern = 'Netto:\s*([\d.,]+)' } ]
)");
  return b;
}

// Puts the raw offset into both ends of the citation, so a test can compare it directly with the
// result of find on the text.
SourceRef ref_at(const CaseDocument& d, std::size_t offset) {
  SourceRef r = document_ref(d.doc_sha, d.file_name);
  r.char_start = r.char_end = static_cast<int>(offset);
  return r;
}

TEST(CompareValues, ComparisonForms) {
  struct Case {
    const char* a;
    const char* b;
    const char* kind;
    bool equal;
  };
  const std::vector<Case> cases = {
      {"1.234,56", "1234.56", "betrag", true},  {"1.234,56", "1.234,50", "betrag", false},
      {"1 234,56", "1.234,56", "betrag", true}, {"01.02.2024", "1.2.2024", "datum", true},
      {"1. Februar 2024", "01.02.2024", "datum", false}, {"01.02.2024 (Eingang)", "1.2.2024", "datum", true},
      {"Hans  MEIER", "hans meier", "text", true}, {"Hans Meier", "Hans Maier", "text", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(comparison_value(c.a, c.kind) == comparison_value(c.b, c.kind), c.equal) << c.a << " / " << c.b;
  // Blank input has no normal form at all. Two such results would compare as equal, so the absence
  // is tested on its own.
  EXPECT_FALSE(comparison_value("  ", "text"));
  EXPECT_FALSE(comparison_value("", "datum"));
}

TEST(Compare, PairsRefusalsAndFindings) {
  const CaseDocument kva = doc("kva.txt", "kva", "2024"), rechnung = doc("rechnung.txt", "rechnung", "2024"),
                     rechnung2 = doc("rechnung2.txt", "rechnung", "2023"), ignored = doc("alt.txt", "rechnung", "2024", true),
                     untyped = doc("lose.txt", "", "2024");
  const std::vector<CaseDocument> docs = {kva, rechnung, rechnung2, ignored, untyped};
  std::vector<std::string> pairs;
  // Pairing goes by type alone: kva.txt is paired with rechnung2.txt although their periods
  // differ, and only assert_comparable refuses that later. The ignored and the untyped document
  // appear in no pair. Where both sides want the same type, each two documents come up in both
  // directions.
  for (const auto& p : candidate_pairs(docs, bp()))
    pairs.push_back(p.left->file_name + ">" + p.right->file_name + "@" + table_text(*p.entry, "id"));
  EXPECT_EQ(pairs, (std::vector<std::string>{"kva.txt>rechnung.txt@kva_rechnung", "kva.txt>rechnung2.txt@kva_rechnung",
                                             "rechnung.txt>rechnung2.txt@rechnungen",
                                             "rechnung2.txt>rechnung.txt@rechnungen"}));

  const core::Json& entry = bp().compare_pairs[0];
  // Gives the text of the refusal, or an empty string when the pair is accepted.
  auto refusal = [&](const CaseDocument& l, const CaseDocument& r) {
    try {
      assert_comparable(l, r, entry);
    } catch (const NotComparableError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(refusal(kva, rechnung), "");
  EXPECT_EQ(refusal(rechnung, kva), "");  // order does not matter
  EXPECT_EQ(refusal(kva, kva), "Typ-Paarung passt nicht: kva / kva statt kva, rechnung.");
  // The copy is still the same document but claims the other type. That gets it past the type
  // check, which would otherwise refuse first, as it does for kva with kva.
  CaseDocument kva_twice = kva;
  kva_twice.doc_type = "rechnung";
  EXPECT_EQ(refusal(kva, kva_twice), "Ein Dokument kann nicht mit sich selbst verglichen werden.");
  // Both documents lack a period, and the message names the left one.
  EXPECT_EQ(refusal(doc("a.txt", "kva"), doc("b.txt", "rechnung")),
            "Zeitraum von 'a.txt' ist unbekannt — ohne ihn koennte der Vergleich zwei Perioden gegeneinander halten "
            "und jede Abweichung waere echt belegt und trotzdem falsch.");
  EXPECT_EQ(refusal(kva, rechnung2), "Verschiedene Zeitraeume (2024 / 2023) — nicht vergleichbar.");

  const std::u32string left = U"KVA\nNetto: 1.234,56\nDatum: 01.02.2024\nName: Hans  MEIER";
  const std::u32string right = U"Rechnung\nNetto: 1234.50\nDatum: 1.2.2024";
  // Gives one finding for each field, in the order of the entry: 1234.56 against 1234.50 deviates,
  // the two spellings of 1 February agree, the name is missing on the right, and nirgends cannot
  // be found on either side.
  const ComparisonResult r = compare(kva, left, rechnung, right, entry, &ref_at, &bp());
  ASSERT_EQ(r.findings.size(), 4u);
  EXPECT_EQ(r.findings[0].label, "Netto");  // the comparison's label over the schema's
  EXPECT_EQ(r.findings[0].status, "abweichung");
  // The citation points at the captured value, not at the word "Netto:" before it.
  EXPECT_EQ(r.findings[0].left_ref->char_start, static_cast<int>(left.find(U"1.234,56")));
  EXPECT_EQ(r.findings[0].right_ref->char_start, static_cast<int>(right.find(U"1234.50")));
  EXPECT_EQ(r.findings[1].status, "gleich");
  EXPECT_EQ(r.findings[2].status, "nicht_gefunden");
  EXPECT_EQ(r.findings[2].label, "name");
  EXPECT_EQ(r.findings[2].left_value, "Hans  MEIER");
  EXPECT_EQ(r.findings[2].right_value, "");
  // A value found on one side only is still shown, but without a citation.
  EXPECT_FALSE(r.findings[2].left_ref);
  EXPECT_EQ(r.findings[3].status, "nicht_gefunden");  // in neither schema: never found
  // Only netto counts. A field that was not found is no deviation.
  EXPECT_EQ(r.deviations(), 1u);
  EXPECT_EQ(r.to_dict()["period"], "2024");
  // compare refuses different periods itself, so a caller who leaves out assert_comparable gets no
  // findings either.
  EXPECT_THROW(compare(kva, left, rechnung2, right, entry, &ref_at, &bp()), NotComparableError);
}

// Values are compared only within one period. e.txt has no period and f.txt is ignored, so neither
// may show up among the occurrences.
TEST(CrossChecks, PeriodsOccurrencesAndSkips) {
  const std::vector<CaseDocument> docs = {
      doc("a.txt", "rechnung", "2024"), doc("b.txt", "rechnung", "2024"), doc("c.txt", "kva", "2024"),
      doc("d.txt", "rechnung", "2023"), doc("e.txt", "rechnung", ""),     doc("f.txt", "rechnung", "2024", true)};
  std::map<std::string, std::u32string> texts;
  texts[docs[0].doc_sha] = U"Schaden-Nr. AB-1\nNetto: 100,00";
  texts[docs[1].doc_sha] = U"Schaden-Nr. ab-1\nNetto: 120,00";
  texts[docs[2].doc_sha] = U"Schaden-Nr. AB-1";
  texts[docs[3].doc_sha] = U"Schaden-Nr. AB-2\nNetto: 5,00";
  const CrossCheckReport r = check_contradictions(docs, texts, bp(), &ref_at);
  std::vector<std::string> lines;
  for (const auto& res : r.results) {
    std::string line = res.check_id + " " + res.period + " " + res.status + ":";
    for (const auto& o : res.occurrences) line += " " + o.file_name + "=" + o.normalized;
    lines.push_back(line);
  }
  // nr names no document types and therefore takes in c.txt, while netto_gleich looks only at type
  // rechnung. For 2023 there is d.txt alone, with nothing to hold it against, so that period gives
  // no result.
  EXPECT_EQ(lines, (std::vector<std::string>{"nr 2024 gleich: a.txt=ab-1 b.txt=ab-1 c.txt=ab-1",
                                             "netto_gleich 2024 abweichung: a.txt=100.00 b.txt=120.00"}));
  // One entry for each check, both because of e.txt. A check without a label shows its id instead.
  ASSERT_EQ(r.skipped.size(), 2u);
  EXPECT_EQ(r.skipped[0].reason, "1 Dokument(e) ohne Zeitraum ausgeschlossen: e.txt");
  EXPECT_EQ(r.skipped[1].check_id, "netto_gleich");
  EXPECT_EQ(r.skipped[1].label, "netto_gleich");
  EXPECT_EQ(r.deviations(), 1u);
  // "Schaden-Nr. AB-1" and its line break take 17 characters and "Netto: " another 7, so the
  // amount starts at 24.
  EXPECT_EQ(r.results[1].occurrences[0].ref->char_start, 24);
  EXPECT_EQ(r.to_dict()["deviations"], 1);
}

}  // namespace
}  // namespace kestravane::cases

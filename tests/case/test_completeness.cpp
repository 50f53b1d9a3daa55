// The completeness check against the required documents, and the template
// field bindings.
#include <gtest/gtest.h>

#include "kestravane/case/blueprint/completeness.h"
#include "kestravane/case/blueprint/field_bindings.h"
#include "tests/case/case_fixtures.h"

namespace kestravane::cases {
namespace {

using testing::blueprint_from;
using testing::doc;

// Tests which required documents a case is found to lack and how template placeholders get their
// values. Conditions are first tried alone through evaluate_condition, then as part of
// check_completeness, which takes the document index, the case type, citations keyed by doc_sha
// and the reference date. As the date is passed in, the results do not depend on the day the tests
// run. The last test gives resolve_bindings pointers to documents, parties and extraction results,
// which may also be left unset.
TEST(Conditions, Grammar) {
  struct Case {
    const char* condition;
    // applies means something only when verifiable is true. A condition that is not understood has
    // both false, and the completeness check reports it as nicht_pruefbar instead of treating the
    // requirement as not applicable.
    bool verifiable;
    bool applies;
  };
  // The file holds just the type x. Case and outer blanks do not matter, blanks inside the
  // brackets are allowed and the two quote marks may differ, but a blank before the bracket or a
  // missing quote makes the condition unreadable.
  const std::vector<Case> cases = {
      {"immer", true, true},
      {" TRUE ", true, true},
      {"Always", true, true},
      {"hat_doc_type('x')", true, true},
      {"HAT_DOC_TYPE( \"x' )", true, true},
      {"nicht hat_doc_type('x')", true, false},
      {"NICHT  hat_doc_type('y')", true, true},
      {"hat_doc_type('y')", true, false},
      {"hat_doc_type(x)", false, false},
      {"hat_doc_type ('x')", false, false},
      {"x und y", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    const ConditionOutcome o = evaluate_condition(c.condition, {"x"});
    EXPECT_EQ(o.verifiable, c.verifiable) << c.condition;
    EXPECT_EQ(o.applies, c.applies) << c.condition;
  }
  EXPECT_EQ(evaluate_condition("", {}).reason, "Regel ohne Bedingung");
  // The reason quotes the condition without its outer blanks.
  EXPECT_EQ(evaluate_condition(" x und y ", {}).reason, "Bedingung 'x und y' wird von dieser Version nicht verstanden");
}

// The requirements are chosen so that each takes another path: always due, not yet in force,
// conditional, tied to a feature, naming unknown types, negated, and unreadable.
const Blueprint& bp() {
  // The raw string needs its own delimiter, because the conditions contain a closing bracket
  // followed by a quote, which would end a plain raw string.
  static const Blueprint b = blueprint_from(R"TOML(
[[doc_types]]
id = "vollmacht"
[[doc_types]]
id = "rechnung"
[[doc_types]]
id = "beleg"
[[doc_types]]
id = "mahnung"

[[required_documents]]
id = "vollmacht"
label = "Vollmacht"
condition = "immer"
gueltig_ab = 2000-01-01
basis = "§ 80 ZPO"
severity = "warn"

[[required_documents]]
id = "zukunft"
condition = "immer"
gueltig_ab = 2099-01-01

[[required_documents]]
id = "nachweis"
label = "Nachweis zur Mahnung"
condition = "hat_doc_type('mahnung')"
gueltig_ab = "2024-06-01T00:00:00"
satisfied_by = ["rechnung", "beleg"]

[[required_documents]]
id = "mit_merkmal"
condition = "immer"
gueltig_ab = 2000-01-01
discriminator = "eingriff"
satisfied_by = ["rechnung"]

[[required_documents]]
id = "unbekannt"
condition = "immer"
gueltig_ab = 2000-01-01
satisfied_by = ["gutachten", "rechnung", "foto"]

[[required_documents]]
id = "ohne_mahnung"
condition = "nicht hat_doc_type('mahnung')"
gueltig_ab = 2000-01-01
satisfied_by = ["beleg"]

[[required_documents]]
id = "raetsel"
condition = "wenn es regnet"
gueltig_ab = "kein Datum"
)TOML");
  return b;
}

TEST(Completeness, Findings) {
  CaseDocumentIndex index;
  // The order of the put calls matters, because r.txt is fetched by its position further down.
  index.put(doc("m.txt", "mahnung"));
  index.put(doc("r.txt", "rechnung"));
  index.put(doc("b.txt", "beleg"));
  index.put(doc("alt.txt", "vollmacht", "", true));  // ignored: never fulfils, never counted
  std::map<std::string, SourceRef> refs;
  // Only r.txt gets a citation with a page. b.txt has no entry in refs and shows the fallback,
  // "ohne Seitenangabe".
  SourceRef first_chunk = document_ref(index.documents()[1].doc_sha, "r.txt");
  first_chunk.page = 1;
  refs[first_chunk.doc_sha] = first_chunk;
  // 1 June 2024 is the very day from which nachweis applies, and that day already counts.
  const CompletenessReport r = check_completeness(index, bp(), refs, CalendarDate{2024, 6, 1});
  EXPECT_EQ(r.checked_documents, 3u);
  std::vector<std::string> lines;
  for (const auto& f : r.findings) {
    std::string line = f.id + " " + f.status + " [" + f.reason + "]";
    for (const auto& ref : f.refs) line += " " + label(ref);
    lines.push_back(line);
  }
  // Findings keep the order of the requirements. zukunft is missing because it starts in 2099,
  // ohne_mahnung because a mahnung is there. vollmacht has no satisfied_by and is looked for under
  // its own id. mit_merkmal and unbekannt stay unverifiable although a rechnung is present: the
  // feature cannot be derived, and gutachten and foto are not declared as types. raetsel is
  // reported in spite of its unreadable date, so that the rule does not vanish.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "vollmacht fehlt [kein Dokument vom Typ vollmacht in der Akte]",
                       "nachweis erfuellt [] r.txt, S. 1 b.txt, ohne Seitenangabe",
                       "mit_merkmal nicht_pruefbar [Merkmal 'eingriff' ist aus der Akte noch nicht belegbar ableitbar]",
                       "unbekannt nicht_pruefbar ['gutachten, foto' ist in diesem Blueprint kein Dokumenttyp — nicht "
                       "maschinell pruefbar]",
                       "raetsel nicht_pruefbar [Bedingung 'wenn es regnet' wird von dieser Version nicht verstanden]",
                   }));
  EXPECT_EQ(r.findings[0].basis, "§ 80 ZPO");
  EXPECT_EQ(r.findings[1].severity, "warn");  // the default
  EXPECT_EQ(r.findings[1].condition, "hat_doc_type('mahnung')");
  const core::Json dict = r.to_dict();
  // 1 missing, 1 fulfilled and 3 unverifiable add up to the five findings above.
  EXPECT_EQ(dict["missing"], 1);
  EXPECT_EQ(dict["fulfilled"], 1);
  EXPECT_EQ(dict["unverifiable"], 3);

  // A day before the requirement applies: no finding at all.
  const CompletenessReport earlier = check_completeness(index, bp(), refs, CalendarDate{2024, 5, 31});
  for (const auto& f : earlier.findings) EXPECT_NE(f.id, "nachweis");

  // Without a reminder the negated condition applies and its target is looked for.
  CaseDocumentIndex quiet;
  quiet.put(doc("v.txt", "vollmacht"));
  const CompletenessReport q = check_completeness(quiet, bp(), {}, CalendarDate{2024, 6, 1});
  // The loop alone would also pass if the finding were not there at all.
  bool seen = false;
  for (const auto& f : q.findings)
    if (f.id == "ohne_mahnung") {
      seen = true;
      EXPECT_EQ(f.status, "fehlt");
    }
  EXPECT_TRUE(seen);
}

// The feature that decides a requirement is named by its name where the
// case type gives one, else as written with its underscores as blanks, in
// every language of the reason; never by its id.
TEST(Completeness, DecidingFeatureByItsName) {
  struct Case {
    const char* feature;
    const char* name;  // the case type's discriminator_label, or none
    const char* lang;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"eingriff_durchgefuehrt", "Durchgeführter Eingriff", "de",
       "Merkmal 'Durchgeführter Eingriff' ist aus der Akte noch nicht belegbar ableitbar"},
      {"eingriff_durchgefuehrt", "Durchgeführter Eingriff", "en",
       "the feature “Durchgeführter Eingriff” cannot yet be derived from the file with evidence"},
      {"eingriff_durchgefuehrt", "", "de", "Merkmal 'eingriff durchgefuehrt' ist aus der Akte noch nicht belegbar ableitbar"},
      {"eingriff_durchgefuehrt", "  ", "tr", "“eingriff durchgefuehrt” özelliği dosyadan henüz belgeli olarak çıkarılamıyor"},
      {"anlage_vom_mandanten", "", "es",
       "la característica «anlage vom mandanten» aún no puede deducirse del expediente de forma acreditada"},
      {"eingriff", "", "de", "Merkmal 'eingriff' ist aus der Akte noch nicht belegbar ableitbar"},
  };
  for (const auto& c : cases) {
    std::string toml = std::string("[[doc_types]]\nid = \"rechnung\"\n") + "[[required_documents]]\nid = \"r\"\ncondition = \"immer\"\ngueltig_ab = 2000-01-01\n" +
                       "discriminator = \"" + c.feature + "\"\n";
    // The key is written only when the row has a name, so an empty one tests the missing key and
    // the row with two blanks tests a blank label. Both must fall back to the feature, with
    // eingriff_durchgefuehrt shown as "eingriff durchgefuehrt".
    if (*c.name) toml += std::string("discriminator_label = \"") + c.name + "\"\n";
    // The index is empty, yet the result is not "fehlt": a requirement with a deciding feature
    // stays unverifiable whatever the file holds.
    const CompletenessReport r = check_completeness(CaseDocumentIndex{}, blueprint_from(toml), {}, CalendarDate{2024, 6, 1});
    ASSERT_EQ(r.findings.size(), 1u) << c.feature;
    EXPECT_EQ(r.findings[0].status, STATUS_UNVERIFIABLE);
    // The language is chosen only when the finding is written out, so the same finding can be
    // shown in each of them.
    EXPECT_EQ(r.findings[0].to_dict(c.lang)["reason"], c.reason) << c.feature << " " << c.lang;
  }
}

// Only bindings of the requested work product count, so x of "anderes" must not appear. An unknown
// source, as for leer, binds nothing and raises no error. betrag is bound twice to show which
// binding wins.
TEST(Bindings, PartiesExtractionAndDocuments) {
  const Blueprint b = blueprint_from(R"(
[[doc_types]]
id = "bescheid"

[[field_bindings]]
work_product = "brief"
placeholder = "gegner"
source = "party"
role = "gegner"

[[field_bindings]]
work_product = "brief"
placeholder = "mandant"
source = "party"
role = "mandant"

[[field_bindings]]
work_product = "brief"
placeholder = "betrag"
source = "extract"
field = "brutto"

[[field_bindings]]
work_product = "brief"
placeholder = "betrag"
source = "extract"
field = "netto"

[[field_bindings]]
work_product = "brief"
placeholder = "zeitraum"
source = "document"
doc_type = "bescheid"

[[field_bindings]]
work_product = "brief"
placeholder = "datei"
source = "document"
doc_type = "bescheid"
attr = "file_name"

[[field_bindings]]
work_product = "brief"
placeholder = "leer"
source = "unbekannt"

[[field_bindings]]
work_product = "anderes"
placeholder = "x"
source = "party"
role = "gegner"
)");
  CasePartyIndex parties;
  // Otto Ohm and Ida Ist tie for gegner with 5 mentions each, and Otto, who is added first, is the
  // expected pick. Vera Vorlauf has only 2 but is the one mandant.
  for (const auto& [name, mentions] : std::vector<std::pair<std::string, int>>{{"Vera Vorlauf", 2}, {"Otto Ohm", 5}, {"Ida Ist", 5}}) {
    Party p;
    p.party_id = party_id_for(name);
    p.display_name = name;
    p.role = name == "Vera Vorlauf" ? "mandant" : "gegner";
    p.mentions = mentions;
    p.first_seen = document_ref("s", "brief.txt");
    parties.add(p);
  }
  ExtractionResult r1, r2;
  // The two amounts lie in separate results, so a binding has to search them all. Only netto
  // carries a citation.
  r1.fields.push_back({"netto", "Netto", "betrag", "100,00", "100.00", document_ref("a", "a.txt"), "regel"});
  r2.fields.push_back({"brutto", "Brutto", "betrag", "119,00", "119.00", std::nullopt, "regel"});
  const std::vector<ExtractionResult> extraction = {r1, r2};
  CaseDocumentIndex index;
  // The ignored notice comes first in the index, so a lookup that did not skip it would give 2022
  // and alt.txt.
  index.put(doc("alt.txt", "bescheid", "2022", true));
  index.put(doc("b.txt", "bescheid", "2023"));
  BindingInputs in;
  // Only addresses are stored, so the index, the parties and the extraction must outlive the call.
  in.documents = &index;
  in.parties = &parties;
  in.extraction = &extraction;
  // An empty answer means that no real name is known, and the display name is used, as for Vera
  // Vorlauf.
  in.real_name_of = [](const Party& p) { return p.display_name == "Otto Ohm" ? std::string("Otto Echt") : std::string(); };
  const ResolvedBindings rb = resolve_bindings(b, "brief", in);
  // betrag holds the amount as written, 100,00, not its normal form 100.00, and keeps the place of
  // its first binding. A document binding without attr gives the period, 2023.
  EXPECT_EQ(rb.values.dump(),
            R"({"gegner":"Otto Echt","mandant":"Vera Vorlauf","betrag":"100,00","zeitraum":"2023","datei":"b.txt"})");
  // The second binding of "betrag" replaces the first (which carried no citation).
  EXPECT_EQ(rb.citation_count, 5u);
  EXPECT_EQ(rb.refs.at("betrag").file_name, "a.txt");
  EXPECT_EQ(rb.refs.at("zeitraum").file_name, "b.txt");
  // A document binding cites the document as a whole, so the page stays 0.
  EXPECT_EQ(rb.refs.at("zeitraum").page, 0);

  // Nothing given: nothing bound.
  EXPECT_EQ(resolve_bindings(b, "brief", BindingInputs{}).citation_count, 0u);
}

}  // namespace
}  // namespace kestravane::cases

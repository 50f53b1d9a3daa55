// Case types: reading the folders, inheritance, validation, the built-in
// set, and the layer and pattern-group checks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "kestravane/case/blueprint/blueprint_checks.h"
#include "kestravane/case/blueprint/blueprint_errors.h"
#include "kestravane/case/blueprint/blueprint_loader.h"
#include "kestravane/case/blueprint/blueprint_registry.h"
#include "kestravane/core/utf.h"

namespace kestravane::cases {
namespace {

namespace fs = std::filesystem;

// Runs the case-type loader on TOML files written into a throwaway folder tree, then on the
// shipped case types. The fixture gives a test an empty builtin and an empty user folder; write
// fills them, load reads both through load_registry, and load_error turns a thrown BlueprintError
// into its text. The validation tests skip the disk and hand text straight to parse_blueprint_text
// and build_blueprint, and the layer and pattern-group checks work on a Blueprint filled in by
// hand. The last test must install its loaded map before it calls selectable and get, since
// neither takes a map.
class Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes that run side by side from deleting
    // each other's folders.
    root_ = fs::temp_directory_path() / ("kv-blueprints-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed leaves its tree behind, and process ids come round again.
    // create_directories accepts an existing folder without complaint, so old TOML files would be
    // loaded along with the new ones.
    fs::remove_all(root_);
    fs::create_directories(root_ / "builtin");
    fs::create_directories(root_ / "user");
  }
  void TearDown() override { fs::remove_all(root_); }
  // The stream is a temporary, so the file is flushed and closed when the statement ends, before a
  // following load reads it. The folder must be one that SetUp made: ofstream creates files but no
  // directories.
  void write(const std::string& folder, const std::string& name, const std::string& text) {
    std::ofstream(root_ / folder / name) << text;
  }
  // Reads both folders anew on each call, so a test can add or remove files and load again.
  BlueprintMap load() { return load_registry(root_ / "builtin", root_ / "user"); }
  // An empty string means the load went through. An exception of another type is not caught here
  // and fails the test.
  std::string load_error() {
    try {
      load();
    } catch (const BlueprintError& e) {
      return e.what();
    }
    return "";
  }
  fs::path root_;
};

// The parent used by the inheritance tests. Its plain keys stand before the first [[doc_types]],
// because TOML would otherwise count them as part of that entry. The date of vollmacht is unquoted
// on purpose: it is a TOML date, not a string.
const char* BASE = R"(
name = "base"
label = "Grundlage"
schema_version = 1
abstract = true
party_roles = ["mandant", "gegner"]
pattern_groups = ["standard"]
never_decide = ["a", "b"]
conflict_roles = [["mandant", "gegner"]]

[[doc_types]]
id = "brief"
label = "Brief"
markers = ["Sehr geehrte"]

[[doc_types]]
id = "rechnung"
label = "Rechnung"
patterns = ['Rechnungs-?Nr']

[[extract]]
doc_type = "rechnung"
fields = [{ id = "netto", kind = "betrag" }, { id = "brutto", kind = "betrag" }]

[[required_documents]]
id = "vollmacht"
condition = "immer"
gueltig_ab = 2020-01-01
)";

// By file name the child comes first, when its parent is not known yet. It has neither a label nor
// a schema_version of its own, so it can only load once both have come from the parent.
TEST_F(Folders, ParentInALaterFileLoadsOnASecondPass) {
  write("builtin", "a_child.toml", "name = \"child\"\nextends = \"zz_parent\"\n");
  write("builtin", "zz_parent.toml", "schema_version = 1\nlabel = \"Eltern\"\n");
  BlueprintMap m = load();
  // The lines below dereference what the map holds for these names, so a missing child has to end
  // the test here.
  ASSERT_TRUE(m.count("child"));
  EXPECT_EQ(m["child"]->label, "Eltern");
  EXPECT_EQ(m["zz_parent"]->name, "zz_parent");  // the file name when no name is given
}

// Covers two ways to get stuck: a cycle, in which a.toml and b.toml wait for each other, and a
// parent that no file defines. Both end in the same message, which lists the files still waiting.
TEST_F(Folders, UnresolvableInheritanceNamesTheWaitingFiles) {
  write("builtin", "a.toml", "extends = \"b\"\nschema_version = 1\n");
  write("builtin", "b.toml", "extends = \"a\"\nschema_version = 1\n");
  EXPECT_EQ(load_error(), "Blueprint-Vererbung nicht aufloesbar (fehlendes extends): a.toml, b.toml");
  // The cycle has to go first, or its two files would be listed next to lonely.toml in the second
  // message.
  fs::remove(root_ / "builtin" / "a.toml");
  fs::remove(root_ / "builtin" / "b.toml");
  write("builtin", "lonely.toml", "extends = \"nowhere\"\nschema_version = 1\n");
  EXPECT_EQ(load_error(), "Blueprint-Vererbung nicht aufloesbar (fehlendes extends): lonely.toml");
}

// What counts for replacing is the name key, not the file name: mine.toml calls itself "other" and
// so takes the place of other.toml. special.toml gives no name, is registered under its file name,
// and extends a parent from the other folder.
TEST_F(Folders, UserFileReplacesOrExtendsABuiltinOne) {
  write("builtin", "base.toml", BASE);
  write("builtin", "other.toml", "schema_version = 1\nlabel = \"Eingebaut\"\n");
  write("user", "mine.toml", "name = \"other\"\nschema_version = 1\nlabel = \"Eigen\"\n");
  write("user", "special.toml", "extends = \"base\"\n");
  BlueprintMap m = load();
  EXPECT_EQ(m["other"]->label, "Eigen");
  EXPECT_EQ(m["other"]->source, "toml");
  // The source tells which folder the file itself came from. special stays "toml" although its
  // parent is "builtin".
  EXPECT_EQ(m["special"]->source, "toml");
  EXPECT_EQ(m["special"]->extends, "base");
  EXPECT_EQ(m["base"]->source, "builtin");
}

// A single value the child leaves out, such as label or schema_version, is taken from the parent,
// while lists are joined with the parent's entries first. If abstract were inherited too, the
// child of an abstract parent would itself be abstract.
TEST_F(Folders, ChildInheritsEverythingButNameAndAbstract) {
  write("builtin", "base.toml", BASE);
  write("builtin", "kind.toml", R"(
name = "kind"
extends = "base"
party_roles = ["gegner", "zeuge", "zeuge"]
never_decide = ["b", "c", "c"]

[[doc_types]]
id = "mahnung"
markers = ["Mahnung"]
)");
  BlueprintMap m = load();
  const Blueprint& k = *m["kind"];
  EXPECT_EQ(k.label, "Grundlage");
  EXPECT_EQ(k.schema_version, 1);
  EXPECT_FALSE(k.abstract);
  EXPECT_TRUE(m["base"]->abstract);
  // A union without repeats: the child's gegner is already there, and of its two zeuge entries one
  // is kept.
  EXPECT_EQ(k.party_roles, (std::vector<std::string>{"mandant", "gegner", "zeuge"}));
  // Here only entries the parent already has are dropped. The child's b goes, but its c, written
  // twice, stays twice.
  EXPECT_EQ(k.never_decide, (std::vector<std::string>{"a", "b", "c", "c"}));
  // Neither file sets the layers, so this is the default.
  EXPECT_EQ(k.detection_layers, (std::vector<std::string>{"text"}));
  EXPECT_EQ(k.conflict_roles.size(), 1u);
  // Two entries from the parent plus mahnung. The assertion also guards the index 2 used next.
  ASSERT_EQ(k.doc_types.size(), 3u);
  EXPECT_EQ(k.doc_types[2].label, "mahnung");  // label defaults to the id
  EXPECT_EQ(k.extract_schemas.size(), 1u);
  EXPECT_EQ(k.required_documents.size(), 1u);
  EXPECT_EQ(k.label_for("rechnung"), "Rechnung");
  EXPECT_EQ(k.label_for("unbekannt"), "");
  EXPECT_EQ(k.doc_type("brief")->markers, (std::vector<std::string>{"Sehr geehrte"}));
}

// Entries are matched by id, extraction schemas by their doc_type. A match takes the parent's
// slot, so the order of the list stays the same; an entry without an id matches nothing and goes
// to the end.
TEST_F(Folders, ChildEntriesReplaceTheParentsInPlace) {
  write("builtin", "base.toml", BASE);
  write("builtin", "kind.toml", R"(
extends = "base"

[[doc_types]]
id = "brief"
label = "Anschreiben"

[[extract]]
doc_type = "rechnung"
fields = [{ id = "gesamt", kind = "betrag" }]

[[required_documents]]
condition = "immer"
gueltig_ab = "2021-01-01"
label = "ohne id: angehängt"
)");
  BlueprintMap m = load();
  const Blueprint& k = *m["kind"];
  ASSERT_EQ(k.doc_types.size(), 2u);
  EXPECT_EQ(k.doc_types[0].id, "brief");
  EXPECT_EQ(k.doc_types[0].label, "Anschreiben");
  EXPECT_TRUE(k.doc_types[0].markers.empty());  // the whole entry is replaced
  ASSERT_EQ(k.extract_schemas.size(), 1u);
  // The TOML entry gives only a doc_type, which also becomes the schema's id.
  EXPECT_EQ(k.extract_schemas[0]["id"], "rechnung");
  EXPECT_EQ(k.extract_schemas[0]["fields"].size(), 1u);
  // The parent's netto and brutto are both gone, since field lists are not merged one by one.
  EXPECT_EQ(k.extract_schemas[0]["fields"][0]["id"], "gesamt");
  // The child's entry has no id, so vollmacht keeps the first place and the new one follows it.
  ASSERT_EQ(k.required_documents.size(), 2u);
  EXPECT_EQ(k.required_documents[0]["gueltig_ab"], "2020-01-01");  // TOML date as ISO text
}

// Each row must be refused with its message. Misplaced keys are listed alphabetically: the second
// row has extends before abstract, the message has them the other way round. A required document
// without an id is named by its label, here '?', and all its missing fields are reported at once.
// A schema_version of 1.0 is refused although it equals 1 in value, because it is not an integer.
TEST(BlueprintValidation, RefusalsOfOneFile) {
  struct Case {
    std::string toml;
    std::string error;
  } cases[] = {
      {"name = \"x\"\nschema_version = 1\n[[doc_types]]\nid = \"a\"\nparty_roles = [\"r\"]\n",
       "Blueprint 'x': party_roles steht unterhalb von [[doc_types]] und gehoert damit in TOML zu diesem Eintrag statt "
       "zum Blueprint. Diese Schluessel muessen VOR der ersten [[Tabelle]] stehen."},
      {"name = \"x\"\nschema_version = 1\n[[extract]]\ndoc_type = \"a\"\nextends = \"y\"\nabstract = true\n",
       "Blueprint 'x': abstract, extends steht unterhalb von [[extract]] und gehoert damit in TOML zu diesem Eintrag "
       "statt zum Blueprint. Diese Schluessel muessen VOR der ersten [[Tabelle]] stehen."},
      {"name = \"x\"\nschema_version = 1\n[[required_documents]]\nid = \"vm\"\ncondition = \"immer\"\n",
       "Blueprint 'x': Soll-Dokument 'vm' ohne gueltig_ab. Pflichtfelder — ohne Bedingung meldet die Pruefung Lücken, "
       "die keine sind ('immer' ist eine gueltige Bedingung)."},
      {"name = \"x\"\nschema_version = 1\n[[required_documents]]\nlabel = \"?\"\n",
       "Blueprint 'x': Soll-Dokument '?' ohne condition, gueltig_ab. Pflichtfelder — ohne Bedingung meldet die Pruefung "
       "Lücken, die keine sind ('immer' ist eine gueltige Bedingung)."},
      {"name = \"  \"\nschema_version = 1\n", "Blueprint ohne Namen: datei"},
      {"name = \"x\"\n",
       "Blueprint 'x': schema_version fehlt. Pflichtfeld — ohne sie bricht die Datei beim naechsten Feld unbemerkt."},
      {"name = \"x\"\nschema_version = 2\n",
       "Blueprint 'x': schema_version 2 wird von dieser Version nicht unterstuetzt (erwartet 1)."},
      {"name = \"x\"\nschema_version = 1.0\n",
       "Blueprint 'x': schema_version 1.0 wird von dieser Version nicht unterstuetzt (erwartet 1)."},
      {"name = \"x\"\nschema_version = 1\nconflict_roles = [\"a\", \"b\"]\n",
       "Blueprint 'x': 'conflict_roles' muss eine Liste von Rollenpaaren sein, z. B. [[\"mandant\", \"gegner\"]]."},
      {"name = \"x\"\nschema_version = 1\nextract = [1, 2]\n", "Blueprint 'x': Eintrag in [[extract]] ist keine Tabelle."},
      {"name = \"x\"\nschema_version = 1\n[[doc_types]]\nid = \"a\"\npatterns = ['(unclosed']\n",
       "Blueprint 'x': Dokumenttyp 'a' hat ein ungueltiges Muster '(unclosed'"},
      {"name = \"x\"\nschema_version = [\n", "datei.toml: ungueltiges TOML ("},
  };
  for (const auto& c : cases) {
    try {
      // Parsing belongs inside the try as well, since the row with the unclosed list is not valid
      // TOML and cannot get as far as the build. The name "datei" is what the message for a blank
      // name shows.
      build_blueprint(parse_blueprint_text(c.toml, "datei.toml"), "datei", nullptr, "toml");
      // Reached only when nothing was thrown; without it an accepted file would pass unnoticed.
      ADD_FAILURE() << "accepted: " << c.toml;
    } catch (const BlueprintError& e) {
      // Only the beginning is compared, because some messages go on with details of the syntax or
      // pattern error. Both size and substr count bytes, so the umlauts do not shift the cut.
      EXPECT_EQ(std::string(e.what()).substr(0, c.error.size()), c.error) << c.toml;
    }
  }
}

// A plain string serves as id, label and template at once, with the source "template". A table
// without a label gets its id as the label, and one without an id is dropped, which is why three
// entries give two products.
TEST(BlueprintValidation, WorkProductsAsTextOrTables) {
  Blueprint bp = build_blueprint(parse_blueprint_text(R"(
schema_version = 1
work_products = ["mahnung", { id = "fristen", source = "phase5" }, { label = "ohne id" }]
)", "w.toml"), "w", nullptr, "builtin");
  ASSERT_EQ(bp.work_products.size(), 2u);
  // Comparing the dumped text checks the key order too. It is not alphabetical, so it depends on a
  // Json type that keeps the order of insertion.
  EXPECT_EQ(bp.work_products[0].dump(), R"({"id":"mahnung","label":"mahnung","template":"mahnung","source":"template"})");
  EXPECT_EQ(bp.work_products[1]["label"], "fristen");
  EXPECT_EQ(bp.work_products[1]["source"], "phase5");
}

// a.toml loads, b.toml has an unsupported schema_version, and c.toml is valid but comes after the
// bad file and is not taken. What was read before the error stays, and the caller sees no
// exception, so a user's mistake does not block the built-in types.
TEST_F(Folders, UserFolderStopsSilentlyAtItsFirstBadFile) {
  write("builtin", "base.toml", BASE);
  write("user", "a.toml", "schema_version = 1\n");
  write("user", "b.toml", "schema_version = 7\n");
  write("user", "c.toml", "schema_version = 1\n");
  BlueprintMap m = load();
  EXPECT_TRUE(m.count("base"));
  EXPECT_TRUE(m.count("a"));
  EXPECT_FALSE(m.count("b"));
  EXPECT_FALSE(m.count("c"));
  // The same error in the built-in folder stops the start.
  write("builtin", "broken.toml", "schema_version = 7\n");
  // b.toml is still in the user folder, but the load above has just passed over it without an
  // error, so the exception can only come from broken.toml.
  EXPECT_NE(load_error(), "");
}

// Filled in by hand, so no loader default plays a part. Of the three layers asked for only text is
// present, and a single exception names both missing ones instead of stopping at the first.
TEST(BlueprintChecks, LayersAndPatternGroups) {
  Blueprint bp;
  bp.name = "med";
  bp.label = "Praxis";
  bp.detection_layers = {"text", "ocr_layout", "vision"};
  bp.pattern_groups = {"sepa", "health", "ids_ctx"};
  try {
    assert_layers_available(bp);
    ADD_FAILURE();
  } catch (const LayerUnavailableError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Blueprint 'med' verlangt Erkennungsschichten, die diese Installation nicht hat: ocr_layout, vision. Der "
              "Import wurde abgebrochen — ohne diese Schichten wuerde die Kern-PII dieser Fachrichtung ungeprueft "
              "durchlaufen.");
  }
  // banking implies sepa and ids_ctx; health is not covered.
  EXPECT_EQ(missing_pattern_groups(bp, {"standard", "banking"}), (std::vector<std::string>{"health"}));
  EXPECT_TRUE(missing_pattern_groups(bp, {"banking", "health"}).empty());
  try {
    // The message does not name ids_ctx, so "standard" must cover it. The missing groups come
    // sorted, health before sepa, although the blueprint lists sepa first.
    assert_pattern_groups_available(bp, {"standard"}, std::string("Rechtsanwalt"));
    ADD_FAILURE();
  } catch (const PatternGroupUnavailableError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Der gewählte Fall-Typ 'Praxis' braucht die Pattern-Gruppe(n) 'health, sepa', die im aktuellen Profil "
              "'Rechtsanwalt' nicht enthalten sind. Bitte ein passendes Profil wählen oder den Fall-Typ wechseln, bevor "
              "Sie senden.");
  }
  try {
    // health is still missing, but no profile name is passed, so the sentence has to read properly
    // without one.
    assert_pattern_groups_available(bp, {"standard", "sepa"});
    ADD_FAILURE();
  } catch (const PatternGroupUnavailableError& e) {
    EXPECT_NE(std::string(e.what()).find("im aktuellen Profil nicht enthalten"), std::string::npos);
  }
  bp.detection_layers = {"text"};
  EXPECT_NO_THROW(assert_layers_available(bp));
}

// Every pattern of the shipped case types compiles: the analyses that use
// the field, comparison and cross-check patterns would otherwise pass over
// them silently.
void expect_patterns_compile(const core::Json& entries, const std::string& where) {
  for (const auto& entry : entries) {
    if (!entry.is_object()) continue;
    if (entry.contains("pattern")) {
      std::string error;
      // EXPECT lets the loop go on after a bad pattern, so one run reports them all, each with its
      // case type, its text and the compiler's error.
      EXPECT_TRUE(core::Regex::try_compile(core::to_u32(entry["pattern"].get<std::string>()), core::RE_IGNORECASE, &error))
          << where << ": " << entry["pattern"] << " " << error;
    }
    // Extraction schemas and comparisons carry their patterns one level down, in fields, while a
    // cross-check can have one on the entry itself. The recursion serves both shapes.
    if (entry.contains("fields")) expect_patterns_compile(entry["fields"], where);
  }
}

TEST(BuiltinBlueprints, LoadWithTheirInheritance) {
  // A user folder that does not exist must count as empty, which leaves just the shipped types.
  BlueprintMap m = load_registry(builtin_blueprints_dir(), "/nonexistent");
  std::vector<std::string> names;
  // Collected in the map's own order and compared as a whole, so a newly shipped case type has to
  // be added to the list below.
  for (const auto& [name, bp] : m) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"allgemein", "arzt_basis", "arzt_hausarzt", "basis", "steuer_kanzlei",
                                             "versicherung_schaden"}));
  install_registry(m);
  std::vector<std::string> offered;
  for (const auto& bp : selectable()) offered.push_back(bp->name);
  // Two of the six loaded types, arzt_basis and basis, must not be offered for selection, though
  // arzt_basis is still needed as a parent.
  EXPECT_EQ(offered, (std::vector<std::string>{"allgemein", "arzt_hausarzt", "steuer_kanzlei", "versicherung_schaden"}));
  EXPECT_EQ(get("arzt_hausarzt")->pattern_groups, (std::vector<std::string>{"standard", "health"}));
  EXPECT_TRUE(get("arzt_hausarzt")->doc_type("arztbrief"));  // from arzt_basis
  // An unknown name gives a null pointer, not an exception, so callers have to test for it.
  EXPECT_EQ(get("nope"), nullptr);
  for (const auto& [name, bp] : m) {
    EXPECT_NO_THROW(assert_layers_available(*bp)) << name;
    // Requirements and comparisons name document types the case type declares.
    for (const auto& req : bp->required_documents)
      for (const auto& t : req.value("satisfied_by", core::Json::array()))
        EXPECT_TRUE(bp->doc_type(t.get<std::string>())) << name << ": " << t;
    for (const auto& pair : bp->compare_pairs) {
      EXPECT_TRUE(bp->doc_type(pair["left"].get<std::string>())) << name;
      EXPECT_TRUE(bp->doc_type(pair["right"].get<std::string>())) << name;
    }
    expect_patterns_compile(core::Json(bp->extract_schemas), name);
    expect_patterns_compile(core::Json(bp->compare_pairs), name);
    expect_patterns_compile(core::Json(bp->cross_checks), name);
    // Deadline anchors name fields of an extraction schema of the same case type.
    for (const auto& rule : bp->deadline_rules) {
      // One match in one of the schemas is enough. An anchor that no schema has fails with the
      // case type and the anchor in the message.
      bool found = false;
      for (const auto& schema : bp->extract_schemas)
        for (const auto& f : schema["fields"])
          if (f["id"] == rule["anchor"]) found = true;
      EXPECT_TRUE(found) << name << ": " << rule["anchor"];
    }
  }
}

}  // namespace
}  // namespace kestravane::cases

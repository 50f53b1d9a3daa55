// The built-in case types' texts in the other interface languages: every
// text of every built-in case type has all four, a case type reads the
// texts of the ones it extends, and a user's own wording stays as written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "kestravane/case/blueprint/blueprint_errors.h"
#include "kestravane/case/blueprint/blueprint_registry.h"
#include "kestravane/case/blueprint/blueprint_texts.h"
#include "kestravane/case/table_values.h"

namespace kestravane::cases {
namespace {

namespace fs = std::filesystem;

// The lineage of a case type within `m`: its name, then its parents'.
std::vector<std::string> lineage_in(const BlueprintMap& m, const std::string& name) {
  std::vector<std::string> out;
  for (std::string n = name; !n.empty() && m.count(n) && out.size() < 8; n = m.at(n)->extends) out.push_back(n);
  return out;
}

TEST(BuiltinBlueprintTexts, EveryTextOfEveryCaseTypeInEveryLanguage) {
  const BlueprintMap builtin = load_registry(builtin_blueprints_dir(), {});
  const BlueprintTextTable table = load_blueprint_texts(blueprint_texts_file(), builtin);
  std::vector<std::string> missing;
  std::size_t checked = 0;
  for (const auto& [name, bp] : builtin) {
    const auto lineage = lineage_in(builtin, name);
    Blueprint copy = *bp;
    for_each_text(copy, [&](const std::string& path, std::string& german) {
      ++checked;
      // The nearest case type of the lineage with a row for the path must
      // hold this German and every language.
      const TextRow* row = nullptr;
      for (const auto& n : lineage) {
        auto type = table.find(n);
        if (type == table.end()) continue;
        auto it = type->second.find(path);
        if (it != type->second.end()) {
          row = &it->second;
          break;
        }
      }
      if (!row) {
        missing.push_back(name + ": " + path + " (\"" + german + "\")");
        return;
      }
      if (row->german != german) missing.push_back(name + ": " + path + " stands for \"" + row->german + "\", not \"" + german + "\"");
      for (const auto& lang : blueprint_text_languages()) {
        auto t = row->text.find(lang);
        if (t == row->text.end() || t->second.empty()) missing.push_back(name + ": " + path + " [" + lang + "]");
      }
    });
  }
  EXPECT_GT(checked, 200u);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// Every feature that decides whether a built-in required document applies
// has a name of its own in all five languages: German in the case type
// file, the others from the texts file, each distinct from the id and
// without its underscores.
TEST(BuiltinBlueprintTexts, EveryDecidingFeatureNamedInFiveLanguages) {
  install_registry(load_registry(builtin_blueprints_dir(), {}));
  std::vector<std::string> faults;
  std::set<std::string> features;
  for (const BlueprintPtr& bp : all()) {
    for (const std::string lang : {"de", "en", "fr", "es", "tr"}) {
      const BlueprintPtr in = localized(bp, lang);
      for (const auto& req : in->required_documents) {
        const std::string feature = table_text(req, "discriminator");
        if (feature.empty()) continue;
        features.insert(feature);
        const std::string name = feature_name(req);
        const std::string german = feature_name(*std::find_if(
            bp->required_documents.begin(), bp->required_documents.end(),
            [&](const core::Json& r) { return table_text(r, "id") == table_text(req, "id"); }));
        const std::string where = bp->name + "/" + table_text(req, "id") + " [" + lang + "]: \"" + name + "\"";
        if (table_text(req, "discriminator_label").empty()) faults.push_back(where + " has no name");
        if (name.find('_') != std::string::npos || name == feature) faults.push_back(where + " is the id");
        if (lang != "de" && name == german) faults.push_back(where + " is the German");
      }
    }
  }
  EXPECT_GE(features.size(), 6u) << ::testing::PrintToString(features);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// French punctuation as in the page's French texts: a no-break space
// before ":", ";", "?", "!" and "»" and after "«", never a plain blank
// (the line could break before the mark).
TEST(BuiltinBlueprintTexts, FrenchPunctuationTakesANoBreakSpace) {
  std::size_t checked = 0;
  for (const auto& [name, rows] : blueprint_texts())
    for (const auto& [path, row] : rows) {
      const std::string fr = row.text.at("fr");
      ++checked;
      for (const char* plain : {" :", " ;", " ?", " !", " »", "« "})
        EXPECT_EQ(fr.find(plain), std::string::npos) << name << "/" << path << ": " << fr;
    }
  EXPECT_GT(checked, 200u);
}

TEST(BuiltinBlueprintTexts, LocalizedCaseTypeKeepsItsRulesAndChangesOnlyTexts) {
  install_registry(load_registry(builtin_blueprints_dir(), {}));
  const BlueprintPtr de = get("steuer_kanzlei");
  ASSERT_TRUE(de);
  EXPECT_EQ(localized(de, "de"), de);
  const BlueprintPtr en = localized(de, "en");
  EXPECT_EQ(en->label, "Tax practice – client file");
  EXPECT_EQ(en->label_for("steuerbescheid"), "Tax assessment");
  EXPECT_EQ(en->label_for("schreiben"), "Letter");  // from the case type it extends
  EXPECT_EQ(en->compare_pairs.at(0)["label"], "Assessment against return");
  EXPECT_EQ(en->compare_pairs.at(0)["fields"][0]["label"], "Total income");
  EXPECT_EQ(en->deadline_rules.at(0)["label"], "Deadline for an objection");
  // Statute citations stay as cited in Germany.
  EXPECT_NE(en->deadline_rules.at(0)["basis"].get<std::string>().find("§ 355 Abs. 1 AO"), std::string::npos);
  // What the analyses match and compute on is untouched.
  EXPECT_EQ(en->doc_type("steuerbescheid")->markers, de->doc_type("steuerbescheid")->markers);
  EXPECT_EQ(en->compare_pairs.at(0)["fields"][0]["pattern"], de->compare_pairs.at(0)["fields"][0]["pattern"]);
  EXPECT_EQ(de->label, "Steuerkanzlei – Mandatsakte");  // the registry's case type stays German

  // The same id under two document types has each its own text.
  const BlueprintPtr fr = localized(get("versicherung_schaden"), "fr");
  std::map<std::string, std::string> brutto;
  for (const auto& schema : fr->extract_schemas)
    for (const auto& f : schema["fields"])
      if (f["id"] == "brutto") brutto[schema["id"]] = f["label"];
  EXPECT_EQ(brutto["kostenvoranschlag"], "Montant TTC");
  EXPECT_EQ(brutto["rechnung"], "Montant de la facture");

  EXPECT_EQ(doc_type_text("rechnung", "Rechnung / Beleg", "es"), "Factura / justificante");
  EXPECT_EQ(doc_type_text("rechnung", "Quittung", "es"), "Quittung");
  EXPECT_EQ(doc_type_text("rechnung", "Rechnung", "xx"), "Rechnung");
}

// A small built-in folder with its texts file, and a user's folder.
class TextFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kv-blueprint-texts-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "builtin");
    fs::create_directories(root_ / "user");
    write("builtin", "base.toml", R"(
name = "base"
label = "Grundlage"
schema_version = 1
work_products = [{ id = "liste", label = "Dokumentenliste", source = "phase3" }]

[[doc_types]]
id = "brief"
label = "Brief"
markers = ["Sehr geehrte"]

[[doc_types]]
id = "rechnung"
label = "Rechnung"
markers = ["Rechnungsnummer"]
)");
  }
  void TearDown() override { fs::remove_all(root_); }
  void write(const std::string& folder, const std::string& name, const std::string& text) {
    std::ofstream(root_ / folder / name) << text;
  }
  BlueprintTextTable texts(const std::string& json) {
    write("builtin", "texts.json", json);
    return load_blueprint_texts(root_ / "builtin" / "texts.json", load_registry(root_ / "builtin", {}));
  }
  fs::path root_;
};

const char* ROWS = R"({
  "_comment": ["a note"],
  "base": {
    "label": {"en": "Base", "fr": "Base", "es": "Base", "tr": "Temel"},
    "doc_types": {
      "brief": {"en": "Letter", "fr": "Courrier", "es": "Carta", "tr": "Mektup"},
      "rechnung": {"en": "Invoice", "fr": "Facture", "es": "Factura", "tr": "Fatura"}
    },
    "work_products": {"liste": {"en": "Document list", "fr": "Liste des documents", "es": "Lista de documentos", "tr": "Belge listesi"}}
  }
})";

TEST_F(TextFolders, UserCaseTypeReadsInheritedTextsAndKeepsItsOwn) {
  const BlueprintTextTable table = texts(ROWS);
  write("user", "mine.toml", R"(
name = "mine"
label = "Meine Akte"
schema_version = 1
extends = "base"

[[doc_types]]
id = "rechnung"
label = "Quittung"
markers = ["Quittung"]

[[doc_types]]
id = "gutschrift"
label = "Gutschrift"
markers = ["Gutschrift"]
)");
  const BlueprintMap m = load_registry(root_ / "builtin", root_ / "user");
  const std::vector<std::string> lineage = lineage_in(m, "mine");
  struct Case {
    std::string path, german, lang, want;
  };
  const std::vector<Case> cases = {
      {"doc_types/brief", "Brief", "fr", "Courrier"},               // inherited, unchanged wording
      {"doc_types/rechnung", "Quittung", "fr", "Quittung"},         // inherited id, own wording
      {"doc_types/gutschrift", "Gutschrift", "fr", "Gutschrift"},   // own id
      {"label", "Meine Akte", "en", "Meine Akte"},                  // the case type's own name
      {"work_products/liste", "Dokumentenliste", "tr", "Belge listesi"},
      {"doc_types/brief", "Brief", "de", "Brief"},                  // German stays German
      {"doc_types/brief", "Brief", "xx", "Brief"},                  // a language the file lacks
  };
  for (const auto& c : cases)
    EXPECT_EQ(blueprint_text(table, lineage, c.path, c.german, c.lang), c.want) << c.path << " " << c.lang;
}

TEST_F(TextFolders, RowsNoBuiltinCaseTypeHasAreRefused) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"nope": {"label": {"en": "x"}}})", "nope"},
      {R"({"base": {"doc_types": {"fax": {"en": "Fax"}}}})", "doc_types/fax"},
      {R"({"base": {"doc_types": {"brief": {"en": "Letter", "de": "Brief"}}}})", "de"},
      {R"({"base": {"doc_types": {"brief": {"en": 3}}}})", "en"},
      {R"({"base": )", "nicht lesbar"},
  };
  for (const auto& [json, needle] : cases) {
    try {
      texts(json);
      ADD_FAILURE() << "accepted: " << json;
    } catch (const BlueprintError& e) {
      EXPECT_NE(std::string(e.what()).find(needle), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace kestravane::cases

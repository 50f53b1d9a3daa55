// The shipped templates: the set per group and folder, and that every file
// parses, declares every placeholder it uses, uses every field it declares,
// and offers a select field's default among its options.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "kestravane/core/files.h"
#include "kestravane/templates/template.h"
#include "kestravane/templates/template_folders.h"
#include "kestravane/templates/template_loader.h"

namespace kestravane::templates {
namespace {

namespace fs = std::filesystem;

// Collects the file names without extension of the .md files directly in the folder. Subfolders
// are not entered, other extensions are ignored, and a missing folder throws, which fails the
// test.
std::set<std::string> ids_in(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".md") out.insert(e.path().stem().string());
  return out;
}

TEST(BuiltinTemplates, TheSetPerGroupAndFolder) {
  const fs::path root = builtin_templates_root();
  // These two sets are shared by all five language folders, so a template added to one language
  // must be added to the others as well.
  const std::set<std::string> business_lang = {"angebot", "gespraechsnotiz", "protokoll"};
  const std::set<std::string> lawyer_lang = {"kuendigung", "mahnung", "vollmacht"};
  std::map<std::string, std::set<std::string>> expected = {
      {"banking/de", {"kontoaufloesung", "kreditantrag", "mahnschreiben", "sepa_lastschrift", "widerspruch_kontogebühren"}},
      {"business/de", {"angebot", "gespraechsnotiz", "kennzahlen_kommentar", "klauselvergleich", "kundenantwort", "protokoll", "rechnung"}},
      {"health/de", {"arztbrief", "attest", "aufklaerung", "datenschutz_praxis", "gespraechsnotiz", "patientenschreiben_einfach",
                     "schweigepflichtentbindung", "ueberweisung"}},
      {"lawyer/de", {"abmahnung", "klageschrift", "kuendigung", "mahnung", "schriftsatz", "vollmacht"}},
      {"personal/de", {"absage_bewerber", "arbeitszeugnis", "interview_leitfaden", "stellenanzeige"}},
      {"steuerberater/de", {"belegnachforderung", "bwa_analyse", "bwa_mandantenmail", "einspruch_finanzamt", "honorarnote",
                            "mandantenrundschreiben"}},
  };
  // Adds ten folders with three templates each, 30 in all, to the 36 templates of the country
  // folders listed above.
  for (const char* lang : {"lang-de", "lang-en", "lang-es", "lang-fr", "lang-tr"}) {
    expected[std::string("business/") + lang] = business_lang;
    expected[std::string("lawyer/") + lang] = lawyer_lang;
  }
  std::size_t total = 0;
  for (const auto& [folder, ids] : expected) {
    // Comparing whole sets reports a surplus file as well as a missing one.
    EXPECT_EQ(ids_in(root / folder), ids) << folder;
    total += ids.size();
  }
  // 36 in the country folders and 30 in the language folders make 66. The next test counts the
  // files on disk against the same number, so a new template means changing the table and both
  // totals.
  EXPECT_EQ(total, 66u);
  // No other folders.
  for (const auto& group : fs::directory_iterator(root)) {
    // Plain files next to the group folders are skipped; inside a group every entry must be an
    // expected folder.
    if (!group.is_directory()) continue;
    for (const auto& folder : fs::directory_iterator(group.path())) {
      // Builds the key in the form used by the table, for example "lawyer/lang-de".
      const std::string key = group.path().filename().string() + "/" + folder.path().filename().string();
      EXPECT_TRUE(expected.count(key)) << key;
    }
  }
}

TEST(BuiltinTemplates, EveryFileIsConsistent) {
  // Captures the text between the double braces, without braces or line breaks. Spaces are kept,
  // so {{ a }} would yield " a " and not match a field with the id "a".
  const std::regex placeholder(R"(\{\{([^{}\n]+)\}\})");
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(builtin_templates_root())) {
    if (entry.path().extension() != ".md") continue;
    ++files;
    const std::string where = entry.path().string();
    Template t;
    // The group "g" is a placeholder, while the id is the file's own stem. A file that does not
    // parse ends the test here, since the checks below need a filled template.
    ASSERT_NO_THROW(t = parse_template(core::read_file(entry.path()), "g", entry.path().stem().string())) << where;
    EXPECT_FALSE(t.label.empty()) << where;
    EXPECT_FALSE(t.description.empty()) << where;
    std::set<std::string> declared, used;
    for (const auto& f : t.fields) {
      // insert reports false in second when the id is already in the set, which is how a field
      // declared twice is noticed.
      EXPECT_TRUE(declared.insert(f.id).second) << where << ": " << f.id << " declared twice";
      if (f.type == "select") {
        EXPECT_FALSE(f.options.empty()) << where << ": " << f.id;
        // With no options at all the search ends at once, so both checks fail for such a field.
        EXPECT_NE(std::find(f.options.begin(), f.options.end(), f.default_value), f.options.end())
            << where << ": " << f.id << " default not among options";
      }
    }
    // The default-constructed iterator marks the end of the matches, and group 1 is the name
    // without its braces.
    for (std::sregex_iterator it(t.content.begin(), t.content.end(), placeholder), end; it != end; ++it)
      used.insert((*it)[1].str());
    // Equal sets mean that no placeholder lacks a field and no field lacks a placeholder. A
    // placeholder used several times counts once.
    EXPECT_EQ(used, declared) << where;
  }
  // Also guards against a walk that finds no files, in which case none of the checks above would
  // have run.
  EXPECT_EQ(files, 66);
}

TEST(BuiltinTemplates, FieldIdsTheCaseTypesBind) {
  // The work products of the shipped case types fill these placeholders.
  struct Case {
    std::string group, id;
    std::vector<std::string> fields;
  } cases[] = {
      {"lawyer", "mahnung", {"schuldner", "rechnungsnummer", "rechnungsdatum", "forderungsbetrag"}},
      {"steuerberater", "einspruch_finanzamt", {"mandant", "steuernummer", "bescheid_datum", "veranlagungszeitraum"}},
      {"health", "arztbrief", {"patient", "empfaenger", "diagnosen"}},
  };
  for (const auto& c : cases) {
    // The template is looked up by group and id for the country "DE", and the result is tested
    // before it is dereferenced below.
    auto t = load_template(c.group, c.id, "DE");
    ASSERT_TRUE(t) << c.id;
    for (const auto& f : c.fields) {
      bool found = false;
      // Only the listed ids must exist; further fields in the template are allowed. Renaming one
      // of these ids in a template breaks this test.
      for (const auto& field : t->fields) found = found || field.id == f;
      EXPECT_TRUE(found) << c.id << ": " << f;
    }
  }
}

}  // namespace
}  // namespace kestravane::templates

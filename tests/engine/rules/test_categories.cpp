#include "kestravane/engine/rules/categories.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <stdexcept>

namespace kestravane::engine {
namespace {

TEST(Categories, CountsKeysAndPriorities) {
  const auto& table = categories();
  ASSERT_EQ(table.size(), 116u);
  std::map<std::string, int> by_priority;
  std::set<std::string> keys;
  for (const Category& c : table) {
    ++by_priority[c.priority];
    keys.insert(c.key);
    EXPECT_TRUE(std::regex_match(c.key, std::regex("[A-Z_]+"))) << c.key;
    EXPECT_FALSE(c.label_de.empty()) << c.key;
    EXPECT_FALSE(c.label_en.empty()) << c.key;
    EXPECT_FALSE(c.label_fr.empty()) << c.key;
    EXPECT_FALSE(c.label_es.empty()) << c.key;
    EXPECT_FALSE(c.label_tr.empty()) << c.key;  // after the Turkish fill step
  }
  EXPECT_EQ(keys.size(), 116u);
  EXPECT_EQ(by_priority["CRITICAL"], 44);
  EXPECT_EQ(by_priority["HIGH"], 62);
  EXPECT_EQ(by_priority["MEDIUM"], 10);
  EXPECT_EQ(by_priority.size(), 3u);
}

TEST(Categories, TableOrderAndSampleRows) {
  const auto& table = categories();
  EXPECT_EQ(table.begin()->key, "P");
  EXPECT_EQ((table.end() - 1)->key, "PARTNERNR");
  EXPECT_EQ((table.begin() + 41)->key, "CUSTOM");
  struct Case {
    const char *key, *de, *en, *fr, *es, *tr, *prio;
  };
  const Case cases[] = {
      {"P", "Personenname", "Person Name", "Nom de personne", "Nombre de persona", "Kişi adı", "CRITICAL"},
      {"ORT_STREET", "Strasse/Hausnummer", "Street Address", "Rue/Numéro", "Calle/Número",
       "Cadde/sokak ve kapı numarası", "HIGH"},
      {"MAND", "Mandantennummer", "Client Number", "Numéro de client", "Número de cliente", "Müvekkil numarası",
       "HIGH"},
      {"CUSTOM", "Benutzerdefiniertes Kuerzel", "Custom Abbreviation", "Abréviation personnalisée",
       "Abreviatura personalizada", "Kullanıcı tanımlı kısaltma", "HIGH"},
      {"DRG", "DRG-Fallpauschale", "DRG Code", "Code DRG (groupe homogène de malades)",
       "Código GRD (grupo relacionado por el diagnóstico)", "DRG kodu (tanı ilişkili gruplar)", "MEDIUM"},
      {"NIE", "Ausländer-Identifikationsnummer (ES)", "Foreigner ID Number (ES)",
       "Numéro d'identification étranger (NIE) (ES)", "Número de identificación de extranjero (NIE) (ES)",
       "Yabancı kimlik numarası NIE (ES)", "CRITICAL"},
      {"KIMLIKSERI", "Ausweis-Seriennummer (TR)", "ID Card Serial No (TR)", "N° de série de la carte (TR)",
       "N.º de serie del documento (TR)", "Kimlik seri numarası", "HIGH"},
      {"PARTNERNR", "Partnernummer (Versicherer)", "Insurer Partner Number", "Numéro de partenaire (assureur)",
       "Número de partner (aseguradora)", "Partner numarası (sigortacı)", "CRITICAL"},
  };
  for (const Case& c : cases) {
    const Category& row = table.at(c.key);
    EXPECT_EQ(row.label_de, c.de);
    EXPECT_EQ(row.label_en, c.en);
    EXPECT_EQ(row.label_fr, c.fr);
    EXPECT_EQ(row.label_es, c.es);
    EXPECT_EQ(row.label_tr, c.tr);
    EXPECT_EQ(row.priority, c.prio);
  }
  EXPECT_THROW(table.at("NOPE"), std::out_of_range);
  EXPECT_EQ(table.find("NOPE"), nullptr);
}

TEST(Categories, LabelFor) {
  const auto& t = categories();
  struct Case {
    const char *key, *lang, *want;
  };
  const Case cases[] = {
      {"PKONTO", "tr", "Cari hesap numarası (alıcı/satıcı)"},
      {"P", "tr", "Kişi adı"},
      {"P", "de", "Personenname"},
      {"P", "", "Personenname"},
      {"P", "it", "Personenname"},
      {"P", "EN", "Personenname"},
      {"P", "en", "Person Name"},
      {"ETIN", "fr", "eTIN"},
      {"NINO", "fr", "National Insurance Number (GB)"},
      {"MAND", "es", "Número de cliente"},
  };
  for (const Case& c : cases) EXPECT_EQ(t.at(c.key).label_for(c.lang), c.want) << c.key << "/" << c.lang;
  // Empty Turkish, French or Spanish labels fall back to English.
  Category bare{"X", "de", "en", "", "", "HIGH", ""};
  EXPECT_EQ(bare.label_for("tr"), "en");
  EXPECT_EQ(bare.label_for("fr"), "en");
  EXPECT_EQ(bare.label_for("es"), "en");
}

TEST(Categories, SharedLabelsAreAllowed) {
  const auto& t = categories();
  EXPECT_EQ(t.at("MAND").label_fr, t.at("KUNDNR").label_fr);
  EXPECT_EQ(t.at("AZ").label_es, t.at("VORGNR").label_es);
}

TEST(Categories, CountryOnly) {
  const auto& m = country_only_categories();
  ASSERT_EQ(m.size(), 1u);
  const auto& tr = m.at("TR");
  EXPECT_EQ(tr.size(), 8u);
  int shown_de = 0;
  for (const Category& c : categories()) {
    EXPECT_TRUE(c.key.rfind("DYN_", 0) != 0);
    if (!tr.count(c.key)) ++shown_de;
  }
  EXPECT_EQ(shown_de, 108);
  for (const auto& k : tr) EXPECT_TRUE(categories().contains(k)) << k;
}

TEST(Categories, CriticalKeysSorted) {
  auto keys = critical_category_keys();
  EXPECT_EQ(keys.size(), 44u);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(keys.front(), "AHV");
}

TEST(Categories, DynamicCategories) {
  auto cats = load_dynamic_categories([] {
    return std::vector<DynamicCategoryRef>{
        {std::string("cat_1a2b3c4d"), std::string("Mitgliedsausweis")},
        {std::string("cat_00000000"), std::string("")},
        {std::nullopt, std::string("Ohne Id")},
    };
  });
  ASSERT_EQ(cats.size(), 3u);
  EXPECT_EQ(cats[0].key, "DYN_cat_1a2b3c4d");
  for (const char* lang : {"de", "en", "fr", "es", "tr"}) EXPECT_EQ(cats[0].label_for(lang), "Mitgliedsausweis");
  EXPECT_TRUE(cats[0].label_tr.empty());
  EXPECT_EQ(cats[0].priority, "MEDIUM");
  EXPECT_EQ(cats[1].label_de, "DYN_cat_00000000");
  EXPECT_EQ(cats[2].key, "DYN_");
}

TEST(Categories, DynamicCategoriesFailSoft) {
  EXPECT_TRUE(load_dynamic_categories(nullptr).empty());
  EXPECT_TRUE(load_dynamic_categories([]() -> std::vector<DynamicCategoryRef> {
                throw std::runtime_error("vault locked");
              }).empty());
}

}  // namespace
}  // namespace kestravane::engine

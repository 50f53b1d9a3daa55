// Custom abbreviations: the expression of an entry, bundle and user entries,
// adding and removing, the legacy file, bad value patterns, learning without
// a vault and concurrent changes.
#include <gtest/gtest.h>

#include <thread>

#include "kestravane/config/paths.h"
#include "kestravane/core/errors.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/learn/custom_abbreviations.h"
#include "kestravane/updates/bundle_store.h"
#include "tests/engine/learn/learn_fixture.h"

namespace kestravane::testing {
namespace {

namespace learn = engine::learn;
using core::Json;

// Runs user entries, bundle entries and the legacy file against each other on the fixture's vault.
// add_pattern and remove_pattern change the user entries in the vault record, load_custom merges
// them with those of the current bundle, and build_regex turns one entry into an expression. Two
// helpers support this: one puts a bundle in place, the other makes the loaded lists comparable.
class CustomAbbreviations : public LearnFixture {
 protected:
  // Writes the pattern file of one profile and makes the bundle current only afterwards, when the
  // file is complete and closed. The JSON is taken as it is, so a test can also plant entries of
  // the wrong form.
  void install_bundle(const std::string& profile, const std::string& json) {
    const auto dir = config::bundles_dir() / "2026.1";
    fs::create_directories(dir / "patterns");
    std::ofstream(dir / "patterns" / (profile + ".json")) << json;
    updates::make_current("2026.1");
  }
  // Gives "abbreviation=description" in list order, so a missing description shows as a trailing
  // equals sign.
  static std::vector<std::string> abbreviations(const std::vector<learn::CustomPattern>& list) {
    std::vector<std::string> out;
    for (const auto& p : list) out.push_back(p.abbreviation + "=" + p.description);
    return out;
  }
};

// White space between abbreviation and digits is optional and may be a tab, and letter case does
// not matter. XAZ fails because the abbreviation must not begin inside a word, and a colon before
// the number breaks the match. The rows with an X in place of a dot show that the dots of an
// abbreviation are literal and not wildcards.
TEST_F(CustomAbbreviations, TheExpressionTakesAbbreviationAndValueAsOneMatch) {
  struct Case {
    const char* abbreviation;
    std::u32string text;
    std::u32string match;  // empty: no match
  };
  const Case cases[] = {
      {"AZ", U"AZ 12345", U"AZ 12345"},
      {"AZ", U"az12345", U"az12345"},
      {"AZ", U"(AZ 12345)", U"AZ 12345"},
      {"AZ", U"Aktenzeichen AZ\t4711 liegt vor", U"AZ\t4711"},
      {"AZ", U"XAZ 12345", U""},
      {"AZ", U"AZ: 12345", U""},
      {"Mdt.-Nr.", U"Mdt.-Nr. 4711", U"Mdt.-Nr. 4711"},
      {"Mdt.-Nr.", U"MdtX-Nr. 4711", U""},
      {"Mdt.-Nr.", U"Mdt.-NrX 4711", U""},
  };
  for (const auto& c : cases) {
    const auto re = learn::build_regex({c.abbreviation, "", learn::DEFAULT_VALUE_REGEX});
    const auto m = re->search(c.text);
    if (c.match.empty()) {
      EXPECT_FALSE(m) << c.abbreviation << " in " << core::to_utf8(c.text);
    } else {
      // The assertion ends the test here on a failure, because the next line reads from the match.
      ASSERT_TRUE(m) << c.abbreviation << " in " << core::to_utf8(c.text);
      EXPECT_EQ(m->str(), c.match);
    }
  }
}

// The value pattern has to be grouped when it is put behind the abbreviation. Without a group the
// second alternative would stand alone, and "B12 ohne Kürzel" would match without any "Nr." before
// it.
TEST_F(CustomAbbreviations, AlternativesOfTheValuePatternStayInside) {
  const auto re = learn::build_regex({"Nr.", "", "A\\d+|B\\d+"});
  EXPECT_FALSE(re->search(U"B12 ohne Kürzel"));
  EXPECT_EQ(re->search(U"Nr. B12")->str(), U"Nr. B12");
}

// Adding a known abbreviation updates it where it stands. The third call repeats AZ with an empty
// description, which keeps "Aktenzeichen"; the later "Gerichtsakte" replaces it, and AZ stays
// first both times. Profiles are kept apart, so the tax entry does not appear for lawyer.
TEST_F(CustomAbbreviations, AddingKeepsOrderAndDescriptions) {
  learn::add_pattern("lawyer", "AZ", "Aktenzeichen");
  learn::add_pattern("lawyer", "Mdt.-Nr.");
  learn::add_pattern("lawyer", "AZ", "");
  learn::add_pattern("tax", "StB-Nr.", "Mandant");
  EXPECT_EQ(abbreviations(learn::load_custom("lawyer")),
            (std::vector<std::string>{"AZ=Aktenzeichen", "Mdt.-Nr.="}));
  learn::add_pattern("lawyer", "AZ", "Gerichtsakte");
  EXPECT_EQ(abbreviations(learn::load_custom("lawyer")),
            (std::vector<std::string>{"AZ=Gerichtsakte", "Mdt.-Nr.="}));
  EXPECT_EQ(learn::load_custom("lawyer").front().value_regex, "\\d{1,15}");
  // The record holds one array for each profile next to the marker _v. An entry added without a
  // value pattern is stored with the default written out.
  const Json record = vault_->get_custom_patterns();
  EXPECT_EQ(record["_v"], 1);
  EXPECT_EQ(record["tax"][0], (Json{{"abbreviation", "StB-Nr."}, {"description", "Mandant"}, {"value_regex", "\\d{1,15}"}}));
  EXPECT_THROW(learn::add_pattern("lawyer", "  "), core::UserError);
}

// A user entry with the abbreviation of a bundle entry replaces it at the bundle's position, so AZ
// stays first although it was added last. Other user entries follow behind the bundle. The object
// without an abbreviation and the plain string are left out and do not spoil the rest of the file.
TEST_F(CustomAbbreviations, UserEntriesTakeTheBundleEntrysPlace) {
  install_bundle("lawyer", R"([{"abbreviation": "AZ", "description": "Bündel"},
                               {"abbreviation": "Reg.-Nr."},
                               {"description": "ohne Kürzel"}, "kein Eintrag"])");
  learn::add_pattern("lawyer", "Mdt.-Nr.", "eigen");
  learn::add_pattern("lawyer", "AZ", "eigen");
  EXPECT_EQ(abbreviations(learn::load_custom("lawyer")),
            (std::vector<std::string>{"AZ=eigen", "Reg.-Nr.=", "Mdt.-Nr.=eigen"}));
  // A bundle entry cannot be removed; the user's own one can.
  EXPECT_FALSE(learn::remove_pattern("lawyer", "Reg.-Nr."));
  // Removing the user's AZ uncovers the bundle entry again, so the old description returns in the
  // same place.
  EXPECT_TRUE(learn::remove_pattern("lawyer", "AZ"));
  EXPECT_EQ(abbreviations(learn::load_custom("lawyer")),
            (std::vector<std::string>{"AZ=Bündel", "Reg.-Nr.=", "Mdt.-Nr.=eigen"}));
}

// The first pattern does not compile. The second is the harder case: by itself it is unbalanced,
// but inside a group it would become valid, and its right half would match any text. A value
// pattern must therefore be checked alone, before it is embedded.
TEST_F(CustomAbbreviations, EntriesWithABadValuePatternAreSkipped) {
  install_bundle("lawyer", R"([{"abbreviation": "AZ", "value_regex": "(\\d+"},
                               {"abbreviation": "Az2", "value_regex": "\\d+)|(.*"},
                               {"abbreviation": "Reg.-Nr."}])");
  EXPECT_EQ(abbreviations(learn::load_custom("lawyer")), (std::vector<std::string>{"Reg.-Nr.="}));
}

// The first load with no record in the vault imports the file and then deletes it. The entry
// without an abbreviation is dropped, the empty tax list leaves no key behind, and the default
// value pattern is filled in.
TEST_F(CustomAbbreviations, TheLegacyFileMovesIntoTheVault) {
  write_file("custom_patterns.toml",
             "[lawyer]\npatterns = [{abbreviation = \"AZ\", description = \"Akte\"}, {description = \"leer\"}]\n"
             "[tax]\npatterns = []\n");
  EXPECT_EQ(abbreviations(learn::load_custom("lawyer")), (std::vector<std::string>{"AZ=Akte"}));
  EXPECT_FALSE(fs::exists(dir_ / "custom_patterns.toml"));
  EXPECT_EQ(vault_->get_custom_patterns(),
            (Json{{"lawyer", Json::array({Json{{"abbreviation", "AZ"}, {"description", "Akte"},
                                               {"value_regex", "\\d{1,15}"}}})},
                  {"_v", 1}}));
}

// A record with nothing but its marker still counts as present. If it were taken for missing, an
// old file could bring back entries that the user had already removed.
TEST_F(CustomAbbreviations, AMarkerOnlyRecordDeletesTheLegacyFileUnread) {
  vault_->save_custom_patterns(Json{{"_v", 1}});
  write_file("custom_patterns.toml", "[lawyer]\npatterns = [{abbreviation = \"AZ\"}]\n");
  EXPECT_TRUE(learn::load_custom("lawyer").empty());
  EXPECT_FALSE(fs::exists(dir_ / "custom_patterns.toml"));
}

// Changing without a vault throws, whereas reading just gives an empty list. The last check makes
// sure that the refused AZ was not held back and stored once a vault was open again.
TEST_F(CustomAbbreviations, ChangesWithoutAVaultAreRefused) {
  close_vault();
  EXPECT_THROW(learn::add_pattern("lawyer", "AZ"), core::UserError);
  EXPECT_THROW(learn::remove_pattern("lawyer", "AZ"), core::UserError);
  EXPECT_TRUE(learn::load_custom("lawyer").empty());
  open_vault();
  EXPECT_TRUE(learn::load_custom("lawyer").empty());
}

// The entries of a profile share one record, so two additions that read the same state would
// overwrite each other. Four threads add five distinct abbreviations each, from K0-0 to K3-4, and
// a single lost one would bring the count below 20.
TEST_F(CustomAbbreviations, ConcurrentAdditionsLoseNothing) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 5; ++i) learn::add_pattern("lawyer", "K" + std::to_string(t) + "-" + std::to_string(i));
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(learn::load_custom("lawyer").size(), 20u);
}

}  // namespace
}  // namespace kestravane::testing

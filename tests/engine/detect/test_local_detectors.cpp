// The optional local detectors without a model: the module switches and
// their guards, locating values, cleaning what a backend returns, reading
// model answers, and the prompts.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/local_classifier.h"
#include "kestravane/engine/detect/ner_backend.h"

namespace kestravane::engine {
namespace {

using core::Json;
namespace lc = local_classifier;

// A name finder under the test's control. It looks its fixed names up in the text with
// ner::locate_spans, so its offsets are real ones. The call counter goes up before the throw, so a
// failed call counts as well.
struct FakeNer : ner::NERBackend {
  bool up = true;
  bool fail = false;
  int calls = 0;
  std::vector<std::u32string> names;
  bool available() override { return up; }
  std::vector<ner::NameSpan> detect(std::u32string_view text) override {
    ++calls;
    if (fail) throw std::runtime_error("runtime gone");
    return ner::locate_spans(text, names, 0.8);
  }
};

// One counter serves both classify and arbitrate. The candidates are stored in asked before the
// throw, so a test can see exactly which ones got through to the backend.
struct FakeClassifier : lc::ClassifierBackend {
  bool up = true;
  bool fail = false;
  int calls = 0;
  std::vector<lc::EntitySpan> spans;
  lc::Verdicts verdicts;
  std::vector<std::u32string> asked;
  bool available() override { return up; }
  std::vector<lc::EntitySpan> classify(std::u32string_view) override {
    ++calls;
    if (fail) throw std::runtime_error("runtime gone");
    return spans;
  }
  lc::Verdicts arbitrate(std::u32string_view, const std::vector<std::u32string>& candidates) override {
    ++calls;
    asked = candidates;
    if (fail) throw std::runtime_error("runtime gone");
    return verdicts;
  }
};

// The installed backends and the arbitration switch outlive a single test, so they are reset after
// each one; otherwise a fake from one test would answer in the next.
class LocalDetectors : public ::testing::Test {
 protected:
  void TearDown() override {
    ner::disable();
    lc::disable();
  }
};

TEST_F(LocalDetectors, NothingInstalledAnswersEmptyAtOnce) {
  EXPECT_FALSE(ner::is_configured());
  EXPECT_FALSE(lc::is_configured());
  EXPECT_FALSE(ner::is_available());
  EXPECT_TRUE(ner::detect_names(U"Anna Berg").empty());
  EXPECT_TRUE(lc::classify(U"Anna Berg").empty());
  // With the switch on, the empty answer below can only come from the missing backend.
  lc::set_arbitration_enabled(true);
  EXPECT_TRUE(lc::arbitrate(U"Herr Klein", {U"Klein"}).empty());
}

TEST_F(LocalDetectors, LocateSpans) {
  // The longer name wins: "Anna Maria Berg" is trimmed and takes 0 to 15 (end exclusive), so the
  // "Anna" inside it gives no span of its own, while the free one at 21 does. The repeated "Anna"
  // adds no second span, and the empty and the absent name add none.
  const auto spans = ner::locate_spans(U"Anna Maria Berg traf Anna.", {U"Anna", U" Anna Maria Berg ", U"", U"Anna", U"Otto"});
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0], (ner::NameSpan{U"Anna Maria Berg", 0, 15, 0.9}));
  EXPECT_EQ(spans[1], (ner::NameSpan{U"Anna", 21, 25, 0.9}));
  // Every occurrence, case-sensitive, offsets in code points.
  const auto all = ner::names_to_spans(U"Ömer sah Ömer, nicht ömer.", {U"Ömer"}, 0.5);
  ASSERT_EQ(all.size(), 2u);
  // Counted in UTF-8 bytes this would be 10, since the first "Ö" takes two bytes.
  EXPECT_EQ(all[1].start, 9);
  EXPECT_DOUBLE_EQ(all[1].confidence, 0.5);
}

TEST_F(LocalDetectors, NameFinderGuards) {
  auto b = std::make_shared<FakeNer>();
  b->names = {U"Quentin Zellweger"};
  ner::set_backend(b);
  EXPECT_TRUE(ner::is_configured());
  EXPECT_EQ(ner::detect_names(U"Gruß an Quentin Zellweger").size(), 1u);
  EXPECT_TRUE(ner::detect_names(U"  \n ").empty());
  b->up = false;
  EXPECT_TRUE(ner::detect_names(U"Gruß an Quentin Zellweger").empty());
  b->up = true;
  // An exception from the backend ends as an empty result and does not reach the caller. This is
  // the second counted call, after the successful first one.
  b->fail = true;
  EXPECT_TRUE(ner::detect_names(U"Gruß an Quentin Zellweger").empty());
  EXPECT_EQ(b->calls, 2);  // blank and unavailable texts never reach the backend
  ner::disable();
  EXPECT_FALSE(ner::is_configured());
}

TEST_F(LocalDetectors, ClassifierCleansWhatTheBackendReturns) {
  auto b = std::make_shared<FakeClassifier>();
  // Three spans go in and two come out: "LOC" is not among the known categories, so Hamburg is
  // dropped. A claimed confidence of 0.9 and a missing one both end as 0.65, and a position of -1
  // is passed on unchanged.
  b->spans = {{U"Seestern", "PROJ", 4, 12, 0.9, "ein\r\n\nProjekt <b>[x]</b> **fett** _u_ #h `c` {y}"},
              {U"Hamburg", "LOC", 20, 27, 0.5, ""},
              {U"Anna", "P", -1, -1, std::nullopt, std::string(200, 'r')}};
  lc::set_backend(b);
  const auto spans = lc::classify(U"Das Seestern-Projekt in Hamburg mit Anna");
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].category, "PROJ");
  EXPECT_DOUBLE_EQ(*spans[0].confidence, 0.65);
  // The run of line breaks becomes one space and the markup characters go, but the slash stays, so
  // "<b>[x]</b>" turns into "bx/b".
  EXPECT_EQ(spans[0].reason, "ein Projekt bx/b fett u h c y");
  EXPECT_DOUBLE_EQ(*spans[1].confidence, 0.65);
  EXPECT_EQ(spans[1].start, -1);
  // The reason of 200 characters is cut to 120.
  EXPECT_EQ(spans[1].reason.size(), 120u);
  b->fail = true;
  EXPECT_TRUE(lc::classify(U"Das Seestern-Projekt").empty());
  // Failure is switched off first, so that the next empty result comes from availability alone.
  b->fail = false;
  b->up = false;
  EXPECT_TRUE(lc::classify(U"Das Seestern-Projekt").empty());
}

TEST_F(LocalDetectors, ArbitrationSwitchAndVerdicts) {
  auto b = std::make_shared<FakeClassifier>();
  b->verdicts = {{U"Klein", "P"}, {U"Wald", std::nullopt}, {U"Fremd", "P"}, {U"Berg", "LOC"}};
  lc::set_backend(b);
  EXPECT_FALSE(lc::arbitration_enabled());
  // An installed backend is not enough: while the switch is off, it is not called, as the zero
  // count shows.
  EXPECT_TRUE(lc::arbitrate(U"Herr Klein im Wald", {U"Klein"}).empty());
  EXPECT_EQ(b->calls, 0);
  lc::set_arbitration_enabled(true);
  EXPECT_TRUE(lc::arbitrate(U"x", {U""}).empty());
  // The empty candidate is removed before the backend is asked. Afterwards each candidate asked
  // has an entry: "Berg" loses its unknown category, "Tal" got no verdict, and both become
  // nullopt. "Fremd" was not asked and is left out.
  const auto v = lc::arbitrate(U"Herr Klein im Wald am Berg", {U"Klein", U"Wald", U"Berg", U"", U"Tal"});
  EXPECT_EQ(b->asked, (std::vector<std::u32string>{U"Klein", U"Wald", U"Berg", U"Tal"}));
  EXPECT_EQ(v, (lc::Verdicts{{U"Klein", "P"}, {U"Wald", std::nullopt}, {U"Berg", std::nullopt}, {U"Tal", std::nullopt}}));
  // A failure gives an empty map, not nullopt for each candidate, so "no answer" stays distinct
  // from "no category".
  b->fail = true;
  EXPECT_TRUE(lc::arbitrate(U"Herr Klein", {U"Klein"}).empty());
  // Removing the classifier also switches arbitration off.
  lc::disable();
  EXPECT_FALSE(lc::arbitration_enabled());
  lc::set_backend(b);
  EXPECT_FALSE(lc::arbitration_enabled());
}

TEST_F(LocalDetectors, ReadingModelAnswers) {
  const std::u32string text = U"Anna Berg leitet Projekt Seestern bei der Nordwind GmbH.";
  // Of two entries with the same text the first counts, so "Anna Berg" stays P. Entries with an
  // unknown category, an empty text, a text not found in the source or no object at all are
  // skipped singly, without losing the rest.
  const Json entities = core::json_loads(R"({"entities": [
      {"text": " Anna Berg ", "category": "P", "reason": "Name\nim Text"},
      {"text": "Anna Berg", "category": "FIRMA", "reason": "zweiter Eintrag"},
      {"text": "Seestern", "category": "LOC"},
      {"text": "", "category": "P"},
      "kein Objekt",
      {"text": "Nordwind GmbH", "category": "FIRMA"},
      {"text": "Otto", "category": "P"}]})");
  const auto spans = lc::entities_from_answer(text, entities);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0], (lc::EntitySpan{U"Anna Berg", "P", 0, 9, 0.65, "Name im Text"}));
  EXPECT_EQ(spans[1].text, U"Nordwind GmbH");
  EXPECT_EQ(spans[1].category, "FIRMA");
  EXPECT_TRUE(lc::entities_from_answer(text, core::json_loads(R"({"entities": "Anna"})")).empty());
  EXPECT_TRUE(lc::entities_from_answer(text, Json::object()).empty());

  const std::vector<std::u32string> asked = {U"Klein", U"Wald", U"Berg"};
  // Here the later entry wins, unlike with entities: "Klein" ends as ORT. A missing or unknown
  // category becomes nullopt, and "Tal" is ignored because it was not asked.
  const auto v = lc::decisions_from_answer(asked, core::json_loads(R"({"decisions": [
      {"text": "Klein", "category": "P"}, {"text": "Klein", "category": "ORT"},
      {"text": " Wald "}, {"text": "Berg", "category": "MOUNTAIN"}, {"text": "Tal", "category": "ORT"}, 3]})"));
  EXPECT_EQ(v, (lc::Verdicts{{U"Klein", "ORT"}, {U"Wald", std::nullopt}, {U"Berg", std::nullopt}}));
  // Even when the list has the wrong type, each of the three candidates gets an entry.
  EXPECT_EQ(lc::decisions_from_answer(asked, core::json_loads(R"({"decisions": {}})")).size(), 3u);

  // Only "Otto" remains: 7 is no string and "Paul" does not occur in the text.
  EXPECT_EQ(ner::spans_from_answer(U"Anna und Otto", core::json_loads(R"({"names": ["Otto", 7, "Paul"]})"), 0.65).size(),
            1u);
  EXPECT_TRUE(ner::spans_from_answer(U"Anna", core::json_loads(R"({"names": "Anna"})"), 0.65).empty());
}

TEST_F(LocalDetectors, Prompts) {
  const std::string de = lc::classification_prompt(U"Text X", "de");
  EXPECT_EQ(de.substr(0, de.find('\n')), "Finde in folgendem deutschen Text alle Erwaehnungen dieser Kategorien:");
  EXPECT_NE(de.find("\n  PROJ = Projektname\n\nWICHTIG, das sind KEINE Personen"), std::string::npos);
  // The text to be searched comes last, after its marker line, with nothing following it.
  EXPECT_TRUE(de.ends_with("pro Fund hinzu.\n\n=== Text ===\nText X"));
  const std::string en = lc::classification_prompt(U"Text X", "en");
  EXPECT_EQ(en.substr(0, en.find('\n')), "Find every mention of these categories in the following English text:");

  const std::string arb = lc::arbitration_prompt(U"Herr Klein", {U"Klein", U"Wald"}, "de");
  EXPECT_NE(arb.find("\n  - Ist es hier der Name/die Bezeichnung einer der Kategorien P, FIRMA, ORT, ORT_STREET, "
                     "GEBDAT, PROJ? Dann gib genau diese Kategorie zurueck.\n  - Ist es hier KEINE dieser Kategorien "
                     "(z. B. ein normales Adjektiv oder Nomen)? Dann gib 'NONE' zurueck.\n\n"),
            std::string::npos);
  EXPECT_TRUE(arb.ends_with("aufgefuehrt:\n  Klein, Wald\n\n=== Text ===\nHerr Klein"));
  const std::string arb_en = lc::arbitration_prompt(U"Mr Klein", {U"Klein"}, "en");
  // The answer word NONE is the same in both prompt languages, matching the last value of the
  // arbitration schema.
  EXPECT_NE(arb_en.find("Then return 'NONE'.\n"), std::string::npos);

  EXPECT_EQ(ner::name_prompt(U"Anna"),
            "Extrahiere ALLE Personennamen (Vor- und/oder Nachnamen realer Menschen) aus dem folgenden Text. Keine "
            "Firmen, Orte, Behörden oder Produkte. Gib die Namen exakt so zurück, wie sie im Text stehen.\n\n"
            "=== Text ===\nAnna");
  // The same number of categories as the arbitration prompt lists; NONE is not needed here,
  // because a text without finds can return an empty list.
  EXPECT_EQ(lc::classification_schema()["properties"]["entities"]["items"]["properties"]["category"]["enum"].size(), 6u);
  EXPECT_EQ(lc::arbitration_schema()["properties"]["decisions"]["items"]["properties"]["category"]["enum"].back(),
            "NONE");
  EXPECT_EQ(ner::names_schema()["required"], Json::array({"names"}));
}

}  // namespace
}  // namespace kestravane::engine

// The anonymisation call with local detectors installed (fake backends):
// the classifier's and the name finder's values join the findings, the
// filters that keep plain words out, arbitration of refused words, the
// closing audit, and nothing at all without a backend.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/detect/local_classifier.h"
#include "kestravane/engine/detect/ner_backend.h"

namespace kestravane::engine {
namespace {

namespace lc = local_classifier;
using session::Session;

// Stands in for the name finder with scripted answers: each detect() call takes the next list of
// names and has them located in the text it was given. The call counter lets a test prove how many
// passes reached the backend, or that none did.
struct Names : ner::NERBackend {
  std::vector<std::vector<std::u32string>> per_call;  // the names of each call in turn (last repeats)
  int calls = 0;
  bool available() override { return true; }
  std::vector<ner::NameSpan> detect(std::u32string_view text) override {
    // The index is clamped to the last list, so two lists serve calls 0 and 1, and call 2 gets
    // list 1 again. An empty per_call makes at() throw, so a test has to fill it first.
    const auto& names = per_call.at(std::min<std::size_t>(calls++, per_call.size() - 1));
    return ner::locate_spans(text, names, 0.8);
  }
};

struct Classes : lc::ClassifierBackend {
  std::vector<std::pair<std::u32string, std::string>> found;
  lc::Verdicts verdicts;
  std::vector<std::u32string> asked;
  bool available() override { return true; }
  std::vector<lc::EntitySpan> classify(std::u32string_view text) override {
    std::vector<lc::EntitySpan> out;
    // Values are searched in whatever text is passed, so the offsets fit that text and a test need
    // not work them out.
    for (const auto& [value, category] : found)
      for (const auto& s : ner::locate_spans(text, {value}, 0.9))
        out.push_back({s.text, category, s.start, s.end, std::nullopt, "weil"});
    return out;
  }
  lc::Verdicts arbitrate(std::u32string_view, const std::vector<std::u32string>& candidates) override {
    // Each call overwrites the list, so it shows the last question only; it stays empty while
    // arbitration is not asked.
    asked = candidates;
    return verdicts;
  }
};

// Gives the first change with exactly this real value, or null. The pointer leads into r.changes,
// so it must not be used after r is assigned anew.
const session::ChangeRecord* change_for(const session::AnonymizeResult& r, const std::u32string& real) {
  for (const auto& c : r.changes)
    if (c.real == real) return &c;
  return nullptr;
}

class LocalModelPasses : public ::testing::Test {
 protected:
  // The backends are installed outside the fixture and would outlast a test. This also runs after
  // a failed ASSERT has left the test body early.
  void TearDown() override {
    ner::disable();
    lc::disable();
  }
  // A new session for each call keeps values found in one run from being known in the next, so
  // runs with and without a backend can be compared.
  session::AnonymizeResult run(const std::u32string& text) {
    Session s;
    return anonymize(text, &s, {});
  }
  countries::UseCountry de_{"DE"};
};

TEST_F(LocalModelPasses, ClassifierValuesJoinTheFindings) {
  const std::u32string text = U"Die Arbeiten am Vorhaben Seestern beginnen nächste Woche in Lübeck.";
  const auto plain = run(text);

  ASSERT_EQ(change_for(plain, U"Seestern"), nullptr);  // the rules alone do not find it

  auto c = std::make_shared<Classes>();
  // All three values stand in the text, so the two that are missing from the result were filtered
  // out, not overlooked.
  c->found = {{U"Seestern", "PROJ"}, {U"beginnen", "P"}, {U"Woche", "P"}};
  lc::set_backend(c);
  const auto r = run(text);
  const auto* seestern = change_for(r, U"Seestern");
  ASSERT_NE(seestern, nullptr);
  EXPECT_EQ(seestern->category_key, "PROJ");
  EXPECT_EQ(seestern->source, "classifier");
  // Counted from zero in the input: "Die Arbeiten am Vorhaben " is 25 characters long.
  EXPECT_EQ(seestern->position, 25);
  EXPECT_EQ(r.text.find(U"Seestern"), std::u32string::npos);
  // Lower-case words and stop words never become values.
  EXPECT_EQ(change_for(r, U"beginnen"), nullptr);
  // Capitalised like a name, so a check for small letters alone would let it through.
  EXPECT_EQ(change_for(r, U"Woche"), nullptr);
}

TEST_F(LocalModelPasses, NameFinderTakesTheTitleAndSkipsCompanies) {
  auto n = std::make_shared<Names>();
  // The name is reported without "Herr"; the title in the recorded value is added by the call.
  n->per_call = {{U"Quentin Zellweger", U"Nordwind", U"ich"}};
  ner::set_backend(n);
  const auto r = run(U"Gestern rief Herr Quentin Zellweger an. Er ist jetzt bei der Nordwind GmbH, ich notierte es.");
  const auto* name = change_for(r, U"Herr Quentin Zellweger");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->source, "ner");
  EXPECT_EQ(name->category_key, "P");
  // "Nordwind" stands only inside a company name: left to the company rules.
  const auto* firm = change_for(r, U"Nordwind");
  EXPECT_TRUE(firm == nullptr || firm->source != "ner");
  EXPECT_EQ(change_for(r, U"ich"), nullptr);
}

TEST_F(LocalModelPasses, TheAuditCatchesNamesTheFirstPassDidNotGet) {
  auto n = std::make_shared<Names>();
  // The first pass gets nothing and the second gets the name, so only a second look can find it.
  n->per_call = {{}, {U"Zellweger"}};
  ner::set_backend(n);
  const auto r = run(U"Die Mappe Zellweger liegt bei Zellweger im Büro.");
  const auto* z = change_for(r, U"Zellweger");
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->source, "ner");
  EXPECT_EQ(r.text.find(U"Zellweger"), std::u32string::npos);
  // A third call would get the same names again and go unnoticed without this count.
  EXPECT_EQ(n->calls, 2);
}

TEST_F(LocalModelPasses, ArbitrationDecidesRefusedWords) {
  const std::u32string text = U"Morgen Treffen mit Kowalczyk im Büro.";
  auto c = std::make_shared<Classes>();
  c->verdicts = {{U"Kowalczyk", "P"}};
  // The test keeps its own pointer to the installed backend, so verdicts changed later take effect
  // without installing it again.
  lc::set_backend(c);
  // Switched off: the word stays.
  auto r = run(text);
  EXPECT_TRUE(c->asked.empty());
  EXPECT_EQ(change_for(r, U"Kowalczyk"), nullptr);

  lc::set_arbitration_enabled(true);
  r = run(text);
  // The other capitalised words, such as "Morgen" and "Treffen", are not put to the backend.
  EXPECT_EQ(c->asked, std::vector<std::u32string>{U"Kowalczyk"});
  const auto* k = change_for(r, U"Kowalczyk");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->source, "arbitration");
  EXPECT_EQ(r.text.find(U"Kowalczyk"), std::u32string::npos);

  // "Not personal data": the word stays, and an unmapped word raises no flag.
  c->verdicts = {{U"Kowalczyk", std::nullopt}};
  // The flags are kept in the session, which run() would discard.
  Session s;
  r = anonymize(text, &s, {});
  EXPECT_EQ(change_for(r, U"Kowalczyk"), nullptr);
  for (const auto& f : s.dpo_flags) EXPECT_NE(f.value("source", ""), "arbitration");
}

TEST_F(LocalModelPasses, WithoutABackendTheOutputIsUnchanged) {
  const std::u32string text = U"Herr Quentin Zellweger leitet das Projekt Seestern.";
  const auto before = run(text);
  auto n = std::make_shared<Names>();
  n->per_call = {{}};
  ner::set_backend(n);
  ner::disable();
  const auto after = run(text);
  EXPECT_EQ(before.changes.size(), after.changes.size());
  // Zero calls shows that disable() detached the backend, not merely that it found no names.
  EXPECT_EQ(n->calls, 0);
}

}  // namespace
}  // namespace kestravane::engine

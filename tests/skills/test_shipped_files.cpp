// The shipped skills and guides: they load, name every input they declare,
// and the guides answer the orders of their kind in every language.
#include <gtest/gtest.h>

#include <set>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/skills/guide_suggestion.h"
#include "kestravane/skills/skill_loader.h"
#include "tests/skills/skill_test_env.h"

namespace kestravane::skills {
namespace {

// Runs the shipped skills and guides through the real loaders and checks the result as a whole.
// The skill test compares the loaded ids with this fixed set and the placeholders of each prompt
// with its declared inputs. The guide test builds a text for nine countries and then sends German,
// English, French and Turkish orders through suggest_guide with the loaded guides. The set is
// compared for equality, so adding, removing or renaming a shipped skill means changing it too.
const std::set<std::string> SHIPPED_SKILLS = {
    "absage-bewerber",           "angebot-entwurf",        "arbeitszeugnis-entwurf",   "arztbrief",
    "befundzusammenfassung",     "belegnachforderung",     "bwa-kommentar",            "dokumenten-triage",
    "dsgvo-auskunft",            "einspruch-entwurf",      "email-entwurf",            "fristenpruefung",
    "fristverlaengerungsantrag", "gespraechsnotiz-strukturieren", "interview-leitfaden", "kennzahlen-kommentar",
    "kontoauszug-pruefbericht",  "kreditentscheidung",     "kuendigungsschreiben",     "kundenantwort",
    "mandanten-email-bwa",       "mandantenbrief",         "patienten-antwort-einfach", "protokoll-zusammenfassung",
    "rechnungspruefung",         "stellenanzeige",         "steuerbescheid-pruefvermerk", "ueberweisung-text",
    "vertrags-klauselvergleich"};

TEST(ShippedSkills, AllLoadAndUseExactlyTheirInputs) {
  // Must stand before load_all, which also reads the user folder: a skill found there would break
  // the comparison with SHIPPED_SKILLS.
  testing::ScratchDataDir data("shipped");  // no user skills
  const std::vector<Skill> all = load_all();
  std::set<std::string> ids;
  // Group 1 is the text between the braces exactly as written, so "{{ x }}" with blanks would
  // count as a different id from "x".
  const auto placeholder = core::Regex::compile(std::string_view(R"(\{\{([^{}]*)\}\})"));
  for (const auto& s : all) {
    SCOPED_TRACE(s.id);
    ids.insert(s.id);
    EXPECT_EQ(s.source, "builtin");
    EXPECT_FALSE(s.label.empty());
    EXPECT_FALSE(s.description.empty());
    EXPECT_FALSE(s.inputs.empty());
    std::set<std::string> declared, used;
    for (const auto& i : s.inputs) declared.insert(i.id);
    const std::u32string prompt = core::to_u32(s.prompt);  // the matches point into it
    for (const auto& m : placeholder->finditer(prompt)) used.insert(core::to_utf8(m.group(1)));
    // Equality works both ways: a placeholder without an input fails, and so does an input the
    // prompt never uses. Repeated placeholders count once because these are sets.
    EXPECT_EQ(used, declared);
    for (const auto& i : s.inputs)
      if (i.required) {
        EXPECT_FALSE(i.label.empty());
      }
  }
  EXPECT_EQ(ids, SHIPPED_SKILLS);
  // Starting at 1 compares each label with the one before it. Letter case is ignored, and equal
  // labels may stand side by side.
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LE(core::lower(all[i - 1].label), core::lower(all[i].label));
}

TEST(ShippedGuides, LoadAndAnswerOrdersOfTheirKind) {
  const std::vector<SkillGuide> guides = load_guides();
  // ASSERT stops the test here, since the next lines index both guides.
  ASSERT_EQ(guides.size(), 2u);
  EXPECT_EQ(guides[0].id, "kuendigung");
  EXPECT_EQ(guides[1].id, "mahnung");
  for (const auto& g : guides) {
    EXPECT_TRUE(turkish_ready(g)) << g.id;
    for (const std::string cc : {"DE", "AT", "CH", "GB", "IE", "US", "FR", "ES", "TR"}) {
      const std::string lang = cc == "TR" ? "tr" : (cc == "FR" ? "fr" : (cc == "ES" ? "es" : "de"));
      // The line above gives "de" to every country except TR, FR and ES; GB, IE and US are then
      // switched to English, which leaves German for DE, AT and CH.
      const std::string text = guide_text(g, lang == "de" && (cc == "GB" || cc == "IE" || cc == "US") ? "en" : lang, cc);
      // A rough floor in bytes: a text no longer than half the German body fails, so an empty or
      // badly shortened one is noticed.
      EXPECT_GT(text.size(), g.body("de").size() / 2) << g.id << " " << cc;
    }
  }
  struct Case {
    std::string text, country, ui, guide;
  };
  // The last three rows contain trigger words but order nothing: a question that touches both
  // guides, a summary of a letter from the other side, and a report of one received.
  const std::vector<Case> cases = {
      {"Bitte ein Kündigungsschreiben für den Mietvertrag unserer Mandantin entwerfen", "DE", "de", "kuendigung"},
      {"Schreibe eine fristlose Kündigung des Arbeitsvertrags", "DE", "de", "kuendigung"},
      {"Erstelle eine Mahnung für die offene Rechnung 2025-0412", "DE", "de", "mahnung"},
      {"Ich brauche eine letzte Mahnung an den Kunden", "AT", "de", "mahnung"},
      {"Please draft a letter before action for the unpaid invoice", "GB", "en", "mahnung"},
      {"Write a resignation letter for my client", "US", "en", "kuendigung"},
      {"Rédige une lettre de relance pour la facture impayée", "FR", "fr", "mahnung"},
      {"Kiracı için bir fesih bildirimi hazırla", "TR", "tr", "kuendigung"},
      {"Borçluya bir ödeme ihtarnamesi yaz.", "TR", "tr", "mahnung"},
      {"Wie lange ist die Kündigungsfrist bei einer Mahnung?", "DE", "de", ""},
      {"Fasse die Mahnung der Gegenseite zusammen", "DE", "de", ""},
      {"Wir haben eine Kündigung erhalten", "DE", "de", ""},
  };
  for (const auto& c : cases) {
    const auto g = suggest_guide(core::to_u32(c.text), "lawyer", c.country, c.ui, guides);
    EXPECT_EQ(g ? g->id : "", c.guide) << c.text;
  }
}

}  // namespace
}  // namespace kestravane::skills

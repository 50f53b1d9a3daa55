// Guide suggestion: a new document of the guide's kind is ordered; a
// question, work on an existing letter or a report is not.
#include <gtest/gtest.h>

#include "kestravane/core/utf.h"
#include "kestravane/skills/guide_suggestion.h"

namespace kestravane::skills {
namespace {

using core::to_u32;

// Checks suggest_guide against small guides built in memory: which texts get a guide, which of two
// guides wins, and how interface language, country and profile limit the choice. make builds a
// guide whose German and English locales are reviewed and whose French and Turkish ones are not.
// suggested runs one text through suggest_guide and turns a missing result into an empty string,
// so that tables can list ids. Later tests call the folding, label and text functions directly,
// and a test that needs other locales or legal notes changes its own copy of a guide.
SkillGuide make(const std::string& id, long long priority, std::vector<std::string> de_triggers,
                std::vector<std::string> en_triggers = {}) {
  SkillGuide g;
  g.id = id;
  g.profiles = {"lawyer"};
  g.priority = priority;
  // Label, trigger phrases and the reviewed flag. The label starts with the language code, so the
  // label_for checks can tell which locale was taken.
  g.locales["de"] = {"DE " + id, std::move(de_triggers), true};
  g.locales["en"] = {"EN " + id, std::move(en_triggers), true};
  // French and Turkish have a trigger but no review and no body, which lets the tests watch the
  // fallback to German or English.
  g.locales["fr"] = {"FR " + id, {"résiliation"}, false};
  g.locales["tr"] = {"TR " + id, {"fesih"}, false};
  g.bodies = {{"de", "Deutscher Rumpf"}, {"en", "English body"}};
  return g;
}

// "kündigen" is a trigger, yet "Bitte kündigen" expects no guide below: a trigger hit is not
// enough, the text must also order a document.
const SkillGuide TERMINATION =
    make("kuendigung", 0, {"kündigung", "kündigen", "kündigungsschreiben"}, {"notice of termination", "termination"});
const SkillGuide REMINDER = make("mahnung", 0, {"mahnung", "zahlungserinnerung", "letzte mahnung"}, {"payment reminder"});

std::string suggested(const std::string& text, const std::vector<SkillGuide>& guides = {TERMINATION, REMINDER},
                      const std::string& country = "DE", const std::string& ui = "de",
                      const std::string& profile = "lawyer") {
  const auto g = suggest_guide(to_u32(text), profile, country, ui, guides);
  return g ? g->id : "";
}

TEST(GuideSuggestion, OrdersGetTheGuideQuestionsReportsAndExistingLettersDoNot) {
  struct Case {
    std::string text, guide;
  };
  // Close pairs mark the border. "Kannst du eine Kündigung schreiben?" is an order in spite of its
  // question mark, while "Kannst du mir sagen, ob ..." is not. "Widerspruch gegen die Mahnung"
  // gives nothing until "Schreibe einen" stands before it. The last two rows show that the text
  // inside an attachment block does not order a guide, while an order before the block still
  // counts.
  const std::vector<Case> cases = {
      {"Wie kündige ich einen Mietvertrag?", ""},
      {"Kannst du mir sagen, ob die Kündigung wirksam ist?", ""},
      {"Kannst du eine Kündigung schreiben?", "kuendigung"},
      {"Bitte eine Kündigung für meinen Mietvertrag schreiben", "kuendigung"},
      {"Ich brauche eine Kündigung", "kuendigung"},
      {"Kündigung Mietvertrag", "kuendigung"},
      {"Kündigung schreiben", "kuendigung"},
      {"Eine Kündigung zum 31.3.", "kuendigung"},
      {"Das Schreiben der Kündigung", "kuendigung"},
      {"„Kündigungsschreiben“ für den Stromvertrag bitte", "kuendigung"},
      {"Ich habe eine Kündigung bekommen", ""},
      {"Kündigung ist unwirksam", ""},
      {"Ich möchte kündigen", ""},
      {"Bitte kündigen", ""},
      {"Antwort auf die Kündigung", ""},
      {"Fasse die Kündigung zusammen", ""},
      {"Widerspruch gegen die Mahnung", ""},
      {"Schreibe einen Widerspruch gegen die Mahnung", "mahnung"},
      {"Schreibe eine Antwort auf die Kündigung", "kuendigung"},
      {"Wie schreibt man eine Mahnung?", ""},
      {"Was muss in eine Kündigung?", ""},
      {"", ""},
      {"Fasse bitte zusammen.\n\n[Anhang 1]\nKündigung zum 31.12.\n[Ende Anhang 1]", ""},
      {"Schreibe eine Mahnung.\n\n[Anhang 1]\nRechnung Nr. 4711\n[Ende Anhang 1]", "mahnung"},
  };
  for (const auto& c : cases) EXPECT_EQ(suggested(c.text), c.guide) << c.text;
}

TEST(GuideSuggestion, PriorityLongerHitsAndTheSmallerId) {
  const SkillGuide a = make("a-mahnung", 5, {"mahnung"});
  const SkillGuide b = make("b-letzte", 0, {"letzte mahnung"});
  // Both triggers occur. b-letzte wins with the longer hit, 14 characters against 7, and with
  // priority 0 against 5, although a-mahnung comes first by id and in the list.
  EXPECT_EQ(suggested("Schreibe eine letzte Mahnung", {a, b}), "b-letzte");
  // Without "letzte" the trigger of b-letzte does not occur, so a-mahnung is the only candidate
  // left.
  EXPECT_EQ(suggested("Schreibe eine Mahnung", {a, b}), "a-mahnung");
  const SkillGuide c = make("c-erinnerung", 0, {"zahlungserinnerung"});
  const SkillGuide d = make("d-mahnung", 0, {"mahnung"});
  // The guides are passed as d, c, so list position does not decide. Priorities are equal, and c
  // has the longer hit, 18 characters against 7, as well as the smaller id.
  EXPECT_EQ(suggested("Schreibe eine Mahnung und eine Zahlungserinnerung", {d, c}), "c-erinnerung");
}

TEST(GuideSuggestion, AGateWordMustOccurAndLongGateWordsMatchWordBeginnings) {
  // The trigger stands left of "&"; to its right are gate words separated by "|", and one of them
  // must also occur in the text.
  const SkillGuide gated = make("inkasso", 0, {"mahnung & inkasso|anwalt|rv"});
  // "anwalt" is found at the beginning of "Anwaltskanzlei"; "inkasso" and "rv" are absent, so one
  // gate word is enough.
  EXPECT_EQ(suggested("Schreibe eine Mahnung für die Anwaltskanzlei", {gated}), "inkasso");
  EXPECT_EQ(suggested("Schreibe eine Mahnung", {gated}), "");
  // The hyphen ends the word, so "RV" counts as a whole word here.
  EXPECT_EQ(suggested("Schreibe eine Mahnung wegen RV-Beiträgen", {gated}), "inkasso");
  EXPECT_EQ(suggested("Schreibe eine Mahnung an Frau Rvensky", {gated}), "");  // short gate words are whole words
}

TEST(GuideSuggestion, LanguagesCountryAndProfile) {
  EXPECT_EQ(suggested("Please draft a notice of termination", {TERMINATION}, "DE", "en"), "kuendigung");
  // An English interface still listens for German triggers, but the next check shows that a German
  // interface does not listen for English ones.
  EXPECT_EQ(suggested("Kündigung schreiben", {TERMINATION}, "DE", "en"), "kuendigung");
  EXPECT_EQ(suggested("Please draft a notice of termination", {TERMINATION}, "DE", "de"), "");
  EXPECT_EQ(suggested("Kündigung schreiben", {TERMINATION}, "FR", "fr"), "");
  // This guide has no reviewed Turkish locale and no Turkish body. Turkey as the country silences
  // it even under a German interface, and the next check shows the same for a Turkish interface
  // with Germany as the country.
  EXPECT_EQ(suggested("Kündigung schreiben", {TERMINATION}, "TR", "de"), "");
  EXPECT_EQ(suggested("Kündigung schreiben", {TERMINATION}, "de", "tr"), "");
  EXPECT_EQ(suggested("Kündigung schreiben", {TERMINATION}, "at", "de"), "kuendigung");
  EXPECT_EQ(suggested("Kündigung schreiben", {TERMINATION}, "DE", "de", "health"), "");
}

TEST(GuideSuggestion, ATurkishReadyGuideListensInTurkish) {
  SkillGuide g = make("ihtar", 0, {"abmahnung"});
  // The reviewed locale and the Turkish body are both filled in before turkish_ready is expected
  // to hold.
  g.locales["tr"] = {"İhtarname", {"ihtarname"}, true};
  g.bodies["tr"] = "Türkçe gövde";
  EXPECT_TRUE(turkish_ready(g));
  EXPECT_EQ(suggested("Bir ihtarname yaz.", {g}, "TR", "tr"), "ihtar");
  // A request in question form is still an order, whereas the next text asks when such a letter is
  // sent and gets nothing.
  EXPECT_EQ(suggested("Kiracıya bir ihtarname hazırlayabilir misin?", {g}, "TR", "tr"), "ihtar");
  EXPECT_EQ(suggested("İhtarname ne zaman gönderilir?", {g}, "TR", "tr"), "");
  EXPECT_EQ(suggested("Bize bir ihtarname geldi", {g}, "TR", "tr"), "");
  // Replying to a letter that came in gives no guide here, unlike the German "Schreibe eine
  // Antwort auf die Kündigung" in the first table.
  EXPECT_EQ(suggested("Gelen ihtarname için cevap yaz", {g}, "TR", "tr"), "");
}

TEST(GuideSuggestion, LeadSkipsMarksAndPolitenessWords) {
  EXPECT_EQ(_lead(U"  „Bitte, bitte: — please Kündigung"), U"Kündigung");
  // A text that is nothing but a politeness word is kept, so the lead does not become empty.
  EXPECT_EQ(_lead(U"Bitte"), U"Bitte");
  EXPECT_EQ(_lead(U"S'il vous plaît, une résiliation"), U"une résiliation");
  // Turkish folding turns dotless ı and ş into plain i and s and keeps ß. German folding makes ß
  // into ss, so the folded text can be longer than the input: "Straße" grows from 6 to 7
  // characters.
  EXPECT_EQ(_match_fold(U"KIŞIN İhtarname Straße", "tr"), U"kisin ihtarname straße");
  EXPECT_EQ(_match_fold(U"Straße", "de"), U"strasse");
}

TEST(GuideLabelsAndText, ByLanguageAndCountry) {
  SkillGuide g = TERMINATION;
  // Each note holds country, language, text and the reviewed flag.
  g.legal = {{"DE", "de", "Fristen nach § 573c BGB.", true},
             {"GB", "en", "Notice periods under the Employment Rights Act 1996.", true},
             {"FR", "fr", "Préavis selon l'article L1234-1.", true},
             {"US", "en", "Entwurf: at-will employment.", false}};
  EXPECT_EQ(label_for(g, "fr"), "DE kuendigung");  // the French locale is not reviewed
  EXPECT_EQ(label_for(g, "en"), "EN kuendigung");
  EXPECT_EQ(label_for(g, "de"), "DE kuendigung");
  g.locales["fr"].reviewed = true;
  EXPECT_EQ(label_for(g, "fr"), "FR kuendigung");

  struct Case {
    std::string lang, country, text;
  };
  // A note is added only when it is reviewed, its country matches in either letter case, and its
  // language is that of the body actually used. For fr and FR the body falls back to English, so
  // the French note stays out; for tr and DE it falls back to German, so the German note is added.
  // The US note is left out because it is not reviewed.
  const std::vector<Case> cases = {
      {"fr", "FR", "English body"},
      {"en", "GB", "English body\n\nNotice periods under the Employment Rights Act 1996."},
      {"de", "de", "Deutscher Rumpf\n\nFristen nach § 573c BGB."},
      {"en", "US", "English body"},
      {"tr", "DE", "Deutscher Rumpf\n\nFristen nach § 573c BGB."},
      {"es", "DE", "English body"},
  };
  for (const auto& c : cases) EXPECT_EQ(guide_text(g, c.lang, c.country), c.text) << c.lang << c.country;
}

}  // namespace
}  // namespace kestravane::skills

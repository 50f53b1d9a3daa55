// The profile suggestion: signals, the cautious rule, the off-topic words.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kestravane/profiles/suggestion.h"

namespace kestravane::profiles {
namespace {

using Keys = std::vector<std::string>;

// Follows a text and its category keys to a suggested profile, or to none. signals gathers
// matching words and categories per profile, and suggest_profile adds them up as the score and
// applies its limits: enough words, a lead over the second best, a profile offered in the country,
// no way out of professional secrecy and no off-topic word. The text of this constant holds three
// health words, one short of what is enough without a category.
const char* const HEALTH_TEXT = "Der Patient kam mit Befund vom Labor; die Diagnose steht fest.";

std::string suggested(std::string_view text, std::string_view current, std::string_view country = "DE",
                      const Keys& keys = {}) {
  auto s = suggest_profile(text, current, country, keys);
  // Turns no suggestion into an empty string, so that table rows can state both results as plain
  // text.
  return s ? s->profile : "";
}

TEST(Signals, WordsInTextOrderThenCategories) {
  // PATNR is given twice but listed once, and the key that belongs to no profile is dropped.
  auto found = signals(HEALTH_TEXT, {"PATNR", "AZ", "PATNR", "UNKNOWN"});
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].profile, "health");
  EXPECT_EQ(found[0].words, (Keys{"Patient", "Befund", "Diagnose"}));
  EXPECT_EQ(found[0].categories, Keys{"PATNR"});
  EXPECT_EQ(found[1].profile, "lawyer");  // a profile with categories only comes after
  EXPECT_TRUE(found[1].words.empty());
  EXPECT_EQ(found[1].categories, Keys{"AZ"});
}

TEST(Signals, KeywordMatching) {
  struct Case {
    const char* text;
    const char* profile;
    Keys words;
  };
  // Words come back in the spelling of the keyword list, whatever the case in the text. The order
  // is that of the text, which is why steuerberater comes first in the row with two profiles.
  const Case cases[] = {
      {"Die Patienten warten.", "health", {"Patient"}},                 // up to five more letters
      {"Die Patientenakten fehlen.", "", {}},                           // six more letters: no match
      {"PATIENT und diagnose", "health", {"Patient", "Diagnose"}},      // any case
      {"Klageschrift eingereicht", "lawyer", {"Klageschrift"}},         // Klage not inside it
      {"Klageschrift und später die Klage", "lawyer", {"Klageschrift", "Klage"}},
      {"Die Kreditkarte ist gesperrt", "banking", {"Kreditkarte"}},     // Kredit lies inside its span
      {"Laborbefund liegt vor", "health", {"Laborbefund"}},             // Befund after a letter: no match
      {"Steuererklärung und Überweisungsschein", "steuerberater", {"Steuererklärung"}},
      {"überweisungsscheine", "health", {"Überweisungsschein"}},
      {"Das Gerichtsgebäude", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto found = signals(c.text, {});
    // A row without words expects no signal for any profile, so there is no first entry to look
    // at.
    if (c.words.empty()) {
      EXPECT_TRUE(found.empty());
      continue;
    }
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].profile, c.profile);
    EXPECT_EQ(found[0].words, c.words);
  }
}

TEST(SuggestProfile, HealthTextWithACategoryFromLawyer) {
  auto s = suggest_profile(HEALTH_TEXT, "lawyer", "DE", {"PATNR"});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->profile, "health");
  // Three words and one category, each worth one point.
  EXPECT_EQ(s->score, 4);
  EXPECT_EQ(s->reasons, (Keys{"word:Patient", "word:Befund", "word:Diagnose", "category:PATNR"}));
  // The order of the keys is part of the expected text: score before reasons is not alphabetical,
  // so the Json type has to keep the order of insertion.
  EXPECT_EQ(s->to_json().dump(),
            R"({"profile":"health","score":4,"reasons":["word:Patient","word:Befund","word:Diagnose","category:PATNR"]})");
}

TEST(SuggestProfile, TheCautiousRule) {
  // Four words, and five signals with KTONR: enough for banking from allgemein in DE, so the rows
  // that refuse it do so because of the active profile or the country.
  const std::string banking_text = "Kontoauszug, Darlehen, Tilgung und Zinsen wurden besprochen.";
  const std::string four_health = "Patient, Diagnose, Befund und Anamnese liegen vor.";
  struct Case {
    std::string text;
    const char* current;
    const char* country;
    Keys keys;
    const char* expected;  // "" for no suggestion
  };
  // Refusals stand beside a similar row that passes, so that a single condition makes the
  // difference. Three words need a category, four do without, and four categories without a word
  // are not enough. The last three rows add one off-topic sentence to a text that is accepted by
  // itself.
  const Case cases[] = {
      {HEALTH_TEXT, "lawyer", "US", {"PATNR"}, ""},                   // health not offered in US
      {HEALTH_TEXT, "banking", "DE", {"PATNR"}, "health"},
      {HEALTH_TEXT, "health", "DE", {"PATNR"}, ""},                   // already active
      {banking_text, "health", "DE", {"KTONR"}, ""},                  // not out of professional secrecy
      {banking_text, "allgemein", "DE", {"KTONR"}, "banking"},
      {banking_text, "allgemein", "TR", {"KTONR"}, ""},               // banking not offered in TR
      {"Patient, Diagnose und Befund.", "lawyer", "DE", {}, ""},      // three words without a category
      {four_health, "allgemein", "DE", {}, "health"},                 // four words suffice
      {"Nur Kennungen.", "allgemein", "DE", {"PATNR", "FALLNR", "BEFUND", "LABNR"}, ""},  // categories alone
      {four_health, "universal", "DE", {}, "health"},                 // out of universal only health
      {"Klage, Schriftsatz, Urteil und Berufung.", "universal", "DE", {}, ""},
      {"Klage, Schriftsatz, Urteil und Berufung.", "allgemein", "DE", {}, "lawyer"},
      {"Bewerber, Bewerbung, Probezeit und Abmahnung.", "allgemein", "TR", {}, ""},  // personal not in TR
      {"Bewerber, Bewerbung, Probezeit und Abmahnung.", "allgemein", " at ", {}, "personal"},
      {four_health, "allgemein", "", {}, "health"},                   // empty country counts as DE
      {four_health + " Der Hund bellt.", "allgemein", "DE", {}, ""},
      {four_health + " Eine Krankenhaus-Serie.", "allgemein", "DE", {}, ""},
      {four_health + " Unsere  Kanzlei grüßt.", "allgemein", "DE", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.current + " / " + c.country);
    EXPECT_EQ(suggested(c.text, c.current, c.country, c.keys), c.expected);
  }
}

TEST(SuggestProfile, TheBestNeedsALeadOverTheRunnerUp) {
  // health: 10 signals (6 words + 4 categories); banking: 7 (blocks) or 6 (passes).
  const std::string health = "Patient Diagnose Befund Anamnese Therapie Medikation ";
  // BEFUND counts as a category although Befund is already counted as a word, which brings health
  // to 6 + 4 = 10.
  const Keys health_keys = {"PATNR", "FALLNR", "BEFUND", "LABNR"};
  const std::string bank7 = "Kontoauszug Darlehen Tilgung Zinsen Depot Girokonto Wertpapier";
  const std::string bank6 = "Kontoauszug Darlehen Tilgung Zinsen Depot Girokonto";
  // Being ahead is not enough: 10 to 7 is refused and 10 to 6 passes.
  EXPECT_EQ(suggested(health + bank7, "allgemein", "DE", health_keys), "");
  auto s = suggest_profile(health + bank6, "allgemein", "DE", health_keys);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->profile, "health");
  // The score is the winner's own total, not its lead over banking.
  EXPECT_EQ(s->score, 10);
}

TEST(OffTopic, WholeWordsOnly) {
  // A line break between "Unsere" and "Kanzlei" counts like a blank. "Krankenhaus-Serie" also
  // matches at the start of a longer word, unlike "Serie" in "Serienbrief" below.
  for (const char* text : {"Ein Hund.", "die HUNDE", "Film", "Folge 3", "Tierärztin Dr. X", "Unsere\nKanzlei",
                           "eine Krankenhaus-Seriennummer"})
    EXPECT_TRUE(is_off_topic(text)) << text;
  // Everyday words of business letters that merely begin like an off-topic word; a match on the
  // beginning would silence the suggestion for them.
  for (const char* text : {"die folgende Frist", "Folgen der Kündigung", "Filmmaterial", "Hundert Euro",
                           "Romanik", "Unsere Kanzleien", "Serienbrief", "Rezeptur"})
    EXPECT_FALSE(is_off_topic(text)) << text;
}

TEST(SuggestProfile, AGermanLetterWithFolgendeStillGetsASuggestion) {
  // Four health words without a category just reach the limit, so the result hangs on "folgenden"
  // not being taken for "Folge".
  const std::string text = "Im folgenden Schreiben: Patient, Diagnose, Befund und Anamnese.";
  EXPECT_EQ(suggested(text, "allgemein"), "health");
}

TEST(SuggestProfile, InvalidTextGivesNothing) {
  // The byte 0xff never occurs in UTF-8. The four words would be enough for health, so the bad
  // byte alone stops the suggestion. The blank after it also ends the hex escape, which would
  // otherwise read on into the D.
  EXPECT_FALSE(suggest_profile(std::string("Patient \xff Diagnose Befund Anamnese"), "allgemein"));
}

TEST(CategoryKeys, SkipEntriesThatAreNotTexts) {
  EXPECT_EQ(category_keys_of(core::Json::parse(R"(["PATNR", 3, null, "AZ"])")), (Keys{"PATNR", "AZ"}));
  // An object instead of an array gives an empty list and does not throw.
  EXPECT_TRUE(category_keys_of(core::Json::parse(R"({"a": 1})")).empty());
}

}  // namespace
}  // namespace kestravane::profiles

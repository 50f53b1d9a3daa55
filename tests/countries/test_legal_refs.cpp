// Legal references: language fallback, coverage of every country's
// tables, secrecy lookups and refusal of unknown codes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kestravane/countries/country.h"
#include "kestravane/countries/legal.h"

namespace kestravane::countries {
namespace {

// The order of the arguments is de, en, fr, es, tr; all are plain strings, so a swap would compile
// without complaint.
LegalText make(const char* de, const char* en, const char* fr, const char* es, const char* tr) {
  LegalText t;
  t.de = de;
  t.en = en;
  t.fr = fr;
  t.es = es;
  t.tr = tr;
  return t;
}

TEST(LegalTextFallback, FollowsTheLanguageChains) {
  struct Case {
    LegalText text;
    const char* lang;
    const char* expected;
  };
  // Each text leaves out different languages, so the answer tells which step of a chain was
  // reached. German and English stand in for each other, French and Spanish try English and then
  // German, and Turkish tries English only. An unlisted language such as "pl" tries German and
  // then English.
  const LegalText only_de = make("D", "", "", "", "");
  const LegalText de_en = make("D", "E", "", "", "");
  const LegalText only_en = make("", "E", "", "", "");
  const LegalText all = make("D", "E", "F", "S", "T");
  // "EN" gives D and not E because, without lower-casing, it counts as an unlisted language and
  // starts with German.
  const Case cases[] = {
      {only_de, "de", "D"}, {only_de, "en", "D"}, {only_de, "fr", "D"}, {only_de, "es", "D"},
      {only_de, "tr", ""},  // Turkish never falls back to German
      {only_de, "it", "D"}, {de_en, "tr", "E"},   {de_en, "fr", "E"},   {de_en, "es", "E"},
      {de_en, "xx", "D"},   {only_en, "de", "E"}, {only_en, "pl", "E"}, {all, "de", "D"},
      {all, "en", "E"},     {all, "fr", "F"},     {all, "es", "S"},     {all, "tr", "T"},
      {all, "", "D"},       {all, "EN", "D"},  // language codes are taken as given
  };
  for (const auto& c : cases) EXPECT_EQ(c.text.text(c.lang), c.expected) << c.lang;
  // Called without a language, text() reads German.
  EXPECT_EQ(all.text(), "D");
}

TEST(LegalTextTruth, OnlyLanguageTextsCount) {
  LegalText t;
  EXPECT_FALSE(t.present());
  // Notes and citations are for maintainers. If they counted, a topic with nothing but a note
  // would pass as covered and drop out of the missing fields.
  t.todo = "REVIEW: only a note";
  t.source = SourceRef{"abc", "file", 0, 0, 0, "loc", 0};
  EXPECT_FALSE(t.present());
  EXPECT_FALSE(static_cast<bool>(t));
  t.tr = "metin";
  EXPECT_TRUE(t.present());
}

TEST(LegalFor, AnswersEveryShippedCountryWithItsOwnRecord) {
  for (const std::string& cc : SHIPPED_COUNTRIES()) {
    EXPECT_EQ(legal_for(cc).country, cc);
  }
  // Equal addresses show that spellings of one code share a single record, so references to it can
  // be compared and kept.
  EXPECT_EQ(&legal_for("  de "), &legal_for("DE"));
}

TEST(LegalFor, RefusesUnknownCodesWithoutSubstitute) {
  for (std::optional<std::string_view> code : {std::optional<std::string_view>{}, std::optional<std::string_view>{""},
                                               std::optional<std::string_view>{"XX"}, std::optional<std::string_view>{"EU"}}) {
    EXPECT_THROW(legal_for(code), UnknownCountry);
    // An unknown code is refused here as well; it must not come back as a list of gaps for a
    // country that does not exist.
    EXPECT_THROW(missing_legal_fields(code), UnknownCountry);
  }
}

// A topic is missing when it has no text in any language. secrecy_general is judged differently:
// it is reported only for a profile whose profession is bound to secrecy. AT lacks it, yet its
// list is empty without a profile and for banking, and names it for health.
TEST(MissingLegalFields, MatchesEachCountrysCoverage) {
  using V = std::vector<std::string>;
  // The lists are compared in order, so these names have to stay in the order in which the
  // function reports them.
  const V ch_missing = {"pseudonymization", "erasure", "security", "impact_assessment", "legal_basis_general"};
  struct Case {
    const char* cc;
    const char* profile;
    V expected;
  };
  const Case cases[] = {
      {"DE", "", {}},
      {"DE", "lawyer", {}},
      {"GB", "health", {}},
      {"IE", "steuerberater", {}},
      {"FR", "lawyer", {}},
      {"ES", "health", {}},
      {"AT", "", {}},
      {"AT", "health", {"secrecy_general"}},
      {"AT", "banking", {}},  // not a profession with secrecy
      {"CH", "", ch_missing},
      {"US", "", {"impact_assessment", "legal_basis_general"}},
      {"US", "lawyer", {"impact_assessment", "legal_basis_general"}},
      {"TR", "", {"impact_assessment"}},
      {"TR", "lawyer", {"impact_assessment"}},
      {"tr ", "", {"impact_assessment"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(missing_legal_fields(c.cc, c.profile), c.expected) << c.cc << "/" << c.profile;
  }
  V ch_lawyer = ch_missing;
  // The secrecy gap comes after the general ones, hence the append at the end.
  ch_lawyer.push_back("secrecy_general");
  EXPECT_EQ(missing_legal_fields("CH", "lawyer"), ch_lawyer);
}

TEST(HasSecrecy, IsTrueWhereASecrecyNormIsNamed) {
  // AT and CH are the two without a named norm, which matches the secrecy gap they report for
  // professions above.
  const std::map<std::string, bool> expected = {{"DE", true}, {"AT", false}, {"CH", false}, {"GB", true}, {"IE", true},
                                                {"US", true}, {"FR", true},  {"ES", true},  {"TR", true}};
  for (const auto& [cc, has] : expected) EXPECT_EQ(legal_for(cc).has_secrecy(), has) << cc;
}

TEST(SecrecyFor, GivesTheProfileAdditionOrAnEmptyText) {
  const LegalRefs& de = legal_for("DE");
  // A profile without an addition gives an empty text and no exception, so a caller can append the
  // result unconditionally.
  EXPECT_FALSE(de.secrecy_for("health").present());
  EXPECT_EQ(de.secrecy_for("lawyer").text("de"), " (für Rechtsanwälte: § 43e BRAO)");
  EXPECT_EQ(de.secrecy_for("steuerberater").text("en"), " (for tax advisors: Sec. 62a StBerG)");
  // Every profile addition, of every country, can be appended to a sentence.
  for (const std::string& cc : SHIPPED_COUNTRIES()) {
    for (const auto& [profile, text] : legal_for(cc).secrecy_by_profile) {
      // Only these three languages are inspected; French and Spanish readers get one of them
      // through the fallback.
      for (const std::string* s : {&text.de, &text.en, &text.tr}) {
        // Empty texts are skipped before back() is called, which is undefined on an empty string.
        if (s->empty()) continue;
        EXPECT_EQ(s->rfind(" (", 0), 0u) << cc << "/" << profile << ": " << *s;
        EXPECT_EQ(s->back(), ')') << cc << "/" << profile;
      }
    }
  }
}

TEST(LegalTables, SampleTextsAreTranscribedExactly) {
  struct Case {
    const char* cc;
    const char* topic;
    const char* lang;
    const char* expected;
  };
  // Lookups go through text(), so the fallback applies. DE framework in French yields the English
  // "GDPR", and an expected "" says more than that one language is blank: for authority in DE,
  // neither German nor English may hold a text.
  const Case cases[] = {
      {"DE", "framework", "de", "DSGVO"},
      {"DE", "framework", "en", "GDPR"},
      {"DE", "framework", "fr", "GDPR"},
      {"DE", "authority", "de", ""},
      {"AT", "legal_basis_health", "de",
       "Art. 9 Abs. 2 lit. h DSGVO (Gesundheitsversorgung) in Verbindung mit einer Rechtsgrundlage nach Art. 6 DSGVO"},
      {"AT", "secrecy_general", "de", ""},
      {"CH", "framework", "en", "revDSG (Swiss Data Protection Act)"},
      {"GB", "authority", "de", "Information Commissioner's Office (ICO)"},
      {"GB", "secrecy_obligation_table", "de", "Sorgfaltspflicht bei Dienstleister-Einschaltung"},
      {"IE", "framework", "de", "DSGVO"},
      {"IE", "secrecy_label", "en", "Professional duty of confidentiality"},
      {"US", "pseudonymization", "de", "Cal. Civ. Code § 1798.140(aa) (\"pseudonymize\"/\"pseudonymization\")"},
      {"US", "erasure", "en", "Cal. Civ. Code § 1798.105 (\"right to delete\")"},
      {"US", "secrecy_general", "de", "die berufliche Vertraulichkeitspflicht"},
      {"US", "legal_basis_health", "en", ""},
      {"FR", "pseudonymization", "de", "Art. 4 Nr. 5 DSGVO"},
      {"FR", "secrecy_general", "en", "Art. 226-13 French Criminal Code (Code pénal)"},
      {"ES", "legal_basis_general", "en",
       "GDPR Art. 6(1)(f) (legitimate interest in secure AI use) or, in an engagement/contract context, GDPR Art. 6(1)(b)"},
      {"ES", "secrecy_engagement", "de",
       "der berufsrechtlichen Zulässigkeitsprüfung bei Einschaltung eines externen Dienstleisters"},
      {"ES", "special_categories", "de",
       "besondere Kategorien personenbezogener Daten (Art. 9 DSGVO; Art. 9 LOPDGDD), z. B. Patientendaten"},
  };
  for (const auto& c : cases) {
    // The topic is looked up by name, so a misspelt name in a row throws and cannot pass as an
    // empty text.
    EXPECT_EQ(legal_for(c.cc).topic(c.topic).text(c.lang), c.expected) << c.cc << "." << c.topic << "/" << c.lang;
  }
}

TEST(LegalTables, EightCountriesHaveNoFrenchSpanishOrTurkishTextsAndNoNotices) {
  for (const std::string& cc : SHIPPED_COUNTRIES()) {
    // TR is left out because its record does carry Turkish texts, notices and citations.
    if (cc == "TR") continue;
    const LegalRefs& refs = legal_for(cc);
    EXPECT_TRUE(refs.notices.empty()) << cc;
    for (const std::string& name : LegalRefs::topic_names()) {
      const LegalText& t = refs.topic(name);
      // The fields are read directly. Asking text("fr") would answer with the English text and
      // hide that the French one is empty.
      EXPECT_TRUE(t.fr.empty() && t.es.empty() && t.tr.empty()) << cc << "." << name;
      EXPECT_FALSE(t.source.has_value()) << cc << "." << name;
      // A German text always comes with its English one and back.
      EXPECT_EQ(t.de.empty(), t.en.empty()) << cc << "." << name;
    }
  }
}

TEST(LegalTables, ThirdCountryParagraphsEndWithTheLocalModelSentence) {
  for (const char* cc : {"GB", "IE", "FR", "ES"}) {
    // These four share the closing sentence word for word, so a change of wording has to be made
    // in each of their texts, in both languages.
    const LegalText& t = legal_for(cc).third_country_transfer;
    // Reads the language fields themselves, so a missing English text fails here and is not
    // covered by the German one.
    EXPECT_TRUE(t.en.ends_with("A locally run model involves no transfer.")) << cc;
    EXPECT_TRUE(t.de.ends_with("Bei lokal ausgeführten Modellen findet keine Übermittlung statt.")) << cc;
  }
}

TEST(LegalRefsTopic, UnknownTopicNameIsRefused) {
  // A wrong topic name is treated as a programming error and throws, unlike an unknown profile in
  // secrecy_for, which is answered with an empty text.
  EXPECT_THROW(legal_for("DE").topic("nonsense"), std::invalid_argument);
  EXPECT_EQ(LegalRefs::topic_names().size(), 18u);
}

}  // namespace
}  // namespace kestravane::countries

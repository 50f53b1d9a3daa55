#include <gtest/gtest.h>

#include <set>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine::persons {
namespace {

std::string u8(std::u32string_view s) { return core::to_utf8(s); }

class PersonRegistry : public ::testing::Test {
 protected:
  void SetUp() override { use_country("DE"); }
  void TearDown() override { lexicon::reset_lexicon_context(); }
  void use_country(std::string code, std::shared_ptr<const lexicon::WordSet> titles = nullptr) {
    lexicon::LexiconContext ctx;
    ctx.active_country = [code] { return code; };
    ctx.learned_titles = [titles] { return titles; };
    lexicon::install_lexicon_context(ctx);
  }
  // The fake core a mention resolves to, or "-" for nothing.
  std::string fake_of(std::u32string_view mention, bool genitive = true) const {
    const auto r = resolve(s, mention, genitive);
    return r ? u8(r->fake_core) : "-";
  }
  session::Session s;
};

TEST_F(PersonRegistry, TitleListsHaveTheirSizesAndNoRepeats) {
  // with Hrn., Fam., lic., iur., Prim., DDr., MLaw, BLaw, vet., Abg., Arq., Ldo., Lda., Lcdo., Lcda.
  EXPECT_EQ(TITLE_WORDS().size(), 87u);
  EXPECT_EQ(ACADEMIC_SUFFIXES_MIXED().size(), 11u);  // with iur. and vet.
  EXPECT_EQ(TITLE_WORDS_TR().size(), 14u);
  EXPECT_EQ(TR_POST_TITLES().size(), 8u);
  for (const auto* list : {&TITLE_WORDS(), &TITLE_WORDS_TR(), &TR_POST_TITLES()}) {
    std::set<std::u32string> seen;
    for (const auto& w : *list) EXPECT_TRUE(seen.insert(w).second) << u8(w);
  }
  // Every academic suffix is a title word; the list keeps its order.
  for (const auto& a : ACADEMIC_SUFFIXES_MIXED())
    EXPECT_NE(std::find(TITLE_WORDS().begin(), TITLE_WORDS().end(), a), TITLE_WORDS().end()) << u8(a);
  EXPECT_EQ(TITLE_WORDS().front(), U"Herr");
  EXPECT_EQ(TITLE_WORDS().back(), U"Maitre");
  // The honorifics are the ones the name lexicons know after a Turkish name.
  lexicon::WordSet folded;
  for (const auto& w : TR_POST_TITLES()) folded.insert(lexicon::fold_key(w));
  EXPECT_EQ(folded, lexicon::TR_POST_HONORIFICS());
}

// The letters after a name are read in the case they are written, also as
// the head of a hyphenated word; a word in small letters or a surname is
// none of them.
TEST_F(PersonRegistry, PostNominalLetters) {
  for (const char32_t* w : {U"MRICS", U"DDS", U"MVB", U"PhD", U"BVSc", U"GDC-registered", U"FRCS,", U"CCC-SLP"})
    EXPECT_TRUE(is_post_nominal(w)) << u8(w);
  for (const char32_t* w : {U"Mrics", U"dds", U"phd", U"MA", U"Lee", U"Kwan-Lee", U"", U"-"})
    EXPECT_FALSE(is_post_nominal(w)) << u8(w);
}

TEST_F(PersonRegistry, TitleTokens) {
  for (const char32_t* w : {U"Herr", U"herr", U"DR.", U"Dipl.-Ing.", U"Mme", U"Señora", U"Univ.-Prof.", U"h.c."})
    EXPECT_TRUE(is_title_token(w)) << u8(w);
  for (const char32_t* w : {U"Herrmann", U"Anna", U"Sayın", U"Bey", U""}) EXPECT_FALSE(is_title_token(w)) << u8(w);
  use_country("TR");
  EXPECT_TRUE(is_title_token(U"Sayın"));
  EXPECT_TRUE(is_title_token(U"SAYIN"));
  EXPECT_TRUE(is_title_token(U"Av."));
  EXPECT_FALSE(is_title_token(U"Bey"));  // an honorific after a name, not a title before it
  EXPECT_TRUE(is_tr_honorific_token(U"Bey"));
  EXPECT_TRUE(is_tr_honorific_token(U"HANIM"));
  EXPECT_TRUE(is_tr_honorific_token(U"sayın"));
  // Learned titles count in any country.
  use_country("DE", std::make_shared<lexicon::WordSet>(lexicon::WordSet{lexicon::canon(U"Notarin")}));
  EXPECT_TRUE(is_title_token(U"Notarin"));
  EXPECT_FALSE(is_tr_honorific_token(U"Bey"));
}

TEST_F(PersonRegistry, StripTitles) {
  struct Case {
    std::u32string value, prefix, core;
  } cases[] = {
      {U"Frau Dr.  Anna Berger", U"Frau Dr. ", U"Anna Berger"},
      {U"Anna Berger", U"", U"Anna Berger"},
      {U"Herr Dr. med.", U"Herr Dr. med. ", U""},  // titles only: empty core
      {U"Prof. Dr. Hans Herr", U"Prof. Dr. ", U"Hans Herr"},  // only the leading run
      {U"", U"", U""},
  };
  for (const auto& c : cases) {
    const auto got = strip_titles(c.value);
    EXPECT_EQ(u8(got.prefix), u8(c.prefix)) << u8(c.value);
    EXPECT_EQ(u8(got.core), u8(c.core)) << u8(c.value);
  }
}

TEST_F(PersonRegistry, StripPostTitlesOnlyInTurkey) {
  EXPECT_EQ(strip_post_titles(U"Ahmet Yılmaz Bey"), (PostTitleSplit{U"Ahmet Yılmaz Bey", U""}));
  use_country("TR");
  EXPECT_EQ(strip_post_titles(U"Ahmet Yılmaz Bey"), (PostTitleSplit{U"Ahmet Yılmaz", U" Bey"}));
  EXPECT_EQ(strip_post_titles(U"Ayşe  Hanım Hoca"), (PostTitleSplit{U"Ayşe", U" Hanım Hoca"}));
  EXPECT_EQ(strip_post_titles(U"Bey"), (PostTitleSplit{U"Bey", U""}));  // never the first word
  EXPECT_EQ(strip_post_titles(U"Hoca Bey"), (PostTitleSplit{U"Hoca", U" Bey"}));
  EXPECT_EQ(strip_post_titles(U"Ahmet  Yılmaz"), (PostTitleSplit{U"Ahmet  Yılmaz", U""}));  // unchanged
}

TEST_F(PersonRegistry, ConfirmedNameTokens) {
  auto tokens = [](std::u32string_view v) {
    std::vector<std::string> out;
    for (const auto& t : confirmed_name_tokens(v)) out.push_back(u8(t));
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(tokens(U"Dr. Hans-Peter von Berg"), (V{"Hans-Peter", "Hans", "Peter", "Berg"}));
  EXPECT_EQ(tokens(U"Frau A. Berger Berger"), (V{"Berger", "Berger"}));          // repeats stay
  EXPECT_EQ(tokens(U"herr Anna Van der Berg"), (V{"Anna", "Berg"}));             // a title in small letters
  EXPECT_EQ(tokens(U"HeRR Anna"), (V{"HeRR", "Anna"}));                         // mixed case is no title
  // A form of address in small letters or capitals stays outside the parts
  // in every language; the surrogate keeps it as written.
  const std::vector<std::pair<std::u32string, V>> addressed = {
      {U"don Eusebio Quintanilla", {"Eusebio", "Quintanilla"}},
      {U"doña Amparo", {"Amparo"}},
      {U"señor Aitor Gabilondo", {"Aitor", "Gabilondo"}},
      {U"señora Olvido Marqués", {"Olvido", "Marqués"}},
      {U"SEÑORA OLVIDO", {"OLVIDO"}},
      {U"madame rousseau", {"rousseau"}},
      {U"mrs saadet koç", {"saadet", "koç"}},
      {U"frau brinkmann", {"brinkmann"}},
  };
  for (const auto& [value, want] : addressed) EXPECT_EQ(tokens(value), want) << u8(value);
  EXPECT_EQ(tokens(U"Ahmet Yılmaz Bey"), (V{"Ahmet", "Yılmaz", "Bey"}));
  // Any white space between words; empty and one-letter hyphen parts drop out.
  EXPECT_EQ(tokens(U"  Anna\t\nMaria  "), (V{"Anna", "Maria"}));
  EXPECT_EQ(tokens(U"Hans--Peter -Jo- A-B"), (V{"Hans--Peter", "Hans", "Peter", "-Jo-", "Jo", "A-B"}));
  // The words linking a maiden, former or spouse's name, and the courtesy
  // words Spanish and French prose writes small, are no name parts.
  const struct {
    const char32_t* value;
    V parts;
  } links[] = {
      {U"Mme Aminata DIALLO née SOW", {"Aminata", "DIALLO", "SOW"}},
      {U"Frau Olena Schubert geb. Kravchenko", {"Olena", "Schubert", "Kravchenko"}},
      {U"Frau Olena Schubert geborene Kravchenko", {"Olena", "Schubert", "Kravchenko"}},
      {U"Madame Elena Moldovan ÉPOUSE Bratu", {"Elena", "Moldovan", "Bratu"}},
      {U"Carmen Ruiz viuda de Soler", {"Carmen", "Ruiz", "Soler"}},
      {U"la señora Roser Casals", {"Roser", "Casals"}},
      {U"madame Lefèvre", {"Lefèvre"}},
      {U"Mary Smith formerly Jones", {"Mary", "Smith", "Jones"}},
  };
  for (const auto& c : links) EXPECT_EQ(tokens(c.value), c.parts) << u8(c.value);
  use_country("TR");
  EXPECT_EQ(tokens(U"Sayın Ahmet Yılmaz Bey"), (V{"Ahmet", "Yılmaz"}));
}

TEST_F(PersonRegistry, GenitiveBase) {
  EXPECT_EQ(genitive_base(U"Bergers"), std::optional<std::u32string>(U"Berger"));
  EXPECT_EQ(genitive_base(U"BERGERS"), std::optional<std::u32string>(U"BERGER"));
  for (const char32_t* w : {U"Das", U"Berger", U"Gross", U"Strauß"}) EXPECT_FALSE(genitive_base(w)) << u8(w);
  use_country("TR");
  EXPECT_FALSE(genitive_base(U"Bergers"));
}

TEST_F(PersonRegistry, ResolvesSurnameGenitiveAndFullName) {
  register_person(s, U"Anna Berger", U"Julia Keller");
  EXPECT_EQ(fake_of(U"Berger"), "Keller");
  EXPECT_EQ(fake_of(U"Bergers"), "Kellers");
  EXPECT_EQ(fake_of(U"Anna Berger"), "Julia Keller");
  EXPECT_EQ(fake_of(U"Berger Anna"), "Keller Julia");
  const auto r = resolve(s, U"Bergers");
  ASSERT_TRUE(r);
  EXPECT_EQ(u8(r->key), "Anna Berger");
  // With a title prefix the caller forbids genitives: "Frau Bergers".
  EXPECT_EQ(fake_of(U"Bergers", false), "-");
  EXPECT_EQ(fake_of(U"Maria Berger"), "-");  // a word outside the entry
  EXPECT_EQ(fake_of(U"Al"), "-");            // no word of three letters
  EXPECT_EQ(fake_of(U"A. Berger"), "-");     // a short word must still map
  use_country("TR");
  EXPECT_EQ(fake_of(U"Bergers"), "-");
}

TEST_F(PersonRegistry, AmbiguousSurnameResolvesToNothing) {
  register_person(s, U"Anna Berger", U"Julia Keller");
  register_person(s, U"Tom Berger", U"Paul Weber");
  EXPECT_EQ(fake_of(U"Berger"), "-");
  EXPECT_EQ(fake_of(U"Tom Berger"), "Paul Weber");
}

TEST_F(PersonRegistry, KnownFirstNameIsNeverAGenitive) {
  register_person(s, U"Wei Han", U"Bo Lin");
  EXPECT_EQ(fake_of(U"Han"), "Lin");
  EXPECT_EQ(fake_of(U"Hans"), "-");
}

TEST_F(PersonRegistry, RegisterRules) {
  register_surname(s, U" Berger ", U"Keller");
  ASSERT_EQ(s.person_index.size(), 1u);
  EXPECT_EQ(fake_of(U"Berger"), "Keller");
  // A full name containing the surname replaces the surname entry.
  register_person(s, U"Anna Maria Berger", U"Julia Sophie Keller");
  ASSERT_EQ(s.person_index.size(), 1u);
  EXPECT_TRUE(s.person_index.count(U"Anna Maria Berger"));
  // The surname is now part of an entry: not added alone again.
  register_surname(s, U"Berger", U"Weber");
  EXPECT_EQ(s.person_index.size(), 1u);
  // Rejected inputs leave the register unchanged.
  register_surname(s, U"Li", U"Wu");
  register_surname(s, U"Meier", U"");
  register_surname(s, U"van Dijk", U"Weber");
  register_surname(s, U"Meier", U"Van Dijk");
  register_person(s, U"Berger", U"Keller");             // one word
  register_person(s, U"Anna Berger", U"Julia");         // counts differ
  EXPECT_EQ(s.person_index.size(), 1u);
  // The same key registered again is replaced.
  register_person(s, U"Anna Maria Berger", U"Lea Marie Kunz");
  EXPECT_EQ(fake_of(U"Berger"), "Kunz");
  EXPECT_EQ(s.person_index.size(), 1u);
}

TEST_F(PersonRegistry, ConfirmedOnlyKeepsFullyConfirmedEntries) {
  register_person(s, U"Anna Berger", U"Julia Keller");
  register_person(s, U"Tom Weber", U"Paul Kunz");
  register_surname(s, U"Meier", U"Lang");
  const auto kept = confirmed_only(s.person_index, {U"Anna", U"Berger", U"Tom", U"Meier"});
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_TRUE(kept.count(U"Anna Berger"));
  EXPECT_TRUE(kept.count(U"Meier"));
  EXPECT_TRUE(confirmed_only(s.person_index, {}).empty());
}

TEST_F(PersonRegistry, DamagedEntryNeverResolvesOutOfRange) {
  // A loaded session may hold an entry whose fake has fewer words.
  s.person_index[U"Anna Berger"] = session::PersonIndexEntry{{U"Anna", U"Berger"}, {U"Julia"}};
  EXPECT_EQ(fake_of(U"Anna"), "Julia");
  EXPECT_EQ(fake_of(U"Berger"), "-");
}

// The session's lookup compares only the entries sharing a word with the
// mention; it must answer as the walk over every entry does, also for a
// loaded entry whose stored parts are not the words of its key.
TEST_F(PersonRegistry, IndexedLookupAnswersAsTheFullWalk) {
  s.person_index[U"Hr. Lutz"] = session::PersonIndexEntry{{U"Lutz"}, {U"Kunz"}};
  register_person(s, U"Anna Berger", U"Julia Keller");
  register_person(s, U"Tom Berger", U"Paul Weber");
  register_person(s, U"Eva Maria Stein", U"Ida Lena Voss");
  register_surname(s, U"Hansen", U"Lorenz");
  const std::u32string mentions[] = {U"Berger", U"Bergers", U"Tom Berger", U"Toms Berger", U"Stein",
                                     U"Steins",  U"Maria Stein", U"Hansen", U"Hansens", U"Lutz",
                                     U"LUTZ", U"Eva", U"Anna Bergers", U"Unbekannt"};
  for (const auto& m : mentions)
    for (const bool genitive : {true, false}) {
      const auto indexed = resolve(s, m, genitive);
      const auto walked = resolve(s.person_index.map(), m, genitive);
      EXPECT_EQ(indexed.has_value(), walked.has_value()) << u8(m);
      if (indexed && walked) {
        EXPECT_EQ(*indexed, *walked) << u8(m);
      }
    }
  EXPECT_EQ(fake_of(U"Lutz"), "Kunz");
  // Changes reach the lookup at once.
  s.person_index.erase(U"Tom Berger");
  EXPECT_EQ(fake_of(U"Berger"), "Keller");
}

// A register past the walk limit is looked up by its words; its answers
// and the register's own rules (a surname entry giving way to the full
// name, a surname not kept again alone) are those of a small register,
// whatever the many other persons of the case.
TEST_F(PersonRegistry, LargeRegisterAnswersAsASmallOne) {
  const std::u32string mentions[] = {U"Berger", U"Bergers", U"Tom Berger", U"Toms Berger", U"Stein",
                                     U"Steins",  U"Maria Stein", U"Hansen", U"Hansens", U"Lutz",
                                     U"LUTZ", U"Eva", U"Anna Bergers", U"Unbekannt", U"Meier", U"Meiers"};
  auto answers = [&](std::size_t others) {
    session::Session reg;
    for (std::size_t i = 0; i < others; ++i) {
      const std::u32string tag{static_cast<char32_t>(U'a' + i / 26), static_cast<char32_t>(U'a' + i % 26)};
      register_person(reg, U"Pad" + tag + U" Rest" + tag, U"Fake" + tag + U" Name" + tag);
    }
    reg.person_index[U"Hr. Lutz"] = session::PersonIndexEntry{{U"Lutz"}, {U"Kunz"}};
    register_surname(reg, U"Meier", U"Lang");
    register_person(reg, U"Anna Berger", U"Julia Keller");
    register_person(reg, U"Tom Berger", U"Paul Weber");
    register_person(reg, U"Eva Maria Stein", U"Ida Lena Voss");
    register_surname(reg, U"Hansen", U"Lorenz");
    register_surname(reg, U"Stein", U"Roth");      // part of an entry: not kept alone
    register_person(reg, U"Ute Meier", U"Eva Lang");  // the surname entry gives way
    std::vector<std::string> out;
    out.push_back(std::to_string(reg.person_index.size() - others));
    for (const auto& m : mentions)
      for (const bool genitive : {true, false}) {
        const auto found = resolve(reg, m, genitive);
        const auto walked = resolve(reg.person_index.map(), m, genitive);
        EXPECT_EQ(found.has_value(), walked.has_value()) << u8(m) << " among " << others;
        if (found && walked) {
          EXPECT_EQ(*found, *walked) << u8(m) << " among " << others;
        }
        out.push_back(found ? u8(found->key) + " " + u8(found->fake_core) : "-");
      }
    reg.person_index.erase(U"Tom Berger");
    const auto after = resolve(reg, U"Berger");
    out.push_back(after ? u8(after->fake_core) : "-");
    return out;
  };
  const auto small = answers(0);
  EXPECT_EQ(small.front(), "6");
  EXPECT_EQ(small.back(), "Keller");
  EXPECT_EQ(answers(REGISTER_WALK_LIMIT + 8), small);
}

}  // namespace
}  // namespace kestravane::engine::persons

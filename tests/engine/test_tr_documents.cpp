// Turkish documents end to end: a lawsuit petition, a notary's warning
// letter and a payroll mail are pseudonymised, pass the leak tripwire and
// come back exactly; their capitals variants give the same findings; a
// model answer that uses the surrogates with endings of its own comes back
// with the real names and the endings they need; under Germany no Turkish
// row records anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/anonymizer.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/restore/plain_restore.h"
#include "kestravane/engine/restore/residual_fakes.h"
#include "kestravane/engine/rules/checksums.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/lexicon/turkish.h"
#include "tests/engine/test_handlers_ids_support.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;
using Finding = std::pair<std::string, std::string>;  // value (UTF-8), category

// One fixed 32-byte key for the fixture, so that nothing that depends on it changes from run to
// run.
const std::string KEY(32, '\x3c');

// Yields an empty Text when the file can't be opened, because nothing then reaches the string
// stream; no error is raised here, so a caller that needs the document must check for emptiness.
Text fixture(const std::string& name) {
  std::ifstream in(std::string(KV_FIXTURES_DIR) + "/engine/tr/" + name);
  std::stringstream ss;
  ss << in.rdbuf();
  // NFC gives composed and decomposed spellings of letters such as ş or ğ one form, so the exact
  // comparisons below don't hinge on how the file was saved.
  return core::nfc(core::to_u32(ss.str()));
}

// The argument is pushed as one group name, not split, so it can add a single group; an empty
// string leaves just "standard" and "tr".
AnonymizeOptions options_for(const std::string& profile_groups) {
  AnonymizeOptions o;
  std::vector<std::string> groups = {"standard", "tr"};
  if (!profile_groups.empty()) groups.push_back(profile_groups);
  o.pattern_groups = groups;
  return o;
}

struct Doc {
  const char* file;
  const char* groups;
  // A lower bound: further findings in the document don't fail the test. Value and category must
  // both match exactly, spaces and punctuation included.
  std::vector<Finding> must;  // findings the document must give
};

// Built on the first call and kept until the program ends, so the returned reference stays valid
// in every test.
const std::vector<Doc>& documents() {
  static const std::vector<Doc> docs = {
      {"dava_dilekcesi.txt",
       "lawyer",
       {{"Zeynep Arslan", "P"},
        {"28461973572", "TCKN"},
        {"Murat Kılınç", "P"},
        {"0216 338 41 27", "TEL"},
        {"Marmara Lojistik Ticaret Anonim Şirketi", "FIRMA"},
        {"6941028350", "VKN"},
        {"Selim Aydoğan", "P"},
        {"TR41 0006 7001 0000 0098 7654 31", "IBANTR"},
        {"2024/1187", "ESASNO"},
        {"Hasan Polat", "P"},
        {"14 Şubat 2024", "DAT"},
        {"Kadıköy/İstanbul", "ORT"}}},
      {"noter_ihtarnamesi.txt",
       "lawyer",
       {{"Ayten Özkan", "P"},
        {"46103728540", "TCKN"},
        {"Cem Yıldırım", "P"},
        {"Gökhan Tekin", "P"},
        {"Atatürk Mahallesi, 1453. Sokak, No: 7 Daire 4", "ORT_STREET"},
        {"Çankaya/Ankara", "ORT"},
        {"TR13 0001 5001 5800 7312 3456 78", "IBANTR"},
        {"08471", "URNR"},
        {"18.000,00 TL", "B"}}},
      {"bordro_maili.txt",
       "personal",
       {{"Elif Hanım", "P"},
        {"Burak Şahin", "P"},
        {"37950284648", "TCKN"},
        {"TR96 0004 6001 2388 8000 0456 12", "IBANTR"},
        {"17.11.1990", "GEBDAT"},
        {"12 Ocak 2021", "DAT"},
        {"Ege Yazılım ve Danışmanlık Limited Şirketi", "FIRMA"},
        {"3187405628", "VKN"},
        {"yirmi beş bin lira", "B"},
        {"0532 418 27 63", "TEL"},
        {"derya.koc@egeyazilim.com.tr", "MAIL"},
        {"Derya Koç", "P"},
        {"Alsancak Mahallesi, 1452. Sokak, No: 9 Kat: 2", "ORT_STREET"},
        {"Konak/İzmir", "ORT"}}},
  };
  return docs;
}

// The set drops order and repeats: a name replaced three times under one category counts once,
// while the same value under two categories gives two entries.
std::set<Finding> findings_of(const session::AnonymizeResult& r) {
  std::set<Finding> out;
  for (const auto& c : r.changes) out.emplace(core::to_utf8(c.real), c.category);
  return out;
}

// Sets iterate in sorted order, so equal sets give equal strings. {"08471", "URNR"} becomes "
// [URNR] 08471".
std::string dump(const std::set<Finding>& f) {
  std::string s;
  for (const auto& [v, c] : f) s += "  [" + c + "] " + v + "\n";
  return s;
}

// GoogleTest builds a new fixture object for each test, so both scopes below are set up before the
// test body and end after it.
class TurkishDocuments : public ::testing::Test {
 protected:
  mirror_salt::Scope key{KEY};
  countries::UseCountry tr{"TR"};

  // The session carries its own country, which is set here to agree with the UseCountry scope.
  static session::Session new_session() {
    session::Session s;
    s.country = "TR";
    return s;
  }
};

TEST_F(TurkishDocuments, PseudonymisedSafelyAndRestoredExactly) {
  for (const auto& doc : documents()) {
    SCOPED_TRACE(doc.file);
    const Text input = fixture(doc.file);
    ASSERT_FALSE(input.empty());
    // A new session for each document keeps the surrogates of one out of the next. anonymize must
    // run first, since the leak check and both restore calls below work with the session it was
    // given.
    auto s = new_session();
    const auto r = anonymize(input, &s, options_for(doc.groups));
    const auto found = findings_of(r);
    for (const auto& f : doc.must) EXPECT_TRUE(found.count(f)) << "[" << f.second << "] " << f.first << "\n" << dump(found);
    EXPECT_TRUE(find_leaks(r.text, &s).empty()) << core::to_utf8(r.text);
    // The two restore functions each start from the same pseudonymised text, so either one can
    // fail without hiding the other's result.
    EXPECT_EQ(core::to_utf8(deanonymize(r.text, &s)), core::to_utf8(input));
    EXPECT_EQ(core::to_utf8(deanonymize_text(r.text, &s)), core::to_utf8(input));
  }
}

TEST_F(TurkishDocuments, CapitalsGiveTheSameFindings) {
  for (const auto& doc : documents()) {
    SCOPED_TRACE(doc.file);
    const Text input = fixture(doc.file);
    auto s = new_session();
    const auto lower = findings_of(anonymize(input, &s, options_for(doc.groups)));
    std::set<Finding> expected;
    // Only the value is put in capitals; the category stays. "Elif Hanım" under P is expected as
    // "ELİF HANIM" under P, with Turkish dotted and dotless i kept apart.
    for (const auto& [v, c] : lower) expected.emplace(core::to_utf8(lexicon::tr_upper(core::to_u32(v))), c);
    const Text caps_input = lexicon::tr_upper(input);
    // A separate session, so that the mappings made from the mixed-case text can't help the
    // capitals run.
    auto caps_session = new_session();
    const auto caps = anonymize(caps_input, &caps_session, options_for(doc.groups));
    // Stricter than the "must" lists: a finding that is missing or extra in the capitals run
    // fails. Comparing dumps shows the differing rows.
    EXPECT_EQ(dump(findings_of(caps)), dump(expected));
    EXPECT_TRUE(find_leaks(caps.text, &caps_session).empty()) << core::to_utf8(caps.text);
    EXPECT_EQ(core::to_utf8(deanonymize_text(caps.text, &caps_session)), core::to_utf8(caps_input));
  }
}

// The surrogate of a real value as the session holds it.
Text fake_of(const session::Session& s, const Text& real) {
  // An unknown value gives an empty Text, which the caller has to rule out before it uses the
  // result.
  auto it = s.real_to_fake.find(real);
  return it == s.real_to_fake.end() ? Text() : it->second;
}

// Needs at least one word, because back() on an empty vector is undefined.
Text last_word(const Text& s) { return core::split(s).back(); }

// The word with the case ending that Turkish grammar gives it, after an apostrophe.
Text inflect(const Text& word, std::string_view case_code) {
  // The ending follows the last word alone, yet is attached to the whole of the given text. The
  // result of ending_for is dereferenced unchecked, so it must exist for the word and case code.
  return word + U"'" + *lexicon::ending_for(last_word(word), case_code);
}

TEST_F(TurkishDocuments, AModelAnswerWithNewEndingsComesBackWithTheRealOnes) {
  const Text input = fixture("noter_ihtarnamesi.txt");
  auto s = new_session();
  const auto r = anonymize(input, &s, options_for("lawyer"));
  const Text ayten = fake_of(s, U"Ayten Özkan"), gokhan = fake_of(s, U"Gökhan Tekin");
  // These assertions have to stand before last_word, which can't take an empty surrogate.
  ASSERT_FALSE(ayten.empty());
  ASSERT_FALSE(gokhan.empty());
  const Text ayten_last = last_word(ayten), gokhan_last = last_word(gokhan);
  // Covers a full name, a surname alone, a surname before a title that carries the ending itself,
  // and a full name in capitals. Endings are built to suit the surrogates, so they may differ from
  // those the real names need.
  const Text answer = U"Özet: " + inflect(ayten, "GEN") + U" alacağı üç aylık kiradır. " + inflect(gokhan_last, "DAT") +
                      U" yeni bir ihtar gönderilebilir; " + inflect(gokhan, "ABL") + U" ödeme beklenir. " +
                      ayten_last + U" Hanım'ın hesabı bellidir. " + lexicon::tr_upper(inflect(ayten, "DAT")) +
                      U" bilgi verildi.";
  std::vector<RestoreFinding> notes;
  const Text restored = deanonymize_text(answer, &s, true, &notes);
  // The endings must now fit the real names: Özkan takes 'ın, Tekin takes 'e and 'den, and the
  // capitals form takes 'A. The 'ın on Hanım belongs to the title and stays as it was.
  EXPECT_EQ(core::to_utf8(restored),
            "Özet: Ayten Özkan'ın alacağı üç aylık kiradır. Tekin'e yeni bir ihtar gönderilebilir; Gökhan Tekin'den "
            "ödeme beklenir. Özkan Hanım'ın hesabı bellidir. AYTEN ÖZKAN'A bilgi verildi.")
      << core::to_utf8(answer);
  // Matching text alone wouldn't show that the residual check agrees, so it is run on the restored
  // answer too.
  EXPECT_TRUE(find_residual_fakes(restored, &s).empty());
}

TEST_F(TurkishDocuments, UnderGermanyNoTurkishRowRecordsAnything) {
  // Constructed after the fixture's Turkish scope and destroyed before it, so the two nest
  // properly.
  countries::UseCountry de("DE");
  for (const auto& doc : documents()) {
    SCOPED_TRACE(doc.file);
    const Text input = fixture(doc.file);
    kv_test::Recorder rec;
    // Runs the "tr" group by itself and demands no recorded call at all. The anonymize call below
    // adds "standard" and the document's own group, so changes are allowed there and only their
    // categories are checked.
    kv_test::run(core::to_utf8(input), {"tr"}, rec, "DE");
    std::string calls;
    for (const auto& c : rec.calls) calls += "[" + c.category + "] " + c.value + "\n";
    EXPECT_TRUE(rec.calls.empty()) << calls;
    session::Session s;
    s.country = "DE";
    const auto r = anonymize(input, &s, options_for(doc.groups));
    for (const auto& c : r.changes) {
      // The rows that read Turkish text alone stay silent under Germany;
      // Turkey's identifiers with check digits keep their kind in any
      // country's text, and only with their check digits valid.
      for (const char* tr_only : {"ESASNO", "PLAKA", "MERSIS", "TSICIL", "KIMLIKSERI"})
        EXPECT_NE(c.category, tr_only) << core::to_utf8(c.real);
      if (c.category == "IBANTR") {
        EXPECT_TRUE(iban_mod97_ok(c.real)) << core::to_utf8(c.real);
      }
      // By the public rule for these numbers, 28461973572 passes: its odd places among the first
      // nine sum to 19 and the even ones to 26, so the tenth digit is (7 × 19 − 26) mod 10 = 7,
      // and the first ten sum to 52, which gives the last digit 2.
      if (c.category == "TCKN") {
        EXPECT_TRUE(lexicon::tckn_valid(c.real)) << core::to_utf8(c.real);
      }
      if (c.category == "VKN") {
        EXPECT_TRUE(lexicon::vkn_valid(c.real)) << core::to_utf8(c.real);
      }
    }
  }
}

}  // namespace
}  // namespace kestravane::engine

// The fresh corpus's development/test cut, the figures over rows without
// personal data and per language, and the prose run's paragraphs, shapes
// and tallies.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "kestravane/core/errors.h"
#include "kestravane/core/json.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/eval_prose.h"
#include "kestravane/engine/eval_quality.h"
#include "kestravane/engine/eval_split.h"

namespace kestravane::engine::eval {
namespace {

// Records are built from JSON, so that id, language and genre get into them through
// record_from_json. The split tests share one fixture and check properties of the cut, not a fixed
// list of rows; they compare halves as sets of ids, which relies on unique ids. The quality tests
// count over a few rows, and the prose tests take the stages one by one: a page into paragraphs, a
// value into its shape and context, then changes into a tally and its report.
CorpusRecord row(const std::string& id, const std::string& lang, const std::string& genre, bool personal,
                 const std::string& text = "Ein ganz gewöhnlicher Satz über das Wetter.") {
  core::Json j = {{"id", id}, {"text", text}, {"lang", lang}, {"genre", genre}, {"country", "DE"}};
  // For the split only it matters whether this list is empty, so the value x need not occur in the
  // text.
  j["expected"] = personal ? core::Json::array({core::Json{{"value", "x"}, {"category", "P"}}}) : core::Json::array();
  return record_from_json(j);
}

// 3 languages x 3 genres x with/without personal data, strata of 1 to 5 rows.
std::vector<CorpusRecord> fixture() {
  std::vector<CorpusRecord> rows;
  // Runs on across all strata, which keeps the ids r0, r1 and so on unique.
  int n = 0;
  for (const char* lang : {"de", "fr", "tr"})
    for (const char* genre : {"medical", "recipe", "mail"})
      for (bool personal : {true, false})
        for (int k = 0; k < 1 + (n % 5); ++k, ++n)
          rows.push_back(row("r" + std::to_string(n), lang, genre, personal));
  return rows;
}

// Equal ids collapse in a set, so callers that care about lost or doubled rows also compare row
// counts.
std::set<std::string> ids(const std::vector<CorpusRecord>& rows) {
  std::set<std::string> out;
  for (const auto& r : rows) out.insert(split_row_id(r));
  return out;
}

TEST(EvalSplit, EveryRowLandsInExactlyOneHalfInInputOrder) {
  const auto rows = fixture();
  const auto cut = split_corpus(rows, "seed");
  // The sum of the sizes, the failed insert for an id seen in both halves, and the equal union
  // together show that no row is lost, doubled or invented.
  EXPECT_EQ(cut.dev.size() + cut.test.size(), rows.size());
  std::set<std::string> both = ids(cut.dev);
  for (const auto& id : ids(cut.test)) EXPECT_TRUE(both.insert(id).second) << id << " in both halves";
  EXPECT_EQ(both, ids(rows));
  // Each half keeps the order of the input.
  for (const auto* half : {&cut.dev, &cut.test}) {
    std::vector<std::size_t> pos;
    // Looks up where each row of the half stood in the input; the positions must ascend.
    for (const auto& r : *half)
      pos.push_back(static_cast<std::size_t>(std::find_if(rows.begin(), rows.end(), [&](const CorpusRecord& x) {
                                               return split_row_id(x) == split_row_id(r);
                                             }) - rows.begin()));
    EXPECT_TRUE(std::is_sorted(pos.begin(), pos.end()));
  }
}

TEST(EvalSplit, TheCutDependsOnTheSeedAndTheIdsNotOnTheFileOrder) {
  auto rows = fixture();
  const auto a = split_corpus(rows, "seed");
  // Reversing and then rotating by seven changes the order thoroughly while the ids stay the same.
  std::reverse(rows.begin(), rows.end());
  std::rotate(rows.begin(), rows.begin() + 7, rows.end());
  const auto b = split_corpus(rows, "seed");
  // Compared as sets because each half follows the order of its input, which differs between the
  // two cuts.
  EXPECT_EQ(ids(a.dev), ids(b.dev));
  EXPECT_EQ(ids(a.test), ids(b.test));
  // A seed without influence on the choice would pass the checks above, so another seed has to
  // give a different half.
  EXPECT_NE(ids(split_corpus(rows, "another seed").dev), ids(a.dev));
}

TEST(EvalSplit, StrataAndTheWholeDifferByAtMostOneRowAndGroupsStayClose) {
  for (const char* seed : {"seed", "s2", "kestravane", "x"}) {
    const auto cut = split_corpus(fixture(), seed);
    std::map<std::string, int> stratum, group;
    int whole = 0;
    // Development rows count +1 and test rows -1, so each entry ends as the difference between the
    // halves. A stratum with an odd number of rows cannot reach 0, hence the limit of 1 below.
    auto count = [&](const std::vector<CorpusRecord>& half, int step) {
      for (const auto& r : half) {
        const std::string s = split_stratum(r);
        // The first and last bar cut the stratum into its parts: pd|de|medical gives pd, de and
        // medical, and pd|de as the block. The prefixes keep equal words from different parts
        // apart in the one map.
        const std::size_t a = s.find('|'), b = s.rfind('|');
        stratum[s] += step;
        for (const std::string& g : {"pd:" + s.substr(0, a), "lang:" + s.substr(a + 1, b - a - 1),
                                     "genre:" + s.substr(b + 1), "block:" + s.substr(0, b)})
          group[g] += step;
        whole += step;
      }
    };
    count(cut.dev, 1);
    count(cut.test, -1);
    for (const auto& [s, d] : stratum) EXPECT_LE(std::abs(d), 1) << seed << " " << s;
    for (const auto& [g, d] : group) EXPECT_LE(std::abs(d), 2) << seed << " " << g;
    EXPECT_LE(std::abs(whole), 1) << seed;
  }
}

// Without a language the country stands in, without a genre the first tag, and a row with no
// expected values counts as clean.
TEST(EvalSplit, StratumFallsBackToCountryAndFirstTag) {
  CorpusRecord r = record_from_json(core::Json{{"id", "a"}, {"text", "t"}, {"country", "FR"}, {"tags", {"recipe", "x"}}});
  EXPECT_EQ(split_stratum(r), "clean|FR|recipe");
  EXPECT_EQ(split_stratum(row("b", "de", "hr", true)), "pd|de|hr");
}

// The cut is decided by seed and id, so a missing or shared id would leave a row's half undefined.
// The fixture already holds r3.
TEST(EvalSplit, RefusesRowsWithoutOrWithSharedIds) {
  auto rows = fixture();
  rows.push_back(row("r3", "de", "hr", true));
  EXPECT_THROW(split_corpus(rows, "seed"), core::UserError);
  auto unnamed = fixture();
  unnamed.push_back(record_from_json(core::Json{{"text", "t"}}));
  EXPECT_THROW(split_corpus(unnamed, "seed"), core::UserError);
}

// The check makes the cut again from both halves and the seed, and names the rows that lie
// elsewhere. An untouched cut gives an empty list, and one moved row gives exactly its id.
TEST(EvalSplit, MismatchesNameEveryRowMovedToTheOtherHalf) {
  const auto cut = split_corpus(fixture(), "seed");
  EXPECT_TRUE(split_mismatches(cut.dev, cut.test, "seed").empty());
  auto dev = cut.dev, test = cut.test;
  test.push_back(dev.back());  // a development row slipped into the test half
  dev.pop_back();
  EXPECT_EQ(split_mismatches(dev, test, "seed"), std::vector<std::string>{split_row_id(cut.dev.back())});
}

TEST(EvalQualityFigures, CountsRowsWithoutPersonalDataAndThoseTheOutputAlters) {
  // Without expected values: one plain sentence, one with an e-mail address
  // (found and replaced, so the row is altered); one row with a value.
  const std::vector<CorpusRecord> rows = {
      row("a", "de", "x", false, "Der Kuchen braucht vierzig Minuten im Ofen."),
      row("b", "de", "x", false, "Schreiben Sie an jana.obermeier@posteo.de bis Freitag."),
      row("c", "de", "x", true, "Schreiben Sie an jana.obermeier@posteo.de bis Freitag."),
  };
  const CorpusQuality q = check_corpus("fixture", rows);
  // Rows a and b count. Row c has the same text as b but an expected value, so it stays out of
  // both clean figures.
  EXPECT_EQ(q.clean_rows, 2);
  EXPECT_EQ(q.clean_altered, 1);
  const auto changed = std::count_if(q.findings.begin(), q.findings.end(),
                                     [](const RowFinding& f) { return f.what == "changed"; });
  EXPECT_EQ(changed, 1);
}

TEST(EvalQualityFigures, GroupsRowsByLanguageOnlyWhenRowsCarryOne) {
  std::vector<CorpusRecord> rows = {row("a", "de", "x", false), row("b", "tr", "x", false),
                                    row("c", "de", "x", true)};
  rows.push_back(record_from_json(core::Json{{"id", "d"}, {"text", "t"}}));
  const auto by = rows_by_language(rows);
  ASSERT_EQ(by.size(), 3u);
  EXPECT_EQ(by.at("de").size(), 2u);
  EXPECT_EQ(by.at("tr").size(), 1u);
  // A row without a language is filed under a dash once another row has one.
  EXPECT_EQ(by.at("-").size(), 1u);
  // When no row has a language the result is empty, not a single group under the dash.
  EXPECT_TRUE(rows_by_language({record_from_json(core::Json{{"id", "d"}, {"text", "t"}})}).empty());
}

// Honorific and title are skipped, so Frau Dr. Ortrun Haselgruber gives Ortrun. In the form with a
// comma the given name is the word after it. The same reading applies to the surrogate and to the
// real name.
TEST(EvalQualityFigures, GivenNameSlotsWriteAndExpectTheFirstGivenName) {
  session::Session s;
  s.country = "DE";
  auto pair = [&](const std::u32string& fake, const std::u32string& real) {
    s.fake_to_real[fake] = real;
    s.real_to_fake[real] = fake;
  };
  pair(U"Frau Lea Voss", U"Frau Dr. Ortrun Haselgruber");
  pair(U"Brandt, Jonas", U"Quandel, Leberecht");
  const AnswerRow row = parse_answer_template(
      "c", "r", U"{{given_name|Frau Dr. Ortrun Haselgruber}} und {{given_name|Quandel, Leberecht}}");
  const RenderedAnswer r = render_answer(row, s);
  EXPECT_EQ(r.answer, U"Lea und Jonas");
  EXPECT_EQ(r.expected, U"Ortrun und Leberecht");
}

// Lines at the left margin are section headings and indented lines are text. Wrapped lines are
// joined and runs of blanks shrink to one, so a value broken across lines can be found whole.
TEST(EvalProse, ManPageParagraphsDropHeaderAndFooterAndKeepTheirSection) {
  const std::u32string page =
      U"LS(1)        Dienstprogramme für Benutzer        LS(1)\n"
      U"\n"
      U"BEZEICHNUNG\n"
      U"       ls - Verzeichnisinhalte auflisten\n"
      U"\n"
      U"BESCHREIBUNG\n"
      U"       Auflistung von Informationen über die DATEIen (Standardvorgabe ist\n"
      U"       das   aktuelle Verzeichnis).\n"
      U"\n"
      U"       -a, --all\n"
      U"              Einträge nicht ignorieren\n"
      U"\n"
      U"AUTOR\n"
      U"       Geschrieben von Torvald Ebbesen.\n"
      U"\n"
      U"GNU coreutils 9.1        September 2022        LS(1)\n";
  const auto ps = man_paragraphs(page);
  ASSERT_EQ(ps.size(), 4u);
  EXPECT_EQ(ps[0].section, U"BEZEICHNUNG");
  EXPECT_EQ(ps[0].text, U"ls - Verzeichnisinhalte auflisten");
  EXPECT_EQ(ps[1].text, U"Auflistung von Informationen über die DATEIen (Standardvorgabe ist das aktuelle Verzeichnis).");
  // The option and its deeper indented explanation have no blank line between them, so they form
  // one paragraph.
  EXPECT_EQ(ps[2].text, U"-a, --all Einträge nicht ignorieren");
  EXPECT_EQ(ps[3].section, U"AUTOR");
  EXPECT_TRUE(man_paragraphs(U"\n  \n").empty());
}

TEST(EvalProse, CreditsSectionsInEveryLanguage) {
  // The headings cover German, English, French, Spanish and Turkish, including Turkish capitals
  // with a dotted İ.
  for (const char32_t* h : {U"AUTOR", U"AUTOREN", U"AUTHORS", U"AUTEURS", U"AUTORES", U"YAZAN", U"YAZARLAR",
                            U"ÜBERSETZUNG", U"TRADUCTION", U"TRADUCCIÓN", U"ÇEVİREN", U"COPYRIGHT", U"TELİF HAKKI",
                            U"URHEBERRECHT"})
    EXPECT_TRUE(credits_section(h)) << core::to_utf8(h);
  // Ordinary sections and an empty heading must count as body text, or their changes would drop
  // out of the main figures.
  for (const char32_t* h : {U"BESCHREIBUNG", U"DESCRIPTION", U"AÇIKLAMA", U"SIEHE AUCH", U"", U"FEHLER"})
    EXPECT_FALSE(credits_section(h)) << core::to_utf8(h);
}

TEST(EvalProse, ShapesWordsAndContexts) {
  // Each run of digits becomes one 9, of small letters one a, of capitals one A and of blanks one
  // blank, while punctuation stays. So 82 kg and 3 kg share the shape 9 a.
  struct Case {
    const char32_t* value;
    const char32_t* shape;
  } cases[] = {{U"82 kg", U"9 a"},       {U"Herr Klein", U"Aa Aa"},  {U"1,78 m", U"9,9 a"},
               {U"GPL", U"A"},           {U"a.b@c.de", U"a.a@a.a"}, {U"DE89  3704", U"A9 9"},
               {U"İstanbul", U"Aa"},     {U"", U""}};
  for (const auto& c : cases) EXPECT_EQ(value_shape(c.value), c.shape) << core::to_utf8(c.value);
  // Words are runs of letters or digits: kg-Packung counts as two and z.B. as two, which makes
  // nine with the numbers.
  EXPECT_EQ(word_count(U"Die 3 kg-Packung, z.B. für 2 Personen!"), 9);
  EXPECT_EQ(word_count(U"  "), 0);
  // Two characters are kept on each side, and an ellipsis marks each cut end. In the next line the
  // width reaches both ends, so there is no ellipsis, and the line break becomes a blank.
  EXPECT_EQ(context_of(U"abcdefghij", U"ef", 2), U"…cdefgh…");
  EXPECT_EQ(context_of(U"ab\ncd", U"ab", 10), U"ab cd");
}

TEST(EvalProse, TallyCountsBodyAndCreditsApartAndKeepsExamplesOfDistinctValues) {
  ProseTally t;
  t.examples_per_class = 2;
  auto change = [](const char32_t* real, const char* cat) {
    session::ChangeRecord c;
    c.real = real;
    c.category = cat;
    return c;
  };
  t.add("man1/a.1", {U"BESCHREIBUNG", U"Es wiegt 82 kg und 3 kg."}, {change(U"82 kg", "FIRMA"), change(U"3 kg", "FIRMA")});
  t.add("man1/b.1", {U"BESCHREIBUNG", U"Es wiegt 82 kg."}, {change(U"82 kg", "FIRMA")});
  t.add("man1/b.1", {U"BESCHREIBUNG", U"Nichts."}, {});
  t.add("man1/b.1", {U"AUTOR", U"Geschrieben von Ilse Quandt."}, {change(U"Ilse Quandt", "P")});
  t.pages = 2;
  EXPECT_EQ(t.paragraphs, 4);
  // Body words only: seven in the first paragraph, four in the second and one in the third. The
  // four words under AUTOR are counted apart.
  EXPECT_EQ(t.words, 7 + 4 + 1);
  EXPECT_EQ(t.credit_words, 4);
  // The changed paragraph under AUTOR is not included; only the two body paragraphs with changes
  // are.
  EXPECT_EQ(t.changed_paragraphs, 2);
  EXPECT_EQ(t.body_changes(), 3);
  EXPECT_EQ(t.per_category.at("FIRMA"), 3);
  EXPECT_EQ(t.credits_per_category.at("P"), 1);
  // Three changes in twelve body words: 3 / 12 * 10000 = 2500.
  EXPECT_NEAR(t.per_10k(3), 2500.0, 1e-9);
  // A class is keyed by credits or body, category and shape, so both weights fall into one class.
  const ProseClass& kg = t.classes.at({false, "FIRMA", U"9 a"});
  EXPECT_EQ(kg.count, 3);
  // 82 kg occurs twice, so three changes give two distinct values, and its second occurrence on
  // b.1 adds no example.
  EXPECT_EQ(kg.values.size(), 2u);
  ASSERT_EQ(kg.examples.size(), 2u);
  EXPECT_EQ(kg.examples[0].page, "man1/a.1");
  EXPECT_EQ(kg.examples[0].context, U"Es wiegt 82 kg und 3 kg.");
  const std::string report = format_prose_report(t, "de", "DE", "allgemein", 1.5);
  // The columns are the body changes, their rate per 10,000 words and the changes in credits. P
  // has only the last, so its rate is 0.
  EXPECT_NE(report.find("| FIRMA | 3 | 2500.00 | 0 |"), std::string::npos) << report;
  EXPECT_NE(report.find("| P | 0 | 0.00 | 1 |"), std::string::npos) << report;
  EXPECT_NE(report.find("real personal data"), std::string::npos);
  EXPECT_LT(report.find("### FIRMA `9 a`: 3 changes, 2 distinct values"), report.find("### P `Aa Aa`"));
}

}  // namespace
}  // namespace kestravane::engine::eval

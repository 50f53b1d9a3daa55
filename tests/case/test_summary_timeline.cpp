// Case summary and timeline over stored pseudonymised chunks, with a
// scripted model: slices, restore, citations, the tripwire and the guard.
#include <gtest/gtest.h>

#include "kestravane/case/case_summary.h"
#include "kestravane/case/case_timeline.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/guard/tripwire.h"
#include "tests/case/case_fixtures.h"

namespace kestravane::cases {
namespace {

using testing::chunk;
using testing::doc;

// A session with one person and one date. The real name has 19 characters and its surrogate 12, a
// difference the offset checks of the timeline test build on; the date is shifted by seven days.
session::Session case_session() {
  session::Session s;
  s.case_id = "A";
  // Both directions must be filled together: real to fake describes what was replaced, and fake to
  // real is what turns a model's answer back into real names and dates.
  auto map = [&](const std::u32string& real, const std::u32string& fake, const char* category) {
    s.real_to_fake[real] = fake;
    s.fake_to_real[fake] = real;
    s.real_categories[real] = category;
  };
  map(U"Gerda Geheimnisvoll", U"Vera Vorlauf", "P");
  map(U"05.03.2024", U"12.03.2024", "DAT");
  s.confirm_name_part(U"Gerda");
  s.confirm_name_part(U"Geheimnisvoll");
  return s;
}

// Stands in for the model. It records a prompt before answering, so the size of prompts is the
// number of calls made, and zero proves that nothing was sent.
struct ScriptedModel {
  std::vector<std::string> prompts;
  std::function<std::string(const std::string&)> answer = [](const std::string&) { return "Kurz."; };
  ModelCall call() {
    // The closure holds a pointer to this object, so the model must outlive the call it hands out.
    // The answer function is looked up at call time, and the fixed token counts make usage a
    // multiple of the calls.
    return [this](const std::string& prompt) {
      prompts.push_back(prompt);
      return api::RawResult{answer(prompt), {{"input_tokens", 10}, {"output_tokens", 3}}};
    };
  }
};

// The slice a prompt carries.
std::string slice_of(const std::string& prompt) {
  // The opening marker with its newline is 15 characters long, so the slice starts right behind
  // it. The closing marker is searched from the end, so that the same marker inside a document's
  // text would not cut the slice short.
  const auto from = prompt.find("<<<DOKUMENT>>>\n") + 15;
  return prompt.substr(from, prompt.rfind("\n<<<ENDE>>>") - from);
}

TEST(Summary, ItemsSkipsSlicesAndCitations) {
  CaseDocumentIndex index;
  // Two documents with text (b typed, a untyped), two ignored ones (w with a type, g without) and
  // e, whose stored text is blank. They are put in an order that differs from the file-name order
  // expected below.
  CaseDocument b = doc("b.txt", "bescheid"), a = doc("a.txt", ""), w = doc("w.txt", "werbung", "", true),
               e = doc("e.txt", "bescheid"), g = doc("g.txt", "", "", true);
  for (const auto& d : {b, a, w, e, g}) index.put(d);
  // One character more than the 12000 a slice holds, which forces a second call with a single
  // character.
  const std::string long_text(12001, 'x');
  // The second chunk of b.txt is listed before the first, to show that text is put together by
  // chunk index and not by position in the array.
  const core::Json chunks = {chunk(b.doc_sha, 1, "Teil zwei von Vera Vorlauf.", 30, 57, 2, "", 3),
                             chunk(b.doc_sha, 0, "Bescheid an Vera Vorlauf.", 0, 28, 1, "Blatt 1"),
                             chunk(a.doc_sha, 0, long_text, 0, 12001), chunk(e.doc_sha, 0, "  \n ", 0, 4)};
  ScriptedModel model;
  // The answers keep blanks at their ends on purpose: the joined text is trimmed at its ends but
  // not in the middle. The trailing blank, the joining blank and the leading blank make the three
  // before "Rest." below.
  model.answer = [](const std::string& p) { return slice_of(p).size() == 1 ? " Rest." : " Vera Vorlauf erhielt den Bescheid. "; };
  session::Session s = case_session();
  const CaseSummary summary = build_summary(chunks, index, s, model.call());

  // a.txt: 12001 characters in two calls, the second on one character.
  ASSERT_EQ(model.prompts.size(), 3u);
  EXPECT_EQ(slice_of(model.prompts[0]).size(), 12000u);
  EXPECT_EQ(slice_of(model.prompts[1]), "x");
  EXPECT_EQ(model.prompts[0].find("Dokumentart laut Klassifikation"), std::string::npos);  // no type label
  // Chunks of one document are joined by an empty line, and the type's label stands ahead of the
  // opening marker, outside the slice.
  EXPECT_NE(model.prompts[2].find("Dokumentart laut Klassifikation: Label bescheid.\n\n<<<DOKUMENT>>>\n"
                                  "Bescheid an Vera Vorlauf.\n\nTeil zwei von Vera Vorlauf.\n<<<ENDE>>>"),
            std::string::npos);
  EXPECT_EQ(model.prompts[2].rfind(SUMMARY_INSTRUCTIONS, 0), 0u);

  ASSERT_EQ(summary.items.size(), 2u);
  EXPECT_EQ(summary.items[0].file_name, "a.txt");
  EXPECT_EQ(summary.items[0].text, "Gerda Geheimnisvoll erhielt den Bescheid.   Rest.");  // answers joined by a blank
  EXPECT_EQ(summary.items[1].text, "Gerda Geheimnisvoll erhielt den Bescheid.");  // restored
  // One citation covers both chunks: page, locator and start come from the first, last page and
  // end from the second, giving pages 1–3 and characters 0–57.
  const SourceRef& ref = summary.items[1].ref;
  EXPECT_EQ(label(ref), "b.txt, S. 1–3, Blatt 1");
  EXPECT_EQ(ref.char_start, 0);
  EXPECT_EQ(ref.char_end, 57);
  std::vector<std::string> skipped;
  for (const auto& sk : summary.skipped) skipped.push_back(sk.file_name + ": " + sk.reason);
  // Three different reasons: blank text, ignored without a type, and ignored with a type, where
  // the type's label is the reason itself.
  EXPECT_EQ(skipped, (std::vector<std::string>{"e.txt: kein Text gespeichert", "g.txt: nicht in der Akte",
                                               "w.txt: Label werbung"}));
  EXPECT_EQ(summary.calls, 3);
  // Three calls at 10 input tokens each; the skipped documents cost none.
  EXPECT_EQ(summary.usage.at("input_tokens"), 30);
  const core::Json dict = summary.to_dict();
  ASSERT_EQ(dict["sections"].size(), 2u);
  // Sections are not in the order of the items: a.txt comes first among the items, yet the section
  // for documents without a type comes last.
  EXPECT_EQ(dict["sections"][0]["label"], "Label bescheid");
  EXPECT_EQ(dict["sections"][1]["label"], "Ohne Dokumenttyp");
}

// The citation guard refuses an empty list of citations, so it must not run when there is nothing
// to summarise; an empty result is returned instead of an error.
TEST(Summary, AllIgnoredMeansNoCallAndNoCheck) {
  CaseDocumentIndex index;
  index.put(doc("w.txt", "werbung", "", true));
  ScriptedModel model;
  session::Session s = case_session();
  const CaseSummary summary = build_summary(core::Json::array(), index, s, model.call());
  EXPECT_TRUE(summary.items.empty());
  EXPECT_EQ(summary.skipped.size(), 1u);
  EXPECT_TRUE(model.prompts.empty());
  EXPECT_TRUE(build_timeline(core::Json::array(), index, s, model.call()).events.empty());
}

TEST(Summary, ALeakStopsBeforeTheCall) {
  CaseDocumentIndex index;
  const CaseDocument d = doc("a.txt", "");
  index.put(d);
  ScriptedModel model;
  session::Session s = case_session();
  // The chunk holds the real name where a stored text should hold "Vera Vorlauf". Both builders
  // share one model, so the empty prompt list at the end speaks for both.
  const core::Json chunks = {chunk(d.doc_sha, 0, "Brief an Gerda Geheimnisvoll", 0, 28)};
  EXPECT_THROW(build_summary(chunks, index, s, model.call()), engine::LeakError);
  EXPECT_THROW(build_timeline(chunks, index, s, model.call()), engine::LeakError);
  EXPECT_TRUE(model.prompts.empty());
}

TEST(Summary, ACitationOutsideTheCaseRefusesTheWholeSummary) {
  // A damaged index: the record under key k carries another document's hash.
  const std::string other(64, 'f');
  const CaseDocumentIndex index = CaseDocumentIndex::from_dict(
      core::Json{{"documents", {{"k", {{"doc_sha", other}, {"file_name", "fremd.txt"}}}}}});
  const core::Json chunks = {chunk(other, 0, "Text.", 0, 5)};
  ScriptedModel model;
  session::Session s = case_session();
  // The message is the one for a hash outside the case, not the one for a case without known
  // documents. The chunk's own hash is therefore not enough to make a document count as known.
  try {
    build_summary(chunks, index, s, model.call());
    FAIL() << "the summary was not refused";
  } catch (const CitationError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Aktenzusammenfassung: Fundstelle verweist auf ein Dokument, das nicht in diesem Fall liegt (ffffffff…, "
              "fremd.txt). Ausgabe verweigert.");
  }
}

TEST(TimelineDates, Forms) {
  struct Case {
    const char* text;
    // The first member is the date cut to what is known (day, month or year), the second its
    // precision; no value means the text was not recognised.
    std::optional<std::pair<std::string, std::string>> result;
  };
  using P = std::pair<std::string, std::string>;
  // Days are checked against 1 to 31 and not against the month, so "31.02.2024" is kept while
  // "32.01.2024" is refused. A span such as "Winter 2021/22" takes its first year. "05/24" is read
  // as a month with a two-digit year, which is why "13/24" fails. A misspelt month such as "Mäz"
  // is refused rather than matched to the nearest name.
  const std::vector<Case> cases = {
      {"2024-03-05", P{"2024-03-05", "tag"}},  {"2024-13-05", std::nullopt},
      {"5.3.2024", P{"2024-03-05", "tag"}},    {"31.02.2024", P{"2024-02-31", "tag"}},
      {"32.01.2024", std::nullopt},            {"05/03/2024", P{"2024-03-05", "tag"}},
      {"2024-03", P{"2024-03", "monat"}},      {"2024-13", std::nullopt},
      {"Sommer 2021", P{"2021", "jahreszeit"}}, {"Winter 2021/22", P{"2021", "jahreszeit"}},
      {"FRÜHJAHR 2020/2021", P{"2020", "jahreszeit"}}, {"3. März 2024", P{"2024-03-03", "tag"}},
      {"3 sept 2024", P{"2024-09-03", "tag"}}, {"3. Mäz 2024", std::nullopt},
      {"Mai 2024", P{"2024-05", "monat"}},     {"Dez 1999", P{"1999-12", "monat"}},
      {"05.1998", P{"1998-05", "monat"}},      {"05/24", P{"2024-05", "monat"}},
      {"13/24", std::nullopt},                 {" 1987 ", P{"1987", "jahr"}},
      {"1887", std::nullopt},                  {"", std::nullopt},
      {"gestern", std::nullopt},
      // English month names, as in a mail's Date header.
      {"02 Oct 2025", P{"2025-10-02", "tag"}}, {"1 March 2023", P{"2023-03-01", "tag"}},
      {"Dec 2024", P{"2024-12", "monat"}},     {"7 May 2025", P{"2025-05-07", "tag"}},
      {"3 Mey 2024", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_timeline_date(c.text), c.result) << c.text;
}

TEST(Timeline, VerbatimDatesMergingOrderAndRealOffsets) {
  CaseDocumentIndex index;
  const CaseDocument a = doc("a.txt", "brief"), b = doc("b.txt", "");
  index.put(b);
  index.put(a);
  // a.txt in two chunks; the second begins at document offset 100.
  const std::string first = "Einleitung.";
  const std::string second = "Schreiben von Vera Vorlauf vom 12.03.2024: Kündigung zum 30.04.2024.";
  const core::Json chunks = {chunk(a.doc_sha, 0, first, 0, 11, 1), chunk(a.doc_sha, 1, second, 100, 175, 2),
                             chunk(b.doc_sha, 0, "Am 12.03.2024 zahlte Vera Vorlauf. Im Mai 2023 gab es Streit.", 0, 60)};
  ScriptedModel model;
  // The prompt is recognised by a word that occurs in a.txt alone. Its reply mixes two usable
  // lines, the second with uneven blanks, a date absent from the text and a word that is no date.
  // "Kündigung" does stand in the text, so it is recognition that refuses it. The last two lines
  // lack the event form and leave no trace, not even a skip.
  model.answer = [](const std::string& p) -> std::string {
    if (p.find("Einleitung") != std::string::npos)
      return "DATUM: 12.03.2024 | EREIGNIS: Schreiben von Vera Vorlauf\n"
             "  DATUM:30.04.2024|EREIGNIS: Kündigung wird wirksam  \n"
             "DATUM: 01.01.1999 | EREIGNIS: erfunden\n"
             "DATUM: Kündigung | EREIGNIS: kein Datum\n"
             "Keine weiteren Ereignisse.\n"
             "Sonstiger Text";
    return "DATUM: 12.03.2024 | EREIGNIS: Schreiben von Vera Vorlauf erhalten\n"
           "DATUM: Mai 2023 | EREIGNIS: Streit";
  };
  session::Session s = case_session();
  const Timeline t = build_timeline(chunks, index, s, model.call());
  ASSERT_EQ(model.prompts.size(), 2u);
  std::vector<std::string> events;
  for (const auto& e : t.events) {
    // Flattening an event into one line lets a single comparison cover value, precision, wording,
    // citations and order.
    std::string line = e.date_value + " " + e.date_precision + " " + e.date_raw + " | " + e.description;
    for (const auto& r : e.refs) line += " @" + r.file_name + ":" + std::to_string(r.char_start) + "-" + std::to_string(r.char_end);
    events.push_back(line);
  }
  // Events are sorted by date, so the one found last comes first. The merged event keeps the
  // description from a.txt. In a.txt the real text puts the first date at 31 + 7 = 38, plus the
  // chunk's start of 100, hence 138. The second date begins at 164, with "ü" counted as one
  // character. 30.04.2024 has no entry in the session and stays as it is.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "2023-05 monat Mai 2023 | Streit @b.txt:45-53",
                        // restored date (the case's shift undone) and name; the two
                        // documents' descriptions are alike, so one event with two places
                        "2024-03-05 tag 05.03.2024 | Schreiben von Gerda Geheimnisvoll @a.txt:138-148 @b.txt:3-13",
                        "2024-04-30 tag 30.04.2024 | Kündigung wird wirksam @a.txt:164-174",
                    }));
  // The real text of a.txt's second chunk: the name is 7 characters longer
  // than its surrogate, so the date stands 7 characters later than in the
  // pseudonymised text.
  EXPECT_EQ(second.find("12.03.2024"), 31u);
  // The page is that of the chunk holding the date, not the document's first page.
  EXPECT_EQ(t.events[1].refs[0].page, 2);
  std::vector<std::string> skipped;
  for (const auto& sk : t.skipped) skipped.push_back(sk.file_name + ": " + sk.reason);
  EXPECT_EQ(skipped, (std::vector<std::string>{"a.txt: Datum \"01.01.1999\" nicht wortwörtlich im Text gefunden",
                                               "a.txt: Datum \"Kündigung\" nicht erkannt"}));
  EXPECT_EQ(t.calls, 2);
}

TEST(Timeline, ADateCutBySliceBoundaryIsNotVerbatim) {
  CaseDocumentIndex index;
  const CaseDocument a = doc("a.txt", "");
  index.put(a);
  // The date begins at offset 11996, so the first slice of 12000 characters ends in "01.0" and the
  // second starts with "2.2024". Neither holds the date whole.
  const std::string text = std::string(11995, 'x') + " 01.02.2024 Ende";
  const core::Json chunks = {chunk(a.doc_sha, 0, text, 0, static_cast<long>(text.size()))};
  ScriptedModel model;
  // Both slices get the same answer, and both times the date is not found in the slice, which
  // makes two skips and no event.
  model.answer = [](const std::string&) { return "DATUM: 01.02.2024 | EREIGNIS: Ende"; };
  session::Session s;
  const Timeline t = build_timeline(chunks, index, s, model.call());
  EXPECT_EQ(model.prompts.size(), 2u);
  EXPECT_TRUE(t.events.empty());
  EXPECT_EQ(t.skipped.size(), 2u);
}

}  // namespace
}  // namespace kestravane::cases

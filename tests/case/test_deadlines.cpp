// Deadlines from extracted anchor dates, and their iCalendar export.
#include <gtest/gtest.h>

#include "kestravane/case/deadlines.h"
#include "kestravane/case/icalendar.h"
#include "kestravane/core/clock.h"
#include "tests/case/case_fixtures.h"
#include "tests/case/ics_reader.h"

namespace kestravane::cases {
namespace {

// Checks how a deadline grows out of a date found in a document, from duration arithmetic up to
// the calendar text. Small builders make extraction results and a blueprint, compute_deadlines
// turns the two into findings, and to_ics writes findings as calendar events. Findings are
// compared as whole lines, so their order, wording and empty parts are pinned too. date()
// dereferences the parse result unchecked, so it must be given valid ISO dates.
CalendarDate date(const char* iso) { return *parse_iso_date(iso); }

TEST(Durations, AddingTable) {
  struct Case {
    const char* anchor;
    const char* offset;
    std::optional<std::string> due;
  };
  // Months stop at the last day of a shorter month: 2024-01-31 plus P1M is 2024-02-29, and P1M1D
  // ends one day later. P0D is a valid duration, a bare P is not. Blanks around the offset are
  // tolerated; lower case, weeks, time parts, a minus sign and days before months are refused. The
  // 20-digit day count does not fit a 64-bit integer and must still end as an empty result.
  const std::vector<Case> cases = {
      {"2024-01-31", "P1M", "2024-02-29"}, {"2024-01-31", "P1M1D", "2024-03-01"}, {"2024-01-31", "P1Y", "2025-01-31"},
      {"2024-01-31", "P0D", "2024-01-31"}, {"2023-01-31", "P1M", "2023-02-28"},   {"2024-02-29", "P1Y", "2025-02-28"},
      {"2024-11-30", "P2M", "2025-01-30"}, {"2024-03-07", "P10Y", "2034-03-07"},  {"2024-01-01", " P30D ", "2024-01-31"},
      {"2024-01-01", "P", std::nullopt},   {"2024-01-01", "P1W", std::nullopt},   {"2024-01-01", "p1m", std::nullopt},
      {"2024-01-01", "P1DT2H", std::nullopt}, {"2024-01-01", "P-1D", std::nullopt}, {"2024-01-01", "P1D1M", std::nullopt},
      {"2024-01-01", "P9000Y", std::nullopt}, {"2024-01-01", "P99999999999999999999D", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto due = add_duration(date(c.anchor), c.offset);
    EXPECT_EQ(due ? std::optional<std::string>(due->iso()) : std::nullopt, c.due) << c.anchor << " " << c.offset;
  }
  // 2024-03-09 is a Saturday and moves two days, the Sunday moves one, and the Friday stays.
  EXPECT_EQ(shift_to_business_day(date("2024-03-09"))->iso(), "2024-03-11");
  EXPECT_EQ(shift_to_business_day(date("2024-03-10"))->iso(), "2024-03-11");
  EXPECT_EQ(shift_to_business_day(date("2024-03-08"))->iso(), "2024-03-08");
  EXPECT_FALSE(parse_iso_date("2024-02-31"));
  EXPECT_FALSE(parse_iso_date("2024-1-31"));
}

ExtractionResult anchored(const std::string& file, const std::string& field_id, const std::string& value,
                          const std::string& kind = "datum", bool with_ref = true) {
  ExtractionResult r;
  r.doc_sha = core::sha256_hex(file);
  r.file_name = file;
  ExtractedField f{field_id, field_id, kind, value, value, std::nullopt, "regel"};
  if (with_ref) f.ref = document_ref(r.doc_sha, file);
  r.fields.push_back(f);
  return r;
}

Blueprint rules(const std::string& rule_toml) {
  // The extract table makes datum a known anchor. No text is matched against the pattern, since
  // the tests hand in finished results.
  return testing::blueprint_from(R"(
[[extract]]
doc_type = "bescheid"
fields = [ { id = "datum", kind = "datum", pattern = "x" } ]
)" + rule_toml);
}

TEST(Deadlines, FictionWeekendAndValidity) {
  const Blueprint bp = rules(R"(
[[deadline_rules]]
id = "einspruch"
label = "Einspruchsfrist"
basis = "§ 355 AO"
anchor = "datum"
offset = "P1M"
fiktion_tage = 3
weekend_rule = true
gueltig_ab = 2025-01-01

[[deadline_rules]]
id = "samstag"
anchor = "datum"
offset = "P2D"

[[deadline_rules]]
id = "samstag_verschoben"
anchor = "datum"
offset = "P2D"
weekend_rule = true

[[deadline_rules]]
id = "ohne_anker"
label = "Ohne Anker"
anchor = "zustellung"
offset = "P1M"

[[deadline_rules]]
id = "kaputt"
anchor = "datum"
offset = "P1W"

[[deadline_rules]]
id = "halbe_tage"
anchor = "datum"
offset = "P1D"
fiktion_tage = 2.5
)");
  // Only a.txt and b.txt can anchor a deadline. The others each break one condition: a real date,
  // the kind datum, a source reference, or the field id the rule names.
  const std::vector<ExtractionResult> docs = {
      anchored("a.txt", "datum", "2025-03-06"),  // a Thursday
      anchored("b.txt", "datum", "2024-12-31"),  // before gueltig_ab of the first rule
      anchored("c.txt", "datum", "2025-02-31"),  // no valid date: passed over
      anchored("d.txt", "datum", "2025-03-06", "text"),
      anchored("e.txt", "datum", "2025-03-06", "datum", false),
      anchored("f.txt", "andere", "2025-03-06"),
  };
  const DeadlineReport report = compute_deadlines(bp, docs);
  std::vector<std::string> lines;
  for (const auto& f : report.findings)
    lines.push_back(f.rule_id + " " + f.file_name + " " + (f.computable ? "ok" : "x") + " " + f.anchor_value + " " +
                    f.fiktion_value + " " + f.due_date + " " + (f.weekend_adjusted ? "moved" : "-") + " " + f.reason);
  // Findings go rule by rule, and within a rule in document order. 2025-03-06 plus two days is
  // Saturday 2025-03-08, which stays unless weekend_rule moves it to Monday the 10th. The moved
  // flag speaks of the due date alone, so einspruch shows a dash although its fiction date was
  // shifted. An unknown anchor is reported once, not per document. Failed findings leave the dates
  // empty, hence the runs of blanks.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       // Thursday + 3 days = Sunday -> Monday 2025-03-10, + 1 month = Thursday 2025-04-10
                       "einspruch a.txt ok 2025-03-06 2025-03-10 2025-04-10 - ",
                       "samstag a.txt ok 2025-03-06  2025-03-08 - ",
                       "samstag b.txt ok 2024-12-31  2025-01-02 - ",
                       "samstag_verschoben a.txt ok 2025-03-06  2025-03-10 moved ",
                       "samstag_verschoben b.txt ok 2024-12-31  2025-01-02 - ",
                       "ohne_anker  x    - Anker 'zustellung' ist in dieser Aktenart keiner Extraktionsregel zugeordnet — "
                       "Frist nicht berechenbar.",
                       "kaputt a.txt x    - Dauer 'P1W' ist keine gültige ISO-8601-Dauer.",
                       "kaputt b.txt x    - Dauer 'P1W' ist keine gültige ISO-8601-Dauer.",
                       "halbe_tage a.txt x    - Bekanntgabefiktion '2.5' ist keine ganze Zahl von Tagen — Frist "
                       "nicht berechenbar.",
                       "halbe_tage b.txt x    - Bekanntgabefiktion '2.5' ist keine ganze Zahl von Tagen — Frist "
                       "nicht berechenbar.",
                   }));
  EXPECT_EQ(report.findings[5].rule_id, "ohne_anker");
  EXPECT_EQ(report.findings[5].label, "Ohne Anker");
  EXPECT_EQ(report.computed(), 5u);
  EXPECT_EQ(report.unresolvable(), 5u);
  const core::Json dict = report.to_dict();
  EXPECT_EQ(dict["computed"], 5);
  EXPECT_EQ(dict["findings"][0]["ref"]["file_name"], "a.txt");
  EXPECT_EQ(dict["findings"][1]["label"], "samstag");  // label defaults to the id
}

// gueltig_ab includes the day itself: the anchor 2025-01-01 is in, the day before is out. Here the
// date is a quoted string, in the test above a bare TOML date, and both forms work. riesig has no
// start date and yields a finding for both documents, which makes three.
TEST(Deadlines, ValidFromBoundaryAndAHugeOffset) {
  const Blueprint bp = rules(R"(
[[deadline_rules]]
id = "neu"
anchor = "datum"
offset = "P1D"
gueltig_ab = "2025-01-01"

[[deadline_rules]]
id = "riesig"
anchor = "datum"
offset = "P8000Y"
)");
  const DeadlineReport r =
      compute_deadlines(bp, {anchored("alt.txt", "datum", "2024-12-31"), anchored("neu.txt", "datum", "2025-01-01")});
  ASSERT_EQ(r.findings.size(), 3u);
  EXPECT_EQ(r.findings[0].file_name, "neu.txt");
  EXPECT_EQ(r.findings[0].due_date, "2025-01-02");
  // Beyond the calendar: not computable instead of a fault.
  EXPECT_FALSE(r.findings[1].computable);
  EXPECT_EQ(r.findings[1].reason,
            "Das Fristende laege ausserhalb des Kalenders (nach dem Jahr 9999) — Frist nicht berechenbar.");
}

DeadlineFinding computed(const std::string& id, const std::string& label, const std::string& sha, const std::string& due) {
  DeadlineFinding f;
  f.rule_id = id;
  f.label = label;
  f.basis = "§ 1";
  f.computable = true;
  f.doc_sha = sha;
  f.anchor_value = "2024-01-05";
  f.due_date = due;
  return f;
}

TEST(Icalendar, EventsEscapesAndFolding) {
  auto clock = std::make_shared<core::ManualClock>(1'710'000'000.0);  // 2024-03-09T16:00:00Z
  auto previous = core::set_clock(clock);
  DeadlineFinding first = computed("frist", "Frist, laut; Bescheid\\A\r\nZeile\rzwei\ndrei", "abc", "2024-02-05");
  first.fiktion_value = "2024-01-09";
  // The empty hash becomes x in the UID, giving frist-x; this has nothing to do with the rule id
  // of the failed finding.
  DeadlineFinding second = computed("frist", "Zweite", "", "2024-02-06");
  DeadlineFinding failed;
  failed.rule_id = "x";
  failed.label = "nicht berechnet";
  // The property name with its colon and 60 letters take 68 octets. With two octets for each ä,
  // three reach 74 and a fourth would need 76, so the fold has to come one octet early to keep the
  // character whole.
  DeadlineFinding long_one = computed("lang", std::string(60, 'a'), "d", "2024-03-01");
  for (int i = 0; i < 30; ++i) long_one.label += "ä";
  const std::string ics = to_ics({first, second, failed, long_one});
  // Restored before the first ASSERT, which on failure would leave the test early and hand the
  // manual clock to later tests.
  core::set_clock(previous);

  EXPECT_EQ(ics.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kestravane//Fristen//DE\r\nBEGIN:VEVENT\r\n", 0), 0u);
  EXPECT_NE(ics.find("UID:frist-abc@kestravane\r\nDTSTAMP:20240309T160000Z\r\nDTSTART;VALUE=DATE:20240205\r\n"),
            std::string::npos);
  EXPECT_NE(ics.find("SUMMARY:Frist\\, laut\\; Bescheid\\\\A\\nZeile\\nzwei\\ndrei\r\n"), std::string::npos);
  // The literal match works because this line has 71 octets; past 75 a fold would break it up.
  EXPECT_NE(ics.find("DESCRIPTION:§ 1 — Anker: 2024-01-05 (Bekanntgabefiktion: 2024-01-09)\r\n"), std::string::npos);
  EXPECT_NE(ics.find("UID:frist-x@kestravane"), std::string::npos);
  EXPECT_EQ(ics.find("nicht berechnet"), std::string::npos);
  EXPECT_EQ(ics.substr(ics.size() - 15), "END:VCALENDAR\r\n");

  // Every physical line has at most 75 octets, ends with CR LF, and a fold
  // never splits a UTF-8 sequence.
  std::size_t pos = 0;
  while (pos < ics.size()) {
    const std::size_t end = ics.find("\r\n", pos);
    // Without this stop a missing line end would set pos to npos + 2, which wraps around to 1, and
    // the loop would not end.
    ASSERT_NE(end, std::string::npos);
    const std::string line = ics.substr(pos, end - pos);
    EXPECT_LE(line.size(), 75u) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    if (!line.empty()) {
      EXPECT_NE(static_cast<unsigned char>(line[0]) & 0xC0, 0x80) << line;
    }
    pos = end + 2;
  }
  EXPECT_NE(ics.find("\r\n "), std::string::npos);  // the long summary was folded

  const auto parsed = kestravane::testing::read_ics_with_python(ics);
  ASSERT_TRUE(parsed) << "python3-icalendar is not installed (scripts/install-deps installs it)";
  ASSERT_FALSE(parsed->contains("error")) << (*parsed)["error"];
  const core::Json& events = (*parsed)["events"];
  ASSERT_EQ(events.size(), 3u);
  // CR LF and a lone CR both come back as LF: line breaks are unified on writing, so the label is
  // not restored octet for octet.
  EXPECT_EQ(events[0]["summary"], "Frist, laut; Bescheid\\A\nZeile\nzwei\ndrei");
  EXPECT_EQ(events[0]["dtstart"], "2024-02-05");
  EXPECT_EQ(events[0]["stamp"], "2024-03-09T16:00:00+00:00");
  EXPECT_EQ(events[1]["uid"], "frist-x@kestravane");
  EXPECT_EQ(events[2]["summary"], long_one.label);
  EXPECT_EQ((*parsed)["prodid"], "-//Kestravane//Fristen//DE");
}

TEST(Icalendar, ControlCharactersAndEmptyCalendar) {
  // The literal is split because the b would otherwise be read as part of the hex escape. Both
  // control characters turn into blanks, while the tab stays.
  EXPECT_EQ(ics_escape(std::string("a\x01" "b\tc\x7f", 6)), "a b\tc ");
  const std::string empty = to_ics({});
  EXPECT_EQ(empty, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kestravane//Fristen//DE\r\nEND:VCALENDAR\r\n");
  EXPECT_EQ(ics_fold(std::string(75, 'a')), std::string(75, 'a'));
  EXPECT_EQ(ics_fold(std::string(76, 'a')), std::string(75, 'a') + "\r\n a");
}

}  // namespace
}  // namespace kestravane::cases

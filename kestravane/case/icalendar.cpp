/*
 * Writes computable deadlines as calendar events. to_ics collects unfolded content lines, escaping
 * the text values as it adds them, and folds each line only at the end, so the length limit
 * applies to the escaped form.
 */
#include "kestravane/case/icalendar.h"

#include <ctime>

#include "kestravane/case/case_texts.h"
#include "kestravane/core/clock.h"

namespace kestravane::cases {
namespace {

constexpr std::size_t LINE_OCTETS = 75;

bool continuation_byte(unsigned char c) { return (c & 0xC0) == 0x80; }

std::string utc_stamp() {
  const std::time_t t = static_cast<std::time_t>(core::clock().time());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

}  // namespace

std::string ics_escape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case ',': out += "\\,"; break;
      case ';': out += "\\;"; break;
      // CR LF is consumed as a pair and yields one escaped break; a lone CR yields one as well.
      case '\r':
        out += "\\n";
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        break;
      case '\n': out += "\\n"; break;
      default: {
        // Without the unsigned cast, bytes of a multi-byte character could be negative as char,
        // compare below 0x20 and turn into blanks.
        const unsigned char u = static_cast<unsigned char>(c);
        out += (u < 0x20 && c != '\t') || u == 0x7F ? ' ' : c;
      }
    }
  }
  return out;
}

std::string ics_fold(std::string_view line) {
  std::string out;
  std::size_t pos = 0;
  std::size_t room = LINE_OCTETS;
  // 150 ASCII characters give lines of 75, 74 and 1, the last two behind a blank. When the cut
  // would fall on a continuation byte, it moves back to the start of that character.
  while (line.size() - pos > room) {
    std::size_t cut = pos + room;
    while (cut > pos && continuation_byte(static_cast<unsigned char>(line[cut]))) --cut;
    out.append(line.substr(pos, cut - pos));
    out += "\r\n ";
    pos = cut;
    room = LINE_OCTETS - 1;  // the leading blank counts
  }
  out.append(line.substr(pos));
  return out;
}

std::string to_ics(const std::vector<DeadlineFinding>& findings, std::string_view lang, const std::string& prodid) {
  std::vector<std::string> lines = {"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:" + prodid};
  const std::string stamp = utc_stamp();
  for (const auto& f : findings) {
    if (!f.computable || f.due_date.empty()) continue;
    std::string due;
    // The DATE form has no hyphens: "2024-06-06" becomes "20240606".
    for (char c : f.due_date)
      if (c != '-') due += c;
    std::string description = f.basis + say(lang, "ics.anchor", {{"date", f.anchor_value}});
    if (!f.fiktion_value.empty()) description += say(lang, "ics.fiction", {{"date", f.fiktion_value}});
    lines.push_back("BEGIN:VEVENT");
    // Built from the rule and the document, not the date, so a deadline that moves keeps its UID
    // in a later export.
    lines.push_back("UID:" + ics_escape(f.rule_id) + "-" + (f.doc_sha.empty() ? "x" : f.doc_sha) + "@kestravane");
    lines.push_back("DTSTAMP:" + stamp);
    lines.push_back("DTSTART;VALUE=DATE:" + due);
    lines.push_back("SUMMARY:" + ics_escape(f.label));
    lines.push_back("DESCRIPTION:" + ics_escape(description));
    lines.push_back("END:VEVENT");
  }
  lines.push_back("END:VCALENDAR");
  std::string out;
  for (const auto& l : lines) out += ics_fold(l) + "\r\n";
  return out;
}

}  // namespace kestravane::cases

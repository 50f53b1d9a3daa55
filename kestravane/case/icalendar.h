// The computed deadlines of a case as an iCalendar file (RFC 5545): one
// all-day event per computable deadline, for import into a calendar.
//
// Text values are escaped as the RFC asks (backslash, comma, semicolon; a
// line break in any form as "\n"; other control characters, which a text
// value may not hold, as a blank) and content lines longer than 75 octets
// are folded, never inside a UTF-8 sequence.
//
// Thread-safety: pure functions (the stamp reads the injectable clock).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestravane/case/deadlines.h"

namespace kestravane::cases {

inline constexpr const char* ICS_PRODID = "-//Kestravane//Fristen//DE";

// The calendar, lines joined by CR LF and ending with CR LF. One DTSTAMP
// (the current UTC time) serves every event. The words around the
// findings' own texts (the anchor, the deemed notification) come in `lang`.
std::string to_ics(const std::vector<DeadlineFinding>& findings, std::string_view lang = "de",
                   const std::string& prodid = ICS_PRODID);

// An iCalendar TEXT value.
std::string ics_escape(std::string_view text);
// One content line folded at 75 octets (continuation lines begin with a
// blank), without the final CR LF.
std::string ics_fold(std::string_view line);

}  // namespace kestravane::cases

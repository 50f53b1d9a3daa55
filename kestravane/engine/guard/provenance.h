// Provenance: concrete facts in a restored AI answer that none of the
// sources hold.
//
// A model that drafts a letter may invent an IBAN, a file number, a date or
// a statute section. check_provenance reports every identifier, every past
// date and every impossible statute section (§ 0 or above the law's highest
// section) of the answer that the sources do not contain; check_citations
// lists the valid statute citations the sources do not contain, for the
// user to verify. The sources are the user's message, the case session's
// real values and surrogates and the letterhead values, compared in a
// normal form without blanks, "-", "." and "/" and case-folded, so real
// values of the case never count as invented.
//
// Thread-safety: pure functions over immutable tables; the clock is read
// only when no date is given.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/session/session.h"

namespace kestravane::engine::provenance {

// A calendar date as (year, month, day).
struct Date {
  int year = 0, month = 0, day = 0;
  auto operator<=>(const Date&) const = default;
};

struct SourceIndex {
  std::u32string blob;     // the normal forms of the source parts, joined by line feeds
  std::set<Date> dates;    // every date the date reader finds in the parts
};

struct InventedValue {
  std::u32string value;
  std::string category;  // iban, ustid, bic, kontonummer, steuernummer, svnr, aktenzeichen, rechnungsnr, datum, paragraph
  std::size_t start = 0, end = 0;
  bool operator==(const InventedValue&) const = default;
};

struct Citation {
  std::u32string value;
  std::size_t start = 0, end = 0;
  bool operator==(const Citation&) const = default;
};

// Whitespace, "-", "." and "/" removed, then case-folded.
std::u32string normalize(std::u32string_view text);

// The text, the session's real values and surrogates, then the extra texts.
SourceIndex provenance_sources(std::u32string_view text, const session::Session* session = nullptr,
                               const std::vector<std::u32string>& extra = {});

// A blob already in normal form, no dates.
SourceIndex sources_from_blob(std::u32string blob);

// Findings ordered by start; `today` defaults to the current local date.
std::vector<InventedValue> check_provenance(std::u32string_view answer, const SourceIndex& sources,
                                            std::optional<Date> today = std::nullopt);
std::vector<Citation> check_citations(std::u32string_view answer, const SourceIndex& sources);

// The normal form of section and law of the first statute citation of a
// law of the table ("823bgb"), or absent.
std::optional<std::u32string> statute_citation_key(std::u32string_view text);

// The highest section per law (upper-case keys); 46 laws.
const std::vector<std::pair<std::string, int>>& _STATUTE_MAX();

// A date found in a text, with its span.
struct FoundDate {
  Date date;
  std::size_t start = 0, end = 0;
};
// The date reader: d.m.yyyy, yyyy-mm-dd, d/m/yyyy and d. Monat yyyy; forms
// that are no calendar date are passed over. Ordered by start.
std::vector<FoundDate> find_dates(std::u32string_view text);

}  // namespace kestravane::engine::provenance

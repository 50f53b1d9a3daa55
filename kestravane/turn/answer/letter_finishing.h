// Letter finishing: the last touch on a restored AI answer before the user
// sees it.
//
// Models that draft a letter without knowing the sender write placeholders
// in square brackets ("[Ihr Name]", "[Telefonnummer]", "[Datum]") and end
// with a closing formula after which a name belongs. apply_placeholders
// fills such placeholders from the user's letterhead (company name always;
// address, phone and e-mail only below the first closing formula, so a
// sender line never lands in the body), removes the ones that cannot be
// filled, and puts in today's date or a deadline 14 days ahead.
// ensure_signature adds the company's name, phone and e-mail after the last
// closing formula unless they already stand there. is_closing_line is the
// closing-formula test, shared with the document renderers.
//
// Placeholders are matched exactly, brackets and letter case included.
// Dates are the local date of core::clock(), written dd.mm.yyyy.
//
// Thread-safety: pure functions; the patterns are compiled once.
#pragma once

#include <string>
#include <string_view>

#include "kestravane/config/company_profile.h"

namespace kestravane::turn {

// True when the line begins (after white space, ignoring letter case) with
// a German or English closing formula, or, for "tr", a Turkish one.
bool is_closing_line(std::u32string_view line, std::string_view lang = "de");
bool is_closing_line_utf8(std::string_view line, std::string_view lang = "de");

// `profile` null: no letterhead (every sender placeholder is removed).
std::u32string apply_placeholders(std::u32string_view text, const config::CompanyProfile* profile,
                                  std::string_view lang = "de");

std::u32string ensure_signature(std::u32string_view text, const config::CompanyProfile* profile,
                                std::string_view lang = "de");

}  // namespace kestravane::turn

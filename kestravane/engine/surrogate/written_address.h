// Address layouts: the country whose layout a street or place value is
// written in, and a street or place written in a country's layout.
//
// A street or place surrogate follows the value as written, not the case's
// country: "42 Wellington Road" in a German case gets a British street with
// the house number in front, "Schillerstraße 18" in a French case a German
// one with the number behind, "Springfield, IL 62704" a US city, state and
// ZIP code, "1010 Wien" an Austrian four-digit post code. Where the value
// says nothing about its country (a bare name), the case's country decides.
//
// Countries with a layout here: DE, AT, CH, GB, IE, US, FR, ES. Turkish
// addresses have generators of their own.
//
// Thread-safety: pure functions over pools loaded once (thread-safe static
// initialisation); callable from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestravane::engine {

// The country whose layout `street` is written in; `case_country` when the
// value shows none, or when the case's country shares the value's layout
// (an English street in a US case stays American).
std::string street_written_country(std::u32string_view street, std::string_view case_country);

// The same for a place value (post code and city, city and postcode, ...).
std::string place_written_country(std::u32string_view place, std::string_view case_country);

// True when a persona of `persona_country` can stand for a street written in
// `written_country`'s layout (the German-speaking countries share theirs).
bool same_street_layout(std::string_view persona_country, std::string_view written_country);

// Street names and (post code, city) rows for a country's surrogates.
const std::vector<std::u32string>& street_pool_of(std::string_view country);
const std::vector<std::pair<std::u32string, std::u32string>>& city_pool_of(std::string_view country);

// A street as `country` writes it: "Gartenweg 12", "12 Station Road",
// "12 rue Victor Hugo", "Calle Mayor 12"; the name alone without a number.
std::u32string write_street(std::string_view country, std::u32string_view name, std::optional<int> number);

// A post code and city as `country` writes them in full: "50667 Köln",
// "Manchester M1 1AE", "Dublin D02 X285", "Chicago, IL 60601".
std::u32string write_full_place(std::string_view country, std::u32string_view plz, std::u32string_view city);

// A place as `country` writes it, with the parts the real value `written`
// had: "50667 Köln"; "Manchester M1 1AE" or "Manchester"; "Dublin D02 X285",
// "Cork" or a Dublin postal district; "Chicago, IL 60601", "Chicago, IL" or
// "Chicago";
// a country letter before the post code stays ("A-1010 Wien").
// `district` is the Dublin district number to use when the value was one.
std::u32string write_place(std::string_view country, std::u32string_view plz, std::u32string_view city,
                           std::u32string_view written, int district);

// The surrogate in capitals when the value was written in capitals
// ("BIRKENWEG 7", "34117 KASSEL").
std::u32string keep_capitals(std::u32string_view written, std::u32string surrogate);

}  // namespace kestravane::engine

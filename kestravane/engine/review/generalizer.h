// Generalisation: the coarse form of a value that the combination rules send
// instead of its token (the birth year instead of the date, a masked post
// code, the three-character diagnosis code, a masked plate or claim number).
//
// Every function derives its answer from the real value alone and gives the
// value back unchanged when it does not fit the expected shape.
//
// Thread-safety: pure functions; the patterns are compiled once.
#pragma once

#include <string>
#include <string_view>

namespace kestravane::engine::generalizer {

// The first four-digit year from 1800 to 2099 standing as a whole number;
// the value unchanged when there is none.
std::u32string generalize_date(std::u32string_view value);
// Every five-digit whole number becomes "***" and its last two digits.
std::u32string generalize_plz(std::u32string_view value);
// Letter, two digits and any dots and digits -> the letter and two digits.
std::u32string generalize_icd(std::u32string_view value);
// Every digit becomes "*".
std::u32string generalize_kfz(std::u32string_view value);
// Up to three characters: all "*"; longer: first three kept, rest "*".
std::u32string generalize_claim_ref(std::u32string_view value);

// The generalisation of the category (GEBDAT, DAT, ORT, ICD, KFZ, SCHADEN,
// POLICE); any other category gives the value unchanged.
std::u32string apply(std::u32string_view value, std::string_view category_key);

}  // namespace kestravane::engine::generalizer

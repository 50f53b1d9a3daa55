// Hand-built case sessions for the restore tests: real -> surrogate maps as
// the anonymiser would leave them, without running it.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "kestravane/core/utf.h"
#include "kestravane/session/session.h"

namespace kestravane::test {

using Pair = std::pair<std::string, std::string>;  // surrogate, real (UTF-8)

inline session::Session restore_session(std::initializer_list<Pair> pairs, std::int64_t date_shift = 0,
                                        const std::string& country = "DE") {
  session::Session s;
  s.country = country;
  s.date_shift_days = date_shift;
  for (const auto& [fake, real] : pairs) {
    const auto f = core::to_u32(fake);
    const auto r = core::to_u32(real);
    s.fake_to_real.insert_or_assign(f, r);
    s.real_to_fake.insert_or_assign(r, f);
  }
  return s;
}

inline void add_pair(session::Session& s, const std::string& fake, const std::string& real,
                     const std::string& category = "") {
  const auto f = core::to_u32(fake);
  const auto r = core::to_u32(real);
  s.fake_to_real.insert_or_assign(f, r);
  s.real_to_fake.insert_or_assign(r, f);
  if (!category.empty()) s.real_categories.insert_or_assign(r, category);
}

}  // namespace kestravane::test

/*
 * Moves a pair between a session's live maps and its retirement records, which are keyed by the
 * surrogate, and back again.
 */
#include "kestravane/app/mapping_retire.h"

#include "kestravane/core/unicode.h"

namespace kestravane::app {

bool retire_mapping(session::Session& session, std::u32string_view real, const std::string& reason) {
  if (core::strip(real).empty()) return false;
  auto it = session.real_to_fake.find(std::u32string(real));
  // The exact spelling wins; " Anna " falls back to "Anna" only when the padded key is absent.
  if (it == session.real_to_fake.end()) it = session.real_to_fake.find(core::strip(real));
  if (it == session.real_to_fake.end()) return false;
  // Copied first, because erasing the entry invalidates the iterator.
  const std::u32string value = it->first;
  const std::u32string fake = it->second;
  session.real_to_fake.erase(it);
  // The reverse entry goes only if it still names this value, so a surrogate that now stands for
  // another one keeps its mapping.
  if (auto back = session.fake_to_real.find(fake); back != session.fake_to_real.end() && back->second == value)
    session.fake_to_real.erase(back);
  session.retired[fake] = value;
  session.retired_by[fake] = reason;
  return true;
}

bool restore_retired(session::Session& session, const std::u32string& fake) {
  auto it = session.retired.find(fake);
  if (it == session.retired.end()) return false;
  const std::u32string real = it->second;
  session.retired.erase(it);
  session.retired_by.erase(fake);
  if (session.real_to_fake.count(real) || session.fake_to_real.count(fake)) return false;
  session.real_to_fake[real] = fake;
  session.fake_to_real[fake] = real;
  return true;
}

}  // namespace kestravane::app

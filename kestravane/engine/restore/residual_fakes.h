// Residual fakes: the case's surrogates still present in a restored text.
//
// After the restore of an AI answer a text may still hold surrogates: values
// the restore left alone because they were ambiguous, surrogates the model
// reshaped beyond the restore's rules, name parts used on their own.
// find_residual_fakes lists them so that the user is warned before relying
// on or exporting the text. It reports, in this order: whole surrogates
// (also token surrogates in another spacing or bracket form), regrouped
// IBANs, reformatted phone numbers and dates of surrogate dates, then
// surrogate name parts that follow a title ("Frau Berger"). A surrogate that
// equals a real value of the case is never reported.
//
// Thread-safety: reads the Session only and changes neither it nor the text.
// In a Turkish case the name parts are searched by the Turkish restore's
// residual search (tr_restore.h), with the active country "TR", local to the
// calling thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kestravane/engine/restore/restore_reworded.h"
#include "kestravane/session/session.h"

namespace kestravane::engine {

struct ResidualHit {
  // The surrogate as stored ("full"), the text as found ("reformatted"), the
  // surrogate name part ("name_part"), or the surrogate's words joined by
  // single spaces (Turkish kinds).
  Text value;
  std::string kind;  // "full", "reformatted", "name_part" or "name_part_suffix"
  // Offset in the text after removal of the invisible characters.
  std::size_t start = 0;
  // 30 characters either side, with "…" where the text was cut.
  Text context;
  bool operator==(const ResidualHit&) const = default;
};

// Empty for an absent session, an empty text or a session without restorable pairs.
std::vector<ResidualHit> find_residual_fakes(std::u32string_view text, const session::Session* session);

// The text from 30 characters before [start, end) to 30 after it, with "…"
// in front when cut at the start and behind when cut at the end.
Text residual_context(std::u32string_view text, std::size_t start, std::size_t end);

}  // namespace kestravane::engine

// The callbacks an anonymisation call hands to the step handlers through
// the PipelineContext: keep a span untouched, register the bare city of a
// post code with city, look up company spellings, read the real text behind
// a marker, list the known words of persons and companies, answer the
// organisation alias of a short word, and build surrogate web and mail
// addresses whose known words are swapped.
//
// All callbacks work on one call's Mapping (session, input, marker map and
// counter, reuse list, name parts) plus the call's registered places.
//
// Thread-safety: none; the object belongs to one anonymisation call.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kestravane/engine/surrogate/mapping.h"
#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine {

// Lower case, ß to ss, umlauts to two letters.
std::u32string place_fold(std::u32string_view text);
// Does `word` (already place-folded) occur as a whole word in the place fold
// of `text`? Mostly without building that fold.
bool place_fold_has_word(std::u32string_view text, std::u32string_view word);
// Lower case, ß to ss, umlauts to two letters, only a-z and 0-9 kept.
std::u32string org_word_fold(std::u32string_view word);

class PipelineCallbacks {
 public:
  explicit PipelineCallbacks(Mapping& mapping) : m_(mapping) {}

  std::u32string keep_released(std::u32string_view text);
  void register_place(std::u32string_view plz_city);
  bool place_echo(std::u32string_view word) const;
  std::optional<std::u32string> org_spelling(std::u32string_view word) const;
  std::set<std::u32string> known_words() const;
  std::optional<std::u32string> marker_real(std::u32string_view marker) const;
  // Whether the session holds a person's value that is `words` or ends in
  // them after a blank ("Frau Nguyễn Thị Lan" for "Nguyễn Thị Lan").
  bool known_person_words(std::u32string_view words) const;
  // The organisation alias answer for a word; absent without asking the
  // organisation module while the session's organisation map holds no alias
  // key (re-checked only when the map's size changed).
  std::optional<OrgAlias> org_alias(std::u32string_view word);
  // False only while org_alias answers no for every word: the session's
  // organisation map held no alias key at the last look.
  bool may_alias_org();
  // A surrogate web address with `words` swapped that is not a live
  // surrogate of another value (8 seeded tries), or absent.
  std::optional<std::u32string> url_fake(std::u32string_view address, const std::set<std::u32string>& words) const;
  // A surrogate mail address: the local part unchanged, the domain through
  // url_fake; absent for an address of a persona of the session and for
  // answers that would collide with another value's surrogate.
  std::optional<std::u32string> email_fake(std::u32string_view address, const std::set<std::u32string>& words) const;

  const std::map<std::u32string, std::u32string>& registered_places() const { return places_; }

  // Fills the callback fields of ctx with this object's functions and the
  // mapping function.
  void bind(PipelineContext& ctx);

 private:
  // The surrogate a stored value stands for, through the marker map when
  // it maps to a marker of this call.
  std::optional<std::u32string> resolved_fake(std::u32string_view real) const;

  Mapping& m_;
  std::map<std::u32string, std::u32string> places_;
  // Organisation alias state: the org_map size at the last look and whether
  // one of its keys then began with "~". -1: never looked.
  std::int64_t org_map_size_seen_ = -1;
  bool org_map_has_alias_ = false;
};

}  // namespace kestravane::engine

// Name prescan: before the passes of an anonymisation call (and before a
// document is pseudonymised), finds the person names of the text with the
// name patterns and hands each new name core the session's next persona
// index, in the order of the pattern families (titled persons, marked
// names, role-titled names, Spanish double surnames, full names, gazetteer
// names, then the Turkish families in a Turkish case). Two-word cores (and
// Spanish three-word cores) are registered in the person register with the
// persona's names, so a surname standing alone earlier in the text already
// gets the surrogate surname of the full name that follows.
//
// The prescan only adds persona indices and register entries; a core that
// already has an index is skipped, so running it twice changes nothing the
// second time.
//
// Thread-safety: changes the session (persona_map, persona_counter,
// person_index) and sets the context-local text language.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/session/session.h"

namespace kestravane::engine {

void prescan_names(std::u32string_view text, session::Session& session);

// The prescan for a caller whose bound call context already gives the
// language of the same text (the anonymisation call): the same as
// prescan_names without detecting the language a second time.
void _prescan_names_language_set(std::u32string_view text, session::Session& session);

// The assignment step for one accepted name text: persona index and, for
// cores of two (Spanish: three) words, the register entry. Exposed for tests.
void _prescan_assign(std::u32string_view name, session::Session& session, std::u32string_view text);

// Where a match of a pattern that begins with a word of a fixed list (the
// given names of GAZETTEER_NAME, the titles of PERSON_TITLED) can begin in
// `text`: start windows, ascending and merged, outside which no match
// starts (a word start where the text begins with a listed word, ignoring
// case). Any text will do; searching only the windows finds the matches a
// search of the whole text finds. False (and `out` untouched) for a
// pattern without such windows.
bool has_listed_word_windows(std::string_view pattern_name);
bool listed_word_windows(std::string_view pattern_name, std::u32string_view text,
                         std::vector<std::pair<std::size_t, std::size_t>>& out);

// Where a match of a pattern that begins with two name words (FULL_NAME,
// GIVEN2_PARTICLE_NAME: a capitalised word after no word character, white
// space other than a line feed, then a capital, a particle or "t"/"n"
// before a capital) can begin in `text`: start windows, ascending and
// merged, outside which no match starts. A place is tested on its ASCII
// characters; one beyond ASCII that may matter is left to the pattern.
// Searching only the windows finds the matches a search of the whole text
// finds. The windows are the same for both patterns, so a caller may find
// them once for both in the same text; the step table does. False (and
// `out` untouched) for another pattern.
bool has_name_pair_windows(std::string_view pattern_name);
bool name_pair_windows(std::string_view pattern_name, std::u32string_view text,
                       std::vector<std::pair<std::size_t, std::size_t>>& out);

// The same windows, in a text that its owner rewrites span by span (the
// step table): the places of all three lists are found in one pass on the
// first request, then kept through each rewrite by looking again only
// around the rewritten spans. The name prescan hands the places it found
// over to the next object of its thread that starts from the very same
// text, which then needs no pass at all.
// Thread-safety: one object, one thread.
class ListedWordWindows {
 public:
  using Spans = std::vector<std::pair<std::size_t, std::size_t>>;
  // A place where a word of some list may begin: bits of the lists.
  struct Place {
    std::uint32_t at;
    std::uint8_t lists;
  };

  // With `name_pairs`, the pass that finds the places on first request also
  // finds the name-pair places (for name_pairs below); the name prescan asks
  // for them, the step table does not.
  explicit ListedWordWindows(bool name_pairs = false) : pairs_wanted_(name_pairs) {}

  // Starts from `text`: takes over the places this thread's last prescan
  // found if it found them in this text, else finds them on first request.
  void take_over(std::u32string_view text);
  // Offers the places found in `text` (if any) to the next take_over.
  void hand_over(std::u32string_view text) const;
  // As listed_word_windows for `text`, the text as it stands now.
  bool windows(std::string_view pattern_name, std::u32string_view text, Spans& out);
  // As name_pair_windows for `text`, the text as it stands now. The places
  // are found along with those of the lists when that pass runs on this
  // text for an object made to find them (the name prescan's: its text is
  // never rewritten), otherwise by a pass of their own.
  bool name_pairs(std::string_view pattern_name, std::u32string_view text, Spans& out) const;
  // `text` is the new text, in which each of the ascending spans
  // `replaced` of the old text became the span `written` of the same index.
  void update(std::u32string_view text, const Spans& replaced, const Spans& written);

 private:
  std::vector<Place> places_;  // ascending
  bool known_ = false;
  bool pairs_wanted_ = false;
  std::vector<std::uint32_t> pairs_;  // name-pair places, ascending, when pairs_known_
  bool pairs_known_ = false;
};

}  // namespace kestravane::engine

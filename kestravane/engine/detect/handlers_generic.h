// The generic step handlers and the word checks that several handlers, the
// name prescan and the anonymiser share.
//
// Generic handlers (see pipeline_driver.h for the contract):
//   full             the whole match under the step's category (post code
//                    with city first passes the place checks below)
//   full_strip       the match without its outer white space, no position
//   prefix_group1    keeps the label in front of group 1, replaces group 1
//   optional_group1  group 1 when it matched and is not empty, else the match
//   icd_show, icd_ctx_show  keep every match (diagnosis codes stay readable)
//
// Thread-safety: pure functions over their arguments and the read-only word
// lists; they read the context-local active country and text language.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine {

std::u32string handle_full(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_full_strip(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_prefix_group1(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_optional_group1(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
// A French time of day written with "h" ("9h30", "à 15h"), kept back beside
// no party like every time.
std::u32string handle_time_fr(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_keep(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// Splices `marker` over [value_start, value_end) of the match, keeping the
// matched text on both sides.
std::u32string splice_match(const core::Match& m, std::size_t value_start, std::size_t value_end,
                            std::u32string_view marker);

// ---- checks of the post-code-and-city step ------------------------------------
// True when `window` ends with an account or personnel number label
// ("Kreditor", "Personenkonto", "Pers.-Nr", "Mandant", ...) followed only by
// an optional dot, blanks, tabs and colons.
bool ends_with_number_label(std::u32string_view window);
// The 52 words that say a number counts something (compared folded).
bool is_plz_not_a_city(std::u32string_view word);
// Whether a post-code-and-city match whose code begins with 00 names a real
// address (a foreign place such as Roma rather than a number list).
bool _zero_plz_is_address(std::u32string_view text, std::size_t start, std::u32string_view matched);
// Whether a post code with city starts at `start` and ends a clause.
bool _plz_city_at_clause_end(std::u32string_view text, std::size_t start);

// ---- shared word checks ---------------------------------------------------------
// True when the token cannot be a name.
bool _blocked_as_name(std::u32string_view token);

// While one lives on a thread, _blocked_as_name keeps its answers for that
// thread. The anonymisation call holds one for its duration: the active
// country, the text language and the learned words it reads do not change
// within a call, and a long document asks about the same words many times.
// The outermost memo of a thread hands its answers on to the next one made
// on that thread when they read the same country, language and learned-word
// sets (the next letter asks about many of the same words); answers made
// under anything else are dropped, and so are the kept ones once they grow
// past a few thousand words.
// Not copyable; nests (the inner one wins until it is destroyed; inner ones
// start empty and hand nothing on).
class BlockedNameMemo {
 public:
  BlockedNameMemo();
  ~BlockedNameMemo();
  BlockedNameMemo(const BlockedNameMemo&) = delete;
  BlockedNameMemo& operator=(const BlockedNameMemo&) = delete;

  // What the answers depend on besides the fixed word lists.
  struct Key {
    std::string country;          // countries' active country
    std::string lexicon_country;  // the lexicon's active country
    std::string language;         // the text language (as the lexicon's context gives it)
    std::string language_slot;    // the text language slot
    std::shared_ptr<const void> learned_names, learned_non_names;
    bool operator==(const Key&) const = default;
  };
  // The answers kept per word, in one flat table: a look-up by the token's
  // view hashes it once and reads a slot and the word's letters, where a
  // node-based map followed pointers to places far apart in memory. A word
  // holds both answers (blocked as a name; ordinary in `ordinary_lang_`),
  // each unknown until first asked.
  class Answers {
   public:
    struct Answer {
      std::int8_t blocked = -1;   // -1 unknown, else 0 or 1
      std::int8_t ordinary = -1;  // -1 unknown, else 0 or 1
    };
    // The word's answers; null when none is kept.
    const Answer* find(std::u32string_view word) const;
    // The word's answers, added (both unknown) when none is kept. The
    // reference holds until the next call of at().
    Answer& at(std::u32string_view word);
    // Every ordinary answer becomes unknown again.
    void forget_ordinary();
    std::size_t size() const { return used_; }

   private:
    struct Slot {
      std::uint32_t offset = 0;  // of the word in arena_
      std::uint32_t length = 0;  // 0: free
      std::uint32_t tag = 0;     // the hash's top bits
      Answer answer;
    };
    // The slot of the word, or the free slot where it belongs.
    std::size_t slot_of(std::u32string_view word, std::uint64_t hash) const;
    void grow();
    std::u32string arena_;
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
  };

 private:
  friend bool _blocked_as_name(std::u32string_view token);
  friend bool _is_ordinary_word(std::u32string_view word, const std::string& lang);
  BlockedNameMemo* outer_;
  Key key_;
  Answers answers_;
  std::string ordinary_lang_;
};
// lexicon::is_ordinary_word, kept by the thread's BlockedNameMemo while one
// lives: the dictionaries are fixed, and the first names, country and
// learned words the test reads do not change within a call.
bool _is_ordinary_word(std::u32string_view word, const std::string& lang);
// True when the word cannot be the surname of a person match.
// A compass word ("North", "South", "East", "West", any case) before a
// capitalised word names a region, a state or a county ("South Carolina",
// "West Virginia", "North Yorkshire"), never a person's given name.
bool _is_compass_word(std::u32string_view word);
bool _surname_blocked(std::u32string_view word, bool name_evidence);
// (particle head with its trailing blank, final word); one word gives an
// empty head.
std::pair<std::u32string, std::u32string> _split_particle_surname(std::u32string_view surname);
// "blocked", "verb", "flagged" or "ok" for a given name followed by a
// particle surname whose last word is `final_word`.
std::string _particle_surname_ok(std::u32string_view given, std::u32string_view final_word);
// Luhn test on a string of digits; false for fewer than 13 digits.
bool _luhn_check(std::u32string_view digits);

// The session country (else the active country) is TR / the active country is TR.
bool _tr_active();
bool _tr_country(const PipelineContext& ctx);

}  // namespace kestravane::engine

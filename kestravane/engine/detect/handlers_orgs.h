// Step handlers for organisations: company names with a legal form ("Müller
// Bau GmbH", "Schmidt & Partner"), the same in the genitive ("der Müller
// GmbHs"), two to five capitals with a generic company word ("KMS Bau"),
// short forms of a company already found in the case ("Brenner", "BRENNER"
// for "Brenner Bau GmbH"), and the employer or accident company after a
// label in medical and insurance texts.
//
// The central decision is where a company name begins: a firm match often
// also takes the words before the company ("Herrn Dr. Hans Meier, Müller Bau
// GmbH", "bei der Meier GmbH"), and the handler leaves a person and ordinary
// words outside the company value. split_person_prefix makes that decision
// for a leading person; the Turkish company handler shares it.
//
// Handlers have the contract of pipeline_driver.h.
//
// Thread-safety: pure over their arguments, the read-only word lists and the
// context-local country and learned words; the context belongs to one call.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kestravane/engine/detect/handlers_ids.h"
#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine {

void register_org_handlers(HandlerMap& map);
// The keys register_org_handlers sets (7).
const std::set<std::string>& org_handler_keys();

// Where a leading person ends in the words of a company match.
struct PersonBoundary {
  int person_end = 0;     // leading words that form the person; 0: no person
  std::string kind;       // "", "no_room", "comma", "connector", "title_adjacent"
  std::optional<int> title_at;  // index of the supporting title; -1: the word before the list
  bool given_name = false;      // a known first name supports the split
  bool operator==(const PersonBoundary&) const = default;
};

// Answers whether a titled person name really begins at a title index (-1:
// the title just before the word list).
using TitleConfirm = std::function<bool(int)>;

// `words` keep their trailing commas; `core` is the index of the company's
// core word; `pre_word` the word before the list ("" when none counts);
// `learned_non_name` tells the user's learned non-names (empty: the
// learned words of the lexicon context).
using WordTest = std::function<bool(std::u32string_view)>;
PersonBoundary split_person_prefix(const std::vector<std::u32string>& words, int core, std::u32string_view pre_word,
                                   const WordTest& learned_non_name = nullptr, bool comma_breaks_accepted = false,
                                   const TitleConfirm& confirm = nullptr);

// (the word before a company, whether known first names stand between that
// word and the company).
std::pair<std::u32string, bool> _firma_pre_word(std::u32string_view text_before);
bool _is_firma_name_shaped(std::u32string_view token);
bool _firma_sentence_initial(std::u32string_view text, std::size_t offset);

// firms::stands_alone(subject, short_form, full), read once per step: a
// firm found many times in a long text asks the same of the same text at
// each match, and each answer reads the whole text. While the running step
// searches `subject` (PipelineContext::step_text), the first answer is kept
// for the step's other matches; otherwise the text is read anew.
bool firm_short_form_alone(std::u32string_view subject, const std::u32string& short_form, std::u32string_view full,
                           PipelineContext& ctx);

std::u32string _h_firma(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_firma_genitive(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_firma_after_role(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_firma_stub_suffix(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_org_short_form(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_org_ctx(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

}  // namespace kestravane::engine

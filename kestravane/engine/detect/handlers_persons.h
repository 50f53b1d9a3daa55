// Step handlers for person names.
//
// Titled and labelled names: a name after one to three titles ("Frau Dr.
// Anna Schmidt", "HERRN MAIER"), after a label ("Mandant: Weber"), after a
// role word ("Rechtsanwalt Müller"), after a role and a colon ("Kläger:
// Müller, Hans"), the party lines at the head of a pleading, names written
// surname first in a list or table cell and Spanish names with two surnames.
//
// Untitled names: first name + surname ("Anna Maria van Dijk", "J. R.
// Smith Jr."), a known first name alone or with a surname, a single word a
// verb or preposition marks as a person, all-caps echoes of names already
// confirmed in the call ("MÜLLER" after "Hans Müller"), names the user
// taught the system, and project names after a project label.
//
// Each handler has the contract of pipeline_driver.h: it gets a match of its
// row's pattern, the row and the call's PipelineContext, and returns the text
// that replaces the whole match (the match unchanged when it declines). What
// a handler refuses it records in the context (rejected candidates, verb
// rejections, candidate flags, role-title evidence).
//
// While Turkey is the active country the full-name and first-name handlers
// ask the Turkish checks of handlers_tr_names.h first.
//
// Thread-safety: pure over their arguments, the read-only word lists and the
// context-local country; the context belongs to one call and one thread.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "kestravane/engine/detect/handlers_ids.h"
#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine {

// Puts every person-name handler into `map` under its key, replacing any
// entry of the same key.
void register_person_handlers(HandlerMap& map);
// The keys register_person_handlers sets (16).
const std::set<std::string>& person_handler_keys();

// ---- titled and labelled names --------------------------------------------------------
std::u32string _h_person_titled(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_named_marker(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_role_titled_name(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_role_colon_name(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_rubrum_line(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_surname_comma_given(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_listed_name_record(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_initial_surname(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_couple_shared_surname(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
// A word (or a part of a hyphenated word) naming a Spanish office or
// institution ("Procuradora", "Magistrado-Juez", "Juzgado", "Comité"), in the
// singular or plural: no part of a person's name.
bool _es_office_word(std::u32string_view word);
std::u32string _h_es_double_surname(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
// A multi-part name whose parts a particle links (PARTICLE_LINKED_NAME):
// "Mohammed bin Khalid Al-Farsi", "Frau da Costa e Silva".
std::u32string _h_particle_linked_name(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// ---- untitled names, echoes and projects --------------------------------------------------
std::u32string _h_given2_particle_name(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_full_name(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_gazetteer_name(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_project(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_name_before_verb(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_name_after_ctx(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_name_aggressive(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_name_caps_echo(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_learned_name_bare(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// ---- word tests of the untitled-name handlers ---------------------------------------------
// Absent when the surname is absent, holds a blank or is not a caps name
// token; otherwise whether the all-caps surname may be bound to the first
// name (neither caps-blocked nor a capital abbreviation). The name prescan
// calls it on the raw text too.
std::optional<bool> caps_gazetteer_binds_surname(std::u32string_view first,
                                                 std::optional<std::u32string_view> surname);
// The two words form a known two-word brand ("Mercedes Benz").
bool _is_brand_pair(std::u32string_view first, std::u32string_view second);
// The word after `end` (behind blanks, tabs or hyphens) forms a brand with `name`.
bool _brand_follows(std::u32string_view name, std::u32string_view text, std::size_t end);
// A keep marker stands right after `end` or right before `start` (beginning
// within the 40 characters before it), behind blanks or tabs only.
bool _beside_keep_marker(std::u32string_view text, std::size_t start, std::size_t end);
// The name without its genitive s when that base is a confirmed name part.
std::optional<std::u32string> _genitive_name_base(std::u32string_view name, const PipelineContext& ctx);
bool _is_genitive_name(std::u32string_view name, const PipelineContext& ctx);
// A confirmed name part of 3+ characters that folds like the token.
std::optional<std::u32string> _confirmed_part_for_caps_echo(std::u32string_view token, const PipelineContext& ctx);
bool _caps_segment_may_be_name(std::u32string_view segment);

}  // namespace kestravane::engine

// Step handlers for Turkish person names, and the Turkish checks the general
// name handlers consult while Turkey is the active country.
//
// Turkish names need their own rules: many given names are also everyday
// words (Deniz "sea", Umut "hope") and count only with evidence; names come
// with honorifics after them (Ahmet Bey, Ayşe Hanım) or with titles and
// "Sayın" before them; a family is named by its surname and "ailesi".
//
//   tr_short_surname        a given name with a two-letter surname (Ali Ak)
//                           or a surname that is itself a given name
//   tr_titled_name          a title chain and a name run (Av. Dr. Ahmet Yılmaz Bey)
//   tr_sayin_name           "Sayın"/"Sn." and an optional chain before a name run
//   tr_name_honorific_post  a name before Bey, Hanım, Abi, Abla, Hoca, ...
//   tr_double_given         two given names and a surname (Mehmet Ali Yılmaz)
//   tr_role_titled_name     a role word before a name (Davacı Hatice Güneş)
//   tr_gazetteer_name       a Turkish given name, through the general
//                           gazetteer handler, which asks _tr_gazetteer_name first
//   tr_family_name          a surname before "ailesi"
//
// Every handler keeps its match unless the active country is TR. The
// contract is that of pipeline_driver.h; handlers never throw.
//
// Thread-safety: pure over their arguments, the read-only word lists and the
// context-local country; the context belongs to one call and one thread.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine {

// Puts the Turkish person-name handlers (and the firm and glued-ending
// handlers of handlers_tr_firma.h) into `map`.
void register_tr_name_handlers(HandlerMap& map);
// The keys register_tr_name_handlers sets (10).
const std::set<std::string>& tr_name_handler_keys();

std::u32string _h_tr_short_surname(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_tr_titled_name(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_tr_sayin_name(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_tr_name_honorific_post(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_tr_double_given(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_tr_role_titled_name(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_tr_gazetteer_name(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_tr_labeled_name(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_tr_family_name(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// ---- checks shared with the general name handlers ---------------------------------------
// The Turkish decision for a gazetteer match (group 1 a given name, group 2
// an optional following word): the replacement text, or nothing when the
// general gazetteer rule is to decide.
std::optional<std::u32string> _tr_gazetteer_name(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
// The Turkish decision for a full-name match (groups 1 first, 2 middle,
// 3 last, 4 suffix): the replacement text, or nothing for the general rule.
std::optional<std::u32string> _tr_full_name(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
// A word that heads a Turkish holiday's name after its first word: "Bayramı"
// (and its plural and case forms, "Bayramları", "Bayramında"), "Kandili",
// "Arifesi", "Gecesi" ("Ramazan Bayramı", "Zafer Bayramı", "Mevlid
// Kandili", "Kurban Bayramı Arifesi"). A given name before it names the
// feast, and the word itself is no surname with a glued ending.
bool _tr_holiday_head(std::u32string_view word);
// A word of the Turkish role and kin list that is no Turkish given name or
// surname, also where other languages give it as a name ("Anne", "Ana",
// "Amir"): in Turkish text the kin or role word, never a lone name.
bool _tr_role_word_no_tr_name(std::u32string_view word);
// A title of the person register (general, Turkish while TR is active, learned).
bool _is_title_token(std::u32string_view token);
// The text around group 1 of the match shows that group 1 names a person:
// an evidence word or title before it, a list of given names around it, or
// an apostrophe ending after it.
bool _tr_name_evidence(const core::Match& m);

// ---- run words (exposed for tests) ------------------------------------------------------
// (word, start, end), start and end relative to the start of the run's group.
using RunWord = std::tuple<std::u32string, std::size_t, std::size_t>;
std::vector<RunWord> _tr_run_words(std::u32string_view run);
// A Turkish given name, a known first name or a Turkish surname.
bool _tr_listed_name_word(std::u32string_view word);
// fold_key of the token without trailing full stops.
std::u32string _tr_title_key(std::u32string_view token);
// Offset in `chain` where the fold-in part (trailing Dr., Prof., Bay, Bayan)
// starts; chain.size() when there is none.
std::size_t _tr_split_chain(std::u32string_view chain);

}  // namespace kestravane::engine

// Turkish company names and given names with a glued ending.
//
//   tr_firma       a company name ending in a Turkish legal form (Yılmaz Gıda
//                  Ltd. Şti., Deniz Holding A.Ş.); a person named in front of
//                  the company stays in the text for the person steps
//   tr_noapo_name  a given name with a case ending or the plural glued on
//                  without an apostrophe (Ahmedin, Ayşeye, Ahmetlerin): the
//                  stem is replaced and the ending is rewritten behind the
//                  marker as an apostrophe ending, so that the final marker
//                  replacement re-harmonises it to the surrogate
//
// The firm handler works while the active country is TR, the glued-ending
// handler while the case's country (else the active country) is TR. The
// contract is that of pipeline_driver.h; handlers never throw.
//
// Thread-safety: pure over their arguments and the read-only word lists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "kestravane/engine/detect/pipeline_driver.h"
#include "kestravane/lexicon/turkish.h"

namespace kestravane::engine {

std::u32string _h_tr_firma(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string _h_tr_noapo_name(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// A capitalised token without apostrophe or comma whose fold key is a
// province, an alias or a region word (Türkiye, Anadolu, Ege, ...).
bool _tr_place_word(std::u32string_view token);
// Whether a stem is acceptable as a given name with a glued ending; `known`
// holds fold keys of the case's confirmed name parts.
bool _tr_noapo_stem_ok(std::u32string_view stem, const std::unordered_set<std::u32string>& known);
// The chosen reading of a word as a name with a glued ending, or nothing.
std::optional<lexicon::NoapoReading> _tr_noapo_pick(std::u32string_view word,
                                                    const std::unordered_set<std::u32string>& known);

}  // namespace kestravane::engine

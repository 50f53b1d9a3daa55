// German and Swiss shops and trades named by their trade noun and the
// owner's surname, without a legal form ("Sport Ammann", "Bäckerei
// Zirngibl"): the trade and the name are the firm. Where a legal form or
// "Inh." follows, also after further words of the name, the firm rows take
// the name; where a given name follows the trade, the person rows read the
// owner.
//
// The pattern FIRMA_SHOP_DE finds the candidates; the handler keeps one
// where the name after the trade is no ordinary German word ("Sport
// Montag", "Reisen Sommer" are a sport and a season). Like a club, a shop found
// while the case knows no value yet waits for a party (amount_marker).
//
// Handlers have the contract of pipeline_driver.h.
//
// Thread-safety: pure over their arguments and the read-only word lists.
#pragma once

#include <string>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine {

std::u32string _h_firma_shop_de(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

}  // namespace kestravane::engine

// Firms that a text names without a legal form, by their own name and the
// trade they work in: English trade names that end in a trade or a
// partnership's words ("… Brothers Engineering", "… & Sons Funeral Home",
// "… Lettings", "… Plumbing & Heating") and Spanish shop and restaurant
// names that open with the kind of shop ("Panadería Hermanos …", "Bar
// Restaurante La …", "Asador …"), and German sole traders' names before
// "Inh." and their owner ("Café … Inh. Petra …", "Gasthof Zur Linde, Inh.
// …").
//
// The pattern FIRMA_TRADE_NAME finds the candidates; the handler keeps a
// candidate only where its own name is no phrase of the language: an
// English trade of several meanings ("Engineering", "Partners", "Dental")
// needs a word before it that is no ordinary English word and a
// preposition or a bracket before the name ("at Lakeshore Health
// Partners"), so that "Civil Engineering" or "Senior Partners" stay text.
//
// Handlers have the contract of pipeline_driver.h.
//
// Thread-safety: pure over their arguments and the read-only word lists.
#pragma once

#include <string>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine {

std::u32string _h_firma_trade_name(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

}  // namespace kestravane::engine

/*
 * Builds the slot on the first call, so start-up order does not matter.
 */
#include "kestravane/lexicon/active_country_slot.h"

namespace kestravane::lexicon {

core::ContextVar<std::string>& active_country_slot() {
  static core::ContextVar<std::string> var("DE");
  return var;
}

}  // namespace kestravane::lexicon

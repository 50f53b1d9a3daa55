/*
 * Works out the context an engine call runs under from the calling thread's bindings, and switches
 * the country for a scope.
 */
#include "kestravane/engine/learn/call_context.h"

#include <utility>

#include "kestravane/vault/active_vault.h"

namespace kestravane::engine {

core::CallContext completed(core::CallContext context) {
  if (context.country.empty()) context.country = countries::active();
  if (!context.vault) context.vault = vault::get_active();
  return context;
}

core::CallContext thread_context() {
  core::CallContext context = core::bound_call_copy();
  context.text_language.clear();
  context.case_words.reset();
  context.learned_given = false;
  context.learned_names.reset();
  context.learned_non_names.reset();
  context.learned_titles.reset();
  return completed(std::move(context));
}

CountryScope::CountryScope(std::string_view code) : thread_(code) {
  // A bound call carries its own country, so the thread's switch alone would leave the call's
  // rules on the old one.
  if (core::bound_call()) {
    core::CallContext context = core::bound_call_copy();
    context.country = thread_.code();
    call_.emplace(std::move(context));
  }
}

}  // namespace kestravane::engine

// The engine's side of the call context (core/context.h).
//
// An engine call (anonymize, the name prescan) runs under one
// core::CallContext: the caller gives it with the call's options, or the
// call takes the calling thread's values (thread_context). The call
// completes it (the key it derives all its surrogates under, the learned
// words, the language of its text), binds it, and every rule of the call
// reads it from there, down to the lexicon's word tests.
//
// Thread-safety: everything acts on the calling thread's binding only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kestravane/core/context.h"
#include "kestravane/countries/country.h"

namespace kestravane::engine {

// The context of a call made on this thread when its caller gives none: the
// values of the call or scope bound now (an outer call, a fixed surrogate
// key), the thread's active country (countries::active()) and the active
// vault where those give none. The text language, the case's words and the
// learned words are left for the call to work out.
core::CallContext thread_context();

// Fills what a given context leaves open as thread_context() would.
core::CallContext completed(core::CallContext context);

// Runs a stretch of the engine as if `code` were the active country: for the
// thread (countries::UseCountry) and for the call bound now, if any.
// Throws as countries::UseCountry for a refused code.
class CountryScope {
 public:
  explicit CountryScope(std::string_view code);
  CountryScope(const CountryScope&) = delete;
  CountryScope& operator=(const CountryScope&) = delete;

 private:
  countries::UseCountry thread_;
  std::optional<core::CallScope> call_;
};

}  // namespace kestravane::engine

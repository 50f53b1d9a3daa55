// Organisations: stable surrogate firms for company, employer and business
// names (categories FIRMA, AGEB, UFB).
//
// A company surrogate keeps the real legal form and replaces the
// distinctive name, the "core". One company keeps one fake core for the
// whole case however it is written (Müller GmbH, MÜLLER GMBH, Müller AG
// share the company key "mueller"); cores are handed out in order of first
// sight from a generated space (place word x trade word, later two trade
// words). Distinctive words of a company name are recorded as alias words
// in the session's org_map ("~word" -> company key, "~+word" -> a core of
// its own), so a later lone "Wendelhof" gets the same fake core. Under the
// active country TR, Turkish legal forms, additions and pools apply and no
// alias words are kept.
//
// Values are value strings (real value, optionally NUL and a variation
// word) in the engine's UTF-32 form.
//
// Thread-safety: the pools are fixed after start; the functions read and
// change only the session passed to them, which belongs to one
// anonymisation call at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestravane/core/errors.h"

namespace kestravane::session {
struct Session;
}

namespace kestravane::engine::organizations {

// The generated core space is used up. The anonymisation does not fail on
// it: assign_core then hands out a core with a distinguishing number.
class OrgSpaceExhausted : public core::UserError {
 public:
  using core::UserError::UserError;
};

inline constexpr std::size_t _MIN_ALIAS_LEN = 4;

const std::vector<std::u32string>& LEGACY_CORES();      // 20, without umlauts
const std::vector<std::u32string>& FIRMA_NAMES();       // 20, same cores with umlauts
const std::vector<std::u32string>& ORG_FIRST();         // 40
const std::vector<std::u32string>& ORG_BRANCH();        // 30
const std::vector<std::u32string>& TR_FIRST();          // 40
const std::vector<std::u32string>& TR_BRANCH();         // 30
const std::vector<std::u32string>& GENERIC_CORE_WORDS();  // 99, folded
const std::vector<std::u32string>& TR_ADDITIONS();      // 13, folded

struct LegalSplit {
  std::u32string core;
  std::u32string legal_form;  // empty when none
};
struct LegalSplitTr {
  std::u32string core;
  std::u32string addition;
  std::u32string legal_form;
};

LegalSplit split_legal_form(std::u32string_view value);
LegalSplitTr split_legal_form_tr(std::u32string_view value);
std::u32string org_key(std::u32string_view value);

// Core name of the generated space. std::invalid_argument for a negative
// index; OrgSpaceExhausted beyond the space.
std::u32string core_name_at(std::int64_t index);
std::int64_t capacity();

std::u32string assign_core(session::Session& session, std::u32string_view value);

std::vector<std::u32string> alias_words(std::u32string_view value);
std::u32string alias_word(std::u32string_view value);
void register_alias(session::Session& session, std::u32string_view value);
void register_token_alias(session::Session& session, std::u32string_view value, std::u32string_view token);
bool is_registered_short_form(const session::Session& session, std::u32string_view value);

struct AliasHit {
  std::u32string core;
  bool genitive = false;
};
std::optional<AliasHit> alias_lookup(session::Session& session, std::u32string_view word);

std::u32string _fold_word(std::u32string_view word);

// Company surrogates. `session` may be null.
std::u32string generate_firma(std::u32string_view value, session::Session* session);
std::u32string generate_organization(std::u32string_view value, session::Session* session);

}  // namespace kestravane::engine::organizations

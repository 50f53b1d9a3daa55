// The French and Spanish nouns a text writes before a firm's name for the
// document or the payment it tells of ("Presupuestos de … S.L.", "Factura
// de …", "Devis de … SARL"): the firm's name begins after them.
//
// Thread-safety: pure over its argument.
#pragma once

#include <string_view>

namespace kestravane::engine::firms {

// Whether `word` (capitalised, a trailing comma or colon allowed) is such
// a noun, in the singular or the plural.
bool document_word_romance(std::u32string_view word);

}  // namespace kestravane::engine::firms

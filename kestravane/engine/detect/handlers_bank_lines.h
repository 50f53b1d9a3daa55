// The payer or payee of a bank statement line, written in capitals after the
// transaction's code ("FPI K OSEI-BONSU RENT", "BP TO DR A CHAUHAN DENTAL",
// "VIR INST A SAMIRA OUAZZANI REMB RESTO", "VIR DE M OU MME BERTRAND JULIEN
// LOYER").
//
//   bank_line_payee  the person after the code and its direction word:
//                    with a title or an initial, or two name words after
//                    the direction word; the purpose words after the name
//                    stay
//
// Thread-safety: pure over their arguments and the read-only word lists.
#pragma once

#include <string>
#include <string_view>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine {

std::u32string handle_bank_line_payee(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// A statement's transaction code ("FPI", "BP", "SO", "VIR"): no name part
// when it stands in capitals before one.
bool bank_transaction_code(std::u32string_view word);

// A word a statement writes beside a payee: a reference's label, a
// purpose's abbreviation, a legal form or a public body ("REF", "REMB",
// "LTD", "CPAM"); no name part.
bool bank_statement_word(std::u32string_view word);

// A title or form of address as a statement writes it before a payee, in
// capitals without a dot ("MR", "DR", "MME", "ME", "SRA").
bool bank_line_title(std::u32string_view word);

// The length of the payee's value at the start of `candidate` (the title,
// the initial and the name words the match offers), 0 when the words are no
// person's. `after_direction` tells whether a direction word ("TO", "A",
// "DE") stood between the code and the words. Exposed for the tests.
std::size_t bank_line_payee_length(std::u32string_view candidate, bool after_direction, std::string_view lang);

}  // namespace kestravane::engine

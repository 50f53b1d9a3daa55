// A contract's number after its label (row CONTRACT_NUMBER_LABELED):
//
//   contract_number  the kind of contract gives the category: a loan or a
//                    credit (the label names one, "Darlehensvertrag",
//                    "contrat de crédit", "crédit auto … n°", or a word of
//                    credit stands before the label on its line: "Préstamo
//                    personal … (contrato …)") is KREDITNR; a contract beside
//                    an insurer, a claim or an insured thing in the three
//                    lines before the value or on the rest of its line, or
//                    any contract in an insurer's texts (the insurance
//                    group), is a policy (POLICE); any other contract (energy, phone,
//                    internet, rent) is the customer's (KUNDNR). The value
//                    holds four digits or more.
//
// Thread-safety: pure over its arguments and the read-only patterns.
#pragma once

#include <string>
#include <string_view>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine::references {

// Whether `window` names a loan or a credit in one of the five languages
// ("Darlehen", "crédit", "préstamo", "kredi", "loan", "mortgage").
bool names_credit(std::u32string_view window);

// The category of a contract's number whose label is `label`, standing at
// `label_start` in `text` with its value at [value_start, value_end);
// `insurer_text` when the call reads an insurer's texts (the insurance
// group), where any contract but a loan is a policy.
std::string contract_kind(std::u32string_view text, std::u32string_view label, std::size_t label_start,
                          std::size_t value_start, std::size_t value_end, bool insurer_text);

std::u32string handle_contract_number(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// Registers the handler above under its key.
void register_contract_number_handlers(HandlerMap& map);

}  // namespace kestravane::engine::references

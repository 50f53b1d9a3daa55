// Reference numbers after the word that names them, in threads, tickets and
// records (rows REFERENCE_LABELED, REFERENCE_NUMBER_WORD and
// REFERENCE_BEFORE_LABEL_TR):
//
//   reference_labeled     the label's kind gives the category: a ticket,
//                         order, parcel or request (VORGNR), a claim
//                         (SCHADEN), a policy (POLICE; a contract only
//                         beside an insurer's word), an invoice (RECHNR),
//                         a laboratory order (LABNR; an "Auftrag" only where
//                         a laboratory or a blood sample is named on its
//                         line or the line before, else VORGNR), a patient
//                         (PATNR), a customer (KUNDNR), a member of a health
//                         insurer (VERSNR), an employee (PERSNR), a file
//                         (AZ), a loan (KREDITNR) or an application (BEWNR).
//                         Words between the label and the value ("Kunden-
//                         nummer bei Ihnen:") count only before a number
//                         word, a colon or a bracket, or before a code that
//                         cannot be a word of prose (letters and digits
//                         together, or digit groups joined by "-" or "/").
//   reference_number_word a code with a letter prefix after a number word
//                         alone ("Nr. UA-2025-0412", "sous le n° SIN-..."):
//                         the kind is the last label earlier on its line,
//                         a ticket's where there is none.
//
// Thread-safety: pure over their arguments and the read-only patterns.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine::references {

// The category a match of the reference label patterns names by the named
// group that took part; nullopt when none did.
std::optional<std::string> label_category(const core::Match& m);

// Replaces the named group `group` of `m` by its marker as `category`. A
// ticket's or an order's number (`may_hold_back`) in a text of three lines
// or more (`min_line_breaks` line breaks) that is no mail and speaks to no
// one is held back like an amount.
std::u32string replace_reference_group(const core::Match& m, std::string_view group, const std::string& category,
                                       PipelineContext& ctx, bool may_hold_back, std::size_t min_line_breaks = 2);

std::u32string handle_reference_labeled(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_reference_number_word(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// Registers these handlers, the booking table's (booking_tables.h), the
// social insurance numbers' (insurance_numbers.h), the service references'
// (service_refs.h), the traveller's numbers' (travel_refs.h), the contract
// numbers' (contract_numbers.h), the creditor tables' (creditor_tables.h),
// the payment numbers' (payment_refs.h) and the education numbers'
// (edu_refs.h) under their keys.
void register_reference_handlers(HandlerMap& map);

}  // namespace kestravane::engine::references

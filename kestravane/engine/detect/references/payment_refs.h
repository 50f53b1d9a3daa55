// The numbers of a payment between a member and a club or a creditor
// (rows STRUCTURED_COMMUNICATION, CREDITOR_ID, MANDATE_REFERENCE_LABELED and
// MEMBER_NUMBER_LABELED):
//
//   structured_communication  a Belgian structured payment reference,
//                             "+++302/1187/60493+++", whole with its frame
//                             (also one typed with a wrong check: no phone
//                             number is framed so): VORGNR.
//   creditor_id               a SEPA creditor identifier whose check digits
//                             hold over the country and the national
//                             identifier (the business code is left out);
//                             a valid IBAN of its country's length is left
//                             to the IBAN rows: GLAEUB.
//   mandate_reference         a SEPA mandate's reference after its label;
//                             after a bare "Reference" only inside a direct
//                             debit instruction (its title in the text
//                             before), never a creditor identifier: MANDREF.
//   member_number             a member's number: VERSNR where a health
//                             insurer, a mutual or the social security is
//                             named on its line or the line before (never
//                             for a licence), else KUNDNR; an "adhérent" in
//                             a text naming no club is left to the other
//                             label rows; a number word in brackets after
//                             a name ("Aled Pryce (no. 2207)") only on a
//                             line about a membership.
//
// Thread-safety: pure over their arguments and the read-only patterns.
#pragma once

#include <string_view>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine::references {

// Whether `value` ("FR27ZZZ418273") has the shape and the check digits of a
// SEPA creditor identifier.
bool creditor_id_valid(std::u32string_view value);

// Whether the text names a club, an association or a brotherhood, or the
// dues and the licences of its members.
bool names_club(std::u32string_view text);

// Registers the handlers above under their keys.
void register_payment_ref_handlers(HandlerMap& map);

}  // namespace kestravane::engine::references

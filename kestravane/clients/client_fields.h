// Autofill: a client's real master data as values for template fields.
//
// The register knows the field ids that templates use for a recipient, a
// customer number, a tax number and so on; this gives the client's values
// under every such id, so filling a template for a client needs no form
// input for them.
//
// Thread-safety: pure function.
#pragma once

#include "kestravane/clients/client.h"
#include "kestravane/core/json.h"

namespace kestravane::clients {

// Field id -> real value (an object, in a fixed order):
//  - the recipient block (display name; company when set and different;
//    street; postcode and town) under the 13 recipient ids (kunde, mandant,
//    patient, empfaenger, empfänger, schuldner, vertragspartner,
//    vollmachtgeber, kontoinhaber, antragsteller, rechnungsempfaenger,
//    adressat, kundin) when it is not empty;
//  - customer number, tax number, VAT id and IBAN under their spellings,
//    each when set;
//  - the first contact e-mail under email and e-mail, the first phone under
//    telefon, tel and phone.
core::Json client_field_values(const Client& client);

}  // namespace kestravane::clients

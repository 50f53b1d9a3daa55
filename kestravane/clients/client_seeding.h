// Seeding a client's real master data into a case's pseudonymisation
// session, and the client card built from the surrogates.
//
// When a client is bound to a case (and on every preview and send that
// names the client) its name, company, address, numbers and first contact
// are recorded in the case's Session with surrogates that fit the persona
// the case gives the client: the detection then never has to find them
// again, and every value of the client already has its surrogate before a
// text mentions it. A value the session already maps keeps its surrogate,
// so seeding again gives the same card.
//
// Thread-safety: the session is changed in place; the caller holds the
// case's lock (the session is one case's state).
#pragma once

#include <string>
#include <string_view>

#include <tsl/ordered_map.h>

#include "kestravane/clients/client.h"
#include "kestravane/session/session.h"

namespace kestravane::clients {

// Card label -> surrogate, for the labels that received a surrogate:
// Name, Firma, Strasse, PLZ, Ort, Kundennummer, Steuernummer, USt-IdNr.,
// IBAN, E-Mail, Telefon.
using ClientCard = tsl::ordered_map<std::string, std::string>;

// Retries of the persona draw when the client's persona collides with a
// real value the case already knows.
inline constexpr int _MAX_PERSONA_COLLISION_RETRIES = 20;

// Seeds the client into the session and answers the card. Empty fields are
// passed over; a client with only a display name never fails.
ClientCard seed_client_into_session(session::Session& session, const Client& client);

// The card text for the system prompt: a bracketed header and one
// "label: surrogate" line per card entry in the fixed label order, labels
// in the language ("de" for any other value; "en" and "tr" translate);
// empty for an empty card.
std::string build_client_card(const ClientCard& card, std::string_view lang = "de");

}  // namespace kestravane::clients

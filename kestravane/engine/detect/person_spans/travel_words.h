// Words of travel papers that the person rows read as names: a car's make
// and model ("Ford Tourneo Custom 2.0 EcoBlue", "Modell: Seat Leon"), a
// ferry's name after its label ("Buque: Ciudad de Palma", "Ship: ...") and a
// place with its airport code in a route's field ("À / To : OSLO OSL").
//
// Makes that are also surnames or given names (Ford, Seat, Mercedes) stay
// open to the name reading in the word lists; the words around the value
// tell the car: an engine's figure right after it (a displacement, a power
// with its unit, an engine's short name) or a vehicle's label right before
// it. A place in capitals followed by a three-letter code fills the field
// of a route (From, To, De, À, Desde, Nach, ...). A town after a firm's
// legal form and a comma, and a service's name before a no-reply address,
// are no persons either.
//
// Thread-safety: pure functions; the patterns are immutable statics.
#pragma once

#include <string_view>

namespace kestravane::engine::person_spans {

// True when every place `text` writes `value` as a word run stands right
// before an engine's figure, right after a vehicle's label and a colon, or
// right after a car's make ("Renault Megane", "Fiat Doblo" in a fleet
// list, where the sweep for names left alone reads the model).
bool vehicle_model_name(std::u32string_view text, std::u32string_view value);

// True when `value` is words in capitals ending in a three-letter code
// ("OSLO OSL") and every place `text` writes it fills a route's field.
bool airport_code_place(std::u32string_view text, std::u32string_view value);

// True when every place `text` writes the one word `value` follows a firm's
// legal form and a comma ("Westhaven Cars Ltd, Galway.", "Autos Ruiz S.L.,
// Teruel"): the firm's town, no person.
bool town_after_firm(std::u32string_view text, std::u32string_view value);

// True when every place `text` writes `value` is a sender's display name
// before an address of a mailbox no one reads ("Bahnportal Direkt
// <noreply@bahnportal-direkt.de>"): a service's name, no person.
bool no_reply_sender(std::u32string_view text, std::u32string_view value);

}  // namespace kestravane::engine::person_spans

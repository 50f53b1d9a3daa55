// A notice of a public event: a jobs fair, a parish or club day, a market,
// a library's reading, a council's open evening ("JOBS FAIR – ... Wednesday
// 23rd April 2025, 10am – 3pm, Hotel Ballroom, Athlone – free entry",
// "Salon de l'emploi ... de 9h à 17h – entrée libre", "Tag der offenen Tür
// ... Eintritt frei"). Its dates and hours are the event's, published to
// everyone, and its venue and organiser are places and bodies; they name no
// one's matter as long as the call finds no person in the text.
//
// The text marks itself: it names a kind of public event and invites the
// public to it ("free entry", "all welcome", "no booking needed", "entrée
// libre", "entrada gratuita", "Eintritt frei", "giriş ücretsiz").
//
// Thread-safety: pure function over its argument; the compiled patterns are
// immutable statics.
#pragma once

#include <string_view>

namespace kestravane::engine {

// True when `text` is a public event's notice (see above).
bool public_event_notice(std::u32string_view text);

}  // namespace kestravane::engine

// The hours an office, a court, a hospital's desk or a service line keeps
// open, written into a letter or a notice beside the person's own data
// ("Öffnungszeiten Servicezentrum: Mo–Mi 7:30–15:30 Uhr", "Tel. 0721 155-0
// (Mo–Do 8:00–16:00 Uhr)", "El horario de atención al público es de 9:00 a
// 14:00 horas", "de lunes a viernes de 8:30 a 14:30", "Çalışma saatleri:
// Hafta içi 08:30–12:30"). Such a time is the institution's, never an event
// of the person the paper is about, so the time steps keep it in clear
// whether or not the text names a party.
//
// A time counts only where its own clause (its line, back to the end of the
// sentence before it on that line) marks it so: an hours label ("Öffnungs-
// zeiten", "Sprechzeiten", "office hours", "horaires", "horario", "çalışma
// saatleri", ...) or a span of weekdays ("Mo–Fr", "Monday to Friday", "du
// lundi au vendredi", "de lunes a viernes", "Pazartesi–Cuma", "hafta içi",
// "werktags") in a clause that speaks of a service line or desk ("Tel.",
// "Kundencenter", "Servicio de Atención", "accueil", "open"). A span of
// days alone may be a person's agreed working time ("Einigung auf Mo–Do,
// 7:30 bis 14:00 Uhr"); one weekday alone ("am Montag um 9:30 Uhr") dates
// an appointment. Both stay the person's.
//
// A house's service for all its guests counts the same where its clause
// names it and the time is one end of a span of two times ("Petit-déjeuner
// servi de 8h à 9h30", "Frühstück 7:30–10:00 Uhr", "Liftbetrieb
// 8:30–16:30", "Kahvaltı 08:00-10:30 arası", "Quiet hours 10pm–7am"):
// breakfast, the lifts, a pool or a sauna, the quiet hours.
// One time there is the guest's own order ("Frühstück für 8 Uhr
// bestellt"). A course's weekly hours count as well (see
// dates/course_hours.h).
//
// Thread-safety: pure function over its arguments; the compiled patterns
// are immutable statics.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine {

// True when the time of day at `start` of `text` is one of the opening or
// service hours described above.
bool office_hours_time(std::u32string_view text, std::size_t start);

}  // namespace kestravane::engine

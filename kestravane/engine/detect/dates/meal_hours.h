// The hours a house serves its meals, written into house rules, a host's
// message or a handover note ("Frühstück 6:30–10:30 Uhr", "Petit-déjeuner
// servi de 8h à 9h30", "Kahvaltı: hafta içi 07:30–10:30", "desayuno
// adelantado a las 6:30"): the house's times, kept in clear like opening
// hours, never a guest's arrival or appointment. The meal's word stands
// shortly before the time in the same clause, no comma or sentence end
// between ("Zimmer mit Frühstück, Anreise ab 15:00 Uhr" keeps the
// arrival the guest's).
//
// Thread-safety: pure over its arguments.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine::dates {

// Whether a meal's word stands before `start` as described above.
bool meal_service_time(std::u32string_view text, std::size_t start);

}  // namespace kestravane::engine::dates

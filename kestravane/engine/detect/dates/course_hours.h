// The weekly hours of a course, a class or a training, written into a
// letter or a notice beside a person's data ("kursuna kaydı yapılmıştır
// (Salı–Perşembe 16:00–17:20, Derslik 204)", "Antrenmanlar Salı ve
// Perşembe 18.00–19.30", "Kurs Deutsch B1: Mo–Do 08:30–12:45 Uhr",
// "Yoga class Mon/Wed 18:00–19:00"): the course meets then for everyone
// in it, so the times are the course's, kept in clear like opening hours.
//
// A time counts only where its clause (its line, back to the end of the
// sentence before it) names a course, a lesson or a training, two weekdays
// stand there joined as a span or a pair, and the time is one end of a
// span of two times. One weekday alone dates an appointment ("Salı
// 14:00'te görüşelim"), and a span of days without a course word may be a
// person's agreed working time ("Einigung auf Mo–Do, 7:30 bis 14:00 Uhr"):
// both stay the person's.
//
// Thread-safety: pure over its arguments; the compiled patterns are
// immutable statics.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine::dates {

// Whether the time of day at `start` of `text` is a course's weekly hour as
// described above.
bool course_slot_time(std::u32string_view text, std::size_t start);

// Whether the time of day at `start` of `text` is one end of a span of two
// times ("16:00–17:20", "de 8h à 9h30", "from 7 to 10am", "08:00 ile
// 10:30") that opens within the `clause_size` characters before `start` or
// reaches up to 24 characters after it. Shared by the course and the
// house-service hours.
bool time_in_span(std::u32string_view text, std::size_t start, std::size_t clause_size);

}  // namespace kestravane::engine::dates

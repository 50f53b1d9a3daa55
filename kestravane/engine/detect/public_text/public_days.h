// Days that belong to no one by the words right before them:
//
//   a yearly day     "révisable chaque année le 1er septembre", "every year
//                    on 1 April", "jedes Jahr am 3. Oktober", "cada año el
//                    1 de enero", "her yıl 1 Ocak'ta": a day of every year
//                    (a lease's revision, a holiday) dates no one's event
//   an offer's end   "Offer valid through 10/31", "sale ends March 3",
//                    "offre valable jusqu'au 30 avril", "oferta válida
//                    hasta el 31 de mayo", "Angebot gültig bis 30.4.": a
//                    shop's own date in its listing
//   a tax deadline   a tax, a return or a tax authority and in its clause
//                    a deadline's word, in either order, right before the
//                    date ("Tax due by 31 January 2025", "Abgabefrist der
//                    Steuererklärung: 31. Juli", "beyan son gün 31 Mart"):
//                    the calendar of a tax year is every taxpayer's (not a
//                    vehicle's or a council's tax, due on the holder's day)
//   a rule's year    the day of a year counted from another ("bis 30. Juni
//                    des Folgejahres", "by 31 October of the following
//                    year"): a rule's term
//   a public event   the clause before the date names a public event and
//                    says that it takes place ("le tournoi de Pâques aura
//                    lieu le 21 avril", "Das Sommerfest findet am 5. Juli
//                    ab 14 Uhr ... statt", "las fiestas del distrito se
//                    celebrarán del 12 al 15 de junio", "the summer fair
//                    will be held on ..."): a club's or a town's day, not
//                    a member's (a funeral, an interview, a hearing or a
//                    member's honouring stays the person's)
//
// The date steps keep such a date as written. A full date after an
// offer's words may be a job offer's or a quote's term in a letter to its
// party, so the offer's end counts only for a day without its year (a
// promotion's).
//
// Thread-safety: pure function over its arguments; the compiled patterns
// are immutable statics.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine {

// True when the date at `start` of `text` is a yearly day or a tax
// deadline, or with `offers` an offer's end, by the words before it on its
// line (see above).
bool public_day_before(std::u32string_view text, std::size_t start, bool offers);

// True when the day that ends at `end` of `text` is counted in a year named
// after it relative to another (see above).
bool rule_year_day(std::u32string_view text, std::size_t end);

// True when the date or the time at `start` of `text` is a public event's
// by its clause (see above).
bool public_event_day(std::u32string_view text, std::size_t start);

}  // namespace kestravane::engine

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

// True when the date at `start` of `text` is a yearly day, or with
// `offers` an offer's end, by the words before it on its line (see above).
bool public_day_before(std::u32string_view text, std::size_t start, bool offers);

}  // namespace kestravane::engine

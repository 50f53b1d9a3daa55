// Whether a text speaks as or to a person: a letter, a mail, a chat or a
// note says "I", "we", "your", "Ihnen", "vous", "usted", "benim" or carries
// a mail header ("From:", "Von:"). A date in such a text is taken as the
// writer's or the reader's own, even where the call finds no name beside
// it ("Your tenancy started on 3 May 2025"); a date in a text written to no
// one (a price list, a calendar, a log, a public notice, a timetable) stays
// as written unless the call finds a party or another value beside it.
//
// Thread-safety: pure function over its arguments; the word lists are
// immutable statics.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestravane::engine {

// True when `text` holds a first- or second-person word of one of
// `languages` ("de", "en", "fr", "es", "tr"; others are passed over) or a
// mail header line. German "Sie", "Ihr", "Ihnen" count only in capitals,
// "Sie" only inside a sentence (at a sentence's start it may be "they").
bool text_in_personal_voice(std::u32string_view text, const std::vector<std::string>& languages);

// The languages to read a call's text in: the language of `country` (DE,
// AT, CH: de; GB, IE, US: en; FR: fr; ES: es; TR: tr) and English when the
// text was detected as English.
std::vector<std::string> personal_voice_languages(std::string_view country, std::string_view text_language);

}  // namespace kestravane::engine

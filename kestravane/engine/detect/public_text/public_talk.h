// Talk about public matters written down: a news bulletin, a weather or
// traffic report, a match commentary, a podcast or broadcast episode, an
// audio guide or a lecture. The persons such a text names are the ones the
// public knows (a player in a match, a minister in a news item, a painter
// in a museum), so a person the call finds there for the first time is kept
// as written, while every value the case already knows is replaced as
// anywhere else.
//
// The text marks itself; no list of famous people is read (a private
// person may share such a name):
//  - its head names the kind of talk ("Nachrichten", "NEWSREADER:", "Journal
//    de dix-huit heures", "Das Wetter", "Traffic on the fives", "Podcast",
//    "Episode 112", "Audioguía", "Sesli rehber", "Lecture fourteen"), or a
//    goal is cried in it ("Tooor!", "¡Gooool!", "Essai !"): a match
//    commentary;
//  - and nothing in it speaks to or about a private party: no form of
//    address before a name ("Frau Huber", "Mr Kowalczyk", "madame
//    Petitjean", "don Jacinto", "Kerem Bey"), no contact data (a mail
//    address, spoken or written; a telephone number), no file, customer or
//    account number, no caller or listener put on air ("Anruferin aus
//    Bochum", "on the line"), no relative of the speaker ("mein Sohn", "my
//    wife", "mi madre", "annem").
//
// Thread-safety: pure function over its argument; the compiled patterns are
// immutable statics.
#pragma once

#include <string_view>

namespace kestravane::engine {

// True when `text` is public talk as described above.
bool text_is_public_talk(std::u32string_view text);

// True when `value`, a person's name read in public talk, may be kept as
// written there: a name of two or more words, or a single word that is no
// known given name (a lone given name is how a speaker calls on someone
// present: "Yes, Jake?"), or a single word that the text also writes as
// the first or last word of a longer name ("Krebs" after "Hans Krebs").
bool public_talk_name(std::u32string_view text, std::u32string_view value);

}  // namespace kestravane::engine

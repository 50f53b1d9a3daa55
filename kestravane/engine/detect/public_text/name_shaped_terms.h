// Words of a manual that have a person's shape but name a file, a setting,
// a command or a month.
//
// A file name is a word with its extension glued on ("Originalname.bz2",
// "Vorlage.txt"): a name standing in a sentence ends before blank or
// punctuation, not before a dot and a few small letters or digits. A word
// with an equals sign glued on is the key of a setting ("Mark=",
// "WATCHDOG=1", "Name=Wert"): the value of a setting stands after the
// sign, never before it. A given name that is also a month's short form
// ("Jan", "JAN") is that short form where its line lists another month's
// short form ("Jan bis Dez", "»JAN« < … < »DEZ«") or names the month
// before it ("Monatsname der Locale (z. B. Jan)", "month name, e.g. Jan").
// A word with a manual's section glued on ("lilo(8)") names a command;
// a word in small letters joined by a hyphen to another word in small
// letters ("set-mark", "on-watchdog", "keytab-lilo") is a part of a
// command's or an option's name. A double given name written in small
// letters ("anna-lena") keeps its reading: the word beside it is a given
// name too.
//
// Thread-safety: pure functions over their arguments and read-only lists.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine {

// True when a file name's extension is glued to the word that ends at
// `end`: a dot, one to four small letters or digits (more when one is a
// digit) starting with a small letter or a digit, and no letter, digit or
// "@" after them; not inside a web or mail address.
bool file_extension_follows(std::u32string_view text, std::size_t end);

// True when a manual's section in brackets ("(8)", "(3p)") follows the
// word that ends at `end` directly.
bool manual_section_follows(std::u32string_view text, std::size_t end);

// True when the word at [start, end), in small letters, is joined by a
// hyphen to a word in small letters that is no given name, outside a web
// or mail address ("www.juergen-ernst.de" names its owner).
bool hyphen_joined_small_word(std::u32string_view text, std::size_t start, std::size_t end);

// True when an equals sign follows the word that ends at `end` directly.
bool setting_key_sign_follows(std::u32string_view text, std::size_t end);

// True when the value at [start, end) of `text` opens with a month's short
// form (three letters, any case) and holds no other capitalised word, and
// its line uses the short form as one: another month's short form stands
// on the line, or a word for "month" before it.
bool month_short_form_in_line(std::u32string_view text, std::size_t start, std::size_t end);

}  // namespace kestravane::engine

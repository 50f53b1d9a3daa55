// Persons named by the structure of a mail thread.
//
// A mail chain names its writers where no sentence does: in the header
// block of a quoted or forwarded message ("Von: Britta Hagen
// <sabine@...>", "De : Nabil Farouk", "Kimden: ..."), in the attribution
// line above a quote ("Am 11.03.2025 um 18:02 schrieb Jonas Wendler
// <...>:", "Le 1 avr. 2025 à 20:14, Yasmina Benali <...> a écrit :",
// "Defne Ural <...>, 11 Mar 2025 Sal, 08:15 tarihinde şunu yazdı:") and
// under a closing formula ("Kind regards,\nPav Sandhu"). The names there
// are often rare ones that no lexicon holds; the place is the evidence:
//   - a name written before a mail address in angle brackets is the
//     address's owner where the address's local part spells one of its
//     words or its initials ("Nadia Wrobel <nwrobel@...>"), or where
//     a header label or an attribution line frames the pair and one of its
//     words is a known given name;
//   - a header line's value without an address is a person where one of
//     its words is a known given name ("Cc : Mathis Leroux", "An: 'Britta
//     Hagen'"), or where it stands in the register form "Surname, Given";
//   - the line under a closing formula is its writer's name where it is
//     two or three capitalised name words.
// A value of ordinary words of the text's language, of role or department
// words ("Team Vertrieb", "Member Services", "Bilgi İşlem Ekibi",
// "Leeds Branch"), or with a title before it (whose form the title
// rules own) is no finding here.
//
// Thread-safety: pure; the word lists it reads are built once.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/engine/detect/table_columns.h"

namespace kestravane::engine::threads {

// Appends the persons the thread structure of `text` names to `out`, each
// as written at its place. `active` answers whether a category may be
// recorded; `lang` is the dictionary language of the text ("" for Turkish
// and texts without a dictionary).
void read_thread_names(std::u32string_view text, const std::function<bool(const std::string&)>& active,
                       const std::string& lang, std::vector<table_columns::CellFinding>& out);

// Appends the writer's name that closes `text` (its last line, or the words
// after the last sentence's end on it: "… email on acct is
// b.mcdermott@gmail.com. Bríd McDermott") where a mail address of the text
// spells it (local_part_names), and the name right before an address that
// spells it ("a nombre de Paloma Arjona, paloma.arjona@outlook.com"): two
// or three name words no lexicon need hold.
void read_mail_signer(std::u32string_view text, const std::function<bool(const std::string&)>& active,
                      const std::string& lang, std::vector<table_columns::CellFinding>& out);

// True when `local` (the part of a mail address before "@") spells one of
// the words of `name` (three letters or more, accents and case aside), or
// the initials of its words: "nwrobel" for "Nadia Wrobel",
// "bex.hollis71" for "Rebecca Hollis", "hb" for "Hella Brandt".
bool local_part_names(std::u32string_view local, std::u32string_view name);

}  // namespace kestravane::engine::threads

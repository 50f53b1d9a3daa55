// The letterhead of a letter, a notice or a court paper sent by a public
// body: the body named by its kind on the first line ("Finanzamt Kassel",
// "Amtsgericht Hannover", "Kantonspolizei St. Gallen", "SUPERIOR COURT OF
// CALIFORNIA", "Internal Revenue Service", "Caisse d'allocations
// familiales", "Juzgado de Primera Instancia", "Vergi Dairesi Müdürlüğü"),
// its street and its post code and place on the lines right under it. That
// address is the body's own, public, and stays in clear even though the
// paper is about a person.
//
// An address counts only inside that block: it starts within the first
// five lines of the text, every line from the top down to it is filled, the
// first line names a public body by its kind, each line between names a
// unit of it or holds a number (an address line: a line of words alone may
// be a person's name over the addressee's address), and no line of the
// block marks an addressee ("Herrn", "Frau", "Mr", "Madame", "Sayın",
// "To:", "An:") or a person's record ("Patient", "geboren", "né").
// A firm's letterhead (a bank, an insurer, an employer) is never a public
// body's and stays found.
//
// Thread-safety: pure function over its arguments; the compiled patterns
// are immutable statics.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine {

// True when the address value at `start` of `text` stands in a public
// body's letterhead as described above.
bool public_letterhead_address(std::u32string_view text, std::size_t start);

}  // namespace kestravane::engine

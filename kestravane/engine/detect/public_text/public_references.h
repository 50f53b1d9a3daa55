// Public legal references in running text: the date of a statute or of its
// entry into force, and the date of a published court decision. They are
// public facts, not a party's data, so the date steps keep them in clear
// (as court seats are kept), and so they never reach the session or the
// leak tripwire.
//
// A date counts as public only where the text itself marks it:
//  - it belongs to a statute named right before it: the statute word
//    ("Gesetzbuch", "Grundgesetz", "Verordnung", "Richtlinie",
//    "Einigungsvertrag", "Schuldrechtsmodernisierung", ...) and the date are
//    joined only by small words, identifiers, parentheses, month names and
//    the words of the citation ("in der Fassung vom", "(EU) 2016/679 vom",
//    "wurde am", "trat am ... in Kraft"); in Turkish the date follows the
//    statute's name and stands before "tarihinde" or "tarihli" ("Kanunu 24
//    Mart 2016 tarihinde kabul edilmiş");
//  - it dates a decision ("Urteil vom", "Beschluss vom", "Entscheidung des
//    Reichsgerichts vom") cited with a high court or a law report (BGH,
//    BVerfG, EuGH, BGHZ, RGZ, NJW, ...) or with its file number in
//    parentheses right after the date, and neither an "Az." label nor a
//    word of the case's own proceedings ("unser Mandant", "Revision",
//    "anhängig", ...) marks the citation as a file of the case.
// A contract, invoice, letter or lower-court decision of the case ("Urteil
// des Landgerichts vom 07.11.2023, Az. ...") is never public.
//
// Thread-safety: pure function over its arguments; the compiled patterns
// are immutable statics.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::engine {

// True when the date at [start, end) of `text` is a public legal reference
// as described above.
// Decisions count only with `citations` (the lawyer group is on, as for the
// court citations kept in clear before the step table runs).
bool is_public_reference_date(std::u32string_view text, std::size_t start, std::size_t end, bool citations);

// True when the court file number at [start, end) of `text` belongs to a
// published decision: cited right after a high court ("BGH, Urteil vom 23.
// September 2014, VI ZR 358/13", "BVerfG, 1 BvR 16/13"), in parentheses
// right after a decision's date ("Urteil vom 12. Mai 2016 (I-5 U 42/15)"),
// or after "Rechtssache", or as a federal court's register number in a
// sentence naming that court ("Entscheidung des BAG vom 19.02.2019 (9 AZR
// 423/16)"); never where an "Az." label or a word of the
// case's own proceedings marks the case's file.
bool is_public_reference_file_number(std::u32string_view text, std::size_t start, std::size_t end);

// True when the name at [start, end) of `text` is a party in the title of a
// reported English decision: "Caparo Industries plc v Dickman [1990] 2 AC
// 605", "Lloyd v Google LLC [2021] UKSC 50", "Uber BV and others v Aslam":
// a "v" between the parties on one line and the year of the report in
// brackets after the title.
bool is_reported_case_party(std::u32string_view text, std::size_t start, std::size_t end);

// A person named with the span of a life that has ended, as a reference
// work opens its article: "Bertha von Suttner (* 9. Juni 1843 in Prag; †
// 21. Juni 1914 in Wien)", "Constance Markievicz (4 February 1868 – 15 July
// 1927)", "Santiago Ramón y Cajal (Petilla de Aragón, 1 de mayo de 1852 –
// Madrid, 17 de octubre de 1934)", "Cahit Arf (11 Ekim 1910, Selanik – 26
// Aralık 1997, İstanbul)". The brackets hold a death mark (†, "gest.",
// Turkish "ö.") or two years joined by a dash; the name before them is two
// to six capitalised words on the bracket's line (particles such as "von",
// "de", "y", "ibn" between them). `start`/`end` cover the name and the
// brackets; `forms` are the ways the text names the figure again: the
// whole name, the first and last word, the last word alone (the surname).
// Whether the text is read this way at all (it speaks to no one and is no
// mail) is the caller's decision.
struct HistoricalFigure {
  std::size_t start = 0;
  std::size_t end = 0;
  std::vector<std::u32string> forms;
};
// Only a life whose last year in the brackets is `ended_by` or earlier
// counts.
std::vector<HistoricalFigure> historical_figures(std::u32string_view text, int ended_by);

// True when the date `value` ("11. Dezember 1843", "14 juillet 1789",
// "02.03.1871") carries a year more than a long human life before
// `today_year`: no living person's birth, contract or appointment holds
// it. Such a date is a matter of history unless the text names a party
// beside it (a family chronicle, an heir search), so the date rows hold it
// back like an amount (amount_marker) and replace it only then. Two-digit
// years are not read.
bool beyond_living_memory(std::u32string_view value, int today_year);

// The names inside an eponym, a test, method, law, index, syndrome or
// disease named after persons: "Mann-Whitney-U-Test", "Mann-Whitney U
// testi", "Kruskal-Wallis test", "prueba U de Mann-Whitney", "maladie
// d'Alzheimer", "Fisher's exact test", "Student t testi". The spans of the
// names, in text order; the word of the thing named must stand beside them.
std::vector<std::pair<std::size_t, std::size_t>> eponym_names(std::u32string_view text);

}  // namespace kestravane::engine

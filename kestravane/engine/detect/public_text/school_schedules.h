// Public papers of schools, nurseries and universities: a holiday or term
// calendar ("Ferienkalender", "Term dates", "Calendrier scolaire",
// "Calendario escolar", "AKADEMİK TAKVİM"), a timetable, bell times or an
// exam timetable ("Stundenplan", "Bell times", "Emploi du temps", "Horario
// de clases", "Ders programı"), a canteen menu ("Speiseplan", "Lunch menu",
// "Menus de la cantine", "Menú escolar", "Yemek listesi"), a public fee
// schedule ("Gebührenordnung", "Fee schedule", "Frais de scolarité",
// "Precios públicos", "Ücret tarifesi"), or a worksheet of word problems
// ("Arbeitsblatt", "Worksheet", "Ficha", "Çalışma kağıdı"). They are
// headed by their kind, as travel papers are (see travel_schedules.h). A
// circular to all parents
// opens with a greeting to all of them ("Liebe Eltern", "Dear parents",
// "Chers parents", "Queridas familias", "Sayın Veliler") instead. The dates,
// times and sums of such a paper are the school's: where the call finds no
// one in it they stay as written, however few it holds.
//
// A menu's legend lists its allergens and additives by code letters ("A
// Gluten, C Ei, H Schalenfrüchte"): a code letter before a capitalised
// word is no initial of a person there.
//
// Thread-safety: pure functions over their arguments; the compiled
// patterns are immutable statics.
#pragma once

#include <string_view>

namespace kestravane::engine {

// True when the heading of `text` names a public school paper's kind (see
// above).
bool public_school_paper(std::u32string_view text);

// True when a line of `text` greets all parents of a school, a class or a
// nursery ("Liebe Eltern,", "Dear Parents and Carers", "Sevgili
// Velilerimiz") and the text speaks of no one family's son or daughter
// ("Ihr Sohn", "your daughter", "votre fils", "su hija", "oğlunuz"): a
// circular, which says "you" to every parent.
bool circular_to_all_parents(std::u32string_view text);

// True when `value` ("H Schalenfrüchte") stands in `text` only as an entry
// of a legend of code letters: a line that names allergens or additives and
// lists the value between commas or semicolons, the value a code of one or
// two capitals and a word.
bool code_legend_entry(std::u32string_view text, std::u32string_view value);

}  // namespace kestravane::engine

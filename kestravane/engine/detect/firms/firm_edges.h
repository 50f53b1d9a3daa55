// Where a firm's name begins and whether the words before a legal form are
// a firm at all, judged from the words around it: the period of a CV entry
// before a role and a comma, a German trade noun that describes a firm of
// partners after an article, a region's word before a Swiss canton's
// letters, and "ex-" glued to the name of a former employer.
//
// Thread-safety: pure over their arguments and the read-only word lists.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>
#include <string>

namespace kestravane::engine::firms {

// Whether the line before `at` in `text` holds only the period of a CV or
// résumé entry: years, dates and ranges with their small words ("2019–2024",
// "seit 03/2021", "Sept 2021 - present"), with at least one year of four
// digits. What follows such a period and stands before a comma is the
// entry's role or training ("Disponent, Nordlog Transporte GmbH").
bool cv_period_before(std::u32string_view text, std::size_t at);

// Whether `word` is a German noun for a practice or a service that a text
// writes before the name of a firm of partners to say what it does
// ("dem Ingenieurbüro Kranich & Vogt PartG mbB", "dem Pflegedienst Kemper &
// Söhne GmbH", "der Hausverwaltung Brunnthaler & Partner GmbH").
bool describing_trade_word_de(std::u32string_view word);

// Whether `words[from, core]` are the names of partners joined by "&" or
// "und", the last maybe "Söhne", "Töchter" or "Partner" ("Kranich & Vogt",
// "Kemper & Söhne"): a firm's whole name before its legal form.
bool partners_name(const std::vector<std::u32string>& words, int from, int core);

// Whether the last word of `before` is a German article or a preposition
// merged with one ("dem", "beim", "zur").
bool article_before_de(std::u32string_view before);

// Whether `word` names a region or an administrative unit ("Region",
// "Kanton", "Bezirk"): with a place and "AG" after it, the letters are the
// Swiss canton Aargau, no legal form ("Region Baden AG").
bool region_word_de(std::u32string_view word);

// The length of an "ex-" or "Ex-" glued before a capital at the front of
// `word` ("ex-Fonderies"): the firm a person worked for before; 0 if none.
std::size_t former_prefix(std::u32string_view word);

// Whether `word` cites a part of a law before its number ("Abs.", "Art.",
// "Ziff.", "Satz"): the capitals after the number are the law's short name,
// no legal form ("§ 77 Abs. 3 UG", the Austrian universities act).
bool law_part_word(std::u32string_view word);

// Whether `word` is a French, Spanish or Catalan noun for a school, a
// nursery or a training institute that opens a private one's name before
// its adjective or its subject in small letters ("Crèche privée …",
// "École de musique …", "Escuela infantil …", "Academia de idiomas …"),
// also after the elided article of the sentence ("l'Institut").
bool school_kind_noun(std::u32string_view word);

// The length of a French article or "de" elided before a capital at the
// front of `word` ("l'Institut", "d’École"); 0 if none.
std::size_t elided_article(std::u32string_view word);

// Whether the conjunction `words[at]` ("y", "e", "i", "und") joins two names
// rather than two words of one firm's name: the words after it stand in
// capitals throughout, two of them or more up to the name's last word
// `words[core]` (the legal form after it aside), and the word before it
// does not ("IES Font de Sant Lluís y TALLERES HERMANOS GARRIDO, S.L."), as
// a heading lists its parties. One word in capitals after it may be a
// family firm's own ("Pérez y ASOCIADOS, S.L.").
bool conjunction_between_names(const std::vector<std::u32string>& words, int at, int core);

// Whether a firm's name without its legal form can stand for the firm on
// its own: two words or more, the first capitalised, and one of them no
// ordinary word of the language `lang` ("Murphy's Cash & Carry"; not
// "Chartered Accountants" or "Home Services").
bool own_name_without_form(std::u32string_view base, const std::string& lang);

}  // namespace kestravane::engine::firms

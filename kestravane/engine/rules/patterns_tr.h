// The Turkish patterns of the pattern library: identity, tax and company
// numbers, IBANs, court and notary file numbers, account and patient
// numbers, addresses, dates, times, amounts in figures and in words, phone
// numbers, vehicle plates, company names with Turkish legal forms and person
// names with Turkish titles and honorifics.
//
// Turkish text is often typed without Turkish letters or in capitals, so
// many keyword parts carry explicit spelling variants made by the builders
// below (folded forms without Turkish letters, upper-case forms with "İ" and
// with "I"); caseless parts rely on the regex layer, which treats i, I, ı and
// İ as one letter. The patterns themselves test no country: the Turkish rows
// of the step table run in the group "tr" and their handlers check the
// country.
//
// The builders, word lists and fragments are exported for the modules that
// take Turkish values apart again (the Turkish surrogates, the company
// handler).
//
// Thread-safety: everything is built once (thread-safe static
// initialisation) and immutable afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestravane/engine/rules/patterns.h"

namespace kestravane::engine::patterns {

// ---- builders ------------------------------------------------------------------------
// ç→c ğ→g ı→i ö→o ş→s ü→u Ç→C Ğ→G İ→I Ö→O Ş→S Ü→U â→a î→i û→u.
std::u32string _tr_fold(std::u32string_view text);
// The text escaped literally, every space as a class of exactly one space.
std::u32string _tr_lit(std::u32string_view text);
// Each word and its folded form, without repeats, as an alternation
// (longest first).
std::u32string _tr_alts(const std::vector<std::u32string>& words);
// Each form and its folded form as written, in Turkish capitals (i→İ, ı→I)
// and in plain capitals (i→I), literal, without repeats, longest first.
std::vector<std::u32string> _tr_tw_forms(const std::vector<std::u32string>& forms);
std::u32string _tr_tw(const std::vector<std::u32string>& forms);
// As _tr_tw, plus each form and its folded form with a capital first letter.
std::u32string _tr_numword(const std::vector<std::u32string>& forms);
// The word, its Turkish capitals, its ASCII form and that in capitals;
// escaped, longest first then alphabetically. A phrase joins the words'
// groups with one space.
std::u32string _tr_form_word(std::u32string_view word);
std::u32string _tr_form_phrase(std::u32string_view phrase);

// ---- word lists ----------------------------------------------------------------------
const std::vector<std::u32string>& TR_NUMBER_WORDS();       // 24, "sıfır" .. "trilyon"
const std::vector<std::u32string>& TR_SHORT_SURNAMES();     // 18, case-sensitive ("Ay", "AY", ...)
const std::vector<std::u32string>& TR_TITLE_TOKENS();       // 22, "Av." .. "Bay"
const std::vector<std::u32string>& TR_COMPANY_FORM_PHRASES();  // 14

// ---- fragments -------------------------------------------------------------------------
// Every province and alias, literal and folded (120 alternatives); no case flag.
const std::u32string& TR_PROVINCE_ALT();
// A district: an upper and 2-24 letters, optionally "-" and a second such part.
const std::u32string& TR_DISTRICT();
// Street-type words (by _tr_tw) of neighbourhoods, avenues, streets, boulevards.
const std::u32string& TR_NEIGHBOURHOOD_WORD();
const std::u32string& TR_STREET_TYPE_WORD();  // avenue, street or boulevard
// The street types of address lists (case-insensitive forms and SOKAĞI,
// CADDESİ, BULVARI), not followed by a word character.
const std::u32string& TR_LIST_STREET_TYPE();
// Apartment words of address lists (apt, apartmanı, sitesi, ...).
const std::u32string& TR_APARTMENT_WORD();
// A door number of address lists ("No: 12/3").
const std::u32string& TR_DOOR_NUMBER();
// An extra of address lists (", Daire 5", " Kat: 2", " D.3").
const std::u32string& TR_LIST_EXTRA();
// A Turkish number in figures (1.250.000,50 or 2500 or 2,5).
const std::u32string& TR_NUMBER();
// A date value: d.m.y, d/m/y or day, Turkish month name and year.
const std::u32string& TR_DATE_VALUE();
// The Turkish legal forms of companies (A.Ş., Ltd. Şti., Anonim Şirketi, ...).
const std::u32string& TR_COMPANY_FORM();
// A post honorific (Bey, Hanım, ...), not followed by a word character or "]".
const std::u32string& TR_POST_HONORIFIC();

// The table of the Turkish patterns, in build order (not compiled).
std::vector<PatternSource> tr_pattern_sources();

}  // namespace kestravane::engine::patterns

// Step handlers for streets, post codes with places, bare repetitions of a
// registered place, and telephone numbers.
//
// German street handling carries most of the logic: a street is often a
// preposition and a name with a house number (Am Sonnenhof 3), which in prose
// is easily confused with ordinary phrases (im Rahmen 2), so the handlers weigh
// stop lists, street suffixes and the words around the match. Foreign address
// rows replace only while their country is active; the British rows of the
// lawyer group replace only in English text.
//
// Handler contract: pipeline_driver.h. Country gates read the active country,
// the street handlers and the British rows the active text language; none of
// these handlers reads the session country.
//
// Thread-safety: pure functions over their arguments, the read-only lists
// (loaded once, thread-safe static initialisation) and the context-local
// country and language.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "kestravane/engine/detect/handlers_ids.h"
#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine {

// Puts every address, place and phone handler into `map` under its key,
// replacing any entry of the same key.
void register_address_handlers(HandlerMap& map);
// The keys register_address_handlers sets (13).
const std::set<std::string>& address_handler_keys();

std::u32string handle_tel_marked(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
// True when the digits at [start, end) of `text` that the bare phone rows
// matched are no phone number by what stands around them: a piece of a
// longer code joined by hyphens (an ISBN, the month and day of an ISO
// date), an ISO date among the groups, a unit of data or rate after them
// ("Byte", "bps"), or, without a phone word before them, a cell of a row of
// numbers with another number right before or after it.
bool number_run_no_phone(std::u32string_view text, std::size_t start, std::size_t end);
std::u32string handle_tel_bare(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_street_prep(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_street(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_street_place_adjective(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_place_echo(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_birthplace(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_plz_city_4_gated(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_en_gated_full(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_eircode_gated(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
// A bare town on the line after a street, or after the street and a comma,
// in an English-language address block ("14 Elm Grove / Reading / RG1 4PL",
// "27 Harcourt Road, Bristol"): GB, IE and US cases and English texts only;
// a stop word or a first name is no town.
std::u32string handle_town_after_street(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_fr_address_gated(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_es_address_gated(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_us_address_gated(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_tr_tel_gated(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_tr_address_gated(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_foreign_tr_street(const core::Match& m, const PatternStep& step, PipelineContext& ctx);
std::u32string handle_foreign_tr_place(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

// ---- checks and lists other modules read ----------------------------------------------
// True when digits in [start, end) stand in a row of a character-code table:
// one code written in octal, decimal and hexadecimal side by side ("200 128
// 80 € EUROZEICHEN", "HORIZONTAL 201 129 81"), as the tables of a character
// set list it. Such numbers are no phone number, house number or amount.
bool code_table_row(std::u32string_view text, std::size_t start, std::size_t end);
// True when the value is a bit pattern: eight or more digits, all 0 or 1,
// alone or in blank-separated groups ("01010101", "11000010 10101001").
bool bit_pattern(std::u32string_view value);
// True when a district's Turkish key is not the key of a province (a
// "district / province" pair is then not two provinces).
bool tr_ilce_il_ok(std::u32string_view district);
// Turkish ASCII transliteration, then the Turkish fold key.
std::u32string tr_key(std::u32string_view word);
// The Turkish key of `word` names an amount, a unit or a document part
// ("tl", "adet", "madde", "tarihli" ...); also read for post code with city.
bool is_tr_address_stop(std::u32string_view word);

// A compound whose tail is an ordinary noun of the language's lists
// ("Kunden|parkplatz", "Rad|wanderweg"): the tail, capitalised, of six
// letters or more.
bool ordinary_compound_tail(std::u32string_view word, const std::string& lang);

// The lower-case words that follow a preposition in prose rather than as a
// street name (241), and those that are a street only with address context
// (87). Loaded from engine/data/places/.
const std::set<std::u32string>& street_prep_name_stops();
const std::set<std::u32string>& street_prep_prose_stops();

// Whether the word before a match says "here comes a place" (am, in,
// wohnhaft, anschrift ...), looking back at most 64 characters.
bool street_locative_evidence(std::u32string_view text, std::size_t start);
// True when the last word in the 40 characters before `start`, without
// surrounding punctuation and quotes, is a court or authority word
// (Amtsgericht, LG, Finanzamt, ...): a place name there is a court's seat,
// public and not a person's place.
bool court_word_before(std::u32string_view text, std::size_t start);
// A post code match whose town is an ordinary word of the language in small
// letters is no post code with a town written in small letters: "Invoice
// 40218 from Brightwater", "Rechnung 40218 bis Freitag".
bool post_code_before_prose(const core::Match& m);
// A post code whose word stands across a column gap (a tab or two blanks)
// and is an ordinary word of the text's language: a number and a word in
// two columns of a table or a page header ("03/2025      Seite 1", "40117
// <tab> Ciment CEM II"), no address.
bool post_code_across_column_gap(const core::Match& m);
// A number of four or five digits that counts or names something rather
// than being a post code before its place: a unit or a thing counted after
// it ("20000 Byte", "65536 Pakete", "65536 UIDs"), a count's word before it
// ("die ersten 65536 Sektoren"), a norm ("ISO 10646"), a range's end
// ("1-65535"), a program's word in small letters ("mtu 65536 qdisc"), a
// list of models ("Mustek 1200 UB Mustek 1200 CU", "DESKJET 3760 HP").
// `start`..`end` are the number's digits.
bool number_is_no_post_code(std::u32string_view text, std::size_t start, std::size_t end);

}  // namespace kestravane::engine

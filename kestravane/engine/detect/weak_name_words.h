// The test the weak person-name rows share before they take a single word.
//
// The rows that take one capitalised word on little evidence (a word before
// a verb, a word after a context word, any capitalised word once something
// was found, a known first name alone, a word after a non-name first word)
// must not turn an ordinary word of the text's language into a person:
// "Der Gärtner hat", "Daneben kommt", "Date of birth". Such a word is not a
// name unless something points to a person:
//   - a determiner (article, possessive, demonstrative) of the text's
//     language right before it marks a common noun ("der Wolf", "the Cook");
//   - an ordinary word of the language (lexicon/dictionary_words.h) is no
//     name;
//   - either holds only while the word is not a name part the case or this
//     call already knows; a common surname (Koch, Bauer) is never ordinary
//     and is only stopped by a determiner.
// A first name written in small letters is a name only in a text written
// wholly in small letters (a chat); elsewhere "nur" is not the name Nur.
//
// Thread-safety: pure functions over their arguments and the read-only word
// lists.
#pragma once

#include <utility>
#include <vector>

#include <string_view>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine {

// True when a determiner of the text's language stands right before
// `start` (blanks between, on the same line).
bool determiner_before(std::u32string_view text, std::size_t start);

// True when the name at `start` of `text` is part of a compound joined by
// hyphens that names a street, a square, a bridge, a school, a venue, a
// prize or a foundation after a person ("Konrad-Adenauer-Brücke",
// "Prinz-Eugen-Straße", "Käthe-Kollwitz-Preis").
bool named_place_compound(std::u32string_view text, std::size_t start);

// True when the name at [start, end) of `text` names a public work's creator
// or an institution, a prize or a venue named after a person, as its
// neighbours show: an institution word after it ("J. Paul Getty Museum",
// "Turner Prize"), a prize or museum word before it ("Prix Marcel
// Duchamp"), a quoted title and "von"/"by"/"de" before it ("„Der Schwarm“
// von Frank Schätzing"), or a comma and a quoted title with its year after
// it ("Gustav Klimt, „Der Kuss“ (1908/09)"); a holder of a national
// public office named by it ("Bundesministerin ...", "... MP", "le
// président turc ..."); or a product's name after its label
// (after_product_label).
// All of these count only in a text that speaks to no one and is no mail:
// in a letter, "„Kündigung“ von Petra Schulz" names the sender, "Minister
// X" may be a party and "die Okafor Stiftung" the client's family trust.
bool names_a_work_or_institution(std::u32string_view text, std::size_t start, std::size_t end,
                                 const PipelineContext& ctx);

// names_a_work_or_institution for the run of capitalised words that the
// word at [start, end) stands in ("Schätzing" of "von Frank Schätzing").
bool in_name_of_work_or_institution(std::u32string_view text, std::size_t start, std::size_t end,
                                    const PipelineContext& ctx);

// Whether the call's text is a mail or speaks as or to someone (a first- or
// second-person word); read once per call and kept in the context.
bool text_speaks_to_someone(std::u32string_view text, const PipelineContext& ctx);

// True when a weak row must leave the word at `start` of `text` as written:
// a car make or model, a word in small letters outside a small-letter text,
// a word after a determiner, a determiner itself before a word in small
// letters ("Una persona"), or an ordinary word of the language.
bool weak_word_declines(std::u32string_view text, std::size_t start, std::u32string_view word,
                        const PipelineContext& ctx);

// True when `word` is a German compound whose tail is an ordinary noun of
// its own ("Linsensalat", "Vollkornreis"), not a known name or common
// surname: a common noun in text whose dictionary language is German.
bool ordinary_compound_noun(std::u32string_view word);

// True when the word at `start` of `text` stands in the value of a label
// that names a product, a trade name or a brand, at the head of its line
// ("Ürün adı: Kaplan Bey Yer Temizleyici", "Product name: Joe's Best",
// "Nombre comercial: ..."): the value names a thing for sale, no person.
bool after_product_label(std::u32string_view text, std::size_t start);

// True when the word at `start` of `text` stands in a table column whose
// header names a model, a product or an article ("Model", "Modell",
// "Modèle", "Modelo", "Produkt", "Article", "Artículo", "Ürün"): a
// column of things for sale, whose cells are no persons ("Aurora 40").
// The header is the first line of the block of lines the word stands in;
// the column is found by the cell marks ("|", ";", tab) or, in a table
// aligned with blanks, by the header word that starts where the cell does.
bool in_model_column(std::u32string_view text, std::size_t start);

// A make of car ("Skoda", "VW", "Opel"), as written.
bool is_vehicle_make(std::u32string_view word);
// True when a make of car stands right before `start` (blanks between):
// the words there name its model ("Octavia Combi", "Passat Variant").
bool vehicle_make_before(std::u32string_view text, std::size_t start);

// True when the text has letters and no word of two or more letters begins
// with a capital (short all-capital words such as IBAN or OK aside, and
// letters glued to digits or an underscore, which make a code or password).
bool text_in_lower_case(std::u32string_view text);

// True when the line of `text` around `pos` is written in small letters
// though the text as a whole is not (a note or chat line between headers,
// signatures and codes): at least four words, and at most one in seven
// capitalised (German prose capitalises every noun, about one word in
// four). Codes and short capitals count as in text_in_lower_case.
bool line_in_lower_case(std::u32string_view text, std::size_t pos);
// Whether `word` (any case) is an article, possessive or demonstrative of
// the dictionary language `lang` ("de", "en", "fr", "es").
bool is_determiner_in(const std::string& lang, std::u32string_view word);

// The words of `text` that stand as the first part of a compound whose
// second part is left to the next word, written with a hyphen and a
// conjunction after it ("Jasmin- oder Parboiled-Reis", "Ein- und
// Ausgang", "Basmati- or jasmine rice"): the first part of a compound, no
// name. Their spans, in text order.
std::vector<std::pair<std::size_t, std::size_t>> suspended_compound_words(std::u32string_view text);

}  // namespace kestravane::engine

// Job ads, shop and agency listings, product sheets: public offers. Their
// reference codes ("Ref. FIBU-12" of a post, "REF. 2208-MT — ÁTICO EN
// VENTA" of a flat for sale, "ilanı (Ref: MU-0412)") are the advertiser's
// codes for the offer, no file of anyone's matter; a figure with its unit
// ("TROCKNER KONDENSAT 8 KG", "Dachgeschoss 85 m²") is a quantity, no house
// number.
//
// Thread-safety: pure functions over their arguments; the word lists are
// immutable statics.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine {

// True when the line of `text` that holds `pos` names a job ad or a
// listing: a post ("Stelle", "Position", "(m/w/d)", "vacancy", "job",
// "puesto", "vacante", "oferta de empleo", "poste", "offre d'emploi",
// "ilan", "pozisyon"), or an object offered for sale or rent ("zu
// verkaufen", "zu vermieten", "for sale", "to let", "en venta", "en
// alquiler", "à vendre", "à louer", "satılık", "kiralık").
bool offer_line(std::u32string_view text, std::size_t pos);

// True when a unit of measure follows the number that ends at `end` of
// `text` after blanks ("9 KG", "85 m²", "1400 RPM", "2,5 km"): the number
// is a quantity.
bool unit_after_number(std::u32string_view text, std::size_t end);

}  // namespace kestravane::engine

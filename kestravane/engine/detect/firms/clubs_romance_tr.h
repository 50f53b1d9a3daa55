// Local clubs, associations, owners' associations and small charities named
// in French, Spanish and Turkish texts: a club's kind before its own name
// ("Amicale des Retraités de Saint-Jory", "Comité des fêtes de …", "SCI Les
// Oliviers du …", "Asociación de Vecinos San …", "CD Montecillo", "Real
// Cofradía de …", "AMPA EL OLIVAR"), a Spanish or Turkish club's letters
// after a name of two words or more ("Rayo Villaverde Alto CF", "Sarıyer
// Emektarlar SK"; a professional club is its town alone), and a
// Turkish association, club or building management after its whole name
// ("… Köyü Yardımlaşma ve Dayanışma Derneği", "… Spor Kulübü", "ÇAMLIK APT.
// YÖNETİMİ", "… Apartmanı Yöneticiliği", "… Kat Malikleri Kurulu").
//
// The pattern FIRMA_CLUB finds the candidates; its words run on one line
// between blanks only (a tab ends a table cell, a dash or a comma the name).
// The handler keeps a candidate only where the name after or before the
// kind is a name of its own: a weak kind ("Association", "Club",
// "Asociación") with one ordinary word ("Association Sportive") is a
// phrase; national and public bodies ("… Nationale", "… Española",
// "Belediyesi") stay text; "Peña" or "Coral" inside a person's name is the
// person's. Every name found is listed in PipelineContext::club_names: a
// club's name beside nothing else leaves the text's dates and sums alone.
//
// Handlers have the contract of pipeline_driver.h.
//
// Thread-safety: pure over their arguments and the read-only word lists.
#pragma once

#include <string>
#include <vector>

#include "kestravane/engine/detect/pipeline_driver.h"
#include "kestravane/engine/rules/patterns.h"

namespace kestravane::engine {

std::vector<patterns::PatternSource> club_pattern_sources();

// The marker for a local club's or a small house's own name `value`: the
// name is listed in PipelineContext::club_names, and while the call holds
// plain values back (the case knows no value yet) it is held back with
// them: kept where the text names nothing else (the club's programme, a
// guest house's price list), replaced beside any other finding. Otherwise
// it is replaced at once.
std::u32string local_name_marker(std::u32string_view value, const PatternStep& step, PipelineContext& ctx);

std::u32string _h_firma_club(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

}  // namespace kestravane::engine

// Small hospitality and transport firms that a text names without a legal
// form: a guest house, an inn, a small hotel, a holiday let or a campsite,
// a travel agency, a taxi or removal firm, a garage, a body shop or a
// loss adjuster; and a German law or tax office named by its partners.
//  - A kind before the firm's own name, in German, French, Spanish and
//    Turkish texts ("Hotel Kaiserhof", "Gasthof Goldene Traube", "Hotel Garni
//    …", "Campingplatz …", "Taxi Brandl", "Gîte du Moulin de …", "HÔTEL DES
//    …", "Carrosserie Dulac & Fils", "Agence …", "Hostal Río …", "CASA RURAL
//    EL …"); the kind is a word of the firm's name. After the French
//    "Chambres d'hôtes" the house's name alone is the firm ("Chambres
//    d'hôtes La Closerie des …"). A law office's word belongs to its name
//    too ("Kanzlei … Migrationsrecht", "Rechtsanwaltskanzlei Dr. … &
//    Partner"); a title before one surname alone names the lawyer.
//  - A kind after the own name, in Turkish and English texts ("… Pansiyon",
//    "… Otel", "Abbey Cars", "… Relocation", "… Removals").
//
// The pattern FIRMA_LODGING finds the candidates; the handler keeps one
// where the words after (or before) the kind are a name: capitalised words
// that are no booking word ("Hotel Rechnung", "Taxi Kosten"), no public
// place or office ("Hôtel de Ville", "Hotel Hauptbahnhof", "Agence de …"
// a branch), and, for a trade (a taxi, a garage, an agency), a word of its
// own. Where a legal form follows, the firm rows read the whole firm.
//
// A found name is held back as a club's is (PipelineContext::club_names):
// a travel guide, a price list or house rules that name nothing else keep
// the house's name; beside a party it is replaced.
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

std::vector<patterns::PatternSource> lodging_pattern_sources();

std::u32string _h_firma_lodging(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

}  // namespace kestravane::engine

// Local clubs, associations and owners' groups that a text names without a
// legal form, or with the German registered association's "e.V.", in German
// and English:
//  - a German club's abbreviation before its place, colours or name, with
//    its founding year and team number ("TSV 1871 Gersthofen II", "FC
//    Viktoria Rüsselbach 07", "TTC Grünweiß Neusäß");
//  - a German club word that opens the name ("Förderverein Grundschule am
//    Lerchenberg e.V.", "Turnverein Wiedikon", "Kleingärtnerverein „Am
//    Mühlgraben“ e.V.", "Stockwerkeigentümergemeinschaft Rebhalde", "WEG
//    Wohnpark Ahornhöhe"); an office word before it ("Geschäftsstelle") is
//    no part of the name;
//  - an English club, society or association whose own name comes first
//    ("Wyebank Rowing Club", "Furzedown Road Allotment Society", "Hollybank
//    Court Residents' Association", "Swaledale Harriers AC").
//
// The pattern FIRMA_CLUB_DE_EN finds the candidates; the handler keeps one only
// where the club has a name of its own: a word that is no ordinary word of
// the language (a place, a family, a coined name), or a closing year, team
// number or "e.V.". A club word alone or with ordinary words ("der
// Verein", "Förderverein Leichtathletik", "the Residents' Association",
// "Book Club") and national bodies ("Deutscher …", "Royal … Society",
// "National … Association") stay text. Where an English legal form follows
// ("… Golf Club Ltd", "…, Inc."), the firm rows take the name with it.
//
// A club without "e.V." found while the case knows no value yet is held
// back (amount_marker) and replaced when the call is done only beside a
// party (a person, a firm, an id): a text that names no one keeps its
// clubs. A registered association is replaced at once, as a firm with its
// legal form is.
//
// Handlers have the contract of pipeline_driver.h.
//
// Thread-safety: pure over their arguments and the read-only word lists.
#pragma once

#include <string>

#include "kestravane/engine/detect/pipeline_driver.h"

namespace kestravane::engine {

std::u32string _h_firma_club_de_en(const core::Match& m, const PatternStep& step, PipelineContext& ctx);

}  // namespace kestravane::engine

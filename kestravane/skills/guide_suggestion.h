// Guide suggestion: whether one of the shipped drafting guides fits a
// message the user is preparing, and the guide's label and text.
//
// A suggestion fires only when the message orders a new document of the
// guide's kind ("Schreibe eine Kündigung", "Ich brauche eine Mahnung", or a
// short order that begins with the document's name) and stays silent for
// questions about the topic, work on an existing letter (an answer, an
// objection, a summary) and reports of a letter received. The decision is
// lexical and deterministic: the text is folded per language (case folding;
// the Turkish fold and ASCII letters for Turkish), the guides' triggers are
// searched in it, and fixed word lists decide (question starts, draft verbs
// with their determiners, polite requests, wishes, cues of existing
// letters, report and statement words). Attachment blocks are removed
// first. Of several fitting guides the one with the highest priority wins,
// then the smaller id; a guide whose every hit lies inside a longer hit of
// another guide steps back.
//
// Thread-safety: pure functions; the fixed patterns are compiled once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/skills/guide.h"

namespace kestravane::skills {

// A reviewed Turkish locale and a non-empty Turkish body.
bool turkish_ready(const SkillGuide& guide);
// For the interface language "tr" the guide must be Turkish-ready.
bool lang_usable(const SkillGuide& guide, std::string_view ui_lang);
// For the country TR (any case) the guide must be Turkish-ready.
bool country_allowed(const SkillGuide& guide, std::string_view country);
// The reviewed fr/es/tr label for those languages, else the English label
// for "en" and the German one otherwise.
std::string label_for(const SkillGuide& guide, std::string_view ui_lang);
// The body (Turkish when asked and ready; English for en, fr, es; German
// otherwise), then the reviewed legal blocks of the country in the body's
// language, joined by blank lines.
std::string guide_text(const SkillGuide& guide, std::string_view lang, std::string_view country);

std::optional<SkillGuide> suggest_guide(std::u32string_view text, std::string_view profile, std::string_view country,
                                        std::string_view ui_lang, const std::vector<SkillGuide>& guides);

// The language folds the comparison works on.
std::u32string _fold(std::u32string_view text, std::string_view lang);
std::u32string _match_fold(std::u32string_view text, std::string_view lang);
// The text without leading marks and politeness words.
std::u32string _lead(std::u32string_view text);

}  // namespace kestravane::skills

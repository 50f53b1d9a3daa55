// The reply-language retry prompts: the texts of the one retry the API
// facade makes when an answer came back in the wrong language.
//
// rewrite_instruction is the user message appended to the conversation
// (the language's own request line, then the English core instruction);
// rewrite_system is the bilingual (English, then German) system prompt of
// the retry. Both insist that names, numbers, dates, file numbers and
// placeholder tokens stay exactly as they stand in the draft, so surrogates
// survive the rewrite and can be restored.
//
// Thread-safety: pure functions over immutable tables.
#pragma once

#include <map>
#include <string>

#include "kestravane/lexicon/lang.h"

namespace kestravane::api {

// Language key -> the native rewrite line.
const std::map<std::string, std::string>& NATIVE_REWRITE_LINES();

inline constexpr const char* TR_STEM_LINE_TR =
    "Kişi adlarının gövdesini aynen koru; gerekirse Türkçe hâl ekini kesme işaretiyle ekle.";
inline constexpr const char* TR_STEM_LINE_EN =
    "Keep the stem of every name exactly as written; a Turkish case ending may follow the name after an apostrophe.";

std::string rewrite_instruction(const lexicon::ReplyExpectation& expectation, bool tr_session = false);
std::string rewrite_system(const lexicon::ReplyExpectation& expectation);

}  // namespace kestravane::api

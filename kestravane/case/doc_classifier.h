// Classifying a document's type by the markers and patterns its case type
// declares, on the document's real text (which never leaves the backend
// for this).
//
// Only the head of the text counts (HEAD_CHARS). Each matching marker or
// pattern is a hit; a type's score grows with its hits and with how close
// the earliest hit stands to the heading. A type marked `ignore` that
// scores at all wins outright (the document then stays out of the case);
// two types closer than AMBIGUITY_MARGIN leave the document unclassified
// with the reason, so the classifier never guesses between them. A user's
// correction wins over everything.
//
// Thread-safety: classify may run on many request threads at once; the
// cache of compiled marker expressions is process-wide and locked.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "kestravane/case/blueprint/blueprint.h"
#include "kestravane/case/case_document.h"

namespace kestravane::cases {

inline constexpr std::size_t HEAD_CHARS = 1500;
inline constexpr std::size_t HEADING_CHARS = 80;
inline constexpr double HEADING_BONUS = 0.15;
inline constexpr double AMBIGUITY_MARGIN = 0.05;
inline constexpr std::size_t MARKER_CACHE_SIZE = 512;

// Classifies `text` (NFC, UTF-8) by the case type's document types.
// `corrected`, when not empty, is the user's type for this document.
// Errors of the regular expressions propagate.
DocTypeResult classify(std::string_view text, const Blueprint& blueprint, const std::string& corrected = "");
DocTypeResult classify(std::u32string_view text, const Blueprint& blueprint, const std::string& corrected = "");

// A function asked before the unclassified result is returned (text, case
// type, the unclassified result); its answer replaces the result when it
// gives one. Nothing in the system registers one. Not thread-safe against
// concurrent classify calls: install at start-up.
using SecondStage =
    std::function<std::optional<DocTypeResult>(std::u32string_view, const Blueprint&, const DocTypeResult&)>;
void set_second_stage(SecondStage stage);

}  // namespace kestravane::cases

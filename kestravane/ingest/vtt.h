// WebVTT meeting transcripts: the cues with their speakers, and the
// transcript text with one line per speaker turn.
//
// Thread-safety: pure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestravane/ingest/records.h"

namespace kestravane::ingest {

inline constexpr std::size_t MAX_VTT_CUES = 100000;

// The cues of a transcript (UTF-8 text). Throws IngestError for a missing
// WEBVTT header and FileTooLargeError past MAX_VTT_CUES cues.
std::vector<VttCue> parse_vtt(std::string_view text);

// One line per cue ("speaker: text", or the text alone); consecutive cues
// of one speaker share a line; a cue without speaker ends such a run.
std::string vtt_transcript(const std::vector<VttCue>& cues);

}  // namespace kestravane::ingest

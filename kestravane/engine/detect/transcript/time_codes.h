// Time codes of a recording: the places in an audio or video file and its
// length, written into subtitles, captions and transcripts.
//
// A subtitle cue ("00:00:05,120 --> 00:00:09,400", WebVTT's
// "00:00:05.120 --> ..."), a stamp of a transcript that counts from the
// start of the recording ("[00:12:31] Anrufer:", "Siobhán Kavanagh
// 00:00:12", "[01:04:10]" in a transcript whose stamps start at 00), a
// count of minutes past the hour ("38:12", "runtime 38:12", "Min. 12:40")
// and the length of a voice message ("Nuevo mensaje de voz (1:12)") name a
// place in a recording, no time of day of anyone. A time of day beside them
// stays one: the header's "12/03/2025 15:30", a chat's "[18:42] Micha:", a
// call log's "[09:41:02] Conseiller :" and a log line's
// "2025-07-02 00:14:22".
//
// Thread-safety: pure; the compiled patterns are immutable statics.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine::transcript {

// Whether the time written at [start, end) of `text` (hours and minutes,
// perhaps seconds, with colons) is a time code of a recording as above.
bool is_time_code(std::u32string_view text, std::size_t start, std::size_t end);

}  // namespace kestravane::engine::transcript

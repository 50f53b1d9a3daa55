#include "kestravane/engine/detect/transcript/time_codes.h"

#include <array>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"

namespace kestravane::engine::transcript {
namespace {

using View = std::u32string_view;

// The numbers of a time written "h:mm" or "hh:mm:ss"; `fields` is 0 when
// the value is written otherwise ("14:05 Uhr", "2pm", "9.30").
struct Clock {
  std::array<int, 3> part{};
  int fields = 0;
  bool zero_hours = false;  // the hours written "00"
};

Clock read_clock(View value) {
  Clock c;
  std::size_t i = 0;
  for (int f = 0; f < 3; ++f) {
    const std::size_t from = i;
    int n = 0;
    while (i < value.size() && value[i] >= U'0' && value[i] <= U'9') n = n * 10 + static_cast<int>(value[i++] - U'0');
    const std::size_t digits = i - from;
    if (digits == 0 || digits > 2 || (f > 0 && digits != 2)) return {};
    if (f == 0) c.zero_hours = digits == 2 && n == 0;
    c.part[static_cast<std::size_t>(f)] = n;
    c.fields = f + 1;
    if (i == value.size()) break;
    if (value[i] != U':' || f == 2) return {};
    ++i;
  }
  return c.fields >= 2 ? c : Clock{};
}

bool blank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u00A0' || c == U'\u202F'; }

View line_around(View text, std::size_t start, std::size_t end) {
  std::size_t b = start;
  while (b > 0 && text[b - 1] != U'\n') --b;
  std::size_t e = end;
  while (e < text.size() && text[e] != U'\n') ++e;
  return text.substr(b, e - b);
}

// A date or a word of the clock right before the time ("2025-07-02
// 00:14:22", "Wed, 23 Apr 2025 00:12:44", "at 00:05:10"): then a time of
// day at midnight, no place in a recording.
bool date_or_clock_word_before(View text, std::size_t start) {
  static const auto re = core::Regex::compile(
      View(UR"~((?:\d{1,4}[./-]\d{1,2}[./-]\d{1,4}|(?<!\d)\d{4}|(?<![\d.])\d{1,2}\.\d{1,2}\.|)~"
           UR"~((?<!\w)(?:at|um|gegen|ab|bis|à|vers|a[ \t]+las|hacia|saat))[ \t\u00A0,T]*\Z)~"),
      core::RE_IGNORECASE);
  const std::size_t from = start > 24 ? start - 24 : 0;
  return re->search(text.substr(from, start - from)).has_value();
}

// "00:mm:ss" counted from the start of a recording (see above).
bool zero_hour_stamp(View text, std::size_t start, const Clock& c) {
  return c.fields == 3 && c.zero_hours && !date_or_clock_word_before(text, start);
}

// A stamp stands alone at the start of its line, in brackets, or at the
// end of a line after two blanks or a tab ("Tobias Reuter   1:31").
bool stamp_position(View text, std::size_t start, std::size_t end) {
  std::size_t b = start;
  while (b > 0 && blank(text[b - 1])) --b;
  if (b == 0 || text[b - 1] == U'\n' || text[b - 1] == U'[' || text[b - 1] == U'(') return true;
  std::size_t e = end;
  while (e < text.size() && blank(text[e])) ++e;
  const bool line_end = e == text.size() || text[e] == U'\n';
  return line_end && (start - b >= 2 || text[start - 1] == U'\t');
}

// Whether the text holds a stamp counted from the start of a recording,
// written as the value is ("00:mm:ss" for one with seconds, "0:ss" for one
// of minutes and seconds): then its other stamps of that form ("[01:04:10]",
// "Tobias Reuter   1:31") count on from the same start.
bool text_counts_from_zero(View text, int fields) {
  const View zero = fields == 3 ? View(U"00:") : View(U"0:");
  const std::size_t size = fields == 3 ? 8 : 4;
  for (std::size_t at = text.find(zero); at != View::npos; at = text.find(zero, at + 1)) {
    if (at > 0 && (core::is_digit(text[at - 1]) || text[at - 1] == U':')) continue;
    if (at + size > text.size()) break;
    if (at + size < text.size() && (core::is_digit(text[at + size]) || text[at + size] == U':')) continue;
    const Clock c = read_clock(text.substr(at, size));
    if (c.fields != fields) continue;
    if (fields == 3 ? zero_hour_stamp(text, at, c) : stamp_position(text, at, at + size)) return true;
  }
  return false;
}

// Words of a length of time or of a place in a recording before the value
// ("runtime 38:12", "Min. 12:40", "ab Minute 3:15", "durée : 4:05").
bool length_word_before(View text, std::size_t start) {
  static const auto re = core::Regex::compile(
      View(UR"~((?<!\w)(?:min\.?|minute|minuten|minutes|minuto|minutos|dakika|dk\.?|runtime|run[ \t]time|)~"
           UR"~(running[ \t]time|laufzeit|spieldauer|dauer|duration|length|länge|durée|duración|süre|)~"
           UR"~(time[ \t]?code|timecode)[ \t\u00A0]*[:.]?[ \t\u00A0]*\Z)~"),
      core::RE_IGNORECASE);
  const std::size_t from = start > 24 ? start - 24 : 0;
  return re->search(text.substr(from, start - from)).has_value();
}

// The length of a voice message or a clip after its word, in parentheses
// or after a separator, with no date between ("Nuevo mensaje de voz
// (1:12)", "Voicemail transcript (auto, 0:38)", "Sprachnachricht · 1:03 ·";
// a separator right after the word).
// A header's "Aufnahme: 12.03.2026, 14:05" dates the recording: a time of
// day.
bool recording_length_after_word(View text, std::size_t start, std::size_t end) {
  // A message's length is minutes and seconds, the minutes in one digit;
  // "Mensaje de voz · Mamá · 21:17" is the time it came in.
  if (end - start != 4) return false;
  static const auto re = core::Regex::compile(
      View(UR"~((?<!\w)(?:voice[ \t]?mail|voice[ \t]?message|voice[ \t]note|sprachnachricht|sprachmemo|)~"
           UR"~(sprachnotiz|mailbox\w*|message[ \t]vocal|mémo[ \t]vocal|mensaje[ \t]de[ \t]voz|nota[ \t]de[ \t]voz|)~"
           UR"~(sesli[ \t]mesaj|ses[ \t]kaydı|sesli[ \t]not|audio|video|vídeo|vidéo|recording|aufnahme|)~"
           UR"~(enregistrement|grabación)(?:[^\n\d()]{0,25}(?P<open>\()[^\n\d()]{0,12}|[ \t]*[·|–—,-][ \t\u00A0]*)\Z)~"),
      core::RE_IGNORECASE);
  const std::size_t from = start > 64 ? start - 64 : 0;
  const auto m = re->search(text.substr(from, start - from));
  if (!m) return false;
  if (!m->matched("open")) return true;
  std::size_t e = end;
  while (e < text.size() && blank(text[e])) ++e;
  return e < text.size() && text[e] == U')';
}

}  // namespace

bool is_time_code(std::u32string_view text, std::size_t start, std::size_t end) {
  if (start >= end || end > text.size()) return false;
  const Clock c = read_clock(text.substr(start, end - start));
  if (c.fields == 0) return false;
  // No clock shows 38:12 or 12:75: a count of minutes or a length.
  if (c.part[0] > 24 || (c.part[0] == 24 && (c.part[1] > 0 || c.part[2] > 0)) || c.part[1] > 59 ||
      c.part[2] > 59)
    return true;
  // A subtitle's cue: both ends on the line of the arrow.
  if (line_around(text, start, end).find(U"-->") != View::npos) return true;
  // "0:47": no clock writes the hour 0 with a single digit.
  if (c.fields == 2 && end - start == 4 && text[start] == U'0') return true;
  if (zero_hour_stamp(text, start, c)) return true;
  if (!date_or_clock_word_before(text, start) && (c.fields == 3 || stamp_position(text, start, end)) &&
      text_counts_from_zero(text, c.fields))
    return true;
  return length_word_before(text, start) || recording_length_after_word(text, start, end);
}

}  // namespace kestravane::engine::transcript

#include "kestravane/engine/detect/dates/course_hours.h"

#include <algorithm>
#include <string>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"

namespace kestravane::engine::dates {
namespace {

using View = std::u32string_view;

constexpr std::size_t kReach = 160;

// The time's clause: its line back to the end of the sentence before it.
View clause_before(View text, std::size_t start) {
  std::size_t from = start;
  while (from > 0 && start - from < kReach && text[from - 1] != U'\n') {
    const char32_t c = text[from - 1];
    if ((c == U'.' || c == U'!' || c == U'?') && from < text.size() && core::is_space(text[from]) && from >= 5 &&
        core::is_alpha(text[from - 2]) && core::is_alpha(text[from - 3]) && core::is_alpha(text[from - 4]) &&
        core::is_alpha(text[from - 5]))
      break;  // a word's end, not an abbreviated weekday ("Mo.", "Do.")
    --from;
  }
  return text.substr(from, start - from);
}

// A word for a course, a lesson, a class or a training in the five
// languages (French "cours" also means "during" and stays out).
const core::Regex& course_word() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:kurs\w*|ders(?:i|e|te|ten|in|ler\w*|lik\w*|hane\w*)?|etüt\w*|antrenman\w*|unterricht\w*|training\w*|)~"
                          UR"~(courses?|class|classes|lessons?|clases?|cursos?|taller(?:es)?)(?!\w))~"),
      core::RE_IGNORECASE);
  return *re;
}

// Two weekdays joined as a span or a pair ("Salı–Perşembe", "Salı ve
// Perşembe", "Mo + Do", "Mon/Wed", "lundi et jeudi", "lunes y miércoles").
const core::Regex& day_pair() {
  static const std::u32string day =
      UR"~((?:montags?|dienstags?|mittwochs?|donnerstags?|freitags?|samstags?|sonntags?|mo|di|mi|do|fr|sa|so|)~"
      UR"~(mondays?|tuesdays?|wednesdays?|thursdays?|fridays?|saturdays?|sundays?|mon|tue|tues|wed|thu|thur|thurs|fri|sat|sun|)~"
      UR"~(lundi|mardi|mercredi|jeudi|vendredi|samedi|dimanche|lun|mer|jeu|ven|sam|dim|)~"
      UR"~(lunes|martes|miércoles|miercoles|jueves|viernes|sábados?|sabados?|domingos?|)~"
      UR"~(pazartesi|salı|çarşamba|perşembe|cuma|cumartesi|pazar|pzt|cmt))~";
  static const auto re = core::Regex::compile(
      U"(?<!\\w)" + day + U"\\.?[ \t]*(?:[-–—/+&,]|bis|to|and|und|et|y|ve|ile|au|à|a)[ \t]*" + day + U"(?!\\w)",
      core::RE_IGNORECASE);
  return *re;
}

}  // namespace

bool course_slot_time(std::u32string_view text, std::size_t start) {
  if (start >= text.size()) return false;
  const View clause = clause_before(text, start);
  if (!day_pair().search(clause) || !course_word().search(clause)) return false;
  return time_in_span(text, start, clause.size());
}

bool time_in_span(std::u32string_view text, std::size_t start, std::size_t clause_size) {
  // A span of two times of day, "7:30–10:00 Uhr", "de 8h à 9h30", "from 7
  // to 10am", "08:00-10:30 arası", "9 bis 12 Uhr".
  static const auto span = core::Regex::compile(
      std::u32string_view(
          UR"~((?<!\d)\d{1,2}(?:[:.h]\d{2}|h)?[ \t]*(?:uhr|am|pm|h)?[ \t]*(?:[-–—]|bis|to|until|till|à|a|ile)[ \t]*)~"
          UR"~(\d{1,2}(?:[:.h]\d{2}|h)?(?!\d))~"),
      core::RE_IGNORECASE);
  if (start > text.size() || clause_size > start) return false;
  const std::size_t from = start - clause_size;
  const std::size_t to = std::min(text.size(), start + 24);
  const View window = text.substr(from, to - from);
  for (std::size_t at = 0; at < window.size();) {
    const auto m = span->search(window, at);
    if (!m) break;
    if (from + m->start() <= start && start < from + m->end()) return true;
    at = m->end() > at ? m->end() : at + 1;
  }
  return false;
}

}  // namespace kestravane::engine::dates

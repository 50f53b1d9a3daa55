/*
 * Tells whether a date stands right before a time on the same line, written out or already
 * replaced by a marker. The written form is tried first; failing that, the marker's kind decides,
 * or the real text behind it.
 */
#include "kestravane/engine/detect/dates/dotted_times.h"

#include "kestravane/core/regex.h"

namespace kestravane::engine::dates {
namespace {

using View = std::u32string_view;

// Anchored at both ends, so the whole value must be a date. "3/4" passes here, while
// written_date_before wants a year after slashes.
const core::Regex& date_shape() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~(\A(?:\d{1,2}\.\d{1,2}\.(?:\d{2}|\d{4})?|\d{1,2}/\d{1,2}(?:/(?:\d{2}|\d{4}))?|)~"
                          UR"~(\d{4}-\d{2}-\d{2}|\d{1,2}\.?[ \t\u00A0][^\W\d_]{3,}\.?(?:[ \t\u00A0]\d{4})?)\Z)~"));
  return *re;
}

// A date as written right before the time, its comma between or not.
const core::Regex& written_date_before() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?<![\w.,/])(?:\d{1,2}\.\d{1,2}\.(?:\d{2}|\d{4})?|\d{1,2}/\d{1,2}/(?:\d{2}|\d{4})|)~"
                          UR"~(\d{4}-\d{2}-\d{2}),?[ \u00A0]+\Z)~"));
  return *re;
}

// The marker that stands for a value, right before the time.
const core::Regex& marker_before() {
  // In "__KQ_GEBDAT_12__, " group 1 is the marker without comma and blank, group 2 is "GEBDAT".
  static const auto re =
      core::Regex::compile(std::u32string_view(UR"~((__KQ_([A-Z][A-Z_]*?)_\d+__),?[ \u00A0]+\Z)~"));
  return *re;
}

}  // namespace

bool written_as_date(View value) { return date_shape().match(value).has_value(); }

bool date_before_time(View text, std::size_t start, const PipelineContext& ctx) {
  if (start > text.size()) return false;
  std::size_t from = start;
  while (from > 0 && start - from < 48 && text[from - 1] != U'\n') --from;
  const View before = text.substr(from, start - from);
  if (written_date_before().search(before)) return true;
  const auto marker = marker_before().search(before);
  if (!marker) return false;
  const View kind = marker->group(2);
  if (kind == U"DAT" || kind == U"GEBDAT") return true;
  // KEEP and REUSE do not tell what they hold, so the real text must be date-shaped; without one
  // the answer is no.
  if (kind != U"KEEP" && kind != U"REUSE") return false;
  const auto real = ctx.marker_real(marker->group(1));
  return real && written_as_date(*real);
}

}  // namespace kestravane::engine::dates

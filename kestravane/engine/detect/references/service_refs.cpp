#include "kestravane/engine/detect/references/service_refs.h"

#include <algorithm>

#include "kestravane/engine/detect/references/reference_labels.h"
#include "kestravane/engine/rules/patterns.h"

namespace kestravane::engine::references {

namespace {

using View = std::u32string_view;

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_capital(char32_t c) { return c >= U'A' && c <= U'Z'; }

std::size_t digits_in(View value) { return static_cast<std::size_t>(std::count_if(value.begin(), value.end(), is_digit)); }

// Whether the number words and colons between label and value hold more
// than blanks.
bool marked(const core::Match& m, std::string_view sep) {
  return m.matched(sep) && m.group(sep).find_first_not_of(U" \t") != View::npos;
}

// A code in the booking's own shapes: six capitals and digits, letters
// before digits ("TH-240817"), a hotel's number with its desk's letters.
bool narrow_booking_shape(View value) {
  static const core::Regex& re = core::Regex::pinned(
      UR"~(\A(?:[A-Z0-9]{6}|[A-Z]{1,6}[\-/]?\d[A-Z0-9]{3,12}(?:[\-/][A-Z0-9]{1,12}){0,3}|\d{4,8}-[A-Z]{2,6})\Z)~");
  return re.search(value).has_value();
}

bool booking_code(const core::Match& m) {
  const View value = m.group("book_ref");
  const std::size_t digits = digits_in(value);
  // A file's label ("référence dossier") also heads an authority's or a
  // practice's file: a code in any other shape than a booking's is left to
  // the file rows.
  static const core::Regex& dossier = core::Regex::pinned(UR"~(dossier)~", core::RE_IGNORECASE);
  if (m.matched("book") && dossier.search(m.group("book")) && !narrow_booking_shape(value)) return false;
  if (digits > 0) return true;
  // six capitals alone: only after a label naming a booking's code and a
  // colon or "#" ("Booking ref: QXRTMM"), never after the word "booking"
  if (m.matched("bookw")) return false;
  const View sep = m.group("bsep");
  return sep.find_first_of(U":#") != View::npos;
}

bool parcel_number(View value) {
  const std::size_t digits = digits_in(value);
  const bool capitals = std::any_of(value.begin(), value.end(), is_capital);
  return digits >= (capitals ? 8u : 10u);
}

// Whether the words between the police's name and the number name a number
// of their own kind: a record's or a file's ("n° de PV", "Vorgangsnr.",
// "Aktenzeichen", "ref."), which their own rows read.
bool names_other_number(View between) {
  static const core::Regex& other = core::Regex::pinned(
      UR"~((?<!\w)(?:PV|proc(?:è|e)s-verbal|Vorgang\w*|Aktenzeichen|Az\.?|GZ|Tagebuch\w*|ref(?:erence)?|)~"
      UR"~(r(?:é|e)f(?:é|e)rence|referencia|expediente|dossier|atestado|Akte)(?!\w))~",
      core::RE_IGNORECASE);
  if (other.search(between)) return true;
  // an incident's or a request's word names the report itself ("Garda
  // PULSE incident no.")
  for (const core::Match& label : patterns::get("REFERENCE_LABEL_WORD").finditer(between))
    if (const auto kind = label_category(label); kind && *kind != "VORGNR") return true;
  return false;
}

// A report's number with a letter or a joiner is a file's code; digits
// alone only behind a number word or a colon ("incident no. 27014523"), or
// right behind the name of the record system that numbers them ("PULSE
// 24881937").
bool police_number(const core::Match& m) {
  const View between = m.subject().substr(m.end("polvg"), m.start("pol_ref") - m.end("polvg"));
  if (names_other_number(between)) return false;
  const View value = m.group("pol_ref");
  const bool code = std::any_of(value.begin(), value.end(), [](char32_t c) { return is_capital(c) || c == U'-' || c == U'/'; });
  const bool record_system =
      m.group("polvg") == U"PULSE" && between.find_first_not_of(U" \t") == View::npos;
  return code || record_system || marked(m, "psep");
}

}  // namespace

std::u32string handle_service_reference_labeled(const core::Match& m, const PatternStep&, PipelineContext& ctx) {
  if (m.matched("book_ref")) {
    if (!booking_code(m)) return m.str();
    return replace_reference_group(m, "book_ref", "VORGNR", ctx, true);
  }
  if (m.matched("track_ref")) {
    if (!parcel_number(m.group("track_ref"))) return m.str();
    return replace_reference_group(m, "track_ref", "VORGNR", ctx, true);
  }
  if (m.matched("pol_ref")) {
    if (!police_number(m)) return m.str();
    return replace_reference_group(m, "pol_ref", "POLVG", ctx, false);
  }
  if (m.matched("frame_ref")) return replace_reference_group(m, "frame_ref", "FIN", ctx, false);
  if (m.matched("utr_ref")) return replace_reference_group(m, "utr_ref", "STNR", ctx, false);
  return m.str();
}

void register_service_ref_handlers(HandlerMap& map) {
  map.insert_or_assign("service_reference_labeled", handle_service_reference_labeled);
}

}  // namespace kestravane::engine::references

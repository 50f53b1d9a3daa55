#include "kestravane/engine/detect/notices/notice_surnames.h"

#include <string_view>

#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/handlers_generic.h"
#include "kestravane/engine/detect/handlers_titled.h"
#include "kestravane/engine/rules/person_patterns.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/name_lexicons.h"

namespace kestravane::engine::notices {
namespace {

using Text = std::u32string;
using View = std::u32string_view;

bool all_caps(View w) {
  bool letter = false;
  for (const char32_t c : w) {
    if (core::is_lower_char(c)) return false;
    letter = letter || core::is_upper_char(c);
  }
  return letter;
}

// One part of the surname (a word, or a part of it between hyphens) that
// may be a name: no abbreviation or heading word in capitals, no title, and
// no ordinary word of the text's language unless it is a common surname too
// ("Koch", "Schneider").
bool surname_part_ok(View part) {
  if (part.size() < 2 || persons::is_title_token(part)) return false;
  if (all_caps(part) && (caps_token_blocked(part) || patterns::is_caps_abbreviation(part))) return false;
  const Text written = all_caps(part) ? core::capitalize(core::lower(part)) : Text(part);
  if (lexicon::is_common_surname(written)) return true;
  const std::string lang = lexicon::dictionary_language();
  if (!lang.empty() && lexicon::is_ordinary_word(written, lang)) return false;
  return !_blocked_as_name(written);
}

}  // namespace

std::u32string handle_field_or_notice_surname(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  const bool cited = m.matched("cited");
  const char* group = m.matched("field") ? "field" : m.matched("caps") ? "caps" : cited ? "cited" : nullptr;
  if (group == nullptr) return m.str();
  const View value = m.group(group);
  // A cited author is a person of the text only where the text names that
  // surname elsewhere; a bibliography of public works stays as written.
  if (cited && !is_call_name_part(ctx, m.group("author"))) return m.str();
  for (const Text& word : core::split(cited ? m.group("author") : value))
    for (const Text& part : core::split(word, U"-"))
      if (!surname_part_ok(part)) return m.str();
  ReplaceArgs a;
  a.position = static_cast<std::int64_t>(m.start(group));
  a.confidence = step.confidence;
  a.surname_only = !cited;
  const View subject = m.subject();
  return Text(subject.substr(m.start(), m.start(group) - m.start())) + ctx.replace_or_reuse(value, step.category, a) +
         Text(subject.substr(m.end(group), m.end() - m.end(group)));
}

std::u32string handle_bracketed_between_names(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  // Turkish writes no names this way; its brackets hold a place or a
  // district after a name ("Behnam (Kırklar) Kilisesi").
  if (!m.matched("given") || !m.matched("inner") || !m.matched("sur") || persons::is_tr_active()) return m.str();
  if (!lexicon::is_known_first_name(m.group("given")) || _blocked_as_name(m.group("given"))) return m.str();
  for (const char* g : {"inner", "sur"})
    for (const Text& part : core::split(m.group(g), U"-"))
      if (!surname_part_ok(part)) return m.str();
  const View subject = m.subject();
  Text out;
  std::size_t at = m.start();
  for (const char* g : {"given", "inner", "sur"}) {
    out += Text(subject.substr(at, m.start(g) - at));
    ReplaceArgs a;
    a.position = static_cast<std::int64_t>(m.start(g));
    a.confidence = step.confidence;
    out += ctx.replace_or_reuse(m.group(g), step.category, a);
    at = m.end(g);
  }
  return out + Text(subject.substr(at, m.end() - at));
}

}  // namespace kestravane::engine::notices

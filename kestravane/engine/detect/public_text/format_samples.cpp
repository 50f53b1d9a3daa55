/*
 * Looks back from a value along its own line, at most 80 characters, for an example cue that
 * touches the value and a format word ahead of that cue.
 */
#include "kestravane/engine/detect/public_text/format_samples.h"

#include <algorithm>

#include "kestravane/core/regex.h"

namespace kestravane::engine {

bool sample_of_a_format(std::u32string_view text, std::size_t start) {
  if (start > text.size()) return false;
  // The window: the text before the value on its line, at most 80 characters.
  std::size_t from = start > 80 ? start - 80 : 0;
  // Searching from start - 1 leaves out a line break at `start` itself; the zero case keeps the
  // subtraction from wrapping.
  const std::size_t line = text.rfind(U'\n', start == 0 ? 0 : start - 1);
  if (line != std::u32string_view::npos && start > 0 && line + 1 > from) from = line + 1;
  const std::u32string_view before = text.substr(from, start - from);
  static const auto cue = core::Regex::compile(std::u32string_view(
      UR"~((?<!\w)(?:p\.[ \t]?ej\.|por[ \t]+ejemplo|e\.[ \t]?g\.|for[ \t]+example|z\.[ \t]?B\.|zum[ \t]+Beispiel|)~"
      UR"~(par[ \t]+ex(?:\.|emple)|ex\.|örn\.|örneğin)[ \t]*:?[ \t]*\Z)~"),
      core::RE_IGNORECASE);
  static const auto format = core::Regex::compile(
      std::u32string_view(UR"~((?<!\w)(?:formato|format|formats|biçim\w*|pattern|schema|Schema))~"),
      core::RE_IGNORECASE);
  const auto c = cue->search(before);
  if (!c) return false;
  // Only the text ahead of the cue counts: in "formato AAMMDD-nn, p. ej. 250314-02" that is
  // "formato AAMMDD-nn, ".
  return format->search(before.substr(0, c->start())).has_value();
}

}  // namespace kestravane::engine

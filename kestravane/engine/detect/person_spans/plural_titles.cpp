/*
 * Finds the surnames that follow a plural title, and separately turns a matched title with its
 * surname into a marker. The first path filters the text by cue, runs a pattern, splits each hit
 * into words and returns offsets without changing anything. The second is a step handler that gets
 * a ready match and returns either its text unchanged or the text with the marker spliced in. Both
 * test words with surname_word, but the handler alone also asks the dictionary.
 */
#include "kestravane/engine/detect/person_spans/plural_titles.h"

#include <string>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/handlers_generic.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"

namespace kestravane::engine::person_spans {
namespace {

using View = std::u32string_view;

// Whether `text` holds a plural title at all: a cheap look before the
// pattern runs.
bool has_plural_title(View text) {
  // Each title in the pattern below must contain one of these cues, compared with case; a title
  // added there alone would never reach the pattern.
  for (View cue : {View(U"Mmes"), View(U"MM."), View(U"Mesdames"), View(U"Messieurs"), View(U"Sres"), View(U"Sras"),
                   View(U"Srs."), View(U"Srtas")})
    if (text.find(cue) != View::npos) return true;
  return false;
}

const core::Regex& plural_title_re() {
  static const auto re = [] {
    const std::u32string name = U"[A-ZÀ-ÖØ-Þ][a-zß-öø-ÿ']+(?:-[A-ZÀ-ÖØ-Þ][a-zß-öø-ÿ']+)*";
    // Group 1 spans the first surname to the last, and the joining word is required. The closing
    // lookahead stops the last name from matching just the front of a longer word.
    return core::Regex::compile(U"(?<![\\w.])(?:Mmes|MM\\.|Mesdames|Messieurs|Sres\\.|Sras\\.|Srs\\.|Srtas\\.)[ \\t]+(" +
                                name + U"(?:[ \\t]*,[ \\t]*" + name + U")*[ \\t]+(?:et|y|e)[ \\t]+" + name +
                                U")(?![\\w-])");
  }();
  return *re;
}

bool surname_word(View w) {
  if (persons::is_title_token(w) || lexicon::is_role_title(w)) return false;
  return !lexicon::STOPWORDS().count(std::u32string(w));
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> surnames_after_plural_title(View text) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  if (!has_plural_title(text)) return out;
  for (const auto& m : plural_title_re().finditer(text)) {
    const std::size_t from = m.start(1);
    const View run = text.substr(from, m.end(1) - from);
    std::vector<std::pair<std::size_t, std::size_t>> names;
    bool ok = true;
    core::for_each_word(run, [&](std::size_t b, std::size_t e) {
      while (e > b && run[e - 1] == U',') --e;
      if (e == b) return;
      const View w = run.substr(b, e - b);
      if (w == U"et" || w == U"y" || w == U"e") return;
      if (!surname_word(w)) ok = false;
      // Word offsets count from the run, so `from` is added: in "MM. Roux, Blanc et Vidal" the run
      // starts at 4 and Blanc at 6 within it, giving [10, 15).
      names.emplace_back(from + b, from + e);
    });
    // All or nothing: one word that fails the test drops the whole run.
    if (ok && names.size() >= 2) out.insert(out.end(), names.begin(), names.end());
  }
  return out;
}

std::u32string handle_plural_title_surname(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (m.group_count() < 1 || !m.matched(1)) return m.str();
  const View surname = m.group_count() >= 2 && m.matched(2) ? m.group(2) : m.group(1);
  const std::string lang = lexicon::dictionary_language();
  // A noun in the plural after a plural title addresses a group ("Sres.
  // Propietarios", "Mmes Directrices"): the word lists hold nouns in the
  // singular, so the singular is looked up too.
  const auto ordinary = [&](View w) {
    // With no dictionary language, surname_word alone decides.
    if (lang.empty()) return false;
    if (lexicon::is_ordinary_word(w, lang)) return true;
    if (w.size() > 3 && w.back() == U's') {
      if (lexicon::is_ordinary_word(w.substr(0, w.size() - 1), lang)) return true;
      // "Directores" is tried as "Directore" first, then as "Director".
      if (w[w.size() - 2] == U'e' && lexicon::is_ordinary_word(w.substr(0, w.size() - 2), lang)) return true;
    }
    return false;
  };
  bool ok = true;
  core::for_each_word(surname, [&](std::size_t b, std::size_t e) {
    const View w = surname.substr(b, e - b);
    if (!surname_word(w) || ordinary(w)) ok = false;
  });
  if (!ok) return m.str();
  ReplaceArgs args;
  if (step.position) args.position = static_cast<std::int64_t>(m.start(1));
  const std::u32string marker = ctx.replace_or_reuse(m.group(1), step.category, args);
  return splice_match(m, m.start(1), m.end(1), marker);
}

void register_plural_title_handlers(HandlerMap& map) {
  // Replaces a handler already held under this key.
  map.insert_or_assign("plural_title_surname", handle_plural_title_surname);
}

}  // namespace kestravane::engine::person_spans

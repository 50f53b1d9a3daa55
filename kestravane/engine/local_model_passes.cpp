/*
 * Runs the optional detectors over the call's input and puts markers for what they find into the
 * working text. The detectors see the input, while earlier steps may have rewritten the working
 * text, so each value is looked up there again before it is replaced. The passes built on spans
 * also drop stop words, non-names and lower-case words, and take longer values first. A value that
 * survives goes to the call's replace function, and the marker it returns takes the value's place.
 */
#include "kestravane/engine/local_model_passes.h"

#include <algorithm>
#include <map>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/engine/detect/local_classifier.h"
#include "kestravane/engine/detect/ner_backend.h"
#include "kestravane/engine/review/dpo_flags.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"

namespace kestravane::engine::local_passes {
namespace {

using Text = std::u32string;

// Titles that join a found name when they stand right before it.
constexpr std::u32string_view NER_TITLES[] = {U"Herrn", U"Herr", U"Frau", U"Hr.", U"Fr.", U"Dr.", U"Prof."};

// Longer values go first so that "Anna Berg" is replaced before "Anna" could break it up; equal
// lengths keep the detector's order.
void sort_longest_first(std::vector<Text>& v) {
  std::stable_sort(v.begin(), v.end(), [](const Text& a, const Text& b) { return a.size() > b.size(); });
}

// Stop word, non-name or all lower case: not a value a model may add.
bool plain_word(const Text& value) {
  return lexicon::STOPWORDS().count(value) > 0 || lexicon::looks_like_non_name(value) || core::islower(value);
}

// The position counts in the input, not in the working text, whose offsets shift with each marker;
// -1 means the input does not hold the value in this form.
std::int64_t input_position(const CallText& c, const Text& value) {
  const auto pos = c.input.find(value);
  return pos == Text::npos ? -1 : static_cast<std::int64_t>(pos);
}

// Lookarounds instead of \b let a token that ends in a dot, such as "Dr.", still match before a
// blank. Callers treat a null result as no match.
std::shared_ptr<const core::Regex> whole_word(const Text& token) {
  std::string err;
  return core::Regex::try_compile(U"(?<!\\w)" + core::regex_escape(token) + U"(?!\\w)", core::RE_NONE, &err);
}

bool whole_word_present(const Text& text, const Text& token) {
  auto re = whole_word(token);
  return re && re->search(text).has_value();
}

ReplaceOptions options(std::int64_t position, double confidence, const char* source) {
  ReplaceOptions o;
  o.position = position;
  o.confidence = confidence;
  o.source = source;
  return o;
}

// Every occurrence of `value` in the working text gets one marker.
void replace_plain(CallText& c, const Text& value, const std::string& category, const ReplaceOptions& o) {
  const Text marker = c.replace(value, category, o);
  c.work = core::replace_all(c.work, value, marker);
}

// The search comes before the mapping call, so a value absent from the working text creates no
// mapping.
void replace_whole_words(CallText& c, const Text& value, const std::string& category, const ReplaceOptions& o) {
  auto re = whole_word(value);
  if (!re || !re->search(c.work)) return;
  const Text marker = c.replace(value, category, o);
  c.work = re->subn([&](const core::Match&) { return marker; }, c.work).first;
}

// The title (with its blanks) that stands right before `pos`, or "".
Text title_before(const Text& text, std::size_t pos) {
  // For "an Herrn Meier" with pos 9, i steps back to 8, "Herrn" starts at 3 after a blank, and
  // "Herrn " is returned with its blank.
  std::size_t i = pos;
  while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\t')) --i;
  // At least one blank must stand between title and name, so "Dr.Meier" gives no title.
  if (i == pos) return U"";
  for (std::u32string_view t : NER_TITLES) {
    if (i >= t.size() && std::u32string_view(text).substr(i - t.size(), t.size()) == t) {
      const std::size_t start = i - t.size();
      // A word character in front means the match is merely the tail of a longer word.
      if (start > 0 && core::is_word_char(text[start - 1])) continue;
      return text.substr(start, pos - start);
    }
  }
  return U"";
}

// Spans are half-open, and the range must lie wholly within one of them; a partial overlap does
// not count as inside.
bool inside_companies(const std::vector<std::pair<std::size_t, std::size_t>>& firms, std::size_t a, std::size_t b) {
  return std::any_of(firms.begin(), firms.end(), [&](const auto& f) { return a >= f.first && b <= f.second; });
}

}  // namespace

void ner_first_pass(CallText& c) {
  const auto spans = ner::detect_names(c.input);
  if (spans.empty()) return;
  const auto firms = c.company_spans(c.work);
  std::vector<Text> names;
  std::map<Text, double> confidence;
  for (const auto& s : spans) {
    const Text name = core::strip(s.text);
    // The map doubles as the set of names already seen, so a repeated name keeps the confidence of
    // its first span.
    if (name.empty() || confidence.count(name)) continue;
    confidence[name] = s.confidence;
    names.push_back(name);
  }
  sort_longest_first(names);
  for (const Text& name : names) {
    if (lexicon::STOPWORDS().count(name) || lexicon::looks_like_non_name(name) || core::islower(name)) continue;
    const std::size_t first = c.work.find(name);
    // The name may be gone by now, for instance as part of a longer name replaced earlier in this
    // loop.
    if (first == Text::npos) continue;
    bool outside = false;
    for (std::size_t p = first; p != Text::npos && !outside; p = c.work.find(name, p + 1))
      outside = !inside_companies(firms, p, p + name.size());
    if (!outside) continue;
    // With a title in front, title and name become one value and share one marker.
    const Text value = title_before(c.work, first) + name;
    replace_plain(c, value, "P", options(input_position(c, value), confidence[name], "ner"));
  }
}

void classifier_pass(CallText& c) {
  const auto spans = local_classifier::classify(c.input);
  if (spans.empty()) return;
  std::vector<Text> values;
  // The pointers refer to elements of spans, which must stay unchanged until the loop below is
  // done.
  std::map<Text, const local_classifier::EntitySpan*> first;
  for (const auto& s : spans) {
    const Text v = core::strip(s.text);
    if (v.empty() || first.count(v)) continue;
    first[v] = &s;
    values.push_back(v);
  }
  sort_longest_first(values);
  for (const Text& v : values) {
    if (plain_word(v) || c.work.find(v) == Text::npos) continue;
    const auto& span = *first[v];
    // A span without a category counts as "P", and one without a confidence gets the classifier's
    // maximum.
    const std::string category = span.category.empty() ? "P" : span.category;
    const double conf = span.confidence.value_or(local_classifier::MAX_CLASSIFIER_CONFIDENCE);
    replace_plain(c, v, category, options(input_position(c, v), conf, "classifier"));
  }
}

// Only words that still stand as whole words in the working text are put to the arbiter, so a word
// replaced meanwhile is not judged again; with none left, no request is made.
void arbitration_pass(CallText& c, const std::set<Text>& rejected) {
  if (rejected.empty() || !local_classifier::arbitration_enabled()) return;
  std::vector<Text> candidates;
  for (const Text& w : rejected)
    if (whole_word_present(c.work, w)) candidates.push_back(w);
  if (candidates.empty()) return;
  const auto verdicts = local_classifier::arbitrate(c.input, candidates);
  for (const auto& [token, category] : verdicts) {
    // No category means the token stays in the text. If the session already maps it, the
    // disagreement is flagged and the mapping is left alone here.
    if (!category) {
      if (c.session.real_to_fake.count(token)) dpo_flags::flag_arbitration_override(token, c.session);
      continue;
    }
    replace_whole_words(c, token, *category,
                        options(input_position(c, token), local_classifier::ARBITRATION_CONFIDENCE, "arbitration"));
  }
}

// Goes over the input once more for names that are still in the working text. Unlike the first
// pass it replaces whole words only, adds no title and ignores company spans.
void ner_audit_pass(CallText& c) {
  const auto spans = ner::detect_names(c.input);
  std::vector<Text> names;
  for (const auto& s : spans) {
    const Text name = core::strip(s.text);
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  sort_longest_first(names);
  for (const Text& name : names) {
    // Names the session already maps are left out, so this pass adds only values new to the
    // mapping.
    if (plain_word(name) || lexicon::is_role_title(name) || c.session.real_to_fake.count(name)) continue;
    // The confidence is a fixed 0.6, whatever the detector reported for the span.
    replace_whole_words(c, name, "P", options(input_position(c, name), 0.6, "ner"));
  }
}

}  // namespace kestravane::engine::local_passes

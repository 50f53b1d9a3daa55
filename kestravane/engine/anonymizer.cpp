#include "kestravane/engine/anonymizer.h"

#include <algorithm>
#include <ctime>
#include <cwchar>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "kestravane/core/clock.h"
#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/learn/call_context.h"
#include "kestravane/engine/detect/callbacks.h"
#include "kestravane/engine/detect/echo_index.h"
#include "kestravane/engine/detect/public_text/event_notice.h"
#include "kestravane/engine/detect/public_text/month_lists.h"
#include "kestravane/engine/detect/handlers_address.h"
#include "kestravane/engine/detect/handlers_bank_lines.h"
#include "kestravane/engine/detect/records/record_fields.h"
#include "kestravane/engine/detect/spoken_address/spoken_address.h"
#include "kestravane/engine/detect/spoken_address/trade_names.h"
#include "kestravane/engine/detect/spoken/spoken_tokens.h"
#include "kestravane/engine/detect/spoken/spoken_values.h"
#include "kestravane/engine/detect/table_columns.h"
#include "kestravane/engine/restore/deep_deanonymize.h"
#include "kestravane/engine/review/combination_risk.h"
#include "kestravane/engine/review/dpo_flags.h"
#include "kestravane/engine/surrogate/generators.h"
#include "kestravane/engine/surrogate/street_forms.h"
#include "kestravane/engine/detect/handlers_generic.h"
#include "kestravane/engine/detect/handlers_titled.h"
#include "kestravane/engine/detect/handlers_persons.h"
#include "kestravane/engine/detect/handlers_tr_names.h"
#include "kestravane/engine/surrogate/mirror_data.h"
#include "kestravane/engine/surrogate/mirror_salt.h"
#include "kestravane/engine/detect/name_prescan.h"
#include "kestravane/engine/surrogate/organizations.h"
#include "kestravane/engine/rules/patterns.h"
#include "kestravane/engine/rules/person_patterns.h"
#include "kestravane/engine/rules/person_registry.h"
#include "kestravane/engine/detect/pipeline_driver.h"
#include "kestravane/engine/detect/public_text/personal_voice.h"
#include "kestravane/engine/detect/public_text/public_references.h"
#include "kestravane/engine/detect/public_text/public_talk.h"
#include "kestravane/engine/detect/public_text/rules_text.h"
#include "kestravane/engine/detect/public_text/school_schedules.h"
#include "kestravane/engine/detect/public_text/travel_schedules.h"
#include "kestravane/engine/detect/public_text/teaching_text.h"
#include "kestravane/engine/detect/public_text/template_text.h"
#include "kestravane/engine/detect/talk_names/name_stand_ins.h"
#include "kestravane/engine/detect/person_spans/devotional_names.h"
#include "kestravane/engine/detect/person_spans/name_order.h"
#include "kestravane/engine/detect/person_spans/nicknames.h"
#include "kestravane/engine/detect/person_spans/plural_titles.h"
#include "kestravane/engine/detect/person_spans/school_names.h"
#include "kestravane/engine/detect/person_spans/travel_words.h"
#include "kestravane/engine/detect/person_spans/listed_persons.h"
#include "kestravane/engine/detect/person_spans/short_given_names.h"
#include "kestravane/engine/detect/initials/listed_initials.h"
#include "kestravane/engine/detect/person_spans/name_lists.h"
#include "kestravane/engine/detect/person_spans/person_spans.h"
#include "kestravane/engine/detect/person_spans/foreign_given_words.h"
#include "kestravane/engine/detect/person_spans/spouse_words.h"
#include "kestravane/engine/detect/person_spans/tr_name_nouns.h"
#include "kestravane/engine/detect/notices/person_cues.h"
#include "kestravane/engine/detect/stamps/machine_stamps.h"
#include "kestravane/engine/detect/public_text/titled_figures.h"
#include "kestravane/engine/detect/weak_name_words.h"
#include "kestravane/engine/learn/corrections.h"
#include "kestravane/engine/learn/learned_names.h"
#include "kestravane/engine/local_model_passes.h"
#include "kestravane/engine/detect/initials/person_initials.h"
#include "kestravane/engine/guard/tripwire.h"
#include "kestravane/engine/marker_substitution.h"
#include "kestravane/engine/markup_entities.h"
#include "kestravane/engine/rules/pipeline_spec.h"
#include "kestravane/lexicon/dictionary_words.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/lang.h"
#include "kestravane/lexicon/lexicon_context.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"
#include "kestravane/lexicon/turkish.h"
#include "kestravane/session/markers.h"
#include "kestravane/session/value_patterns.h"
#include "kestravane/session/change_record.h"

namespace kestravane::engine {

using session::Mode;

namespace {

using Text = std::u32string;
using session::Session;

// Compiles a pattern built from case data (known values, name parts, learned
// rules), or null when it does not compile. A case's values come back in
// every call, so compiled patterns are kept process-wide (a compiled Regex
// is safe to share between threads); the store is emptied when it grows
// past its bound.
std::shared_ptr<const core::Regex> try_re(const Text& pattern, unsigned flags) {
  static std::mutex mu;
  static std::unordered_map<Text, std::shared_ptr<const core::Regex>> compiled;
  constexpr std::size_t kMaxPatterns = 16384;
  Text key = pattern;
  key += U'\0';
  key += core::to_u32(std::to_string(flags));
  {
    std::lock_guard<std::mutex> lock(mu);
    auto it = compiled.find(key);
    if (it != compiled.end()) return it->second;
  }
  std::string err;
  auto re = core::Regex::try_compile(pattern, flags, &err);
  std::lock_guard<std::mutex> lock(mu);
  if (compiled.size() >= kMaxPatterns) compiled.clear();
  compiled.emplace(std::move(key), re);
  return re;
}

// Replaces every match of `re` in `text` by what `fn` returns. The text is
// changed only once every match was read (`fn` may read it meanwhile), and
// is left as it is, not copied, when nothing matched.
void sub(const core::Regex& re, Text& text, const std::function<Text(const core::Match&)>& fn) {
  auto [out, n] = re.subn(fn, text);
  if (n) text = std::move(out);
}

// Like sub, for a rule the user made (custom abbreviation, learned rule,
// learned category): the matches are found before anything is replaced, so
// a rule that hits the regex layer's limits changes nothing; it is skipped
// with a line on the error stream (never naming the rule, which may hold
// personal data), and one bad rule never stops preview and send. As sub,
// the text changes in place once all matches were read.
void sub_user_rule(const core::Regex& re, Text& text, const std::function<Text(const core::Match&)>& fn) {
  std::vector<core::Match> found;
  try {
    found = re.finditer(text);
  } catch (const core::RegexLimitError&) {
    std::cerr << "Kestravane: eine gelernte Regel hat die Suchgrenzen erreicht und wurde uebersprungen." << std::endl;
    return;
  }
  if (found.empty()) return;
  Text out;
  std::size_t pos = 0;
  for (const auto& m : found) {
    out.append(text, pos, m.start() - pos);
    out += fn(m);
    pos = m.end();
  }
  out.append(text, pos);
  text = std::move(out);
}

std::string tr_or_active_country(const Session& s) { return s.country.empty() ? lexicon::active_country() : s.country; }

void sort_longest_first(std::vector<Text>& v) {
  std::stable_sort(v.begin(), v.end(), [](const Text& a, const Text& b) { return a.size() > b.size(); });
}

bool is_title_word(std::u32string_view w) { return persons::is_title_token(w); }

bool ends_or_is_title(const Text& value) {
  auto words = core::split(value);
  if (words.empty()) return false;
  if (is_title_word(words.back())) return true;
  return std::all_of(words.begin(), words.end(), [](const Text& w) { return is_title_word(w); });
}

// Every span of a company name in the text.
std::vector<std::pair<std::size_t, std::size_t>> company_spans(const Text& text) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  patterns::get("FIRMA").for_each(text, [&](const core::Match& m) {
    out.emplace_back(m.start(), m.end());
    return true;
  });
  return out;
}

// Characters before a match that the title-before test reads.
constexpr std::size_t kTitleWindow = 160;

const core::Regex& title_before_re() {
  static const auto re = [] {
    std::vector<Text> titles = persons::TITLE_WORDS();
    return core::Regex::compile(U"(?:" + core::alternation(titles) +
                                    U")[ \\t]*[\"\u201E\u201C\u201D'\u00BB\u00AB]?[ \\t]*\\Z",
                                core::RE_IGNORECASE);
  }();
  return *re;
}

// A word with its umlauts and ß spelled out ("Dürener Straße" as
// "Duerener Strasse").
Text umlauts_spelled_out(const Text& word) {
  Text out;
  for (const char32_t c : word) {
    const Text small = core::lower(std::u32string_view(&c, 1));
    const std::u32string_view spelled = small.size() == 1 ? lexicon::spelled_umlaut(small[0]) : std::u32string_view();
    if (spelled.empty()) {
      out += c;
    } else if (small[0] != c) {
      out += core::upper(spelled.substr(0, 1));
      out += spelled.substr(1);
    } else {
      out += spelled;
    }
  }
  return out;
}

// Whether [start, end) lies inside a mail address of the text. The address
// is one value: the mail step replaces it whole and its surrogate restores
// it whole; a name part echoed inside its local part would leave marker
// text in the recorded address and make a person of a lower-case word.
bool inside_mail_address(std::u32string_view text, std::size_t start, std::size_t end) {
  static constexpr std::u32string_view kStops = U"<>()[]{},;:\"'";
  auto token_char = [&](char32_t c) { return !core::is_space(c) && kStops.find(c) == std::u32string_view::npos; };
  std::size_t from = start;
  while (from > 0 && token_char(text[from - 1])) --from;
  std::size_t to = end;
  while (to < text.size() && token_char(text[to])) ++to;
  const std::u32string_view token = text.substr(from, to - from);
  if (token.find(U'@') == std::u32string_view::npos) return false;
  bool inside = false;
  patterns::get("EMAIL").for_each(token, [&](const core::Match& m) {
    inside = m.start() <= start - from && m.end() >= end - from;
    return !inside;
  });
  return inside;
}

// Whether [start, end) lies inside a placeholder marker of the working
// text (session/markers.h): marker text is never a value.
bool inside_marker(std::u32string_view text, std::size_t start, std::size_t end) {
  const std::size_t from = text.rfind(session::MARKER_PREFIX, start);
  if (from == std::u32string_view::npos) return false;
  static const core::Regex& marker = core::Regex::pinned(std::u32string_view(U"__KQ_[A-Za-z0-9_]*?_[0-9]+__"));
  const auto m = marker.match(text, from);
  return m && m->end() >= end;
}

// Like sub, for the whole-word pattern of a known value
// (session::_hyphen_guarded_pattern). An underscore ends a word there, so a
// match may stand inside a placeholder marker, whose text is never a value:
// such a match is left as it is.
void sub_value(const core::Regex& re, Text& text, const std::function<Text(const core::Match&)>& fn) {
  sub(re, text, [&](const core::Match& m) -> Text {
    const std::u32string_view t = m.subject();
    if (m.start() > 0 && t[m.start() - 1] == U'_' && inside_marker(t, m.start(), m.end())) return m.str();
    return fn(m);
  });
}

bool capitalised_word_before(const Text& text, std::size_t start) {
  std::size_t i = start;
  std::size_t blanks = 0;
  while (i > 0 && (text[i - 1] == U' ' || text[i - 1] == U'\t')) {
    --i;
    ++blanks;
  }
  if (!blanks || i == 0 || !core::is_alpha(text[i - 1])) return false;
  std::size_t j = i;
  while (j > 0 && (core::is_alpha(text[j - 1]) || text[j - 1] == U'-')) --j;
  return j < i && core::is_upper_char(text[j]);
}

bool capitalised_word_after(const Text& text, std::size_t end) {
  std::size_t i = end, blanks = 0;
  while (i < text.size() && (text[i] == U' ' || text[i] == U'\t')) {
    ++i;
    ++blanks;
  }
  return blanks && i < text.size() && core::is_upper_char(text[i]);
}

// Whether a capitalised word stands right before `start` or right after
// `end` of `text`, apart from it by blanks only.
bool capitalised_word_beside(std::u32string_view text, std::size_t start, std::size_t end) {
  std::size_t b = start;
  while (b > 0 && (text[b - 1] == U' ' || text[b - 1] == U'\t')) --b;
  if (b < start && b > 0 && core::is_alpha(text[b - 1])) {
    std::size_t w = b;
    while (w > 0 && core::is_alpha(text[w - 1])) --w;
    if (core::is_upper_char(text[w])) return true;
  }
  std::size_t e = end;
  while (e < text.size() && (text[e] == U' ' || text[e] == U'\t')) ++e;
  return e > end && e < text.size() && core::is_upper_char(text[e]);
}

// Today's date on the local calendar, from the injectable clock.
std::array<int, 3> local_today() {
  const std::time_t t = static_cast<std::time_t>(core::clock().time());
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// Text without white space, case-folded.
Text compact(std::u32string_view v) {
  Text out;
  for (char32_t c : v)
    if (!core::is_space(c)) out += c;
  return core::casefold(out);
}

// Whole-word occurrences of `value`, ignoring case, with any white space
// allowed between its characters.
std::size_t spaced_word_count(std::u32string_view text, std::u32string_view value) {
  Text pattern = U"(?<!\\w)";
  bool first = true;
  for (char32_t c : value) {
    if (core::is_space(c)) continue;
    if (!first) pattern += U"\\s*";
    pattern += core::regex_escape(Text(1, c));
    first = false;
  }
  if (first) return 0;
  pattern += U"(?!\\w)";
  auto re = try_re(pattern, core::RE_IGNORECASE);
  if (!re) return 0;
  std::size_t n = 0;
  re->for_each(text, [&](const core::Match&) {
    ++n;
    return true;
  });
  return n;
}

// The whole-word, case-sensitive pattern of a value (lexicon::pattern),
// compiled. The residual sweep asks for it for every person value of every
// call, so each thread keeps the ones it used (a pattern depends on the value
// alone), without building the pattern text or taking the shared store's
// lock again; the memo is emptied when it grows past its bound.
std::shared_ptr<const core::Regex> value_word_re(const Text& value) {
  thread_local std::unordered_map<Text, std::shared_ptr<const core::Regex>> memo;
  constexpr std::size_t kMaxValues = 4096;
  if (auto it = memo.find(value); it != memo.end()) return it->second;
  auto re = try_re(lexicon::pattern(value), core::RE_NONE);
  if (memo.size() >= kMaxValues) memo.clear();
  memo.emplace(value, re);
  return re;
}

// Whole-word, case-sensitive occurrence of `token` in `text`. A value that
// begins or ends with a digit is no part of a longer number that a
// separator and a digit continue: a table's day "03/17" stands inside the
// date "03/17/2025" of the text's heading, which is a value of its own. A
// comma separates the cells of a CSV line and continues nothing.
std::shared_ptr<const core::Regex> exact_word_re(std::u32string_view token) {
  const bool digit_first = !token.empty() && core::is_digit(token.front());
  const bool digit_last = !token.empty() && core::is_digit(token.back());
  return try_re(Text(U"(?<!\\w)") + (digit_first ? U"(?<!\\d[/.:\\-])" : U"") + core::regex_escape(Text(token)) +
                    U"(?!\\w)" + (digit_last ? U"(?![/.:\\-]\\d)" : U""),
                core::RE_NONE);
}

// A letter or digit of ASCII or an underscore: what a placeholder marker is
// written in.
bool ascii_word_char(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_';
}

// The values a pass over found values (table cells, values said aloud) has
// settled: each stands nowhere in the working text as a whole word, since
// its search found nothing or every place of it was replaced. A later
// finding of the same value would search the whole text in vain; in a long
// document the same cell values and spoken values come back many times.
// What the pass writes keeps a settled value absent only while it is a
// placeholder made of word characters with an underscore: a whole-word
// place of the value that overlapped it would have to hold all of it, and a
// settled value holds no underscore. Anything else written forgets them all
// (and tells the caller so: a value replaced by such text is not settled).
class SettledValues {
 public:
  bool has(const Text& value) const { return values_.count(value) > 0; }
  void settle(const Text& value) {
    if (value.find(U'_') == Text::npos) values_.insert(value);
  }
  bool wrote(std::u32string_view text) {
    bool underscore = false;
    for (char32_t c : text) {
      if (!ascii_word_char(c)) {
        values_.clear();
        return false;
      }
      underscore = underscore || c == U'_';
    }
    if (!underscore) values_.clear();
    return underscore;
  }

 private:
  std::unordered_set<Text> values_;
};

// Whether `text` is one placeholder marker alone, written in ASCII word
// characters: a search inside it finds it with inside_marker.
bool is_placeholder(std::u32string_view text) {
  if (!text.starts_with(session::MARKER_PREFIX) || text.find(session::MARKER_PREFIX, 1) != std::u32string_view::npos)
    return false;
  for (char32_t c : text)
    if (!ascii_word_char(c)) return false;
  static const core::Regex& marker = core::Regex::pinned(std::u32string_view(U"__KQ_[A-Za-z0-9_]*?_[0-9]+__"));
  const auto m = marker.match(text, 0);
  return m && m->end() == text.size();
}

// Which of `values` stand in `text`, as text.find would say, in one pass
// over the text per length of value (a rolling hash of each window,
// compared where the hash agrees) instead of a search of the whole text per
// value.
std::vector<char> values_in_text(std::u32string_view text, const std::vector<std::u32string_view>& values) {
  std::vector<char> in(values.size(), 0);
  constexpr std::uint64_t kBase = 0x100000001B3ull;
  std::map<std::size_t, std::vector<std::size_t>> by_length;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i].empty()) {
      in[i] = 1;
      continue;
    }
    if (values[i].size() <= text.size()) by_length[values[i].size()].push_back(i);
  }
  auto hash = [&](std::u32string_view s) {
    std::uint64_t h = 0;
    for (char32_t c : s) h = h * kBase + c;
    return h;
  };
  for (const auto& [length, ids] : by_length) {
    std::vector<std::pair<std::uint64_t, std::size_t>> wanted;
    std::uint64_t bloom[16] = {};
    for (std::size_t id : ids) {
      const std::uint64_t h = hash(values[id]);
      wanted.emplace_back(h, id);
      bloom[(h >> 6) & 15] |= std::uint64_t{1} << (h & 63);
    }
    std::sort(wanted.begin(), wanted.end());
    std::uint64_t top = 1;  // kBase^(length-1)
    for (std::size_t k = 1; k < length; ++k) top *= kBase;
    std::size_t open = ids.size();
    std::uint64_t h = hash(text.substr(0, length));
    for (std::size_t at = 0;; ++at) {
      if (bloom[(h >> 6) & 15] >> (h & 63) & 1) {
        for (auto it = std::lower_bound(wanted.begin(), wanted.end(), std::make_pair(h, std::size_t{0}));
             it != wanted.end() && it->first == h; ++it)
          if (!in[it->second] && text.compare(at, length, values[it->second]) == 0) {
            in[it->second] = 1;
            --open;
          }
        if (open == 0) break;
      }
      if (at + length >= text.size()) break;
      h = (h - text[at] * top) * kBase + text[at + length];
    }
  }
  return in;
}

// Upper- and lower-case letter sets of the residual sweep's name shapes.
constexpr std::u32string_view kShapeUpper = U"A-ZÄÖÜÀÂÉÈÊËÎÏÔÙÛÇŒÁÍÓÚÑ";
constexpr std::u32string_view kShapeLower = U"a-zäöüßàâéèêëîïôùûçœáíóúñ\\-";

// The word after a name: on the same line (blanks or tabs between); a word
// on the next line is a label or a heading, not the other half of the name
// ("Chloe Davenport" / "National Insurance number"). In Turkish text, as
// before a name, the run may also follow a line break.
const core::Regex& name_shape_after_re(bool line_break) {
  auto make = [](bool lb) {
    return core::Regex::compile(Text(lb ? U"(?:[ \\t]+|\\r?\\n)([" : U"[ \\t]+([") + Text(kShapeUpper) + U"][" +
                                Text(kShapeLower) + U"]{2,25})(?!\\w)");
  };
  static const auto plain = make(false), tr = make(true);
  return line_break ? *tr : *plain;
}

// A short word in capitals that labels the value after it on its line in
// every place it stands ("PPSN: 3918274I", "DOB 23/11/1944", "NIF
// 44182096Q", "DDN : 14/12/1961") is a form's label, not the other half of
// the name beside it across a column gap.
bool caps_word_labels_a_value(std::u32string_view text, std::u32string_view word) {
  if (word.size() > 5) return false;
  bool any = false;
  for (std::size_t at = text.find(word); at != std::u32string_view::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at > 0 && core::is_word_char(text[at - 1])) || (end < text.size() && core::is_word_char(text[end])))
      continue;
    std::size_t i = end;
    if (i < text.size() && text[i] == U'.') ++i;
    while (i < text.size() && (text[i] == U' ' || text[i] == U'\t')) ++i;
    if (i >= text.size()) return false;
    if (text[i] != U':' && !core::is_digit(text[i])) return false;
    any = true;
  }
  return any;
}

// A short word in capitals after a name that opens the label of a number
// in the next cell of its line ("Applicant: <name>        UCAS Personal ID:
// ...", "<name>   CAO number 2641..."): the label's body, not the other
// half of the name. `after` is the text after the name, which the word
// opens.
bool caps_word_opens_number_label(std::u32string_view after, std::u32string_view word) {
  if (word.size() > 5) return false;
  const std::size_t at = after.find(word);
  if (at == std::u32string_view::npos) return false;
  static const auto label = core::Regex::compile(std::u32string_view(
      UR"~((?:[ \t]+[A-Z][a-z]{1,15}){0,2}[ \t]+(?:ID|No\.?|Nr\.?|[Nn]umber)(?!\w)[ \t]*(?::|#|\d))~"));
  return label->match(after.substr(at + word.size(), 60)).has_value();
}

// A word that opens a form's label at the start of its line in every place
// it stands, alone or with the label's number word ("Harç: 1.184,60 TL",
// "Poliçe No : 51208837", "Dosya Numarası:"), is the label on the line
// beside a name, not the other half of the name.
bool word_opens_a_label(std::u32string_view text, std::u32string_view word) {
  static const auto tail =
      core::Regex::compile(std::u32string_view(UR"~((?:[ \t]+(?i:No|Nr|N[º°o]|Numaras[ıi]|Number|Número)\.?)?[ \t]*:)~"));
  bool any = false;
  for (std::size_t at = text.find(word); at != std::u32string_view::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at > 0 && core::is_word_char(text[at - 1])) || (end < text.size() && core::is_word_char(text[end])))
      continue;
    std::size_t line = at;
    while (line > 0 && (text[line - 1] == U' ' || text[line - 1] == U'\t')) --line;
    if ((line > 0 && text[line - 1] != U'\n') || !tail->match(text, end)) return false;
    any = true;
  }
  return any;
}

// Whether a Turkish word is a stop word with a case ending glued on
// ("Rehberlikten", from guidance; "Müdürlükte"): a noun of the language,
// no name's other half.
bool tr_stopword_with_ending(std::u32string_view word) {
  return !lexicon::split_noapo(word, [](std::u32string_view stem) {
            return stem.size() >= 4 && lexicon::is_tr_stopword(stem) && !lexicon::is_tr_first_name(stem) &&
                   !lexicon::is_tr_surname(stem);
          }).empty();
}

// Whether the word stands before a label's colon wherever the text writes
// it, and opens a line or a column each time ("Veli: Selin Arıkan" on its
// own line, "Çocuk: Ada Koç     Veli: Nur Koç", "Kurum Müdürü: ...
// Veli: ..." beside a signature): a form's label, also where a row of
// labels puts it after another party's name. A name's other half follows
// the name after one blank, not after a column's gap.
bool word_always_labels(std::u32string_view text, std::u32string_view word) {
  static const auto tail = core::Regex::compile(std::u32string_view(UR"~([ \t]*:)~"));
  bool any = false;
  for (std::size_t at = text.find(word); at != std::u32string_view::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at > 0 && core::is_word_char(text[at - 1])) || (end < text.size() && core::is_word_char(text[end])))
      continue;
    if (!tail->match(text, end)) return false;
    std::size_t line = at;
    while (line > 0 && (text[line - 1] == U' ' || text[line - 1] == U'\t')) --line;
    const bool column = at - line >= 2 || (at > line && text[at - 1] == U'\t');
    if (line > 0 && text[line - 1] != U'\n' && !column) return false;
    any = true;
  }
  return any;
}

const core::Regex& caps_shape_after_re(bool line_break) {
  auto make = [](bool lb) {
    return core::Regex::compile(Text(lb ? U"(?:[ \\t]+|\\r?\\n)([" : U"[ \\t]+([") + Text(kShapeUpper) +
                                U"]{3,})(?!\\w)");
  };
  static const auto plain = make(false), tr = make(true);
  return line_break ? *tr : *plain;
}
const core::Regex& name_shape_before_re(bool line_break) {
  auto make = [](bool lb) {
    return core::Regex::compile(Text(U"([") + Text(kShapeUpper) + U"][" + Text(kShapeLower) + U"]{2,25})(?!\\w)" +
                                (lb ? U"(?:[ \\t]+|\\r?\\n)\\Z" : U"[ \\t]+\\Z"));
  };
  static const auto plain = make(false), tr = make(true);
  return line_break ? *tr : *plain;
}
const core::Regex& caps_shape_before_re(bool line_break) {
  auto make = [](bool lb) {
    return core::Regex::compile(Text(U"(?<![") + Text(kShapeUpper) + U"])([" + Text(kShapeUpper) + U"]{3,})(?!\\w)" +
                                (lb ? U"(?:[ \\t]+|\\r?\\n)\\Z" : U"[ \\t]+\\Z"));
  };
  static const auto plain = make(false), tr = make(true);
  return line_break ? *tr : *plain;
}

// What the shapes above put between a name and its neighbour (blanks, a
// line break), or what stands at the end of a text with a final line break.
constexpr bool is_gap_char(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n'; }

// One of the capitals every shape above begins with (kShapeUpper: the
// range A-Z, then single letters).
static_assert(kShapeUpper.substr(0, 3) == U"A-Z");
bool is_shape_capital(char32_t c) {
  if (c >= U'A' && c <= U'Z') return true;
  return c >= 0xC0 && kShapeUpper.substr(3).find(c) != std::u32string_view::npos;
}

// Whether a shape after a name can match at the start of `after`: its gap
// (blanks or tabs, or with `line_break` a single line break instead) must
// be followed by one of the capitals. Most neighbours of a name are small
// words or punctuation, and this look spares their patterns' runs.
bool capital_after_gap(std::u32string_view after, bool line_break) {
  std::size_t i = 0;
  while (i < after.size() && (after[i] == U' ' || after[i] == U'\t')) ++i;
  if (i == 0 && line_break) {
    if (i < after.size() && after[i] == U'\r') ++i;
    if (i == after.size() || after[i] != U'\n') return false;
    ++i;
  }
  return i > 0 && i < after.size() && is_shape_capital(after[i]);
}

// The end of `window` from the start of its last run of non-gap characters
// before the gap it ends with. A shape before a name is a run of letters
// followed by gap characters only, up to the end of the window, so it lies
// in that run; and the character before the run is a gap character (or
// none), which no shape's look-behind accepts: searching the tail finds
// what searching the whole window finds.
std::u32string_view last_word_before_gap(std::u32string_view window) {
  std::size_t end = window.size();
  while (end > 0 && is_gap_char(window[end - 1])) --end;
  std::size_t start = end;
  while (start > 0 && !is_gap_char(window[start - 1])) --start;
  return window.substr(start);
}

// Every start of the first word of `value` (as core::for_each_word splits
// it) in `text`, overlapping ones too, ascending, each as a one-position
// window for Regex::for_each_in. The first character is looked for with
// wmemchr and the rest compared with wmemcmp (wchar_t holds a code point
// here), which scan far faster than a character loop.
std::vector<std::pair<std::size_t, std::size_t>> first_word_starts(std::u32string_view text, std::u32string_view value) {
  static_assert(sizeof(wchar_t) == sizeof(char32_t));
  std::vector<std::pair<std::size_t, std::size_t>> found;
  std::u32string_view word;
  core::for_each_word(value, [&](std::size_t start, std::size_t end) {
    if (word.empty()) word = value.substr(start, end - start);
  });
  if (word.empty() || word.size() > text.size()) return found;
  const std::size_t last = text.size() - word.size();
  const auto* base = reinterpret_cast<const wchar_t*>(text.data());
  const auto* key = reinterpret_cast<const wchar_t*>(word.data());
  for (std::size_t p = 0; p <= last;) {
    const wchar_t* hit = std::wmemchr(base + p, key[0], last - p + 1);
    if (!hit) break;
    p = static_cast<std::size_t>(hit - base);
    if (std::wmemcmp(base + p, key, word.size()) == 0) found.emplace_back(p, p + 1);
    ++p;
  }
  return found;
}

// Label slug of a learned category: ASCII letters and digits, other runs as
// one underscore, upper case.
std::string label_slug(const std::string& label) {
  const std::string folded = core::to_utf8(url_fold(core::to_u32(label)));
  std::string out;
  for (char c : folded) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else if (!out.empty() && out.back() != '_') {
      out += '_';
    }
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

// The wrap of a learned rule's pattern: after a non-word character or the
// start, before a non-word character or the end.
bool anchored_and_specific(const Text& pattern) {
  static const auto bare_digits = core::Regex::compile(std::u32string_view(UR"~(\^?\\d(?:\{[1-6]\}|\{1,[1-6]\}|\+)?\$?)~"));
  return pattern.find(U"\\d") != Text::npos && !bare_digits->fullmatch(pattern);
}
std::shared_ptr<const core::Regex> wrapped_rule(const Text& pattern) {
  return try_re(U"(?<!\\w)(?:" + pattern + U")(?!\\w)", core::RE_IGNORECASE);
}

// The groups whose steps record each category, read once from the step
// table (immutable after its first use, so calls share it): whether a
// category is recorded under the active groups is then a few look-ups,
// not a pass over every step per call.
const std::map<std::string, std::set<std::string>>& groups_by_category() {
  static const std::map<std::string, std::set<std::string>> index = [] {
    std::map<std::string, std::set<std::string>> m;
    for (const auto& step : PIPELINE_SORTED()) m[step.category].insert(step.group);
    return m;
  }();
  return index;
}

// Whether a step of one of `groups` records `category`.
bool category_recorded(const std::set<std::string>& groups, const std::string& category) {
  const auto& index = groups_by_category();
  const auto it = index.find(category);
  if (it == index.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [&](const std::string& g) { return groups.count(g) > 0; });
}

// A German noun that the dictionary lists only in its parts: a compound
// whose tail is an ordinary noun, or the feminine form in "-in" of an
// ordinary noun or compound in "-er" ("Grenzgängerin", "Sachbearbeiterin").
// Known given names and common surnames are none.
bool german_noun_form(std::u32string_view w) {
  if (lexicon::dictionary_language() != "de" || w.size() < 6 || !core::is_upper_char(w.front())) return false;
  if (lexicon::is_common_surname(w) || lexicon::is_known_first_name(w)) return false;
  if (ordinary_compound_noun(w)) return true;
  if (!core::endswith(w, U"erin")) return false;
  const std::u32string_view stem = w.substr(0, w.size() - 2);
  return lexicon::is_ordinary_word(stem, "de") || ordinary_compound_noun(stem);
}

// A French question or order asked with the pronoun after the verb
// ("Connaissez-vous M. Djebbar ?", "Avez-vous", "Dites-moi"), as a hearing
// record writes the questions: a verb, no other half of the name beside it.
bool verb_with_subject_pronoun(std::u32string_view word) {
  const std::size_t dash = word.rfind(U'-');
  if (dash == std::u32string_view::npos || dash == 0) return false;
  const Text tail = core::casefold(word.substr(dash + 1));
  static const std::set<Text> pronouns = {U"vous", U"tu", U"il", U"elle", U"nous", U"ils", U"elles", U"on",
                                          U"je",   U"moi", U"toi"};
  return pronouns.count(tail) != 0;
}

// The kinds of value that name no one by themselves: a date, a time of day,
// an amount. A birth date is a person's by its kind and is not among them.
bool plain_value_category(std::string_view category) {
  return category == "DAT" || category == "UHR" || category == "B";
}

class Call {
 public:
  Call(Session& s, Text input, const AnonymizeOptions& o)
      : s_(s), opt_(o), mode_(o.mode), input_(std::move(input)), work_(input_),
        map_(s, input_, o.context_boost_enabled, o.supersede_enabled, o.generator), cb_(map_),
        local_text_{input_, work_, s_,
                    [this](std::u32string_view v, const std::string& c, ReplaceOptions ro) { return replace(v, c, ro); },
                    [](const Text& t) { return company_spans(t); }} {}

  session::AnonymizeResult run(const std::string& text_lang) {
    parts_at_start_ = map_.name_parts().size();
    public_talk_ = text_is_public_talk(input_);
    names_replaced_ = text_declares_names_replaced(input_);
    template_text_ = text_shows_template(input_);
    auto groups = active_groups_for(opt_);
    const bool is_math = patterns::is_math_request(input_);
    if (is_math) s_.rechnung = true;
    custom_patterns();
    released_values();
    public_citations(groups);
    echo_known_values();
    echo_name_parts();
    keep_public_names();
    learned_patterns();
    learned_categories();
    local_passes::ner_first_pass(local_text_);
    table_columns(groups);
    record_fields(groups);
    spoken_values(groups, false);
    const auto spoken_groups = groups;
    step_table(std::move(groups), is_math);
    if (!map_.changes().empty() || held_plain_values()) spoken_values(spoken_groups, true);
    echo_new_irregular_parts();
    echo_short_parts();
    local_passes::classifier_pass(local_text_);
    // A value the step table found once stands wherever it is repeated in
    // this text ("Konto 4711 ... Gutschrift von 4711"), as a later call
    // over the same text would replace it: the output never holds a real
    // value the call itself recorded.
    echo_known_values();
    residual_sweep();
    local_passes::arbitration_pass(local_text_, rejected_words_);
    local_passes::ner_audit_pass(local_text_);
    deferred_amounts();
    role_title_evidence();
    candidate_flags();
    realign_personas();
    combination_rules();
    figures_beside_values();
    join_split_name_runs();
    short_given_names_before_surnames();
    initials_before_listed_surnames();
    names_beside_named_persons();
    surnames_after_plural_titles();
    persons_in_lists();
    nicknames_inside_names();
    double_surnames_joined();
    given_names_before_compound_surnames();
    person_initials_and_handles();
    echo_glued_figures();
    values_inside_kept_frames();
    map_.remint_surrogates_holding_reals();
    resolve_markers();
    resolve_session();
    reused_records();
    mapping_sources();
    session::AnonymizeResult r;
    r.text = std::move(work_);
    r.changes = std::move(map_.changes());
    r.combination_risks = std::move(risks_);
    r.text_lang = text_lang;
    return r;
  }

 private:
  Text replace(std::u32string_view value, const std::string& category, ReplaceOptions o = {}) {
    if (auto listed = persons_listed(value, category, o); !listed.empty()) {
      // Several persons joined by commas: each is a value of its own, the
      // commas between them stay as written.
      Text out;
      std::size_t at = 0;
      for (const auto& part : listed) {
        out += Text(value.substr(at, part.start - at));
        out += replace(value.substr(part.start, part.end - part.start), category, shifted(o, part.start));
        at = part.end;
      }
      return out + Text(value.substr(at));
    }
    if (auto cut = name_within(value, category, o))
      return Text(value.substr(0, cut->start)) +
             replace(value.substr(cut->start, cut->end - cut->start), category, shifted(o, cut->start)) +
             Text(value.substr(cut->end));
    if (auto kept = kept_as_written(value, category)) return *kept;
    return map_.replace_or_reuse(value, category, o);
  }

  // A person's value with words before or after its name that belong not to
  // it (a preposition, a kinship word, a Turkish title, a unit after the
  // name; see person_spans.h): the name is replaced, the rest
  // stays as written, where the later rows still read it. A value the case
  // knows, or one given its surrogate, is replaced as it stands.
  std::optional<person_spans::NameCore> name_within(std::u32string_view value, std::string_view category,
                                                    const ReplaceOptions& o) {
    if (category != "P" || o.fixed_fake || value.find(U"__KQ_") != std::u32string_view::npos) return std::nullopt;
    if (s_.real_to_fake.count(core::strip(value))) return std::nullopt;
    auto cut = person_spans::name_core(value, tr_or_active_country(s_) == "TR");
    if (!cut) cut = person_spans::label_before_given_name(input_, value);
    if (!cut) cut = person_spans::given_name_after_spouse_word(input_, value);
    if (!cut) cut = person_spans::title_of_form_choice(input_, value);
    // A core that ends inside a word (a genitive's "s" glued on after it) is
    // replaced as a person's name, whose restore reads the ending; where the
    // case knows that word as another kind of value (a firm's name), the
    // value is replaced as it stands.
    if (cut && cut->end < value.size() && core::is_alpha(value[cut->end])) {
      const auto known = s_.real_categories.find(Text(value.substr(cut->start, cut->end - cut->start)));
      if (known != s_.real_categories.end() && known->second != "P") return std::nullopt;
    }
    return cut;
  }

  // The persons of a person's value that joins several by commas (see
  // person_spans/name_lists.h); empty for a value of one person, a value
  // the case knows whole, or one given its surrogate.
  std::vector<person_spans::NameCore> persons_listed(std::u32string_view value, std::string_view category,
                                                     const ReplaceOptions& o) {
    if (category != "P" || o.fixed_fake || value.find(U',') == std::u32string_view::npos ||
        value.find(U"__KQ_") != std::u32string_view::npos)
      return {};
    if (s_.real_to_fake.count(core::strip(value))) return {};
    return person_spans::listed_names(value);
  }

  static ReplaceOptions shifted(ReplaceOptions o, std::size_t by) {
    if (o.position >= 0) o.position += static_cast<std::int64_t>(by);
    return o;
  }

  // A person's value that names no one stays as written behind a keep
  // marker: a form of address or a role alone ("Frau Doktor", "Madame"), a
  // placeholder in a text that says its names were replaced ("Herr Y.",
  // "Anrufer A"; see name_stand_ins.h). So does a person that public talk
  // names (a bulletin, a match commentary, a podcast, an audio guide, a
  // lecture; see public_talk.h), unless the case knows the value or one of
  // its words as a party's: those are replaced as in any text. A team, a
  // unit, an office or a kinship word alone, a word that stands only in a
  // unit's name, and a conventional placeholder name in a template stay as
  // well (see person_spans.h), and so do a month's name in a list of
  // months ("Jan and July"; see month_lists.h) and a feast's name that is
  // also a given name ("Asunción de la Virgen") or a saint's after the
  // title ("Pfarre Hl. Florian") or a part of a rite's name ("Mevlid-i
  // Şerif"; see devotional_names.h), a code letter with its word in a
  // menu's legend of allergens ("H Schalenfrüchte"; see
  // school_schedules.h), a school's name after a person ("collège
  // Jules-Ferry") and the short form of an identifier's scheme ("INE",
  // "UCAS"; see school_names.h). In a text that shows itself a
  // template, a value of any kind written as a placeholder ("Musterweg 7",
  // "0123 4567890", "erika.muster@example.org", "Musterbau AG") stays too
  // (see template_text.h), unless the case knows it.
  std::optional<Text> kept_as_written(std::u32string_view value, std::string_view category) {
    if (template_text_) {
      const Text v = core::strip(value);
      if (!v.empty() && v.find(U"__KQ_") == Text::npos && !s_.real_to_fake.count(v) &&
          placeholder_value(v, category))
        return cb_.keep_released(value);
    }
    if (category != "P") return std::nullopt;
    const Text v = core::strip(value);
    if (v.empty() || v.find(U"__KQ_") != Text::npos || s_.real_to_fake.count(v)) return std::nullopt;
    for (const auto& it : s_.retired)
      if (it.second == v) return std::nullopt;
    if (name_stand_in(input_, v, names_replaced_)) return cb_.keep_released(value);
    if (person_spans::names_no_one(v) || person_spans::placeholder_name(input_, v) ||
        person_spans::devotional_name(input_, v) || person_spans::office_after_title(v) ||
        person_spans::izafet_compound(input_, v) || person_spans::unit_name_word(input_, v) ||
        person_spans::institution_name(input_, v) || month_in_month_list(input_, v) ||
        person_spans::vehicle_model_name(input_, v) || person_spans::airport_code_place(input_, v) ||
        person_spans::town_after_firm(input_, v) || person_spans::no_reply_sender(input_, v) ||
        person_spans::spouse_word_after_possessive(input_, v) || person_spans::foreign_given_name_as_word(input_, v) ||
        code_legend_entry(input_, v) || person_spans::school_named_after(input_, v) ||
        person_spans::identifier_scheme_word(v) || person_spans::office_named_by_role(v))
      return cb_.keep_released(value);
    if (!public_talk_) return std::nullopt;
    for (const Text& w : core::split(v))
      if (s_.confirmed_name_parts.contains(w)) return std::nullopt;
    if (!public_talk_name(input_, v)) return std::nullopt;
    return cb_.keep_released(value);
  }

  // Initials and logins of the persons this call found ("TK" for Thomas
  // Krämer, "jens.kowalczyk"), and initials that stand where only a person
  // stands (see detect/initials/person_initials.h). In fake mode their
  // surrogate is built from the person's surrogate the same way, so a
  // reader still tells who is who; initials that name no known person get
  // letters drawn from the surrogate key. A built surrogate the mapping's
  // rules refuse gives way to one the mapping mints.
  void person_initials_and_handles() {
    std::vector<initials::NamedPerson> persons;
    std::unordered_map<Text, int> index;
    auto add = [&](const Text& real, const Text& fake) {
      if (real.find(U"__KQ_") != Text::npos || index.count(real)) return;
      index.emplace(real, static_cast<int>(persons.size()));
      persons.push_back(initials::NamedPerson{real, fake});
    };
    for (const auto& rec : map_.changes())
      if (rec.category_key == "P") add(rec.real, rec.fake);
    for (const auto& e : map_.reuse_entries()) {
      if (e.category_key != "P") continue;
      auto it = map_.marker_map().find(e.marker);
      add(e.real, it == map_.marker_map().end() ? Text() : it->second);
    }
    const auto person_of_marker = [&](std::u32string_view marker) -> int {
      const auto real = map_.marker_real(Text(marker));
      if (!real) return -1;
      auto it = index.find(*real);
      if (it != index.end()) return it->second;
      auto cat = s_.real_categories.find(*real);
      if (cat == s_.real_categories.end() || cat->second != "P") return -1;
      const Text fake = map_.marker_map().count(Text(marker)) ? map_.marker_map().at(Text(marker)) : Text();
      add(*real, fake);
      return index.at(*real);
    };
    initial_before_surname(persons);
    struct Spot {
      std::size_t start, end;
      Text written;
      int person;
      bool handle;
    };
    std::vector<Spot> spots;
    for (const auto& f : initials::find_person_initials(work_, persons, person_of_marker))
      for (const auto& [a, b] : f.places) spots.push_back(Spot{a, b, f.written, f.person, false});
    if (!persons.empty())
      for (const auto& f : initials::find_person_handles(work_, persons))
        for (const auto& [a, b] : f.places) spots.push_back(Spot{a, b, f.written, f.person, true});
    if (spots.empty()) return;
    std::sort(spots.begin(), spots.end(), [](const Spot& x, const Spot& y) { return x.start > y.start; });
    std::size_t limit = work_.size();
    for (const Spot& sp : spots) {
      if (sp.end > limit) continue;  // overlaps a spot replaced already
      ReplaceOptions o;
      o.source = "initials";
      o.unconfirmed_tokens.insert(sp.written);
      // The surrogate is built when the form is first recorded, so that it
      // is tested against the forms recorded before it.
      if (mode_ == Mode::fake && !s_.real_to_fake.count(sp.written)) {
        const Text person_fake = sp.person >= 0 ? persons[sp.person].fake : Text();
        if (sp.handle) {
          Text h = initials::handle_like(sp.written, persons[sp.person].real, person_fake);
          if (map_.usable_surrogate(h, "P", sp.written)) o.fixed_fake = std::move(h);
        } else {
          o.fixed_fake = initials_surrogate(sp.written, person_fake);
        }
      }
      work_.replace(sp.start, sp.end - sp.start, replace(sp.written, "P", o));
      if (!sp.handle) initials_reals_.insert(sp.written);
      limit = sp.start;
    }
  }

  // A given name's initial before a surname replaced alone ("A. Morel",
  // "K. Haddad" beside "Karim Haddad"): the initial belongs to the name,
  // one value with the surname; its surrogate is the surname's surrogate
  // after the initial of the person's surrogate given name (another letter
  // where no person of the text has that surname). A French "M." is the
  // form of address and stays.
  void initial_before_surname(const std::vector<initials::NamedPerson>& persons) {
    static const core::Regex& re =
        core::Regex::pinned(UR"~((?<![\w.'’-])([A-ZÄÖÜÇŞÉ])\.[ \t]?(__KQ_[A-Z]+_\d+__)(?![\w.-]))~");
    auto& mm = map_.marker_map();
    std::vector<std::tuple<std::size_t, std::size_t, Text, Text>> merges;  // start, end, real, fake
    for (const auto& m : re.finditer(work_)) {
      const Text marker(m.group(2));
      const auto real = map_.marker_real(marker);
      auto fake_it = mm.find(marker);
      if (!real || fake_it == mm.end()) continue;
      auto cat = s_.real_categories.find(*real);
      if (cat == s_.real_categories.end() || (cat->second != "P" && cat->second != "FIRMA")) continue;
      if (real->find(U' ') != Text::npos || !core::istitle(*real) || !core::isalpha(*real)) continue;
      const char32_t letter = m.group(1)[0];
      const bool monsieur = letter == U'M' && lexicon::dictionary_language() == "fr";
      // The person of the text with that surname (and that initial).
      const initials::NamedPerson* person = nullptr;
      for (const auto& p : persons) {
        const auto rw = core::split(p.real);
        const auto fw = core::split(p.fake);
        if (rw.size() < 2 || fw.size() < 2 || rw.back() != *real) continue;
        if (!monsieur && rw[rw.size() - 2].front() != letter && rw.front().front() != letter) continue;
        person = &p;
        break;
      }
      // A firm's short form that is a person's surname ("Haddad Plomberie"
      // beside "Karim Haddad") is the person after an initial.
      if (cat->second == "FIRMA" && !person) continue;
      Text fake = cat->second == "FIRMA" ? core::split(person->fake).back() : fake_it->second;
      if (fake.find(U' ') != Text::npos || fake.find(U"__KQ_") != Text::npos || !core::istitle(fake)) continue;
      Text fake_letter;
      if (monsieur) {
        fake_letter = U"M";
      } else {
        if (person) fake_letter = Text(1, core::split(person->fake).front().front());
        if (fake_letter.empty()) {
          const core::Bytes d = mirror_salt::digest(*real, U"initial " + Text(1, letter));
          fake_letter = Text(1, U'A' + static_cast<char32_t>(static_cast<unsigned char>(d[0]) % 26));
          if (fake_letter[0] == letter) fake_letter[0] = letter == U'Z' ? U'A' : letter + 1;
        }
      }
      const Text value = Text(m.group(0).substr(0, m.start(2) - m.start())) + *real;
      const Text surrogate = Text(m.group(0).substr(0, m.start(2) - m.start())).replace(0, 1, fake_letter) + fake;
      merges.emplace_back(m.start(), m.end(), value, surrogate);
    }
    for (auto it = merges.rbegin(); it != merges.rend(); ++it) {
      const auto& [start, end, value, surrogate] = *it;
      ReplaceOptions o;
      o.source = "initials";
      if (mode_ == Mode::fake && !s_.real_to_fake.count(value)) {
        if (!map_.usable_surrogate(surrogate, "P", value)) continue;
        o.fixed_fake = surrogate;
      }
      work_.replace(start, end - start, replace(value, "P", o));
    }
  }

  // Initials for `written` from the person's surrogate `fake`, or letters
  // drawn from the surrogate key where no person is known or the
  // surrogate's own initials are taken.
  std::optional<Text> initials_surrogate(const Text& written, const Text& fake) {
    if (s_.real_to_fake.count(written)) return std::nullopt;
    if (!fake.empty()) {
      Text own = initials::initials_like(written, fake);
      if (map_.usable_surrogate(own, "P", written)) return own;
    }
    for (int attempt = 0; attempt < 20; ++attempt) {
      const core::Bytes d = mirror_salt::digest(written, U"initials " + Text(1, char32_t(U'a' + attempt)));
      // A form of address before the letters stays as written.
      const std::size_t gap = written.rfind(U' ');
      Text drawn = gap == Text::npos ? Text() : written.substr(0, gap + 1);
      std::size_t byte = 0;
      for (char32_t c : std::u32string_view(written).substr(gap == Text::npos ? 0 : gap + 1)) {
        if (core::is_upper_char(c)) {
          char32_t l = U'A' + static_cast<char32_t>(static_cast<unsigned char>(d[byte++ % d.size()]) % 26);
          if (l == c) l = l == U'Z' ? U'A' : l + 1;
          drawn += l;
        } else if (c == U'.' || c == U'-') {
          drawn += c;
        }
      }
      if (map_.usable_surrogate(drawn, "P", written)) return drawn;
    }
    return std::nullopt;
  }

  void custom_patterns() {
    for (const auto& cp : opt_.custom_patterns) {
      auto re = try_re(cp.pattern, core::RE_IGNORECASE);
      if (!re) continue;
      sub_user_rule(*re, work_, [&](const core::Match& m) {
        ReplaceOptions o;
        o.source = "learned";
        return replace(m.group(0), "CUSTOM", o);
      });
    }
  }

  void released_values() {
    for (const auto& e : opt_.learned_patterns) {
      if (e.category != "SUPPRESS_VALUE" || e.value.empty()) continue;
      const Text v = core::strip(e.value);
      if (v.empty() || ends_or_is_title(v)) continue;
      auto re = try_re(session::_hyphen_guarded_pattern(v), lexicon::flags(v));
      if (!re) continue;
      const auto firms = company_spans(work_);
      sub_value(*re, work_, [&](const core::Match& m) -> Text {
        for (const auto& [a, b] : firms)
          if (m.start() >= a && m.end() <= b) return m.str();
        return cb_.keep_released(m.group(0));
      });
    }
  }

  // Every known value found again in the text is replaced again, the
  // longest first. Only the values the echo index offers for this text can
  // be found, so only their patterns run.
  void echo_known_values() {
    if (s_.real_to_fake.empty()) return;  // a new case knows nothing before the step table
    std::vector<Text> reals;
    for (Text& real : s_.real_to_fake.index<EchoIndex>().candidates(work_, false))
      if (core::strip(real).size() >= lexicon::MIN_LEN) reals.push_back(std::move(real));
    sort_longest_first(reals);
    leftmost_among_equal_lengths(reals);
    for (const Text& real : reals) {
      auto cat_it = s_.real_categories.find(real);
      const std::string cat = cat_it == s_.real_categories.end() ? "" : cat_it->second;
      if (cat == "P") {
        bool non_name = false;
        for (const auto& w : core::split(real)) non_name |= lexicon::looks_like_non_name(w);
        if (non_name) continue;
      }
      auto re = try_re(session::_hyphen_guarded_pattern(real), lexicon::flags(real));
      if (!re) continue;
      const bool bare_place = cat == "ORT" && real.find(U' ') == Text::npos &&
                              std::none_of(real.begin(), real.end(), [](char32_t c) { return core::is_digit(c); });
      if (bare_place) echo_place_with_post_code(real);
      const bool mail = real.find(U'@') != Text::npos;
      sub_value(*re, work_, [&](const core::Match& m) -> Text {
        if (bare_place && court_word_before(m.subject(), m.start())) return m.str();
        if (!mail && inside_mail_address(m.subject(), m.start(), m.end())) return m.str();
        ReplaceOptions o;
        o.source = "echo";
        const Text found = m.str();
        if (cat == "FIRMA" && found != real && core::split(found).size() == 1)
          return company_case(found, real);
        // Another letter case of this value that is a known value itself
        // (KLAUS and Klaus, each with its own surrogate) keeps its own
        // surrogate, as in the call that recorded it.
        if (found != real && s_.real_to_fake.count(found)) {
          auto own = s_.real_categories.find(found);
          return replace(found, own == s_.real_categories.end() ? cat : own->second, o);
        }
        // A name recorded in small letters only ("hartmann" from a mail
        // address or a hasty chat line) and found capitalised ("Familie
        // Hartmann") is recorded as written: the recorded value's surrogate
        // would restore it in small letters. (The other way round, a
        // capitalised record found in small letters keeps its surrogate
        // and restores capitalised, as a name is written.)
        if (found != real && cat == "P" && core::islower(real) && !core::islower(found))
          return replace(found, cat, o);
        // So is a name recorded in capitals (a surname heading a notice or
        // filling a form's field, "ASHWORTH") and found in another letter
        // case ("Sue Ashworth"): the recorded surrogate would restore it in
        // capitals.
        if (found != real && cat == "P" && core::isupper(real) && !core::isupper(found))
          return replace(found, cat, o);
        // A value found on one line that was recorded across a line break
        // (a wrapped address), or the other way round, is recorded as
        // written: it restores with its own lines.
        if (found != real && (found.find(U'\n') != Text::npos) != (real.find(U'\n') != Text::npos))
          return replace(found, cat, o);
        if (cat == "P")
          if (auto own = own_case_fake(real, found)) {
            o.fixed_fake = std::move(*own);
            return replace(found, cat, o);
          }
        if (cat == "P")
          if (auto caps = person_capitals_fake(real, found)) {
            o.fixed_fake = std::move(*caps);
            return replace(found, cat, o);
          }
        if (auto caps = capitals_fake(real, found, cat)) {
          o.fixed_fake = std::move(*caps);
          return replace(found, cat, o);
        }
        // Any other letter case of a value that is no person's name (a
        // word recorded in capitals, "SPITFIRE", found again as
        // "Spitfire") is recorded as written: the recorded surrogate would
        // restore it in the recorded letter case.
        if (cat != "P" && found != real && core::casefold(found) == core::casefold(real))
          return replace(found, cat, o);
        return replace(real, cat, o);
      });
    }
    echo_bare_streets();
  }

  // The surrogate of a value found in capitals where it was recorded in
  // other letters (a court heading "JUZGADO ... DE MÁLAGA" beside "en
  // Málaga"): the value's surrogate in capitals, recorded for that form,
  // so that the restore gives each occurrence back as it stood. Persons and
  // firms have rules of their own; Turkish capitals are restored by the
  // Turkish way back. Null when nothing applies.
  std::optional<Text> capitals_fake(const Text& real, const Text& found, const std::string& cat) {
    if (found == real || cat == "P" || cat == "FIRMA" || !core::isupper(found) || core::isupper(real))
      return std::nullopt;
    if (tr_or_active_country(s_) == "TR") return std::nullopt;
    const auto it = s_.real_to_fake.find(real);
    if (it == s_.real_to_fake.end()) return std::nullopt;
    const auto& markers = map_.marker_map();
    const auto m = markers.find(it->second);
    const Text fake = core::upper(m != markers.end() ? m->second : it->second);
    if (fake.empty() || fake == found || s_.fake_to_real.count(fake)) return std::nullopt;
    return fake;
  }

  // The surrogate of a person found again with words in capitals where it
  // was recorded capitalised ("Dr. Umut KARTAL" beside "Kartal", "Dear Mr
  // O'SULLIVAN" beside "Mr O'Sullivan"): the person's surrogate with the
  // same words in capitals, counted from the end (the surname), recorded
  // for that form, so that the restore gives each occurrence back as it
  // stood instead of in the recorded letter case. Null unless every word
  // of the found form is the recorded word or that word in capitals.
  std::optional<Text> person_capitals_fake(const Text& real, const Text& found) {
    if (found == real) return std::nullopt;
    const bool turkish = tr_or_active_country(s_) == "TR";
    const auto caps = [&](const Text& w) { return turkish ? lexicon::tr_upper(w) : core::upper(w); };
    const auto found_words = core::split(found), real_words = core::split(real);
    if (found_words.size() != real_words.size()) return std::nullopt;
    std::vector<bool> upper_at;  // per found word, from the end
    bool any = false;
    for (std::size_t i = found_words.size(); i-- > 0;) {
      const Text f(found_words[i]), r(real_words[i]);
      const bool up = f != r && core::isupper(f) && f == caps(r);
      if (f != r && !up) return std::nullopt;
      upper_at.push_back(up);
      any = any || up;
    }
    if (!any) return std::nullopt;
    const auto alias = map_.mint_person_alias(real, false);
    if (!alias) return std::nullopt;
    auto fake_words = core::split(*alias);
    Text fake;
    for (std::size_t i = 0; i < fake_words.size(); ++i) {
      const std::size_t from_end = fake_words.size() - 1 - i;
      const bool up = from_end < upper_at.size() && upper_at[from_end];
      if (!fake.empty()) fake += U" ";
      fake += up ? caps(Text(fake_words[i])) : Text(fake_words[i]);
    }
    if (fake == *alias || fake == found) return std::nullopt;
    if (auto it = s_.fake_to_real.find(fake); it != s_.fake_to_real.end() && it->second != found) return std::nullopt;
    return fake;
  }

  // Values of one length that overlap in the text ("Stefan Julia" and
  // "Julia Müller" in "Stefan Julia Müller") go in the order they stand in
  // the text, as the step table reads them from left to right: the call
  // that first read the text and every later call over it replace the same
  // spans. Only runs of equal lengths are searched for their first place.
  void leftmost_among_equal_lengths(std::vector<Text>& reals) const {
    for (std::size_t i = 0; i < reals.size();) {
      std::size_t j = i + 1;
      while (j < reals.size() && reals[j].size() == reals[i].size()) ++j;
      if (j - i > 1) {
        std::vector<std::pair<std::size_t, Text>> placed;
        for (std::size_t k = i; k < j; ++k) {
          auto re = try_re(session::_hyphen_guarded_pattern(reals[k]), lexicon::flags(reals[k]));
          const auto m = re ? re->search(work_) : std::nullopt;
          placed.emplace_back(m ? m->start() : Text::npos, std::move(reals[k]));
        }
        std::stable_sort(placed.begin(), placed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t k = i; k < j; ++k) reals[k] = std::move(placed[k - i].second);
      }
      i = j;
    }
  }

  // A value with a digit that this call replaced is replaced as well where
  // the text repeats it glued to letters or underscores: a date inside a
  // timestamp ("2026-03-13T10:02:16"), a file number inside a mail subject's
  // encoded words ("dosyasi_2025/1187_Esas"). The leak tripwire counts such
  // a value wherever it stands, so leaving it would block the send. A
  // value run into a longer number is a different number and stays.
  void echo_glued_figures() {
    std::vector<std::pair<Text, std::string>> values;
    for (const auto& c : map_.changes()) {
      const Text real = core::strip(c.real);
      if (real.size() < lexicon::MIN_LEN || !std::any_of(real.begin(), real.end(), [](char32_t ch) {
            return core::is_digit(ch);
          }))
        continue;
      if (std::none_of(values.begin(), values.end(), [&](const auto& v) { return v.first == real; }))
        values.emplace_back(real, c.category);
    }
    std::stable_sort(values.begin(), values.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    // Which values a long text with many values holds at all, read once. A
    // value the text did not hold can come in only inside a placeholder
    // written meanwhile (each begins and ends with an underscore, which a
    // value without one cannot take in), and there the search below leaves
    // it as it is; once a replacement writes anything else, each value is
    // looked for again. A short text is searched per value, which costs
    // less there than a pass per length.
    constexpr std::size_t kSearchesWorthAPass = std::size_t{1} << 20;  // characters searched
    std::vector<std::u32string_view> reals;
    for (const auto& v : values) reals.push_back(v.first);
    const bool read_once = values.size() * work_.size() > kSearchesWorthAPass;
    const std::vector<char> held = read_once ? values_in_text(work_, reals) : std::vector<char>(values.size(), 1);
    bool placeholders_only = true;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const auto& [real, cat] = values[i];
      if (placeholders_only && !held[i] && real.find(U'_') == Text::npos) continue;
      if (work_.find(real) == Text::npos) continue;
      const Text pattern = U"(?<![0-9])" + core::regex_escape(real) + U"(?![0-9])";
      auto re = try_re(pattern, core::RE_NONE);
      if (!re) continue;
      sub(*re, work_, [&](const core::Match& m) -> Text {
        if (inside_marker(m.subject(), m.start(), m.end())) return m.str();
        ReplaceOptions o;
        o.source = "echo";
        Text marker = replace(real, cat, o);
        placeholders_only = placeholders_only && is_placeholder(marker);
        return marker;
      });
    }
  }

  // A street known with its house number ("Dürener Straße 41") is the
  // same street where the text names it without one ("in der Dürener
  // Straße"): it is replaced by its surrogate's street without the number.
  void echo_bare_streets() {
    const std::vector<std::pair<Text, Text>> streets = bare_street_forms(s_);
    for (const auto& [real, fake] : streets) {
      auto re = try_re(session::_hyphen_guarded_pattern(real), lexicon::flags(real));
      if (!re) continue;
      sub_value(*re, work_, [&](const core::Match& m) -> Text {
        ReplaceOptions o;
        o.source = "echo";
        if (!s_.real_to_fake.count(real) && !s_.fake_to_real.count(fake)) o.fixed_fake = fake;
        return replace(real, "ORT_STREET", o);
      });
    }
  }

  // A known bare place right after a post code in clear ("10627 Berlin",
  // where only "Berlin" is known, e.g. from a bound client's address) is
  // another address in that place: post code and place are replaced as one
  // new place value, as the address steps would take them. Echoing the
  // place alone would leave the post code in clear and unrecorded; the
  // hyphen-guarded echo would leave a district form ("Berlin-Kreuzberg")
  // in clear altogether.
  void echo_place_with_post_code(const Text& place) {
    // Also a post code ending a line after street and house number, the
    // place on the next line (a wrapped address).
    static const Text kPostCode =
        U"(?<![\\w./-])(?:[A-Z]{1,2}-)?\\d{4,5}(?:[ \\t]+|(?:(?<=[0-9a-z], \\d{5})|(?<=[0-9a-z], \\d{4}))[ \\t]*\\n[ \\t]*)";
    // The place may carry a district after a hyphen ("50677 Köln-Lindenthal").
    auto re = try_re(kPostCode + core::regex_escape(std::u32string_view(place)) +
                         U"(?:-[A-ZÄÖÜ][\\w]+(?:-[A-ZÄÖÜ][\\w]+)?)?(?![\\w-])(?!\\.[^\\W\\d_])",
                     lexicon::flags(place));
    if (!re) return;
    sub(*re, work_, [&](const core::Match& m) -> Text {
      if (court_word_before(m.subject(), m.start())) return m.str();
      return replace(m.str(), "ORT", {});
    });
    // The place with a district after a hyphen ("Berlin-Kreuzberg") is a
    // place of its own, replaced whole.
    auto district = try_re(U"(?<![\\w-])" + core::regex_escape(std::u32string_view(place)) +
                               U"-[A-ZÄÖÜ][\\w]+(?:-[A-ZÄÖÜ][\\w]+)?(?![\\w-])",
                           core::RE_NONE);
    if (!district) return;
    sub(*district, work_, [&](const core::Match& m) -> Text { return replace(m.str(), "ORT", {}); });
  }

  // A known company value found as one word in another letter case.
  Text company_case(const Text& found, const Text& stored) {
    ReplaceOptions echo;
    echo.source = "echo";
    if (s_.real_to_fake.count(found)) return replace(found, "FIRMA", echo);
    std::optional<Text> core_name;
    if (mode_ == Mode::fake) {
      if (auto hit = organizations::alias_lookup(s_, found); hit && !hit->genitive) {
        core_name = hit->core;
      } else if (auto fake = stored_fake(stored)) {
        core_name = core::isupper(*fake) ? core::title(*fake) : *fake;
      }
    }
    if (!core_name || core_name->empty()) return replace(found, "FIRMA", {});
    std::optional<Text> fixed;
    if (core::isupper(found)) {
      fixed = core::upper(*core_name);
    } else if (core::islower(found)) {
      fixed = core::lower(*core_name);
    } else if (core::is_upper_char(found.front())) {
      fixed = *core_name;
    }
    if (!fixed) return replace(stored, "FIRMA", echo);
    auto live = s_.fake_to_real.find(*fixed);
    if (live != s_.fake_to_real.end() && live->second != found) return replace(stored, "FIRMA", echo);
    echo.fixed_fake = *fixed;
    return replace(found, "FIRMA", echo);
  }

  // The surrogate of a stored value, through the marker map when it maps to
  // a marker of this call.
  std::optional<Text> stored_fake(const Text& real) {
    auto it = s_.real_to_fake.find(real);
    if (it == s_.real_to_fake.end()) return std::nullopt;
    auto mk = map_.marker_map().find(it->second);
    return mk == map_.marker_map().end() ? it->second : mk->second;
  }


  // Names that the text itself marks as public stay as written: the names
  // inside an eponym, and a person named with the span of a life that has
  // ended ("Bertha von Suttner (* 9. Juni 1843 in Prag; † 21. Juni 1914 in
  // Wien)"), a figure of history as a reference work names it: the name with
  // its brackets and the ways the text names the figure again. A figure only
  // in a text that speaks to no one and is no mail (a letter about a late
  // relative, "mein Großvater Karl Huber (1920–1995)", is someone's), and
  // only for names the case does not know as a party (those were replaced
  // before this pass).
  void keep_public_names() {
    // The names inside an eponym ("Mann-Whitney-U-Test", "prueba U de
    // Mann-Whitney") name a test or a disease, not a party, in any text.
    auto eponyms = engine::eponym_names(work_);
    // So is the first part of a compound left open before a conjunction
    // ("Jasmin- oder Parboiled-Reis").
    for (const auto& span : suspended_compound_words(work_)) eponyms.push_back(span);
    std::sort(eponyms.begin(), eponyms.end());
    eponyms.erase(std::unique(eponyms.begin(), eponyms.end(),
                              [](const auto& a, const auto& b) { return b.first < a.second; }),
                  eponyms.end());
    for (auto it = eponyms.rbegin(); it != eponyms.rend(); ++it) {
      const Text marker = cb_.keep_released(std::u32string_view(work_).substr(it->first, it->second - it->first));
      work_.replace(it->first, it->second - it->first, marker);
      figure_markers_.push_back(marker);
    }
    // A life that ended a generation ago or earlier: an estate file's late
    // person died in recent years.
    constexpr int kYearsOfHistory = 25;
    // A lesson's year of history lies a lifetime back: no pupil, parent or
    // teacher a school's papers name was born then (a birth is excluded by
    // its label besides).
    constexpr int kYearsOfLessons = 75;
    auto figures = engine::historical_figures(work_, local_today()[0] - kYearsOfHistory);
    // So are persons the text names by a rank of history or a high public
    // office ("Kaiser Maximilian I.", "Reichspräsident Paul von
    // Hindenburg", "el rey Felipe VI", "İsmet Paşa"), under the same
    // conditions; a span read both ways counts once.
    auto more = engine::titled_public_figures(work_);
    for (auto& f : engine::prose_life_figures(work_, local_today()[0] - kYearsOfHistory)) more.push_back(std::move(f));
    for (auto& f : more) {
      const bool overlaps = std::any_of(figures.begin(), figures.end(),
                                        [&](const auto& g) { return f.start < g.end && g.start < f.end; });
      if (!overlaps) figures.push_back(std::move(f));
    }
    // Teaching material (a lesson, a worksheet, a reading list) names
    // authors, figures of history and their dates; it speaks to the pupil
    // ("expliquez", "your reading log"), so the personal voice does not rule
    // it out, a letter or a filled form about a person does
    // (text_is_teaching_material reads neither). The genre is read in the
    // text as written: an earlier pass may have put a kept word's marker
    // over a cue word.
    std::vector<engine::HistoricalFigure> taught;
    if (engine::text_is_teaching_material(input_))
      taught = engine::teaching_text_figures(work_, local_today()[0] - kYearsOfLessons);
    if (figures.empty() && taught.empty()) return;
    if (text_has_mail_header(work_)) return;
    // A text about an estate tells a late party's life, with the family
    // around it: no one there is a figure of history.
    if (engine::about_an_estate(work_)) return;
    const auto languages = personal_voice_languages(tr_or_active_country(s_), lexicon::active_text_language());
    if (!figures.empty() && text_in_personal_voice(work_, languages, true)) figures.clear();
    for (auto& f : taught) {
      const bool overlaps = std::any_of(figures.begin(), figures.end(),
                                        [&](const auto& g) { return f.start < g.end && g.start < f.end; });
      if (!overlaps) figures.push_back(std::move(f));
    }
    if (figures.empty()) return;
    std::sort(figures.begin(), figures.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    std::vector<Text> forms;
    for (auto it = figures.rbegin(); it != figures.rend(); ++it) {
      forms.insert(forms.end(), it->forms.begin(), it->forms.end());
      const Text marker = cb_.keep_released(std::u32string_view(work_).substr(it->start, it->end - it->start));
      work_.replace(it->start, it->end - it->start, marker);
      figure_markers_.push_back(marker);
    }
    std::sort(forms.begin(), forms.end());
    forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
    sort_longest_first(forms);
    for (const Text& form : forms) {
      if (s_.real_to_fake.count(form)) continue;
      auto re = try_re(session::_hyphen_guarded_pattern(form), 0);
      if (!re) continue;
      const bool one_word = form.find(U' ') == Text::npos;
      sub_value(*re, work_, [&](const core::Match& m) -> Text {
        // A surname or given name alone beside another capitalised word
        // ("Thomas Weber" where the figure is "Johann Weber") names someone
        // else of the family: left to detection.
        if (one_word && capitalised_word_beside(work_, m.start(), m.end())) return Text(m.group(0));
        Text marker = cb_.keep_released(m.group(0));
        figure_markers_.push_back(marker);
        return marker;
      });
    }
  }

  // A value the call recorded elsewhere in the text (the figure's given
  // name in another person's name, a date repeated in a sentence beside a
  // party) is replaced inside a kept figure too: the output never holds a
  // value the call recorded.
  void figures_beside_values() {
    if (figure_markers_.empty() || map_.changes().empty()) return;
    std::vector<std::pair<Text, std::string>> values;
    for (const auto& c : map_.changes())
    {
      if (core::strip(c.real).size() >= lexicon::MIN_LEN) values.emplace_back(c.real, c.category);
      // A person's words count alone too, as the leak check reads them.
      if (c.category == "P")
        for (const auto& w : core::split(c.real))
          if (w.size() >= lexicon::MIN_LEN && w != c.real && core::is_upper_char(w.front())) values.emplace_back(w, "P");
    }
    std::stable_sort(values.begin(), values.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    auto& mm = map_.marker_map();
    for (const Text& marker : figure_markers_) {
      auto it = mm.find(marker);
      if (it == mm.end()) continue;
      Text kept = it->second;
      for (const auto& [real, category] : values) {
        if (kept.find(real) == Text::npos) continue;
        auto re = try_re(session::_hyphen_guarded_pattern(real), 0);
        if (!re) continue;
        sub_value(*re, kept, [&](const core::Match& m) -> Text { return replace(m.group(0), category); });
      }
      // replace() may have grown the marker map: look the marker up again.
      mm[marker] = std::move(kept);
    }
  }

  void echo_name_parts() {
    if (s_.confirmed_name_parts.empty()) return;
    std::vector<Text> parts;
    for (const auto& p : s_.confirmed_name_parts.index<EchoIndex>().candidates(work_, true))
      if (core::strip(p).size() >= lexicon::MIN_LEN) parts.push_back(core::strip(p));
    echo_parts(std::move(parts));
    echo_spelled_name_parts();
  }

  // A name part with an umlaut or ß is the same name with the letters
  // spelled out ("Özdemir" as "Oezdemir" in a mail subject), and a part
  // recorded spelled out is the same name with the umlaut written.
  void echo_spelled_name_parts() {
    const Text folded_text = core::casefold(work_);
    const bool turkish = tr_or_active_country(s_) == "TR";
    std::vector<Text> found;
    for (const auto& part : s_.confirmed_name_parts) {
      const Text p = core::strip(part);
      if (p.size() < lexicon::MIN_LEN) continue;
      for (const Text& v : {spelled_out(p), umlauts_written(p)}) {
        if (v == p || v.size() < lexicon::MIN_LEN) continue;
        if (folded_text.find(core::casefold(v)) != Text::npos) found.push_back(v);
      }
      if (turkish)
        for (Text& v : turkish_case_forms(p)) found.push_back(std::move(v));
    }
    if (!found.empty()) echo_parts(std::move(found), /*by_neighbours=*/false);
  }

  static Text spelled_out(const Text& word) { return umlauts_spelled_out(word); }

  // The forms of a Turkish name part with an i in the other letter case
  // that stand in the text ("Çetinkaya" beside "ÇETİNKAYA"): İ and ı have no
  // case partner in the general folding, so the case-blind echo does not
  // find them.
  std::vector<Text> turkish_case_forms(const Text& part) const {
    std::vector<Text> out;
    if (part.find_first_of(U"\u0130\u0131iI") == Text::npos) return out;
    for (Text v : {lexicon::tr_capitalize(part), lexicon::tr_upper(part)})
      if (v != part && std::find(out.begin(), out.end(), v) == out.end() && work_.find(v) != Text::npos)
        out.push_back(std::move(v));
    return out;
  }

  static Text umlauts_written(const Text& word) {
    static const std::vector<std::pair<Text, Text>> back = {
        {U"ae", U"\u00E4"}, {U"oe", U"\u00F6"}, {U"ue", U"\u00FC"}, {U"Ae", U"\u00C4"},
        {U"Oe", U"\u00D6"}, {U"Ue", U"\u00DC"}, {U"ss", U"\u00DF"}};
    Text out = word;
    for (const auto& [from, to] : back) out = core::replace_all(out, from, to);
    return out;
  }

  // Name parts confirmed by the step table of this call that the table's
  // single-name rows cannot read, because they are not one capital followed
  // by small letters: O'Connor, D'Angelo, McAllister, MacDonald, Smith-Jones,
  // and a surname written in small letters in a note or chat ("frau huemer").
  // A bare repeat of such a part would stay in the output (and the leak
  // tripwire would block the send) while the next call, which knows the
  // part from the start, replaces it in the name-part echo. Echoing them
  // here, with the same rules, gives the first call the same result. So
  // does a regular part whose genitive stands in the text.
  // Whether a name part stands beside an underscore in the (case-folded)
  // text: in a file name, a handle or an identifier ("Hr_Pokorny_2025.wav").
  // The detection steps read the underscore as part of a word and leave it
  // there; the echo reads it as a separator.
  static bool beside_underscore(const Text& part, const Text& folded_text) {
    const Text f = core::casefold(part);
    for (std::size_t at = folded_text.find(f); at != Text::npos; at = folded_text.find(f, at + 1)) {
      const std::size_t end = at + f.size();
      if ((at > 0 && folded_text[at - 1] == U'_') || (end < folded_text.size() && folded_text[end] == U'_')) return true;
    }
    return false;
  }

  void echo_new_irregular_parts() {
    const auto& all = map_.name_parts();
    const bool turkish = tr_or_active_country(s_) == "TR";
    std::vector<Text> parts, case_forms;
    // The folded text, made when a part first asks for it: most calls add
    // no part, or only parts of an irregular shape.
    std::optional<Text> folded;
    const auto folded_text = [&]() -> const Text& {
      if (!folded) folded = core::casefold(work_);
      return *folded;
    };
    for (std::size_t i = parts_at_start_; i < all.size(); ++i) {
      const Text p = core::strip(all[i]);
      if (p.size() < lexicon::MIN_LEN) continue;
      if (irregular_name_shape(p) || genitive_stands(p, folded_text()) || small_letters_stand(p, work_) ||
          beside_underscore(p, folded_text()))
        parts.push_back(p);
      if (turkish)
        for (Text& v : turkish_case_forms(p)) case_forms.push_back(std::move(v));
    }
    if (!parts.empty()) echo_parts(std::move(parts));
    if (!case_forms.empty()) echo_parts(std::move(case_forms), /*by_neighbours=*/false);
  }

  // Name parts of two or three letters ("Öz" of "Cihan Öz", "Cid", a given
  // name written in capitals "LEO") that stand alone elsewhere in the text
  // ("Öz'ün kaydı", "de mi Leo?"). The echoes of four letters and more and
  // the single-name rows leave them, while the leak tripwire counts such a
  // part as a whole word in any letter case: left in clear it blocks the
  // send. They are searched in their own letters, capitalised and in
  // capitals only, so an ordinary word in small letters stays; a part that
  // is also an ordinary word (case-ambiguous) is left, as the tripwire
  // leaves it. Only a part written with a capital counts.
  void echo_short_parts() {
    const bool turkish = tr_or_active_country(s_) == "TR";
    if (s_.confirmed_name_parts.empty()) return;
    std::vector<Text> forms;
    // The echo index offers the parts whose letters stand in the text in
    // any letter case: the forms below are among them.
    for (const auto& part : s_.confirmed_name_parts.index<EchoIndex>().candidates(work_, false)) {
      const Text p = core::strip(part);
      if (p.size() < 2 || p.size() >= lexicon::MIN_LEN || !core::isalpha(p)) continue;
      if (lexicon::is_case_ambiguous(p) || lexicon::is_non_latin(p)) continue;
      // A part in small letters or a particle ("los" of "Rosa de los
      // Vientos", "De", "van") is no name that stands alone.
      if (!core::is_upper_char(p.front()) || is_name_particle_word(p)) continue;
      const Text capital = turkish ? lexicon::tr_capitalize(p) : core::capitalize(p);
      const Text capitals = turkish ? lexicon::tr_upper(p) : core::upper(p);
      for (const Text& v : {p, capital, capitals})
        if (std::find(forms.begin(), forms.end(), v) == forms.end() && work_.find(v) != Text::npos)
          forms.push_back(v);
    }
    if (!forms.empty()) echo_parts(std::move(forms), /*by_neighbours=*/true, /*exact_case=*/true);
  }

  // A given name after "Surname, " where the session knows "Given Surname"
  // ("Sz, Julia" after the call that read it): the surname-first row reads
  // the list form whole and gives it the name's surrogate, as in the call
  // that first read it; echoing the given name alone would leave the
  // surname bare.
  bool list_form_of_known_name(const Text& text, std::size_t start, const Text& given) const {
    std::size_t p = start;
    while (p > 0 && (text[p - 1] == U' ' || text[p - 1] == U'\t')) --p;
    if (p == 0 || text[p - 1] != U',') return false;
    const std::size_t end = --p;
    while (p > 0 && (core::is_word_char(text[p - 1]) || text[p - 1] == U'-')) --p;
    if (p == end) return false;
    return s_.real_to_fake.count(given + U" " + text.substr(p, end - p)) > 0;
  }

  // Whether the name part with a glued "s" ("Einsteins Arbeiten", "les
  // petites Curies") stands in the text as a whole word. The single-name
  // rows read the bare part only, so such a form stays in clear where the
  // step table found the name elsewhere; the tripwire takes it for the
  // name, and so does the name-part echo of the next call.
  static bool genitive_stands(const Text& part, const Text& folded_text) {
    const Text needle = core::casefold(part) + U"s";
    for (std::size_t at = folded_text.find(needle); at != Text::npos; at = folded_text.find(needle, at + 1)) {
      const std::size_t end = at + needle.size();
      const bool open_before = at == 0 || !(core::is_word_char(folded_text[at - 1]) || folded_text[at - 1] == U'-');
      const bool open_after = end >= folded_text.size() || !(core::is_word_char(folded_text[end]) || folded_text[end] == U'-');
      if (open_before && open_after) return true;
    }
    return false;
  }

  // Whether the name part stands in the text again wholly in small letters
  // ("Dave Pritchard ... david pritchard", "Ralf Baecker ... welcher
  // baecker"), as chats and quick mails write names. The single-name rows
  // read capitalised words only, so that form would stay in clear, and the
  // tripwire, which folds case, takes it for the name. A part whose small
  // letters are an ordinary word ("Design") is that word there, as the
  // tripwire reads it too.
  static bool small_letters_stand(const Text& part, const Text& text) {
    const Text low = core::lower(part);
    if (low == part || small_letters_are_a_word(part)) return false;
    for (std::size_t at = text.find(low); at != Text::npos; at = text.find(low, at + 1)) {
      const std::size_t end = at + low.size();
      const bool open_before = at == 0 || !(core::is_word_char(text[at - 1]) || text[at - 1] == U'-');
      const bool open_after = end >= text.size() || !(core::is_word_char(text[end]) || text[end] == U'-');
      if (open_before && open_after) return true;
    }
    return false;
  }

  static bool irregular_name_shape(const Text& word) {
    if (!word.empty() && core::is_lower_char(word.front())) return true;
    for (std::size_t i = 0; i < word.size(); ++i) {
      const char32_t c = word[i];
      if (c == U'\'' || c == U'\u2019' || c == U'\u02BC' || c == U'-') return true;
      if (i > 0 && core::is_upper_char(c)) return true;
    }
    return false;
  }

  // `by_neighbours` keeps a part next to another capitalised word (the
  // name of someone else, a company); a part in another spelling is the
  // known name wherever it stands, as in a mail subject.
  // `exact_case` looks for each part in its own letters only.
  void echo_parts(std::vector<Text> parts, bool by_neighbours = true, bool exact_case = false) {
    sort_longest_first(parts);
    for (const Text& word : parts) {
      if (lexicon::looks_like_non_name(word)) continue;
      auto re = try_re(session::_hyphen_guarded_pattern(word, true), exact_case ? core::RE_NONE : lexicon::flags(word));
      if (!re) continue;
      sub_value(*re, work_, [&](const core::Match& m) -> Text {
        const Text found = m.str();
        const Text& text = work_;
        if (inside_mail_address(text, m.start(), m.end())) return found;
        const bool genitive = found.size() == word.size() + 1 && (found.back() == U's' || found.back() == U'S');
        // A small "s" after a short word in capitals ("URIs", "PDFs") writes
        // the plural of an abbreviation, no one's genitive.
        if (genitive && found.back() == U's' && word.size() >= 2 && word.size() <= 4 &&
            core::isupper(found.substr(0, found.size() - 1)))
          return found;
        // A title word and its blanks and quotes are short: the test reads
        // a bounded window before the match, not the whole text before it.
        const std::size_t from = m.start() > kTitleWindow ? m.start() - kTitleWindow : 0;
        if (core::is_upper_char(found.front()) &&
            title_before_re().search(std::u32string_view(text).substr(from, m.start() - from)))
          return found;
        if (by_neighbours &&
            (capitalised_word_before(text, m.start()) || (!genitive && capitalised_word_after(text, m.end()))))
          return found;
        if (!genitive && list_form_of_known_name(text, m.start(), found)) return found;
        ReplaceOptions o;
        o.position = static_cast<std::int64_t>(m.start());
        if (genitive && found.substr(0, found.size() - 1) == word) {
          o.source = "genitive";
          return replace(found, "P", o);
        }
        o.source = "echo";
        if (!genitive)
          if (auto own = own_case_fake(word, found)) {
            o.fixed_fake = std::move(*own);
            return replace(found, "P", o);
          }
        Text marker = replace(genitive ? found.substr(0, found.size() - 1) : found, "P", o);
        if (genitive) marker += found.back();
        return marker;
      });
    }
  }

  // The surrogate of a name found wholly in small letters where it was
  // recorded with capitals ("sefer" beside "Sefer"): the name's surrogate
  // in small letters, recorded for that form, so that the restore gives
  // each occurrence back as it stood instead of capitalised. Null when the
  // found form is not the recorded one in small letters.
  std::optional<Text> own_case_fake(const Text& word, const Text& found) {
    if (found == word || core::islower(word) || !core::islower(found) || core::lower(word) != found)
      return std::nullopt;
    const auto alias = map_.mint_person_alias(word, false);
    if (!alias) return std::nullopt;
    return core::lower(*alias);
  }

  void learned_patterns() {
    std::vector<LearnedEntry> entries = opt_.learned_patterns;
    std::stable_sort(entries.begin(), entries.end(), [](const LearnedEntry& a, const LearnedEntry& b) {
      return std::tie(a.category, a.id) < std::tie(b.category, b.id);
    });
    static const std::set<std::string> overlay = {"LEARN_NAME", "SUPPRESS_NAME", "SUPPRESS_NAME_PHRASE",
                                                  "SUPPRESS_VALUE"};
    for (const auto& e : entries) {
      if (e.category.empty() || overlay.count(e.category)) continue;
      std::shared_ptr<const core::Regex> re;
      if (!e.pattern.empty()) {
        if (!anchored_and_specific(e.pattern)) continue;
        re = wrapped_rule(e.pattern);
      } else if (!e.value.empty()) {
        re = try_re(lexicon::pattern(e.value), lexicon::flags(e.value));
      }
      if (!re) continue;
      sub_user_rule(*re, work_, [&](const core::Match& m) {
        ReplaceOptions o;
        o.source = "learned";
        if (e.category == "NUMMER") o.fixed_fake = learned_number_fake(core::strip(m.group(0)));
        return replace(m.group(0), e.category, o);
      });
    }
  }

  Text learned_number_fake(const Text& value) {
    Text fake = format_preserving_or_pseudo_word(value, U"lp:NUMMER");
    for (int n = 1; n <= 20 && map_._collides_with_known_real(fake, "NUMMER", value); ++n)
      fake = format_preserving_or_pseudo_word(value, U"lp:NUMMER:" + core::to_u32(std::to_string(n)));
    return fake;
  }

  // The cells of a pasted table whose column header names a kind of
  // personal data (detect/table_columns.h), before the step table reads the
  // cells without their header. A category is recorded only where a step of
  // an active group records it too.
  void table_columns(const std::set<std::string>& groups) {
    const auto found = table_columns::find(
        input_, [&](const std::string& c) { return category_recorded(groups, c); }, lexicon::dictionary_language());
    SettledValues settled;
    for (const auto& f : found) {
      if (settled.has(f.value)) continue;
      const auto re = exact_word_re(f.value);
      if (!re || !re->search(work_)) {
        settled.settle(f.value);
        continue;
      }
      if (f.keep) {
        const Text kept = cb_.keep_released(f.value);
        kept_frames_.push_back(kept);
        work_ = re->subn([&](const core::Match&) { return kept; }, work_).first;
        if (settled.wrote(kept)) settled.settle(f.value);
        continue;
      }
      ReplaceOptions o;
      o.position = static_cast<std::int64_t>(f.position);
      o.source = "table";
      if (f.category == "P") table_person_hints(f.value, o);
      // A value of a surname field is a surname: its surrogate stands for
      // it where a later text writes it alone.
      o.surname_only = f.surname;
      const Text marker = replace(f.value, f.category, o);
      work_ = re->subn([&](const core::Match&) { return marker; }, work_).first;
      if (settled.wrote(marker)) settled.settle(f.value);
    }
  }

  // The fields of a record in a standard format (detect/records/
  // record_fields.h: vCard, iCalendar, HL7 v2, EDIFACT, FHIR), longest
  // first, so that a name inside a firm's name or a mail address is taken
  // with the longer value. A value is replaced where its field stands; the
  // same words elsewhere (a title before the name in a summary line) are
  // left to the later rows, and the echo of known values after them takes
  // what they leave. A field of the record's own frame stays as written
  // behind a keep marker.
  void record_fields(const std::set<std::string>& groups) {
    auto found = records::find(input_, tr_or_active_country(s_));
    std::stable_sort(found.begin(), found.end(),
                     [](const records::Field& a, const records::Field& b) { return a.value.size() > b.value.size(); });
    for (const auto& f : found) {
      if (!f.keep && !category_recorded(groups, f.category)) continue;
      const auto re = exact_word_re(f.value);
      if (!re) continue;
      // The field's place among the value's places in the input; where the
      // earlier passes left as many places in the working text, the same
      // place there.
      std::vector<std::size_t> in_input, in_work;
      re->for_each(input_, [&](const core::Match& m) { return in_input.push_back(m.start()), true; });
      re->for_each(work_, [&](const core::Match& m) { return in_work.push_back(m.start()), true; });
      if (in_work.empty()) continue;
      const auto own = std::find(in_input.begin(), in_input.end(), f.position);
      const bool one_place = own != in_input.end() && in_input.size() == in_work.size();
      Text marker;
      if (f.keep) {
        marker = cb_.keep_released(f.value);
        kept_frames_.push_back(marker);
      } else {
        ReplaceOptions o;
        o.position = static_cast<std::int64_t>(f.position);
        o.source = "record";
        o.single_word = f.category == "P" && core::split(f.value).size() == 1;
        marker = replace(f.value, f.category, o);
      }
      if (one_place) {
        work_.replace(in_work[static_cast<std::size_t>(own - in_input.begin())], f.value.size(), marker);
      } else {
        work_ = re->subn([&](const core::Match&) { return marker; }, work_).first;
      }
    }
  }

  // Values read out in words in a dictation (detect/spoken/spoken_values.h): the
  // ones a cue or a phone's shape names before the step table, the weak ones
  // (a date without a birth cue, an amount in words) after it, only when
  // the call found another value. A category is recorded only where a step
  // of an active group records it too.
  void spoken_values(const std::set<std::string>& groups, bool weak) {
    if (!weak) {
      const std::string lang =
          tr_or_active_country(s_) == "TR" ? std::string("tr") : lexicon::dictionary_language();
      // The text's words are read once for all three finders.
      const auto tokens = spoken_tokens::scan(input_);
      spoken_found_ = spoken_values::find(tokens, lang);
      // Mail addresses, streets and post codes said aloud; firms named by
      // their trade and their owner.
      for (auto more : {spoken_address::find(tokens, lang), trade_names::find(tokens, lang)})
        spoken_found_.insert(spoken_found_.end(), std::make_move_iterator(more.begin()),
                             std::make_move_iterator(more.end()));
    }
    SettledValues settled;
    for (const auto& f : spoken_found_) {
      if (f.weak != weak || !category_recorded(groups, f.category)) continue;
      if (!f.spells.empty() && !spelled_name_found(f.spells)) continue;
      const auto re = settled.has(f.value) ? nullptr : exact_word_re(f.value);
      if (!re || !re->search(work_)) {
        settled.settle(f.value);
        if (weak && f.category == "B") replace_over_deferred_tail(f, settled);
        continue;
      }
      // A firm named by trade and name that stands again with a legal form
      // after it ("Bäckerei Schuster OHG") is there the front of the longer
      // name the firm rows take whole: only its places without a form are
      // replaced, and none when it stands nowhere else.
      const bool firm = f.category == "FIRMA";
      if (firm) {
        bool alone = false;
        re->for_each(work_, [&](const core::Match& m) {
          alone = !trade_names::legal_form_follows(m.subject(), m.end());
          return !alone;
        });
        if (!alone) continue;
      }
      ReplaceOptions o;
      o.position = static_cast<std::int64_t>(f.position);
      o.source = "spoken";
      if (!f.spells.empty()) {
        // A name spelled out is one word, and its letters and spelling
        // words ("deux" of "C-A-deux R-I-E-R", "Victor" of "V comme
        // Victor") are no name parts to be found again elsewhere.
        o.single_word = true;
        for (Text& t : persons::confirmed_name_tokens(f.value)) o.unconfirmed_tokens.insert(std::move(t));
      }
      const Text marker = replace(f.value, f.category, o);
      work_ = re->subn(
                    [&](const core::Match& m) -> Text {
                      if (firm && trade_names::legal_form_follows(m.subject(), m.end())) return m.str();
                      return marker;
                    },
                    work_)
                  .first;
      // A firm's places before a legal form stay as written.
      if (settled.wrote(marker) && !firm) settled.settle(f.value);
    }
  }

  // An amount said with a spoken decimal comma ("1.184 Komma 60 Euro") whose
  // tail the amount rows kept back as an amount of its own ("60 Euro"): the
  // whole is the value; the kept-back tail goes with it where it stands
  // nowhere else.
  void replace_over_deferred_tail(const spoken_values::Finding& f, SettledValues& settled) {
    for (auto it = deferred_amounts_.begin(); it != deferred_amounts_.end(); ++it) {
      const Text& tail = it->value;
      if (tail.size() >= f.value.size() || f.value.compare(f.value.size() - tail.size(), tail.size(), tail) != 0)
        continue;
      const Text form = f.value.substr(0, f.value.size() - tail.size()) + it->marker;
      const std::size_t at = work_.find(form);
      if (at == Text::npos) continue;
      ReplaceOptions o;
      o.position = static_cast<std::int64_t>(f.position);
      o.source = "spoken";
      const Text marker = replace(f.value, f.category, o);
      for (std::size_t p = at; p != Text::npos; p = work_.find(form, p + marker.size()))
        work_.replace(p, form.size(), marker);
      settled.wrote(marker);
      if (work_.find(it->marker) == Text::npos) {
        map_.marker_map().erase(it->marker);
        deferred_amounts_.erase(it);
      }
      return;
    }
  }

  // Whether a person value the call recorded holds `word` (case-folded) as
  // one of its words: the letters a dictation spells then spell that name.
  bool spelled_name_found(const Text& word) const {
    for (const auto& [real, category] : s_.real_categories) {
      if (category != "P") continue;
      bool hit = false;
      core::for_each_word(real, [&](std::size_t b, std::size_t e) {
        if (!hit && core::casefold(std::u32string_view(real).substr(b, e - b)) == word) hit = true;
      });
      if (hit) return true;
    }
    return false;
  }

  // A person cell in the list form "Surname, Given" gets a surrogate in the
  // same form, minted for the name in its usual order (as the surname-first
  // rule does), so the parts of both stay paired; a cell of one word gets
  // a surrogate of one word.
  void table_person_hints(const Text& value, ReplaceOptions& o) {
    const std::size_t comma = value.find(U',');
    if (comma == Text::npos) {
      if (core::split(value).size() == 1) o.single_word = true;
      return;
    }
    if (mode_ != Mode::fake) return;
    const Text surname = core::strip(std::u32string_view(value).substr(0, comma));
    const Text given = core::strip(std::u32string_view(value).substr(comma + 1));
    const auto given_words = core::split(given);
    const auto surname_words = core::split(surname);
    if (surname_words.empty() || given_words.empty() || surname_words.size() + given_words.size() > 5) return;
    const auto alias = map_.mint_person_alias(given + U" " + surname, false);
    if (!alias) return;
    const auto split = persons::strip_titles(*alias);
    const auto words = core::split(split.core);
    // The surrogate's given names are as many as the cell's; the rest is
    // its surname.
    const std::size_t g = given_words.size();
    if (words.size() <= g) return;
    Text fake_surname, fake_given;
    for (std::size_t i = 0; i < words.size(); ++i)
      (i < g ? fake_given : fake_surname) += ((i < g ? fake_given : fake_surname).empty() ? U"" : U" ") + words[i];
    o.fixed_fake = split.prefix + fake_surname + U", " + fake_given;
    o.source = "surname_first";
  }

  void step_table(std::set<std::string> groups, bool is_math) {
    PipelineContext ctx;
    cb_.bind(ctx);
    ctx.replace_or_reuse = [this, &ctx, mapped = std::move(ctx.replace_or_reuse)](
                               std::u32string_view v, const std::string& category, const ReplaceArgs& a) {
      if (auto cut = name_within(v, category, a)) {
        const std::u32string_view name = v.substr(cut->start, cut->end - cut->start);
        const ReplaceArgs inner = shifted(a, cut->start);
        auto kept = kept_as_written(name, category);
        return Text(v.substr(0, cut->start)) + (kept ? *kept : mapped(name, category, inner)) + Text(v.substr(cut->end));
      }
      if (auto kept = kept_as_written(v, category)) return *kept;
      // A date, a time of day or an amount names no one by itself: in a
      // case that knows no value yet it is held back until the call knows
      // whether the text names anything else (deferred_amounts).
      if (ctx.hold_plain_values && !a.fixed_fake && plain_value_category(category) &&
          v.find(U"__KQ_") == std::u32string_view::npos) {
        Text marker = ctx.keep_released(v);
        PipelineContext::DeferredAmount held{marker, Text(v), category};
        held.held_plain = true;
        ctx.deferred_amounts.push_back(std::move(held));
        return marker;
      }
      return mapped(v, category, a);
    };
    if (s_.kein_pii_allow)
      for (const auto& v : *s_.kein_pii_allow) ctx.kein_pii_allow_folded.insert(lexicon::norm(v));
    ctx.session_country = s_.country;
    ctx.fake_mode = mode_ == Mode::fake;
    ctx.datev_active = groups.count("steuerberater") > 0;
    ctx.hr_active = groups.count("hr") > 0 || ctx.datev_active;
    ctx.health_active = groups.count("health") > 0;
    ctx.lawyer_active = groups.count("lawyer") > 0;
    ctx.insurance_active = groups.count("versicherung") > 0;
    ctx.lower_case_text = text_in_lower_case(input_);
    ctx.input = input_;
    ctx.mail_text = text_has_mail_header(input_);
    ctx.voice_languages = personal_voice_languages(tr_or_active_country(s_), lexicon::active_text_language());
    ctx.defer_amounts = s_.real_to_fake.empty();
    ctx.hold_plain_values = ctx.defer_amounts;
    ctx.template_fields = template_fields_in(input_);
    PipelineRun run;
    run.active_groups = std::move(groups);
    run.is_math = is_math;
    // A held value counts as found: it is replaced unless the call finds
    // nothing else, so the rows that wait for a finding run as before.
    run.has_changes = [this, &ctx] {
      return !map_.changes().empty() ||
             std::any_of(ctx.deferred_amounts.begin(), ctx.deferred_amounts.end(),
                         [](const PipelineContext::DeferredAmount& d) { return d.held_plain; });
    };
    run.tr_scope = tr_or_active_country(s_) == "TR";
    work_ = run_pipeline(std::move(work_), run, ctx);
    deferred_amounts_ = std::move(ctx.deferred_amounts);
    club_names_ = std::move(ctx.club_names);
    role_words_ = std::move(ctx.role_title_evidence);
    rejected_words_ = std::move(ctx.rejected_candidates);
    flag_words_ = std::move(ctx.candidate_flags);
    flag_words_.insert(ctx.verb_rejected_candidates.begin(), ctx.verb_rejected_candidates.end());
  }

  // The amounts the step table kept back in a case that knew no value:
  // they stay as written when the call found nothing else (a price list, a
  // recipe, policy terms), and are replaced like any value when it found a
  // party or another value beside them.
  //
  // A role mailbox of a firm or a body (info@, support@, noreply@) is no
  // party: it is replaced in every text, but a newsletter, a fee table or a
  // product mail that names nothing else keeps its prices, dates and hours.
  //
  // The dates, times and amounts the rows would have replaced at once
  // (held_plain) stay only in a text that lists three or more of them and
  // where the call found nothing else at all: a holiday list, a tariff, a
  // timetable, a policy's dates. Otherwise they are replaced first, as their
  // rows would have done, and the decision over the other kept-back values
  // sees them as found.
  bool held_plain_values() const {
    return std::any_of(deferred_amounts_.begin(), deferred_amounts_.end(),
                       [](const PipelineContext::DeferredAmount& d) { return d.held_plain; });
  }

  void deferred_amounts() {
    if (deferred_amounts_.empty()) return;
    std::vector<std::pair<Text, std::string>> replaced;
    replace_deferred_amounts(replaced);
    echo_deferred_values(replaced);
  }

  // A date or a time of day replaced at the end of the call stands wherever
  // the text repeats it, as the echo of the step table's values does: a
  // repeat without the words that made the first one a time ("à 11h ... Oui
  // pas de souci 11h") would keep the real value in the output. Dates and
  // times have a digit, so their whole-word pattern names them however
  // short they are ("11h", "8 mars"). So does a firm's name held to the end
  // (a guest house, a club), in any letter case, as the echo of the step
  // table's values finds it: a mail header's "pension zur linde" beside the
  // signature's "Pension Zur Linde" would otherwise go out in clear.
  void echo_deferred_values(const std::vector<std::pair<Text, std::string>>& replaced) {
    std::set<Text> seen;
    std::optional<Text> folded_text;
    for (const auto& [value, category] : replaced) {
      const bool firm = category == "FIRMA";
      if (!firm && category != "DAT" && category != "UHR" && category != "GEBDAT") continue;
      if (!seen.insert(value).second) continue;
      if (firm) {
        if (core::strip(value).size() < lexicon::MIN_LEN) continue;
        // Most firms stand nowhere else in another letter case: a search
        // of the folded text rules them out before their pattern runs.
        if (!folded_text) folded_text = core::casefold(work_);
        if (folded_text->find(core::casefold(value)) == Text::npos) continue;
      } else {
        if (std::none_of(value.begin(), value.end(), [](char32_t c) { return core::is_digit(c); })) continue;
        // Most values stand nowhere else: a plain search rules them out
        // before their pattern runs over the text.
        if (work_.find(value) == Text::npos) continue;
      }
      auto re = try_re(session::_hyphen_guarded_pattern(value), lexicon::flags(value));
      if (!re) continue;
      sub_value(*re, work_, [&](const core::Match& m) -> Text {
        if (inside_mail_address(m.subject(), m.start(), m.end())) return m.str();
        ReplaceOptions o;
        o.source = "echo";
        return replace(m.str(), category, o);
      });
    }
  }

  void replace_deferred_amounts(std::vector<std::pair<Text, std::string>>& replaced) {
    auto found = std::move(deferred_amounts_);
    deferred_amounts_.clear();
    // A public event's notice keeps its dates and hours while the call
    // finds no person in it: its venue, its organiser and their contact
    // data name no one's matter.
    if (public_event_notice(input_)) {
      static const std::set<std::string> kNoticeValues = {"B",    "UHR",    "DAT", "FIRMA", "ORT", "ORT_STREET",
                                                          "POSTGB", "EIRCODE", "USZIP", "URL", "MAIL", "TEL"};
      const auto& changes = map_.changes();
      const bool person = std::any_of(changes.begin(), changes.end(), [](const session::ChangeRecord& c) {
        return !kNoticeValues.count(c.category);
      });
      if (!person)
        std::erase_if(found, [](const PipelineContext::DeferredAmount& d) {
          return d.category == "DAT" || d.category == "UHR";
        });
    }
    auto generic_mail = [](const session::ChangeRecord& rec) {
      if (rec.category != "MAIL") return false;
      const std::size_t at = rec.real.find(U'@');
      return at != Text::npos && is_generic_mailbox(std::u32string_view(rec.real).substr(0, at));
    };
    auto& mm = map_.marker_map();
    auto replace_deferred = [&](const PipelineContext::DeferredAmount& d) {
      const std::size_t at = work_.find(d.marker);
      mm.erase(d.marker);
      if (at == Text::npos) return;
      const Text marker = replace(d.value, d.category);
      replaced.emplace_back(d.value, d.category);
      for (std::size_t p = at; p != Text::npos; p = work_.find(d.marker, p + marker.size()))
        work_.replace(p, d.marker.size(), marker);
    };
    // A local club's own name counts as nothing else: beside it alone the
    // text is the club's programme, fee table or circular.
    auto club_name = [&](const session::ChangeRecord& rec) {
      return rec.category == "FIRMA" && club_names_.count(rec.real) != 0;
    };
    auto nothing_else = [&] {
      const auto& changes = map_.changes();
      return std::none_of(changes.begin(), changes.end(),
                          [&](const session::ChangeRecord& rec) { return !generic_mail(rec) && !club_name(rec); });
    };
    // The held values stay where the text lists several of them and names
    // nothing else: a tariff, a calendar, a circular's dates. The one date
    // of a letter or a message ("Ihre Unterlagen haben wir am ... erhalten")
    // is the addressee's, and replaced as its row would have done. A text
    // of rules (bylaws, rules of procedure; see rules_text.h) keeps even
    // one date: the day a rule took effect is no one's. So does a public
    // travel paper that speaks to no one (a timetable, a price list, terms
    // of carriage or hire; see travel_schedules.h): its one fare, deposit
    // or date of effect is the carrier's. A school's public paper (a
    // calendar, a timetable, a menu, a fee schedule, a circular to all
    // parents; see school_schedules.h) keeps them the same way.
    std::set<Text> plain_values;
    for (const auto& d : found)
      if (plain_value_category(d.category)) plain_values.insert(d.value);
    // A held club's name stays where the text names nothing else, however
    // few its dates and sums; a text of rules keeps even a few of them.
    const bool alone = nothing_else();
    // A circular says "you" to every parent: its voice makes no value a
    // reader's.
    auto public_paper = [&] {
      if (text_of_rules(input_)) return true;
      if (text_has_mail_header(input_)) return false;
      if (circular_to_all_parents(input_)) return true;
      return (public_travel_paper(input_) || public_school_paper(input_)) &&
             !text_in_personal_voice(input_, personal_voice_languages(tr_or_active_country(s_),
                                                                      lexicon::active_text_language()));
    };
    if (!alone || (plain_values.size() < 3 && !public_paper()))
      std::erase_if(found, [&](const PipelineContext::DeferredAmount& d) {
        if (!d.held_plain) return false;
        if (alone && d.category == "FIRMA" && club_names_.count(d.value)) return false;
        replace_deferred(d);
        return true;
      });
    if (nothing_else()) return;
    const auto& changes = map_.changes();
    // A spelled day without a year ("15 March", "1er mai") waits for a
    // stronger party: a holiday list or a programme beside an address,
    // opening hours or fees names no one's day.
    static const std::set<std::string> kNoParty = {"B",   "UHR",    "DAT",     "GEBDAT", "ORT",
                                                   "ORT_STREET", "POSTGB", "EIRCODE", "USZIP",  "URL", "UUID"};
    const bool party = std::any_of(changes.begin(), changes.end(), [&](const session::ChangeRecord& c) {
      return !kNoParty.count(c.category) && !generic_mail(c) && !club_name(c);
    });
    auto yearless_spelled = [](const Text& v) {
      int run = 0, longest = 0;
      bool letter = false;
      for (char32_t c : v) {
        run = core::is_digit(c) ? run + 1 : 0;
        longest = std::max(longest, run);
        letter = letter || core::is_alpha(c);
      }
      return letter && longest < 4;
    };
    // A text of machines alone (a build or service log, a feed, a cron
    // table: network addresses, ids, links and stamps, no person, no contact
    // data) keeps its stamps and times of day: they belong to no one.
    // A value the call replaced elsewhere in the text is replaced here too,
    // so that no copy of it stays in clear.
    std::vector<std::pair<std::string, Text>> found_kinds;
    std::set<Text> replaced_reals;
    for (const auto& c : changes) {
      if (!generic_mail(c)) found_kinds.emplace_back(c.category, c.real);
      replaced_reals.insert(c.real);
    }
    const bool machine_text = engine::machine_only_changes(found_kinds);
    // An office's opening hours stay, unless the same time also stands
    // outside them.
    std::set<Text> outside_hours;
    for (const auto& d : found)
      if (!d.office_hours) outside_hours.insert(d.value);
    for (const auto& d : found) {
      // Kept like every deferred amount of a call that found nothing.
      if (!party && d.category == "DAT" && yearless_spelled(d.value)) continue;
      // So does a date older than any living person: a place or another
      // date beside it makes a history no one's matter.
      if (!party && d.category == "DAT" && engine::beyond_living_memory(d.value, local_today()[0])) continue;
      if (d.office_hours && !outside_hours.count(d.value)) continue;
      if (machine_text && engine::machine_written(d.category, d.value) && !replaced_reals.count(d.value)) continue;
      // An object's id waits for a party: values of no one (dates, times,
      // places) beside it make no one's record.
      if (!party && d.category == "UUID") continue;
      // So does a club or an association (detect/firms/clubs_de_en.h): a
      // fixture list, a chronicle or a club's rules beside dates and places
      // name no member.
      if (!party && d.category == "FIRMA") continue;
      replace_deferred(d);
    }
  }

  // A field of a record's own frame stays as written (an event's UID, a
  // product id), but a value the case replaces elsewhere may stand inside
  // it as a word of its own ("UID:20260312T090000Z-4471@host" beside
  // "DTSTART:20260312T090000Z"). That value is replaced inside the kept
  // field as well, so that no copy of it stays in clear; the rest of the
  // field keeps its characters. The markers written into the kept text are
  // resolved with it.
  void values_inside_kept_frames() {
    auto& mm = map_.marker_map();
    for (const Text& mk : kept_frames_) {
      const auto it = mm.find(mk);
      if (it == mm.end() || work_.find(mk) == Text::npos) continue;
      const Text kept = it->second;
      // The known values and the confirmed name parts that may stand in it.
      std::vector<Text> reals;
      std::set<Text> parts;
      for (Text& real : s_.real_to_fake.index<EchoIndex>().candidates(kept, false))
        if (core::strip(real).size() >= lexicon::MIN_LEN && real != kept) reals.push_back(std::move(real));
      for (const Text& p : s_.confirmed_name_parts.index<EchoIndex>().candidates(kept, false)) {
        Text part = core::strip(p);
        if (part.size() < lexicon::MIN_LEN || lexicon::looks_like_non_name(part) || s_.real_to_fake.count(part))
          continue;
        parts.insert(part);
        reals.push_back(std::move(part));
      }
      if (reals.empty()) continue;
      sort_longest_first(reals);
      Text out = kept;
      for (const Text& real : reals) {
        Text body;
        for (const auto& part : core::split(real)) {
          if (!body.empty()) body += U"\\s+";
          body += core::regex_escape(std::u32string_view(part));
        }
        // Guarded by word characters only: a hyphen or an at sign beside
        // the value still leaves it readable as the value.
        auto re = try_re(U"(?<!\\w)" + body + U"(?!\\w)", lexicon::flags(real));
        if (!re) continue;
        auto cat_it = s_.real_categories.find(real);
        const bool part = parts.count(real) > 0;
        const std::string cat = part ? "P" : cat_it == s_.real_categories.end() ? "" : cat_it->second;
        sub(*re, out, [&](const core::Match& m) -> Text {
          ReplaceOptions o;
          o.source = "echo";
          o.single_word = part;
          // Another letter case ("okonkwo-0312@host" of "Okonkwo") is
          // recorded as written, so that it restores as it stood.
          const Text found = m.str();
          return replace(found, cat, o);
        });
      }
      if (out != kept) mm[mk] = std::move(out);
    }
  }

  // ---- public court citations ----------------------------------------------------
  void public_citations(const std::set<std::string>& groups) {
    if (!groups.count("lawyer")) return;
    const std::string country = tr_or_active_country(s_);
    if (country != "DE" && country != "AT" && country != "CH") return;
    const auto found = patterns::get("PUBLIC_COURT_CITATION").finditer(work_);
    if (found.empty()) return;

    std::vector<Text> known;
    auto add_known = [&](const Text& v) {
      if (!v.empty()) known.push_back(v);
    };
    for (const auto& [real, fake] : s_.real_to_fake) {
      add_known(real);
      add_known(fake);
    }
    for (const auto& [fake, real] : s_.fake_to_real) add_known(fake);
    for (const auto& [fake, real] : s_.retired) {
      add_known(fake);
      add_known(real);
    }
    std::unordered_set<Text> known_compact;
    std::set<std::array<int, 3>> known_dates;
    for (const auto& v : known) {
      known_compact.insert(compact(v));
      if (v.size() <= 24)
        if (auto d = read_citation_date(core::strip(v))) known_dates.insert(*d);
    }

    std::map<Text, std::size_t> az_count, date_count;
    for (const auto& m : found) {
      ++az_count[compact(m.group("az"))];
      ++date_count[compact(m.group("date"))];
    }
    const auto today = local_today();
    const auto& own = patterns::get("PUBLIC_CITATION_OWN_RE");
    std::vector<std::pair<std::size_t, std::size_t>> kept;
    for (const auto& m : found) {
      const Text date(m.group("date")), az(m.group("az"));
      const auto d = read_citation_date(date);
      if (!d || !(*d < today)) continue;
      const std::size_t before = m.start() > 60 ? m.start() - 60 : 0;
      if (own.search(std::u32string_view(work_).substr(before, m.start() - before))) continue;
      if (own.search(std::u32string_view(work_).substr(m.end(), 80))) continue;
      const Text date_c = compact(date), az_c = compact(az);
      if (known_dates.count(*d) || known_compact.count(date_c)) continue;
      if (az_c.size() >= 4) {
        bool overlap = false;
        for (const auto& k : known_compact)
          if (k.find(az_c) != Text::npos || (k.size() >= 4 && az_c.find(k) != Text::npos)) {
            overlap = true;
            break;
          }
        if (overlap) continue;
      }
      if (spaced_word_count(work_, az) > az_count[az_c]) continue;
      if (spaced_word_count(work_, date) > date_count[date_c]) continue;
      kept.emplace_back(m.start(), m.end());
    }
    if (kept.empty()) return;
    Text out;
    std::size_t pos = 0;
    for (const auto& [a, b] : kept) {
      out.append(work_, pos, a - pos);
      const Text marker = session::keep_marker(map_.marker_counter().next());
      map_.marker_map()[marker] = work_.substr(a, b - a);
      out += marker;
      pos = b;
    }
    out.append(work_, pos);
    work_ = std::move(out);
  }

  // ---- learned categories ---------------------------------------------------------
  Text dynamic_fake(const DynamicCategory& c, const std::string& key, std::u32string_view value) {
    const Text id = core::to_u32(c.id);
    if (c.strategy == Strategy::fixed && !c.fixed_value.empty()) return c.fixed_value;
    if (c.strategy == Strategy::fixed) return format_preserving_or_pseudo_word(value, U"dyn:" + id);
    if (c.strategy == Strategy::placeholder) {
      std::string slug = label_slug(c.label);
      if (slug.empty()) slug = label_slug(c.id);
      if (slug.empty()) slug = "KATEGORIE";
      const auto it = s_.counters.find(key);
      const std::int64_t n = (it == s_.counters.end() ? 0 : it->second) + 1;
      return core::to_u32("[" + slug + "-" + std::to_string(n) + "]");
    }
    Text fake = format_preserving_or_pseudo_word(value, U"dyn:" + id);
    for (int n = 1; n <= 20 && map_._collides_with_known_real(fake, key, value); ++n)
      fake = format_preserving_or_pseudo_word(value, U"dyn:" + id + U":" + core::to_u32(std::to_string(n)));
    return fake;
  }

  void learned_categories() {
    std::vector<const DynamicCategory*> cats;
    for (const auto& c : opt_.dynamic_categories)
      if (!c.id.empty()) cats.push_back(&c);
    std::stable_sort(cats.begin(), cats.end(), [](const auto* a, const auto* b) { return a->id < b->id; });
    for (const DynamicCategory* c : cats) {
      const std::string key = "DYN_" + c->id;
      std::vector<std::shared_ptr<const core::Regex>> res;
      if (!c->pattern.empty()) {
        if (!anchored_and_specific(c->pattern)) continue;
        auto re = wrapped_rule(c->pattern);
        if (!re) continue;
        res.push_back(re);
      } else {
        std::vector<Text> ambiguous, others;
        for (const auto& e : c->examples) {
          const Text v = core::strip(e);
          if (v.empty()) continue;
          (lexicon::is_case_ambiguous(v) ? ambiguous : others).push_back(v);
        }
        if (ambiguous.empty() && others.empty()) continue;
        auto alternation = [](std::vector<Text> values) {
          sort_longest_first(values);
          Text alt;
          for (const auto& v : values) alt += (alt.empty() ? U"" : U"|") + (U"(?:" + lexicon::pattern(v) + U")");
          return alt;
        };
        bool bad = false;
        if (!others.empty()) {
          auto re = try_re(alternation(others), core::RE_IGNORECASE);
          bad |= !re;
          res.push_back(re);
        }
        if (!ambiguous.empty()) {
          auto re = try_re(alternation(ambiguous), core::RE_NONE);
          bad |= !re;
          res.push_back(re);
        }
        if (bad) continue;
      }
      for (const auto& re : res) {
        sub_user_rule(*re, work_, [&](const core::Match& m) {
          ReplaceOptions o;
          o.source = "learned";
          o.display_category = c->label.empty() ? key : c->label;
          o.fixed_fake = dynamic_fake(*c, key, core::strip(m.group(0)));
          return replace(m.group(0), key, o);
        });
      }
    }
  }

  // ---- residual sweep -------------------------------------------------------------
  struct SweepCandidate {
    Text word;
    bool evidence = false;
    bool caps = false;
    // Beside a name that opens with a title or an initial ("K OSEI-BONSU",
    // "MME BERTRAND JULIEN"): its own words are all there.
    bool titled_name = false;
  };

  std::u32string_view window_after(std::size_t at) const {
    return std::u32string_view(input_).substr(at, 256);
  }
  // Group 1 of an anchored match of `re` at the start of `window` (which
  // begins at `offset` in the input); a match that ends where the window was
  // cut counts only when no word character follows in the input.
  std::optional<Text> shape_at(const core::Regex& re, std::u32string_view window, std::size_t offset) const {
    auto a = re.match(window);
    if (!a) return std::nullopt;
    const std::size_t end = offset + a->end();
    if (a->end() == window.size() && end < input_.size() && core::is_word_char(input_[end])) return std::nullopt;
    return Text(a->group(1));
  }

  void residual_sweep() {
    if (mode_ != Mode::fake) return;
    const bool tr = lexicon::active_country() == "TR";
    std::vector<SweepCandidate> found;
    std::unordered_set<Text> seen_reals;
    auto excluded = [](const std::string& source) {
      return source == "learned_name_bare" || session::is_genitive_source(source) || source == "caps_echo";
    };
    // The names of this call: its change records, and the person values it
    // reused. A name the session knew before comes back as a reuse, not as a
    // change record; looking at its neighbours too gives a second call over
    // the same text the neighbours the first call swept. A reused value
    // counts under the source it was first recorded with, and one the sweep
    // itself found does not start a sweep (it did not in the first call).
    std::vector<Text> reals;
    for (const auto& c : map_.changes())
      if (c.category == "P" && !excluded(c.source)) reals.push_back(c.real);
    // A value recorded in this call counts under that record only.
    std::unordered_set<std::u32string_view> recorded;
    if (!map_.reuse_entries().empty())
      for (const auto& c : map_.changes()) recorded.insert(c.real);
    for (const auto& r : map_.reuse_entries()) {
      if (r.category_key != "P" || recorded.count(r.real)) continue;
      auto src = s_.mapping_sources.find(r.real);
      const std::string& first = src == s_.mapping_sources.end() ? r.source : src->second;
      if (!excluded(first) && first != "residual_sweep") reals.push_back(r.real);
    }
    bool input_checked = false;
    for (const Text& value : reals) {
      const Text real = core::strip(value);
      if (real.empty() || !seen_reals.insert(real).second) continue;
      auto re = value_word_re(real);
      if (!re) continue;
      // The value's pattern begins with its first word, matched as written:
      // only where that word starts can the value start, so only those
      // places are tried (the input is checked once for all values).
      if (!input_checked) {
        core::check_text(input_);
        input_checked = true;
      }
      const auto starts = first_word_starts(input_, real);
      if (starts.empty()) continue;
      const bool evidence = real.find(U' ') == Text::npos && lexicon::is_known_first_name(real);
      re->for_each_in(input_, starts, [&](const core::Match& m) {
        // Bounded windows around the value: the shapes are short, and a
        // look at the whole text per occurrence would make the sweep
        // quadratic in the length of the text.
        // A shape after the value begins with a blank or a line break, one
        // before it ends with one: without, its patterns need not run.
        const std::u32string_view after = window_after(m.end());
        const bool gap_after = !after.empty() && is_gap_char(after.front());
        const std::size_t from = m.start() > 80 ? m.start() - 80 : 0;
        const std::u32string_view before = std::u32string_view(input_).substr(from, m.start() - from);
        const bool gap_before = !before.empty() && is_gap_char(before.back());
        const std::u32string_view last_word = gap_before ? last_word_before_gap(before) : before;
        // Every shape holds one of the capitals: where none stands, the
        // shapes on that side need not run.
        const bool shape_after = gap_after && capital_after_gap(after, tr);
        const bool shape_before =
            gap_before && std::any_of(last_word.begin(), last_word.end(), is_shape_capital);
        // Across a line break (Turkish text) the other half of a name is
        // written in the name's own letter case: a word in small letters
        // with a capital on the line after a name in capitals is a label
        // ("SELAHATTİN" / "Gönderen IBAN:"), and so is a word in capitals
        // beside a name in small letters with a capital.
        const bool break_after = !after.empty() && (after.front() == U'\n' || after.front() == U'\r');
        const bool break_before = !before.empty() && before.back() == U'\n';
        const bool caps_value = core::isupper(real);
        const std::size_t first_end = std::min(real.find(U' '), real.size());
        const Text first_word = real.substr(0, first_end);
        const bool initialled = first_end < real.size() && (first_end == 1 || (first_end == 2 && first_word[1] == U'.'));
        const bool titled_name =
            initialled || (first_end < real.size() && (persons::is_title_token(first_word) || bank_line_title(first_word)));
        if (shape_after && !(break_after && caps_value))
          if (auto a = shape_at(name_shape_after_re(tr), after, m.end())) found.push_back({*a, evidence, false});
        if (shape_before && !(break_before && caps_value))
          if (auto b = name_shape_before_re(tr).search(last_word)) found.push_back({Text(b->group(1)), false, false});
        if (shape_after && !(break_after && !caps_value))
          if (auto a = shape_at(caps_shape_after_re(tr), after, m.end()))
            if (!caps_word_opens_number_label(after, *a)) found.push_back({*a, false, true, titled_name});
        // A word in capitals before a name that opens with its initial is a
        // grade, a code or a label ("BMS K. Lindqvist", "FPI K OSEI-BONSU"):
        // the surname stands after the initial.
        if (shape_before && !(break_before && !caps_value) && !initialled)
          if (auto b = caps_shape_before_re(tr).search(last_word))
            // A short label in capitals before a given name the text also
            // writes without it ("Sparplan ETF Svenja") is no half of it.
            if (!person_spans::label_before_given_name(input_, Text(b->group(1)) + U" " + real))
              found.push_back({Text(b->group(1)), false, true, titled_name});
        return true;
      }, core::TextCheck::checked);
    }
    if (found.empty()) return;
    const bool en = lexicon::active() == "en";
    const bool es = lexicon::active_country() == "ES";
    std::unordered_set<Text> done;
    for (const auto& cand : found) {
      const Text& w = cand.word;
      if (w.size() < 3 || !done.insert(w).second) continue;
      if (verb_with_subject_pronoun(w)) continue;
      // A verb that introduces the name ("Soy Tamara"), an office, a unit or
      // a kinship word said before it ("Kassierin Herta Pichler", "Patron
      // Murat", "Consulta Pediátrica Dra. Ibarra") is no other half of it.
      if (person_spans::name_introducing_verb(w) || person_spans::names_no_one(w)) continue;
      if (cand.caps) {
        if (caps_token_blocked(w) || patterns::is_caps_abbreviation(w)) continue;
        if (caps_word_labels_a_value(input_, w)) continue;
        // A word of the language in capitals beside a name that opens with
        // a title or an initial is a heading, a label or a statement's
        // purpose ("K OSEI-BONSU RENT"), unless the case knows it as a name
        // part; beside a name without one it may be a second surname
        // ("CONCEPCION ARIAS VELA").
        if (cand.titled_name && !s_.is_confirmed_name_part(w) && !lexicon::is_ambiguous_surname(core::capitalize(w)) &&
            lexicon::is_ordinary_word(core::capitalize(w), lexicon::dictionary_language()))
          continue;
        if (bank_transaction_code(w) || bank_statement_word(w)) continue;
      } else if (cand.evidence) {
        if (_surname_blocked(w, true)) continue;
      } else if (lexicon::STOPWORDS().count(w) || lexicon::looks_like_non_name(w) || lexicon::is_role_title(w) ||
                 persons::is_title_token(w) || is_greeting_word(core::lower(w)) || word_opens_a_label(input_, w)) {
        // A title or a letter's greeting beside a name ("Estimado" before
        // "Sr. Lemoine", "Dear" of an English greeting in a Spanish mail) is
        // no other half of it, nor is a form's label on the line after it.
        continue;
      }
      if (!cand.caps && en && lexicon::STOPWORDS_EN().count(core::lower(w))) continue;
      if (!cand.caps && es && (lexicon::STOPWORDS_ES().count(core::lower(w)) || _es_office_word(w))) continue;
      if (!cand.caps && sweep_stopword(w, cand.evidence)) continue;
      if (verb_with_clitic_pronoun(w)) continue;
      // An ordinary word of the text's language is not the other half of a
      // name unless the case knows it as a name part.
      if (!cand.caps && !s_.is_confirmed_name_part(w) && lexicon::is_ordinary_word(w, lexicon::dictionary_language()))
        continue;
      // Nor is a German noun the dictionary lists only in parts: a compound
      // whose tail is a noun ("Personaldienst") or the feminine of a noun in
      // "-er" ("Grenzgängerin" of "Grenzgänger"), a role before a titled name.
      if (!cand.caps && !s_.is_confirmed_name_part(w) && german_noun_form(w)) continue;
      if (tr && (lexicon::is_tr_stopword(w) || lexicon::is_tr_role_title(w) || persons::is_tr_honorific_token(w) ||
                 _tr_role_word_no_tr_name(w) || person_spans::tr_izafet_head(w) ||
                 word_always_labels(input_, w) || tr_stopword_with_ending(w)))
        continue;
      // A role word that is also a given name, written after "Sayın" before
      // the name ("Sayın Veli Oya Şimşek", the pupil's guardian), is the role.
      if (tr && lexicon::TR_ROLE_NAME_COLLISIONS().count(lexicon::fold_key(w)) &&
          core::Regex::compile(U"(?<!\\w)(?i:Sayın|Sn\\.)[ \\t]+" + core::regex_escape(w) + U"[ \\t]+\\w")
              ->search(input_))
        continue;
      // A value the sweep found before is found again (its surrogate is
      // reused): a swept word of three letters is too short for the echo of
      // known values, and without this a second call would leave it bare.
      if (s_.real_to_fake.count(w) && !swept_before(w)) continue;
      auto re = exact_word_re(w);
      if (!re || !re->search(work_)) continue;
      ReplaceOptions o;
      const std::size_t pos = input_.find(w);
      o.position = pos == Text::npos ? -1 : static_cast<std::int64_t>(pos);
      o.confidence = 0.6;
      o.source = "residual_sweep";
      const Text marker = replace(w, "P", o);
      sub(*re, work_, [&](const core::Match&) { return marker; });
      sweep_caps_form(w, o.position);
    }
  }

  // The capitals form of a word the sweep found ("CRUZ" beside "Cruz
  // Ursula"): the step table's echo of name parts in capitals ran before
  // the word was known as a name, so it gets the capitals of the word's
  // surrogate here, as that echo would have given it.
  void sweep_caps_form(const Text& w, std::int64_t position) {
    const Text up = core::upper(w);
    if (up == w || caps_token_blocked(up) || patterns::is_caps_abbreviation(up)) return;
    auto re = exact_word_re(up);
    if (!re || !re->search(work_)) return;
    const auto alias = map_.mint_person_alias(w, false);
    if (!alias) return;
    ReplaceOptions o;
    o.position = position;
    o.confidence = 0.6;
    o.source = "caps_echo";
    o.fixed_fake = core::upper(*alias);
    if (*o.fixed_fake == up) return;
    const Text marker = replace(up, "P", o);
    sub(*re, work_, [&](const core::Match&) { return marker; });
  }

  // A person value the residual sweep recorded in an earlier call.
  bool swept_before(const Text& w) const {
    auto cat = s_.real_categories.find(w);
    auto src = s_.mapping_sources.find(w);
    return cat != s_.real_categories.end() && cat->second == "P" && src != s_.mapping_sources.end() &&
           src->second == "residual_sweep";
  }

  // A neighbour that is an ordinary word of the text's language is not the
  // other half of a name, even capitalised at the start of a line ("Dear",
  // Spanish "Por", French "Merci"): the shared never-a-name test, the
  // English stop words for a text in English or a case in an English-speaking
  // country, and the function and courtesy words the language lists hold for
  // Spanish and French cases.
  // A verb joined by hyphens to a clitic pronoun written in small letters
  // ("Connaissez-vous", "Dites-moi", "Viendra-t-il") is a French question or
  // imperative, never a name: the parts of a double name are written with
  // capitals, and recording "vous" as a name part would make every later
  // "vous" of the text look like a leaked name.
  static bool verb_with_clitic_pronoun(const Text& w) {
    const std::size_t dash = w.rfind(U'-');
    if (dash == Text::npos || dash == 0 || dash + 1 >= w.size()) return false;
    const Text tail = w.substr(dash + 1);
    if (core::lower(tail) != tail) return false;
    static const std::unordered_set<Text> clitics = {U"je",   U"tu",    U"il",  U"elle", U"on",  U"nous", U"vous",
                                                     U"ils",  U"elles", U"moi", U"toi",  U"lui", U"leur", U"le",
                                                     U"la",   U"les",   U"en",  U"y",    U"ce"};
    return clitics.count(tail) != 0;
  }

  static bool sweep_stopword(const Text& w, bool evidence) {
    // With name evidence the surname test above already ran, and it lets
    // an ambiguous surname (a word that is also a surname) through.
    if (!evidence && _blocked_as_name(w)) return true;
    const Text low = core::lower(w);
    const std::string country = lexicon::active_country();
    static const std::set<std::string> english = {"GB", "UK", "IE", "US", "CA", "AU", "NZ"};
    if (english.count(country) && lexicon::STOPWORDS_EN().count(low)) return true;
    const char* lang = country == "ES" ? "es" : country == "FR" ? "fr" : nullptr;
    if (!lang) return false;
    if (country == "ES" && lexicon::STOPWORDS_ES().count(low)) return true;
    static const auto words = [] {
      std::map<std::string, std::unordered_set<Text>> out;
      for (const auto& [key, list] : lexicon::raw_reply_words())
        if (key == "es" || key == "fr")
          for (const Text& x : list) out[key].insert(core::lower(x));
      return out;
    }();
    auto it = words.find(lang);
    return it != words.end() && it->second.count(low) > 0;
  }

  // ---- persona realignment --------------------------------------------------------
  Text generate_for(std::string_view cat, std::u32string_view value, session::Session* s, const GenContext* ctx) {
    if (opt_.generator) return opt_.generator(cat, value, s, ctx);
    return generate(cat, value, s, ctx);
  }

  void realign_personas() {
    if (mode_ != Mode::fake || s_.persona_map.empty()) return;
    auto realigned_kind = [](const std::string& c) {
      return c == "MAIL" || c == "TEL" || c == "ORT" || c == "ORT_STREET" || c == "GEBDAT";
    };
    auto& mm = map_.marker_map();
    for (auto& rec : map_.changes()) {
      if (rec.reused || !realigned_kind(rec.category)) continue;
      if (rec.category == "MAIL") {
        const std::size_t at = rec.real.find(U'@');
        if (at != Text::npos && is_generic_mailbox(rec.real.substr(0, at)) && !_find_persona_for_email(rec.real, &s_))
          continue;
      }
      // The mapping's context for the call: its copy of the input, with the
      // starts of person keys it found already.
      const GenContext& ctx = map_.call_context(rec.position);
      // The surrogate is generated again only when the persona bindings
      // moved since the mapping drew it (a person found after the value).
      auto before = map_.generated_before(rec.category, rec.real, rec.position);
      Text fresh = before ? std::move(*before) : generate_for(rec.category, rec.real, &s_, &ctx);
      if (fresh.empty() || fresh == rec.fake) continue;
      auto bad = [&](const Text& f) {
        return f == rec.real || s_.fake_to_real.count(f) || s_.retired.count(f) ||
               map_._collides_with_known_real(f, rec.category, rec.real);
      };
      for (int n = 1; n <= 50 && bad(fresh); ++n) {
        Text seed = rec.real;
        seed += U'\0';
        seed += U"realign" + core::to_u32(std::to_string(n));
        fresh = generate_for(rec.category, seed, nullptr, &ctx);
      }
      if (fresh.empty() || bad(fresh)) continue;
      for (auto it = mm.begin(); it != mm.end(); ++it)
        if (it->second == rec.fake) {
          it.value() = fresh;
          break;
        }
      auto rev = s_.fake_to_real.find(rec.fake);
      if (rev != s_.fake_to_real.end() && rev->second == rec.real) s_.fake_to_real.erase(rev);
      s_.fake_to_real[fresh] = rec.real;
      rec.fake = fresh;
    }
  }

  // ---- combination rules ----------------------------------------------------------
  void combination_rules() {
    const std::size_t before = s_.combination_risks.size();
    const auto instructions = combination_risk::check(map_.changes(), s_);
    auto& mm = map_.marker_map();
    for (const auto& ins : instructions) {
      auto it = mm.find(ins.marker);
      if (!ins.marker.empty() && it != mm.end()) it.value() = ins.generalized;
    }
    risks_.assign(s_.combination_risks.begin() + static_cast<std::ptrdiff_t>(before), s_.combination_risks.end());
  }

  void role_title_evidence() {
    for (const auto& w : role_words_) s_.add_role_title_evidence(w);
  }

  bool whole_word_present(const Text& token) const {
    auto re = try_re(U"(?<!\\w)" + core::regex_escape(token) + U"(?!\\w)", core::RE_NONE);
    return re && re->search(work_);
  }

  void candidate_flags() {
    if (!opt_.flag_candidates) return;
    const bool en = lexicon::active() == "en";
    const bool tr = lexicon::active_country() == "TR";
    for (const auto& tok : flag_words_) {
      if (s_.real_to_fake.count(tok) || lexicon::STOPWORDS().count(tok) || lexicon::looks_like_non_name(tok) ||
          lexicon::is_role_title(tok))
        continue;
      if (en && lexicon::STOPWORDS_EN().count(core::lower(tok))) continue;
      if (tr && (lexicon::is_tr_stopword(tok) || lexicon::is_tr_role_title(tok) || persons::is_tr_honorific_token(tok)))
        continue;
      if (!whole_word_present(tok)) continue;
      const std::size_t pos = input_.find(tok);
      dpo_flags::flag_candidate(tok, "P", pos == Text::npos ? -1 : static_cast<std::int64_t>(pos), s_);
    }
  }

  // The real value behind a category or reuse marker of this call.
  std::optional<Text> marker_real_value(const Text& marker) const { return cb_.marker_real(marker); }

  // The real value behind a marker of this call when it is a person's.
  std::optional<Text> person_real_of(std::u32string_view marker) const {
    auto real = marker_real_value(Text(marker));
    if (!real) return std::nullopt;
    auto c = s_.real_categories.find(*real);
    if (c == s_.real_categories.end() || c->second != "P") return std::nullopt;
    return real;
  }

  // Two rows may each take a part of one name written in a run ("Ayşegül
  // Demirkol" by one, "Schneider" by another): two person markers of this
  // call with a single blank between them are one person written in full.
  // The pair becomes one value whose surrogate is the two surrogates as
  // they stand, so the output keeps its words and the way back reads the
  // whole name. A part that opens with a title or form of address starts a
  // person of its own, and one that ends with a Turkish honorific closes
  // its name. A part wholly in capitals before one that is not is a
  // heading or a booking word; a part that repeats a word of the other is
  // the name written again; a word the residual sweep took before a name is
  // more often a word of the text (a trade, a kin word, a label) than a
  // given name; a value the user taught keeps the bounds the user gave it.
  // A part whose marker no longer stands in the text drops its own change
  // record.
  static bool all_capitals(std::u32string_view v) {
    bool any = false;
    for (char32_t c : v)
      if (core::is_alpha(c)) {
        if (!core::is_upper_char(c)) return false;
        any = true;
      }
    return any;
  }
  static bool shares_a_word(const std::vector<Text>& a, const std::vector<Text>& b) {
    for (const auto& x : a)
      for (const auto& y : b)
        if (core::casefold(x) == core::casefold(y)) return true;
    return false;
  }
  // A word the residual sweep took right before a person value is a part
  // of the same name where the lexicon says so and the text's language has
  // no such word: a known given name before the surname ("Gulsen Yilmaz",
  // "Alan Brody"), or a surname before a known given name, as forms and
  // lists write a name surname first ("Petrovic Dragana", "Weber Monika").
  // A trade, a kin word, a label or a greeting there stays out.
  static bool swept_name_part(const std::vector<Text>& swept, const std::vector<Text>& found) {
    if (swept.size() != 1) return false;
    const Text& w = swept.front();
    if (w.size() < 2 || !core::is_upper_char(w.front())) return false;
    const std::string lang = lexicon::dictionary_language();
    const bool common_surname = lexicon::is_common_surname(w);
    if (!common_surname && !lang.empty() && lexicon::is_ordinary_word(w, lang)) return false;
    if (is_greeting_word(core::lower(w))) return false;
    if (lexicon::is_known_first_name(w)) return true;
    // Turkish text writes the given name first.
    return found.size() == 1 && lexicon::is_known_first_name(found.front()) && !persons::is_tr_active();
  }
  // A Turkish parents' chat labels a parent by the own given name and the
  // child's before a kin word of the third person ("Tuba Ecrin Annesi:",
  // Tuba, Ecrin's mother; "Murat Elif Babası"): two persons, no given name
  // and surname. The second word is a given name no surname list holds.
  bool tr_parent_of_child(const std::vector<Text>& wa, const std::vector<Text>& wb, std::size_t after) const {
    if (wa.size() != 1 || wb.size() != 1 || tr_or_active_country(s_) != "TR") return false;
    if (!lexicon::is_tr_first_name(wb.front()) || lexicon::is_tr_surname(wb.front())) return false;
    if (after >= work_.size() || work_[after] != U' ') return false;
    std::size_t e = after + 1;
    while (e < work_.size() && core::is_alpha(work_[e])) ++e;
    static const std::unordered_set<Text> kin = {U"annesi", U"babası", U"velisi", U"ablası", U"abisi",
                                                  U"ağabeyi", U"teyzesi", U"halası", U"dayısı", U"amcası",
                                                  U"anneannesi", U"babaannesi", U"dedesi", U"ninesi"};
    return kin.count(lexicon::tr_lower(std::u32string_view(work_).substr(after + 1, e - after - 1))) != 0;
  }
  std::string change_source(const Text& real) {
    for (const auto& c : map_.changes())
      if (c.real == real) return c.source;
    return {};
  }
  void join_split_name_runs() {
    if (mode_ != Mode::fake) return;
    static const auto marker_re = core::Regex::compile(MARKER_PATTERN);
    auto& mm = map_.marker_map();
    const auto person_real = [&](std::u32string_view mk) -> std::optional<Text> {
      auto real = person_real_of(mk);
      if (!real) return std::nullopt;
      auto f = mm.find(Text(mk));
      if (f == mm.end() || f->second.find(session::MARKER_PREFIX) != Text::npos) return std::nullopt;
      return real;
    };
    std::vector<std::pair<Text, Text>> joined_parts;  // marker, real
    // A short form written before a person value, joined to it as one value
    // whose surrogate keeps the short form as written.
    struct JoinedName {
      std::size_t start, end;
      Text merged, fake;
      std::int64_t position;
    };
    const auto position_of = [&](const Text& real) {
      std::int64_t position = -1;
      for (const auto& c : map_.changes())
        if (c.real == real) position = c.position;
      return position;
    };
    // Replaced from the end, so the earlier spans stay where they were found.
    const auto replace_joined = [&](const std::vector<JoinedName>& joined) {
      for (auto it = joined.rbegin(); it != joined.rend(); ++it) {
        ReplaceOptions o;
        o.fixed_fake = it->fake;
        o.position = it->position;
        o.source = "name_run";
        const Text marker = replace(it->merged, "P", o);
        work_.replace(it->start, it->end - it->start, marker);
      }
    };
    // In Turkish text an initial right before a person value belongs to it
    // ("T. Okyay", "Ö. Faruk Sevinç"), and so do two or three of them
    // ("Y. E. Kılınç", "Y.E. Kılınç"). The surrogate keeps the initials as
    // written, as the text showed them beside the surrogate before.
    if (tr_or_active_country(s_) == "TR") {
      const auto found = marker_re->finditer(work_);
      std::vector<JoinedName> initials;
      for (const auto& m : found) {
        const std::size_t p = m.start();
        if (p < 3 || work_[p - 1] != U' ' || work_[p - 2] != U'.' || !core::is_upper_char(work_[p - 3])) continue;
        std::size_t from = p - 3;
        for (int more = 0; more < 2; ++more) {
          if (from >= 3 && work_[from - 1] == U' ' && work_[from - 2] == U'.' && core::is_upper_char(work_[from - 3]) &&
              (from == 3 || !core::is_alnum(work_[from - 4])))
            from -= 3;
          else if (from >= 2 && work_[from - 1] == U'.' && core::is_upper_char(work_[from - 2]) &&
                   (from == 2 || !core::is_alnum(work_[from - 3])))
            from -= 2;
          else
            break;
        }
        if (from > 0 && (core::is_alnum(work_[from - 1]) || work_[from - 1] == U'.' || work_[from - 1] == U'_')) continue;
        const auto real = person_real(m.group(0));
        if (!real) continue;
        const std::string src = change_source(*real);
        if (src.starts_with("learned")) continue;
        const Text written = work_.substr(from, p - from);
        Text merged = written + *real;
        if (map_.input().find(merged) == Text::npos) continue;
        initials.push_back({from, m.end(), std::move(merged), written + mm.at(Text(m.group(0))), position_of(*real)});
        joined_parts.emplace_back(Text(m.group(0)), *real);
      }
      replace_joined(initials);
    }
    // A given name shortened with a raised ordinal letter before a person
    // value ("Mª Ángeles Romero", "M.ª José Ruiz", "Jº Antonio") belongs to
    // it, one value; so does a title that only its exact spelling tells
    // from a word: the Austrian engineer's and school councillor's ("DI
    // Clemens Mairhofer", "OSR Anna Gruber"), the French professor's ("Pr
    // Élisabeth Varenne", "Pre") and, in French text, the lawyer's ("Me
    // Dupont"). The surrogate keeps the short form as written.
    {
      static const core::Regex& short_given = core::Regex::pinned(
          UR"~((?<![\w.])([A-ZÁÉÍÓÚ]\.?[ªº]\.?|DI|OSR|Pr\.?|Pre\.?|Me)[ \t]+(__KQ_[A-Z]+_\d+__))~");
      const bool french = lexicon::dictionary_language() == "fr";
      std::vector<JoinedName> shorts;
      for (const auto& m : short_given.finditer(work_)) {
        const Text marker(m.group(2));
        const auto real = person_real(marker);
        if (!real) continue;
        const Text written(m.group(1));
        if (written == U"Me" && !french) continue;
        Text merged = written + U" " + *real;
        if (map_.input().find(merged) == Text::npos) continue;
        shorts.push_back({m.start(), m.end(), std::move(merged), written + U" " + mm.at(marker), position_of(*real)});
        joined_parts.emplace_back(marker, *real);
      }
      replace_joined(shorts);
    }
    for (int round = 0; round < 3; ++round) {
      const auto found = marker_re->finditer(work_);
      struct Join {
        std::size_t start, end;
        Text merged, fake;
        std::int64_t position;
      };
      std::vector<Join> joins;
      for (std::size_t i = 0; i + 1 < found.size(); ++i) {
        const auto& a = found[i];
        const auto& b = found[i + 1];
        if (b.start() != a.end() + 1 || work_[a.end()] != U' ') continue;
        const auto ra = person_real(a.group(0));
        const auto rb = person_real(b.group(0));
        if (!ra || !rb) continue;
        const auto wa = core::split(*ra);
        const auto wb = core::split(*rb);
        if (wa.empty() || wb.empty() || wa.size() + wb.size() > 6) continue;
        if (persons::is_title_token(wb.front()) || persons::is_tr_honorific_token(wa.back())) continue;
        // French lists write the surname in capitals before the given name
        // ("BORDES Francis"); elsewhere a word in capitals stays apart.
        const bool caps_surname_first =
            wa.size() == 1 && wb.size() == 1 && person_spans::surname_in_capitals_before_given(
                                      wa[0], wb[0], std::u32string_view(work_).substr(0, a.start()));
        if (all_capitals(*ra) && !all_capitals(*rb) && !caps_surname_first) continue;
        if (shares_a_word(wa, wb)) continue;
        if (tr_parent_of_child(wa, wb, b.end())) continue;
        const std::string sa = change_source(*ra), sb = change_source(*rb);
        if (sa.starts_with("learned") || sb.starts_with("learned")) continue;
        if (sa == "residual_sweep" && !caps_surname_first && !swept_name_part(wa, wb)) continue;
        Text merged = *ra + U" " + *rb;
        if (map_.input().find(merged) == Text::npos) continue;
        std::int64_t position = -1;
        for (const auto& c : map_.changes())
          if (c.real == *ra) position = c.position;
        Join j;
        j.start = a.start();
        j.end = b.end();
        j.merged = std::move(merged);
        j.fake = mm.at(Text(a.group(0))) + U" " + mm.at(Text(b.group(0)));
        j.position = position;
        joins.push_back(std::move(j));
        joined_parts.emplace_back(Text(a.group(0)), *ra);
        joined_parts.emplace_back(Text(b.group(0)), *rb);
        ++i;  // a part joins one neighbour per round; the next round joins the run on
      }
      if (joins.empty()) break;
      for (auto it = joins.rbegin(); it != joins.rend(); ++it) {
        ReplaceOptions o;
        o.fixed_fake = it->fake;
        o.position = it->position;
        o.source = "name_run";
        const Text marker = replace(it->merged, "P", o);
        work_.replace(it->start, it->end - it->start, marker);
      }
    }
    drop_parts_joined_away(joined_parts);
  }

  // A person's part whose marker no longer stands in the text was joined
  // into a longer value (an initial, a title, a given name, a nickname):
  // its own change record goes, so the part is not reported as a value of
  // its own.
  void drop_parts_joined_away(const std::vector<std::pair<Text, Text>>& parts) {  // marker, real
    auto& changes = map_.changes();
    for (const auto& [mk, real] : parts) {
      if (work_.find(mk) != Text::npos) continue;
      std::erase_if(changes, [&](const session::ChangeRecord& c) { return c.real == real && c.category_key == "P"; });
    }
  }

  // Given names the lists do not know, and short forms of given names, of
  // the persons this call found by their full names. A capitalised word
  // that may be a given name right before a surname found alone, where the
  // text names a person of that surname in full, is one value with it
  // ("Clémence Besnard" beside "Monsieur et Madame Jean-Paul Besnard");
  // afterwards that given name alone is the person too ("Clémence et
  // Antoine"). A short form of the given name of a person the text names,
  // standing alone, is that person ("Asun" beside "Dña. Asunción Pedraza",
  // "Cris" beside "CRISTINA ALMAGRO").
  // True when a given name that `word` is joined to by a conjunction in the
  // input ("Véro et Laurence") is a person value of the call.
  bool joined_partner_found(const Text& word) const {
    static const std::unordered_set<Text> links = {U"et", U"y", U"e", U"und", U"and", U"&", U"ou", U"o", U"oder",
                                                   U"or"};
    const Text& in = map_.input();
    const auto person = [&](std::u32string_view w) {
      auto c = s_.real_categories.find(Text(w));
      return c != s_.real_categories.end() && c->second == "P";
    };
    const auto found_given = [&](std::u32string_view w) { return person(w) && lexicon::is_known_first_name(w); };
    // In an enumeration ("Kuşadası, Selçuk und Ephesos") the items share a
    // kind: an item before the pair that is no person value says the pair
    // names places or things.
    const auto enumeration_of_others = [&](std::size_t left) {
      std::size_t b = left;
      while (b > 0 && in[b - 1] == U' ') --b;
      if (b == 0 || in[b - 1] != U',') return false;
      --b;
      while (b > 0 && in[b - 1] == U' ') --b;
      std::size_t a = b;
      while (a > 0 && core::is_alpha(in[a - 1])) --a;
      return a < b && !person(std::u32string_view(in).substr(a, b - a));
    };
    // A known given name that opens a person's name of a given name and a
    // surname the call found ("Alba et Lina Cros": "Lina Cros"); a name
    // closed by an honorific ("Aydın Bey") is no such pair.
    const auto opens_found_full_name = [&](std::size_t at, std::u32string_view given) {
      if (given.empty() || !lexicon::is_known_first_name(given)) return false;
      const std::u32string_view rest = std::u32string_view(in).substr(at);
      for (const auto& [real, category] : s_.real_categories) {
        if (category != "P" || real.size() <= given.size() + 1 || !real.starts_with(given) ||
            real[given.size()] != U' ' || !rest.starts_with(real))
          continue;
        const auto words = core::split(real);
        if (words.size() == 2 && !persons::is_title_token(words[1]) && !persons::is_tr_honorific_token(words[1]))
          return true;
      }
      return false;
    };
    for (std::size_t at = in.find(word); at != Text::npos; at = in.find(word, at + 1)) {
      if ((at > 0 && core::is_word_char(in[at - 1])) ||
          (at + word.size() < in.size() && core::is_word_char(in[at + word.size()])))
        continue;
      // "word link Given" and "Given link word", one blank apart.
      std::size_t p = at + word.size();
      if (p < in.size() && in[p] == U' ') {
        std::size_t q = p + 1;
        while (q < in.size() && !core::is_space(in[q])) ++q;
        if (links.count(in.substr(p + 1, q - p - 1)) && q < in.size() && in[q] == U' ') {
          std::size_t r = q + 1;
          while (r < in.size() && core::is_alpha(in[r])) ++r;
          const std::u32string_view partner = std::u32string_view(in).substr(q + 1, r - q - 1);
          if ((found_given(partner) || opens_found_full_name(q + 1, partner)) && !enumeration_of_others(at))
            return true;
        }
      }
      if (at >= 2 && in[at - 1] == U' ') {
        std::size_t q = at - 1;
        std::size_t l = q;
        while (l > 0 && !core::is_space(in[l - 1])) --l;
        if (links.count(in.substr(l, q - l)) && l >= 2 && in[l - 1] == U' ') {
          std::size_t g = l - 1;
          while (g > 0 && core::is_alpha(in[g - 1])) --g;
          if (found_given(std::u32string_view(in).substr(g, l - 1 - g)) && !enumeration_of_others(g)) return true;
        }
      }
    }
    return false;
  }

  // True when the word at [start, end) of the working text stands where the
  // lines of a list put found persons at least twice: after the same two
  // words ("paid by Meg" beside "paid by Hannah", "paid by Rob"), or at the
  // start of its line before the same word ("Seb a payé" beside "Nadia a
  // payé", "Karim a payé"): a cost split, a list of who pays what.
  bool in_slot_of_found_persons(std::size_t start, std::size_t end) const {
    const auto person_marker_at = [&](std::size_t at) {
      if (at >= work_.size() || work_.compare(at, 5, U"__KQ_") != 0) return false;
      const std::size_t close = work_.find(U"__", at + 5);
      if (close == Text::npos) return false;
      const auto real = marker_real_value(work_.substr(at, close + 2 - at));
      if (!real) return false;
      const auto c = s_.real_categories.find(*real);
      return c != s_.real_categories.end() && c->second == "P";
    };
    const auto count_places = [&](const Text& form, bool marker_after) {
      int n = 0;
      for (std::size_t at = work_.find(form); at != Text::npos; at = work_.find(form, at + 1)) {
        if (marker_after) {
          if (person_marker_at(at + form.size())) ++n;
        } else if (at >= 2 && work_.compare(at - 2, 2, U"__") == 0) {
          std::size_t b = at - 2;
          while (b > 0 && work_[b - 1] != U'\n' && work_.compare(b, 5, U"__KQ_") != 0) --b;
          if (work_.compare(b, 5, U"__KQ_") == 0 && (b == 0 || work_[b - 1] == U'\n' ||
                                                      core::is_space(work_[b - 1])) &&
              person_marker_at(b)) {
            std::size_t l = b;
            while (l > 0 && (work_[l - 1] == U' ' || work_[l - 1] == U'\t')) --l;
            if (l == 0 || work_[l - 1] == U'\n') ++n;
          }
        }
      }
      return n;
    };
    // The two words before it on its line.
    std::size_t b = start;
    int words = 0;
    while (b > 0 && work_[b - 1] != U'\n' && words < 2) {
      std::size_t w = b;
      while (w > 0 && work_[w - 1] == U' ') --w;
      if (w == b || w == 0) break;
      std::size_t a = w;
      while (a > 0 && core::is_alpha(work_[a - 1])) --a;
      if (a == w) break;
      b = a;
      ++words;
    }
    if (words == 2 && count_places(work_.substr(b, start - b), true) >= 2) return true;
    // At the start of its line, the word after it.
    std::size_t l = start;
    while (l > 0 && (work_[l - 1] == U' ' || work_[l - 1] == U'\t')) --l;
    if (l > 0 && work_[l - 1] != U'\n') return false;
    std::size_t n = end;
    if (n >= work_.size() || work_[n] != U' ') return false;
    std::size_t m = n + 1;
    while (m < work_.size() && core::is_alpha(work_[m])) ++m;
    if (m == n + 1) return false;
    return count_places(work_.substr(end, m - end), false) >= 2;
  }

  // The surnames after a plural form of address ("Mmes Pagès et
  // Sabatier", "Sres. Ortega y Lozano"), each a person's value wherever the
  // text writes it (see person_spans/plural_titles.h).
  void surnames_after_plural_titles() {
    const auto spans = person_spans::surnames_after_plural_title(work_);
    std::vector<Text> names;
    for (const auto& [a, b] : spans) {
      Text name = work_.substr(a, b - a);
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    for (const Text& name : names) {
      const auto re = exact_word_re(name);
      if (!re) continue;
      ReplaceOptions o;
      o.surname_only = true;
      o.single_word = true;
      const Text marker = replace(name, "P", o);
      work_ = re->subn([&](const core::Match&) { return marker; }, work_).first;
    }
  }

  // English given names that are also words ("Pat", "Jo", "June") right
  // before a surname (see person_spans/short_given_names.h): the given name
  // and the surname are one person's value. The given name alone elsewhere
  // in the text ("Pat's shed", "Jo to check the insurance") is that
  // person's too; a month's name alone stays a month, and a word with a dot
  // after it stays a short form.
  void short_given_names_before_surnames() {
    if (lexicon::dictionary_language() != "en") return;
    const auto person_real = [&](std::u32string_view marker) { return person_real_of(marker); };
    const auto surname_marker = [&](std::u32string_view marker) {
      const auto real = person_real(marker);
      return real && real->find(U' ') == Text::npos && !person_spans::short_given_name(*real);
    };
    const auto person_marker = [&](std::u32string_view marker) { return person_real(marker).has_value(); };
    const auto found = person_spans::short_given_names(work_, surname_marker, person_marker);
    if (found.empty()) return;
    std::vector<std::pair<Text, Text>> parts;  // surname marker, surname
    std::unordered_set<Text> givens;
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
      const Text given = work_.substr(it->start, it->surname - 1 - it->start);
      Text real = work_.substr(it->start, it->end - it->start);
      if (it->marker) {
        const Text marker = work_.substr(it->surname, it->end - it->surname);
        const auto surname = person_real(marker);
        if (!surname) continue;
        real = given + U" " + *surname;
        if (map_.input().find(real) == Text::npos) continue;
        parts.emplace_back(marker, *surname);
      }
      ReplaceOptions o;
      o.position = -1;
      o.source = "name_run";
      work_.replace(it->start, it->end - it->start, replace(real, "P", o));
      if (!it->month) givens.insert(given);
    }
    drop_parts_joined_away(parts);
    const auto glued = [](char32_t c) {
      return core::is_alnum(c) || c == U'_' || c == U'.' || c == U'@' || c == U'-';
    };
    for (const Text& g : givens) {
      std::vector<std::size_t> at;
      for (std::size_t p = work_.find(g); p != Text::npos; p = work_.find(g, p + 1)) {
        const std::size_t e = p + g.size();
        if ((p > 0 && glued(work_[p - 1])) || (e < work_.size() && glued(work_[e]))) continue;
        at.push_back(p);
      }
      for (auto it = at.rbegin(); it != at.rend(); ++it) {
        ReplaceOptions o;
        o.position = -1;
        o.source = "name_run";
        work_.replace(*it, g.size(), replace(g, "P", o));
      }
    }
  }

  // An initial before a surname found alone in an English list of persons
  // (see initials/listed_initials.h) is one value with it ("A. Rahman"
  // among "P. Lowe, Derek Hesketh"); so are a couple's initials before
  // one surname.
  void initials_before_listed_surnames() {
    if (lexicon::dictionary_language() != "en") return;
    // The initials of a couple before one surname ("M. & S. Marinos").
    if (work_.find(U". & ") != Text::npos) {
      const auto couples = initials::couple_initials(work_);
      for (auto it = couples.rbegin(); it != couples.rend(); ++it) {
        const Text real = work_.substr(it->start, it->end - it->start);
        if (map_.input().find(real) == Text::npos) continue;
        ReplaceOptions o;
        o.position = -1;
        o.source = "name_run";
        work_.replace(it->start, it->end - it->start, replace(real, "P", o));
      }
    }
    if (work_.find(U". __KQ_") == Text::npos) return;
    const auto person_real = [&](std::u32string_view marker) { return person_real_of(marker); };
    const auto surname_marker = [&](std::u32string_view marker) {
      const auto real = person_real(marker);
      return real && real->find(U' ') == Text::npos;
    };
    const auto person_marker = [&](std::u32string_view marker) { return person_real(marker).has_value(); };
    const auto found = initials::listed_initials(work_, surname_marker, person_marker);
    std::vector<std::pair<Text, Text>> parts;  // surname marker, surname
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
      const Text marker = work_.substr(it->marker, it->end - it->marker);
      const auto surname = person_real(marker);
      if (!surname) continue;
      const Text real = work_.substr(it->start, it->marker - it->start) + *surname;
      if (map_.input().find(real) == Text::npos) continue;
      parts.emplace_back(marker, *surname);
      ReplaceOptions o;
      o.position = -1;
      o.source = "name_run";
      work_.replace(it->start, it->end - it->start, replace(real, "P", o));
    }
    drop_parts_joined_away(parts);
  }

  void names_beside_named_persons() {
    static const auto marker_re = core::Regex::compile(MARKER_PATTERN);
    std::vector<Text> givens;
    std::unordered_set<Text> surnames;
    bool any_person = false;
    for (const auto& c : map_.changes()) {
      if (c.category_key != "P" || c.real.find(U"__KQ_") != Text::npos) continue;
      any_person = true;
      const auto words = core::split(persons::strip_titles(c.real).core);
      // A known given name found alone is a given name the text names too
      // ("Valérie" beside "merci Val").
      if (words.size() == 1 && lexicon::is_known_first_name(words.front())) givens.push_back(words.front());
      if (words.size() < 2) continue;
      givens.push_back(words.front());
      surnames.insert(words.back());
    }
    if (!any_person) return;
    // Which words the input joins to a known given name, read off the
    // input once when a word first asks.
    std::optional<person_spans::GivenNameJoins> joins;
    const auto joined_to_given = [&](const Text& word) {
      if (!joins) joins.emplace(map_.input());
      return joins->joined(word);
    };
    // A word joined by a conjunction to a known given name the call
    // recorded as a person.
    const auto joined_to_found_given = [&](const Text& word) {
      return joined_to_given(word) && joined_partner_found(word);
    };
    const auto person_value = [&](const Text& real) {
      auto c = s_.real_categories.find(real);
      return c != s_.real_categories.end() && c->second == "P";
    };
    const auto name_char = [](char32_t c) { return core::is_alpha(c) || c == U'-'; };
    const auto glued = [](char32_t c) {
      return core::is_alnum(c) || c == U'_' || c == U'.' || c == U'@' || c == U'\'' || c == U'’' || c == U'-';
    };
    struct Spot {
      std::size_t start, end;
      Text real;
      Text marker;  // the surname's marker the value takes in ("" for a word alone)
    };
    std::vector<Spot> spots;
    std::vector<Text> new_givens;
    for (const auto& m : marker_re->finditer(work_)) {
      const Text marker(m.group(0));
      const auto real = marker_real_value(marker);
      if (!real || real->find(U' ') != Text::npos || !surnames.count(*real) || !person_value(*real)) continue;
      const std::size_t p = m.start();
      if (p < 2 || work_[p - 1] != U' ') continue;
      std::size_t b = p - 1;
      while (b > 0 && name_char(work_[b - 1])) --b;
      if (b > 0 && glued(work_[b - 1])) continue;
      const Text given = work_.substr(b, p - 1 - b);
      if (s_.real_categories.count(given) || !person_spans::may_be_given_name(given, true)) continue;
      // A word the language's list holds (a French or Spanish given name is
      // one there) counts where the text also joins it to a known given
      // name ("Clémence et Antoine"); a noun before a surname does not
      // ("Affaire Morel").
      if (!person_spans::may_be_given_name(given, false) && !joined_to_given(given))
        continue;
      Text merged = given + U" " + *real;
      if (map_.input().find(merged) == Text::npos) continue;
      spots.push_back(Spot{b, m.end(), std::move(merged), marker});
      new_givens.push_back(given);
    }
    // The words alone, in the text outside the spots above. Some reasons to
    // take a word hold at one place only (the closing line, a list's slot):
    // a second pass takes the word's other places, so none stays in clear.
    std::unordered_set<Text> placed;
    for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < work_.size();) {
      if (!core::is_upper_char(work_[i]) || (i > 0 && (glued(work_[i - 1]) || core::is_alpha(work_[i - 1])))) {
        ++i;
        continue;
      }
      std::size_t e = i;
      while (e < work_.size() && name_char(work_[e])) ++e;
      const std::size_t next = e;
      while (e > i && work_[e - 1] == U'-') --e;
      const Text word = work_.substr(i, e - i);
      const bool free = next >= work_.size() || !glued(work_[next]) || work_[next] == U'.' || work_[next] == U'\'' ||
                        work_[next] == U'’';
      const bool inside = std::any_of(spots.begin(), spots.end(), [&](const Spot& sp) {
        return i < sp.end && e > sp.start;
      });
      if (pass == 1) {
        if (free && !inside && placed.count(word)) spots.push_back(Spot{i, e, word, Text()});
      } else if (free && !inside && !s_.real_categories.count(word)) {
        bool take = std::find(new_givens.begin(), new_givens.end(), word) != new_givens.end();
        // The text-wide look for a handle comes last: it reads the whole
        // text, and only a short form of a found given name needs it.
        if (!take &&
            (person_spans::may_be_given_name(word, false) || person_spans::capitalised_inside_sentence(work_, i, e)) &&
            std::any_of(givens.begin(), givens.end(), [&](const Text& g) { return person_spans::short_form_of(word, g); }) &&
            !person_spans::written_in_handle(work_, word))
          take = true;
        // The writer's given name after a familiar closing at the end
        // ("Danke dir, Miri"), and a word joined by "and" to a given name
        // the call found ("Véro et Laurence", "Lucía y Arancha").
        if (!take && person_spans::may_be_given_name(word, false) &&
            (notices::signed_after_familiar_closing(work_, i, e) || joined_to_found_given(word) ||
             in_slot_of_found_persons(i, e)))
          take = true;
        if (take) {
          spots.push_back(Spot{i, e, word, Text()});
          placed.insert(word);
        }
      }
      i = next;
    }
    if (spots.empty()) return;
    std::sort(spots.begin(), spots.end(), [](const Spot& x, const Spot& y) { return x.start > y.start; });
    std::vector<std::pair<Text, Text>> taken;  // surname marker, surname
    for (const Spot& sp : spots) {
      ReplaceOptions o;
      o.position = -1;
      o.source = "name_run";
      work_.replace(sp.start, sp.end - sp.start, replace(sp.real, "P", o));
      if (!sp.marker.empty()) taken.emplace_back(sp.marker, *marker_real_value(sp.marker));
    }
    drop_parts_joined_away(taken);
  }

  // Surnames alone in a list of attendance or duty (see
  // person_spans/listed_persons.h) are persons; so is every other place
  // the text writes such a surname as a word of its own.
  void persons_in_lists() {
    if (work_.find(U':') == Text::npos || work_.find(U',') == Text::npos) return;
    const auto person_marker = [&](std::u32string_view marker) {
      const auto real = marker_real_value(Text(marker));
      if (!real) return false;
      const auto c = s_.real_categories.find(*real);
      return c != s_.real_categories.end() && c->second == "P";
    };
    const auto found = person_spans::listed_persons(work_, person_marker, lexicon::dictionary_language());
    if (found.empty()) return;
    struct Spot {
      std::size_t start, end;
    };
    std::vector<Spot> spots;
    std::unordered_set<Text> words;
    for (const auto& f : found) {
      spots.push_back({f.start, f.end});
      const Text w = work_.substr(f.start, f.end - f.start);
      if (w.find(U' ') == Text::npos) words.insert(w);
    }
    // The other places of a surname taken alone.
    const auto word_char = [](char32_t c) { return core::is_alnum(c) || c == U'_' || c == U'-' || c == U'@'; };
    for (const Text& w : words)
      for (std::size_t at = work_.find(w); at != Text::npos; at = work_.find(w, at + 1)) {
        const std::size_t e = at + w.size();
        if ((at > 0 && word_char(work_[at - 1])) || (e < work_.size() && word_char(work_[e]))) continue;
        const bool inside =
            std::any_of(spots.begin(), spots.end(), [&](const Spot& sp) { return at < sp.end && e > sp.start; });
        if (!inside) spots.push_back({at, e});
      }
    std::sort(spots.begin(), spots.end(), [](const Spot& x, const Spot& y) { return x.start > y.start; });
    for (const Spot& sp : spots) {
      ReplaceOptions o;
      o.position = -1;
      o.source = "name_run";
      const Text real = work_.substr(sp.start, sp.end - sp.start);
      work_.replace(sp.start, sp.end - sp.start, replace(real, "P", o));
    }
    if (tr_or_active_country(s_) == "TR") tr_glued_list_names(words);
  }

  // A Turkish text writes a name found in a list again with a case ending
  // glued on, in small letters too ("Alp, Duru, Yağız" and later
  // "yağızınkini"): those places are the same person. The stem is
  // replaced as written and the ending kept after it, marked so that the
  // restore glues it on again (as the row for glued endings does).
  void tr_glued_list_names(const std::unordered_set<Text>& words) {
    for (const Text& w : words) {
      const Text key = lexicon::fold_key(w);
      std::vector<std::pair<std::size_t, std::size_t>> spots;
      for (std::size_t i = 0; i < work_.size();) {
        if (!core::is_alpha(work_[i]) || (i > 0 && (core::is_alnum(work_[i - 1]) || work_[i - 1] == U'_'))) {
          ++i;
          continue;
        }
        std::size_t j = i;
        while (j < work_.size() && core::is_alpha(work_[j])) ++j;
        if (j > i + w.size() && (j >= work_.size() || work_[j] != U'_')) spots.emplace_back(i, j);
        i = j;
      }
      for (auto it = spots.rbegin(); it != spots.rend(); ++it) {
        const Text token = work_.substr(it->first, it->second - it->first);
        const auto readings =
            lexicon::split_noapo(token, [&](std::u32string_view stem) { return lexicon::fold_key(stem) == key; });
        // The ending as written must be the one the stem's vowels build:
        // the surrogate's ending is built anew, and a hasty "irmakin" (for
        // "ırmağın") would not come back as typed.
        const Text low = lexicon::tr_lower(w);
        const auto fits = std::find_if(readings.begin(), readings.end(), [&](const lexicon::NoapoReading& r) {
          const lexicon::Parsed& p = r.parsed;
          // The name written with its own letters ("yağız" for "Yağız", not
          // a hasty "irmak" for "Irmak").
          if (lexicon::tr_lower(r.stem) != low) return false;
          if (!lexicon::harmony_ok(p, r.stem)) return false;
          if (!p.plural.empty() && lexicon::plural_for(r.stem) != p.plural) return false;
          if (p.case_code.empty() || !p.plural.empty()) return p.case_code.empty() || !p.plural.empty();
          const auto built = lexicon::harmonize_suffix(r.stem, p.case_code);
          return built && *built == p.case_text;
        });
        if (fits == readings.end()) continue;
        const lexicon::NoapoReading& r = *fits;
        const lexicon::Parsed& p = r.parsed;
        Text ending;
        if (!p.plural.empty() && !p.case_code.empty()) ending = p.plural + U"'" + p.case_text + p.tail;
        else if (!p.plural.empty()) ending = p.plural + p.tail;
        else ending = U"'" + r.rest;
        ReplaceOptions o;
        o.position = -1;
        o.source = std::string(session::GLUED_GENITIVE_SOURCE);
        work_.replace(it->first, it->second - it->first, replace(r.stem, "P", o) + ending);
      }
    }
  }

  // A nickname in quotes between a given name and a surname belongs to the
  // name: "Dolores «Loli» Fuentes", "Robert \"Bob\" Hale" are one person's
  // value, where the rows found the given name (and the nickname) alone.
  // The nickname is a pet form of a name, no ordinary word of the language.
  // The surname is a person's value found alone or a capitalised word that
  // may be a name.
  void nicknames_inside_names() {
    static const auto re = [] {
      const Text word = U"[" + patterns::NAME_UPPER() + U"][" + patterns::NAME_LOWER() + U"]+";
      return core::Regex::compile(UR"~((__KQ_[A-Z]+_\d+__)[ \t]+([«"“„‹'])[ \t]?(__KQ_[A-Z]+_\d+__|)~" + word +
                                  UR"~()[ \t]?([»"”“›'])[ \t]+(__KQ_[A-Z]+_\d+__|)~" + word + U"(?:-" + word +
                                  UR"~()?)(?![\w-]))~");
    }();
    const auto person_real = [&](std::u32string_view written) -> std::optional<Text> {
      if (!written.starts_with(U"__KQ_")) return Text(written);
      auto real = person_real_of(written);
      if (!real || real->find(U' ') != Text::npos) return std::nullopt;
      return real;
    };
    struct Nick {
      std::size_t start, end;
      Text merged;
      std::vector<Text> markers;
    };
    std::vector<Nick> nicks;
    for (const auto& m : re->finditer(work_)) {
      const auto given = person_real(m.group(1));
      const auto nick = person_real(m.group(3));
      const auto surname = person_real(m.group(5));
      if (!given || !nick || !surname || !m.group(1).starts_with(U"__KQ_")) continue;
      // A pet form of a name joins it; an alias made of an ordinary word
      // ("Marvin „Ratte“ Hülsmann") stands as a value of its own where the
      // language capitalises its nouns (see person_spans/nicknames.h).
      if (!person_spans::nickname_in_name(*nick, *surname, m.group(5).starts_with(U"__KQ_"))) continue;
      // The parts with the blanks and quotes between them as written.
      Text merged = *given + work_.substr(m.end(1), m.start(3) - m.end(1)) + *nick +
                    work_.substr(m.end(3), m.start(5) - m.end(3)) + *surname;
      if (map_.input().find(merged) == Text::npos) continue;
      Nick n{m.start(), m.end(), std::move(merged), {}};
      for (int g : {1, 3, 5})
        if (m.group(g).starts_with(U"__KQ_")) n.markers.emplace_back(m.group(g));
      nicks.push_back(std::move(n));
    }
    if (nicks.empty()) return;
    std::vector<std::pair<Text, Text>> parts;
    for (auto it = nicks.rbegin(); it != nicks.rend(); ++it) {
      for (const Text& mk : it->markers)
        if (auto real = marker_real_value(mk)) parts.emplace_back(mk, *real);
      ReplaceOptions o;
      o.source = "name_run";
      work_.replace(it->start, it->end - it->start, replace(it->merged, "P", o));
    }
    drop_parts_joined_away(parts);
  }

  // Outside German, whose nouns are capitalised, a capitalised word that
  // no list holds as a given name is one where it stands inside a sentence
  // ("notre fille Clémence FAURE-DIALLO") or alone with the surname on its
  // line (a signature), and is no stopword of the language.
  bool unlisted_given_before(std::size_t start, std::size_t end) const {
    const std::string lang = lexicon::dictionary_language();
    if (lang.empty() || lang == "de" || lang == "tr") return false;
    const Text word = work_.substr(start, work_.find_first_of(U" \t", start) - start);
    if (lexicon::STOPWORDS().count(core::lower(word))) return false;
    std::size_t b = start;
    while (b > 0 && (work_[b - 1] == U' ' || work_[b - 1] == U'\t')) --b;
    const bool line_start = b == 0 || work_[b - 1] == U'\n';
    if (line_start) {
      std::size_t e = end;
      while (e < work_.size() && (work_[e] == U' ' || work_[e] == U'\t' || work_[e] == U'\r')) ++e;
      return e == work_.size() || work_[e] == U'\n';
    }
    return core::is_alpha(work_[b - 1]) || work_[b - 1] == U',';
  }

  // A given name right before a surname found alone that is hyphenated or
  // written in capitals ("notre fille Clémence FAURE-DIALLO", "Maxime
  // Roche-Bonnet") is one value with it: such given names are often words
  // of the language too ("clémence", "maxime"), which keeps the rows from
  // reading them alone.
  void given_names_before_compound_surnames() {
    {
      static const core::Regex& given_before = core::Regex::pinned(
          UR"~((?<![\w.\-'’])(\w+(?:-\w+)?)[ \t]+(__KQ_[A-Z]+_\d+__))~");
      const auto person_real = [&](std::u32string_view mk) { return person_real_of(mk); };
      std::vector<std::pair<Text, Text>> joined_parts;  // marker, real
      std::vector<std::pair<std::size_t, std::size_t>> spans;
      std::vector<Text> merged_values;
      for (const auto& m : given_before.finditer(work_)) {
        const Text given(m.group(1));
        if (given.size() < 3 || !core::is_upper_char(given.front()) || core::isupper(given)) continue;
        if (persons::is_title_token(given) || person_spans::names_no_one(given)) continue;
        if (!lexicon::is_known_first_name(given) && !unlisted_given_before(m.start(), m.end())) continue;
        const Text marker(m.group(2));
        const auto real = person_real(marker);
        if (!real || real->size() < 3 || real->find(U' ') != Text::npos) continue;
        if (real->find(U'-') == Text::npos && !core::isupper(*real)) continue;
        if (lexicon::is_known_first_name(*real)) continue;
        Text merged = given + U" " + *real;
        if (map_.input().find(merged) == Text::npos) continue;
        spans.emplace_back(m.start(), m.end());
        merged_values.push_back(std::move(merged));
        joined_parts.emplace_back(marker, *real);
      }
      for (std::size_t k = spans.size(); k-- > 0;) {
        ReplaceOptions o;
        o.position = -1;
        o.source = "name_run";
        const Text marker = replace(merged_values[k], "P", o);
        work_.replace(spans[k].first, spans[k].second - spans[k].first, marker);
      }
      drop_parts_joined_away(joined_parts);
    }
  }

  // A double surname joined by a hyphen is one value ("Zaugg-Keller",
  // "Lucia Ortega-Ruiz"), where the rows found its parts apart: a person's
  // value right before the hyphen, and after it a person's value of one
  // word or a common surname.
  static bool saint_word(const Text& word) {
    static const std::unordered_set<Text> saints = {U"saint", U"sainte", U"san", U"santa", U"santo",
                                                    U"sankt", U"st", U"ste", U"são"};
    return saints.count(core::lower(word)) != 0;
  }

  void double_surnames_joined() {
    if (work_.find(U"__-") == Text::npos) return;
    static const auto re = [] {
      const Text word = U"[" + patterns::NAME_UPPER() + U"][" + patterns::NAME_LOWER() + U"]+";
      return core::Regex::compile(UR"~((?<![\w-])(__KQ_[A-Z]+_\d+__)-(__KQ_[A-Z]+_\d+__|)~" + word +
                                  UR"~()(?![\w-]))~");
    }();
    const auto person_real = [&](std::u32string_view marker) { return person_real_of(marker); };
    struct Joined {
      std::size_t start, end;
      Text merged;
      std::vector<Text> markers;
    };
    std::vector<Joined> joined;
    for (const auto& m : re->finditer(work_)) {
      const auto first = person_real(m.group(1));
      if (!first) continue;
      Text second(m.group(2));
      std::vector<Text> markers{Text(m.group(1))};
      if (second.starts_with(U"__KQ_")) {
        const auto real = person_real(second);
        if (!real || real->find(U' ') != Text::npos) continue;
        markers.push_back(second);
        second = *real;
      } else if (!lexicon::is_common_surname(second) &&
                 (lexicon::is_ordinary_word(second, lexicon::dictionary_language()) || saint_word(*first))) {
        // A noun joined to a surname names a thing ("Keller-Bastelraum"),
        // a name after a saint's word a place ("Saint-Herblain"); another
        // name no word list holds is the second surname ("Famille
        // Jaquier-Rochat").
        continue;
      }
      Text merged = *first + U"-" + second;
      if (map_.input().find(merged) == Text::npos) continue;
      joined.push_back(Joined{m.start(), m.end(), std::move(merged), std::move(markers)});
    }
    if (joined.empty()) return;
    std::vector<std::pair<Text, Text>> parts;
    for (auto it = joined.rbegin(); it != joined.rend(); ++it) {
      for (const Text& mk : it->markers)
        if (auto real = marker_real_value(mk)) parts.emplace_back(mk, *real);
      ReplaceOptions o;
      o.source = "name_run";
      work_.replace(it->start, it->end - it->start, replace(it->merged, "P", o));
    }
    drop_parts_joined_away(parts);
  }

  void resolve_markers() {
    static const auto marker_re = core::Regex::compile(MARKER_PATTERN);
    auto& mm = map_.marker_map();
    if (mm.empty()) return;
    const bool tr_names = mode_ == Mode::fake && tr_or_active_country(s_) == "TR";
    // Markers inside restored text are resolved too; the loop is bounded.
    for (int round = 0; round < 4; ++round) {
      bool again = false;
      if (tr_names) {
        std::vector<Text> person_markers;
        for (const auto& [mk, fake] : mm) {
          auto real = marker_real_value(mk);
          if (!real) continue;
          auto c = s_.real_categories.find(*real);
          if (c != s_.real_categories.end() && c->second == "P" && work_.find(mk) != Text::npos)
            person_markers.push_back(mk);
        }
        sort_longest_first(person_markers);
        for (const auto& mk : person_markers) {
          const Text& fake = mm.at(mk);
          std::size_t letters = 0;
          bool all_caps = true;
          for (char32_t c : fake)
            if (core::is_alpha(c)) {
              ++letters;
              all_caps &= core::is_upper_char(c);
            }
          // Initials are capitals however the text writes the ending after
          // them ("MT'ye"): their ending stays in small letters.
          const bool initials = initials_reals_.count(*marker_real_value(mk)) != 0;
          work_ = lexicon::replace_marker_with_suffix(work_, mk, fake, letters >= 2 && all_caps && !initials);
        }
      }
      if (auto done = substitute_markers(work_, mm, again)) {
        work_ = std::move(*done);
      } else {
        again = false;
        sub(*marker_re, work_, [&](const core::Match& m) -> Text {
          auto it = mm.find(Text(m.group(0)));
          if (it == mm.end()) return m.str();
          if (it->second.find(session::MARKER_PREFIX) != Text::npos) again = true;
          return it->second;
        });
      }
      if (!again) break;
    }
  }

  // The values recorded under a category marker of this call get their
  // surrogate in the session (only they hold a marker there).
  void resolve_session() {
    auto& mm = map_.marker_map();
    for (const auto& [marker, real] : map_.marker_reals()) {
      auto it = s_.real_to_fake.find(real);
      if (it == s_.real_to_fake.end()) continue;
      auto m = mm.find(it->second);
      if (m != mm.end()) it.value() = m->second;
    }
  }

  void reused_records() {
    if (map_.reuse_entries().empty()) return;
    auto& changes = map_.changes();
    std::unordered_set<Text> have;
    for (const auto& c : changes) have.insert(c.real);
    for (const auto& r : map_.reuse_entries()) {
      if (have.count(r.real)) continue;
      session::ChangeRecord c;
      c.real = r.real;
      auto it = map_.marker_map().find(r.marker);
      c.fake = it == map_.marker_map().end() ? Text() : it->second;
      c.category = r.category;
      c.category_key = r.category_key;
      c.position = r.position;
      c.reused = true;
      c.source = r.source.empty() ? "regex" : r.source;
      c.reminted_reason = r.reminted_reason;
      changes.push_back(std::move(c));
      have.insert(r.real);
    }
  }

  void mapping_sources() {
    for (const auto& c : map_.changes())
      if (!c.real.empty()) s_.mapping_sources[c.real] = c.source.empty() ? "regex" : c.source;
    glued_ending_sources();
  }

  // A Turkish name this call found with its ending glued on ("Kaanın")
  // and also bare ("Kaan Kardeşim"), recorded under the bare occurrence's
  // source: the output writes the glued ending after an apostrophe, and
  // only the glued source tells the restore to glue it on again. Where the
  // input never writes the name before an apostrophe, every apostrophe
  // after its surrogate in the output stands for a glued ending, and a bare
  // occurrence carries no ending: the value is recorded as glued. Where the
  // input writes it both ways, one surrogate cannot give both back; the
  // value keeps its source.
  void glued_ending_sources() {
    if (tr_or_active_country(s_) != "TR") return;
    auto before_apostrophe = [](const Text& text, const Text& word) {
      for (std::size_t at = text.find(word); at != Text::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if (at > 0 && core::is_word_char(text[at - 1])) continue;
        if (end < text.size() && lexicon::is_apostrophe(text[end])) return true;
      }
      return false;
    };
    for (const auto& c : map_.changes()) {
      // A value an earlier call recorded may stand before an apostrophe in
      // that call's text: it keeps its source.
      if (c.category != "P" || c.reused || c.real.empty() || c.fake.empty()) continue;
      auto it = s_.mapping_sources.find(c.real);
      if (it == s_.mapping_sources.end() || it->second != "regex") continue;
      if (before_apostrophe(input_, c.real) || !before_apostrophe(work_, c.fake)) continue;
      s_.mapping_sources.insert_or_assign(c.real, std::string(session::GLUED_GENITIVE_SOURCE));
    }
  }

  Session& s_;
  const AnonymizeOptions& opt_;
  const Mode mode_;
  std::unordered_set<Text> initials_reals_;  // initials recorded in this call
  Text input_;
  Text work_;
  Mapping map_;
  PipelineCallbacks cb_;
  std::set<Text> role_words_;
  std::vector<PipelineContext::DeferredAmount> deferred_amounts_;  // see deferred_amounts()
  std::set<Text> club_names_;  // PipelineContext::club_names
  std::vector<Text> kept_frames_;  // keep markers of a record's own fields, see values_inside_kept_frames()
  std::vector<spoken_values::Finding> spoken_found_;  // see spoken_values()
  std::vector<Text> figure_markers_;  // the keep markers of keep_public_names()
  bool public_talk_ = false;          // see kept_as_written()
  bool names_replaced_ = false;       // see kept_as_written()
  bool template_text_ = false;        // see kept_as_written()
  std::set<Text> flag_words_;
  std::set<Text> rejected_words_;  // words the handlers refused, for the arbitration
  local_passes::CallText local_text_;
  std::size_t parts_at_start_ = 0;  // name parts the call started with (the session's)
  std::vector<core::Json> risks_;
};

}  // namespace

std::vector<std::pair<std::u32string, std::u32string>> bare_street_forms(const session::Session& s) {
  const auto bare = [](const Text& v) { return street_without_number(v); };
  std::vector<std::pair<Text, Text>> streets;  // bare real, bare surrogate
  for (const auto& [real, cat] : s.real_categories) {
    if (cat != "ORT_STREET") continue;
    auto fake_it = s.real_to_fake.find(real);
    if (fake_it == s.real_to_fake.end()) continue;
    const auto r = bare(real);
    const auto f = bare(fake_it->second);
    if (!r || !f || r->second != f->second || r->first.size() < lexicon::MIN_LEN || r->first == f->first) continue;
    streets.emplace_back(r->first, f->first);
    // The street with its umlauts and ß spelled out ("Duerener Strasse").
    const Text spelled = umlauts_spelled_out(r->first);
    if (spelled != r->first) streets.emplace_back(spelled, umlauts_spelled_out(f->first));
  }
  std::stable_sort(streets.begin(), streets.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  return streets;
}

bool names_known_street_bare(std::u32string_view text, const session::Session& s) {
  for (const auto& [real, fake] : bare_street_forms(s)) {
    if (s.real_to_fake.count(real)) continue;  // recorded: the tripwire's own check finds it
    auto re = try_re(session::_hyphen_guarded_pattern(real), lexicon::flags(real));
    if (re && re->search(text)) return true;
  }
  return false;
}

Strategy parse_strategy(std::string_view name) {
  if (name == "fixed") return Strategy::fixed;
  if (name == "placeholder") return Strategy::placeholder;
  return Strategy::format_preserving;
}

std::set<std::string> active_groups_for(const AnonymizeOptions& o) {
  if (o.pattern_groups) return expand_groups(*o.pattern_groups);
  // The two sets without a choice of groups depend on the fixed tables only.
  static const auto standard = expand_groups(std::vector<std::string>{"standard"});
  static const auto with_lawyer = expand_groups(std::vector<std::string>{"standard", "lawyer"});
  return o.use_lawyer_patterns && !*o.use_lawyer_patterns ? standard : with_lawyer;
}

std::optional<std::array<int, 3>> read_citation_date(std::u32string_view text) {
  static const auto numeric = core::Regex::compile(
      std::u32string_view(U"([0-9]{1,2})\\.[ \\t]?([0-9]{1,2})\\.[ \\t]?([0-9]{4}|[0-9]{2})"));
  static const auto spelled = core::Regex::compile(
      std::u32string_view(U"([0-9]{1,2})\\.[ \\t]?(Januar|Februar|M(?:ä|a)rz|April|Mai|Juni|Juli|August|September|"
                          U"Oktober|November|Dezember)[ \\t]+([0-9]{4})"),
      core::RE_IGNORECASE);
  static const std::vector<Text> months = {U"januar", U"februar", U"märz",      U"april",   U"mai",      U"juni",
                                           U"juli",   U"august",  U"september", U"oktober", U"november", U"dezember"};
  auto num = [](std::u32string_view d) { return std::stoi(core::to_utf8(d)); };
  int day = 0, month = 0, year = 0;
  if (auto m = numeric->fullmatch(text)) {
    day = num(m->group(1));
    month = num(m->group(2));
    year = num(m->group(3));
    if (m->group(3).size() == 2) year += year >= 50 ? 1900 : 2000;
  } else if (auto m2 = spelled->fullmatch(text)) {
    day = num(m2->group(1));
    Text name = core::lower(m2->group(2));
    if (name == U"marz") name = U"märz";
    month = static_cast<int>(std::find(months.begin(), months.end(), name) - months.begin()) + 1;
    year = num(m2->group(3));
  } else {
    return std::nullopt;
  }
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || year < 1) return std::nullopt;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
  return std::array<int, 3>{year, month, day};
}

session::AnonymizeResult anonymize(std::u32string_view text, Session* session, const AnonymizeOptions& options) {
  // The call's context, bound for the call (and undone on every way out):
  // what the caller gave, the rest as the calling thread has it.
  core::CallScope call(options.context ? completed(*options.context) : thread_context());
  core::CallContext& context = call.context();
  // One call derives all its surrogates under one key, even if the vault is
  // locked or unlocked meanwhile.
  if (context.surrogate_key.empty()) context.surrogate_key = mirror_salt::current();
  // The case's own learned names and non-names hold for this call only; the
  // learned words are read once, with them laid over the stored ones.
  std::vector<Text> case_names, case_non_names;
  for (const auto& e : options.learned_patterns) {
    if (e.category == learn::CASE_LEARN_NAME) case_names.push_back(e.value);
    if (e.category == learn::CASE_SUPPRESS_NAME) case_non_names.push_back(e.value);
  }
  context.case_words = learn::case_words(case_names, case_non_names);
  context.learned_given = false;
  context.learned_names = lexicon::learned_names_set();
  context.learned_non_names = lexicon::learned_non_names_set();
  context.learned_titles = lexicon::learned_titles_set();
  context.learned_given = true;
  // Character references of a converter are read as the characters they
  // stand for and written back in the output (markup_entities.h).
  const markup::DecodedText decoded = markup::decode(core::nfc(text));
  Text input = decoded.text;
  context.text_language = lexicon::detect(input, lexicon::active_country());
  const std::string text_lang = context.text_language;

  Session local;
  Session& s = session ? *session : local;
  s.mode = options.mode_name();
  std::unordered_set<Text> released;
  for (const auto& e : options.learned_patterns)
    if (e.category == "SUPPRESS_VALUE" && !e.value.empty()) released.insert(e.value);
  s.kein_pii_allow = std::move(released);
  s.text_lang = text_lang;
  if (text_lang == "other") s.assisted_ever = true;
  if (s.country.empty()) s.country = context.country;

  BlockedNameMemo blocked_names;  // country, language and learned words are fixed from here on
  _prescan_names_language_set(input, s);  // the language was set from this input above
  session::AnonymizeResult result = Call(s, std::move(input), options).run(text_lang);
  if (!decoded.empty()) {
    std::vector<Text> surrogates;
    surrogates.reserve(result.changes.size());
    for (const auto& c : result.changes) surrogates.push_back(c.fake);
    result.text = markup::encode_back(decoded, result.text, surrogates);
    markup::written_reals(decoded, result.text, result.changes, s);
  }
  if (!session) result.session = std::move(local);
  else if (options.session_in_result) result.session = *session;
  return result;
}

}  // namespace kestravane::engine

#include "kestravane/engine/anonymizer.h"

#include <algorithm>
#include <unordered_set>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/engine/callbacks.h"
#include "kestravane/engine/dpo_flags.h"
#include "kestravane/engine/name_prescan.h"
#include "kestravane/engine/patterns.h"
#include "kestravane/engine/person_registry.h"
#include "kestravane/engine/pipeline_driver.h"
#include "kestravane/engine/pipeline_spec.h"
#include "kestravane/lexicon/fold.h"
#include "kestravane/lexicon/lang.h"
#include "kestravane/lexicon/name_lexicons.h"
#include "kestravane/lexicon/stopwords.h"
#include "kestravane/lexicon/turkish.h"
#include "kestravane/session/markers.h"
#include "kestravane/session/value_patterns.h"

namespace kestravane::engine {
namespace {

using Text = std::u32string;
using session::Session;

std::shared_ptr<const core::Regex> try_re(const Text& pattern, unsigned flags) {
  std::string err;
  return core::Regex::try_compile(pattern, flags, &err);
}

// Replaces every match of `re` in `text` by what `fn` returns.
Text sub(const core::Regex& re, const Text& text, const std::function<Text(const core::Match&)>& fn) {
  auto [out, n] = re.subn(fn, text);
  return n ? out : text;
}

std::string tr_or_active_country(const Session& s) { return s.country.empty() ? countries::active() : s.country; }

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

const core::Regex& title_before_re() {
  static const auto re = [] {
    std::vector<Text> titles = persons::TITLE_WORDS();
    return core::Regex::compile(U"(?:" + core::alternation(titles) +
                                    U")[ \\t]*[\"\u201E\u201C\u201D'\u00BB\u00AB]?[ \\t]*\\Z",
                                core::RE_IGNORECASE);
  }();
  return *re;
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

class Call {
 public:
  Call(Session& s, Text input, const AnonymizeOptions& o)
      : s_(s), opt_(o), input_(std::move(input)), work_(input_),
        map_(s, input_, o.context_boost_enabled, o.supersede_enabled, o.generator), cb_(map_) {}

  session::AnonymizeResult run(const std::string& text_lang) {
    const auto groups = active_groups_for(opt_);
    const bool is_math = patterns::is_math_request(input_);
    if (is_math) s_.rechnung = true;
    custom_patterns();
    released_values();
    echo_known_values();
    echo_name_parts();
    learned_patterns();
    step_table(groups, is_math);
    role_title_evidence();
    candidate_flags();
    resolve_markers();
    resolve_session();
    reused_records();
    mapping_sources();
    session::AnonymizeResult r;
    r.text = std::move(work_);
    r.changes = std::move(map_.changes());
    r.text_lang = text_lang;
    return r;
  }

 private:
  Text replace(std::u32string_view value, const std::string& category, ReplaceOptions o = {}) {
    return map_.replace_or_reuse(value, category, o);
  }

  void custom_patterns() {
    for (const auto& cp : opt_.custom_patterns) {
      auto re = try_re(cp.pattern, core::RE_IGNORECASE);
      if (!re) continue;
      work_ = sub(*re, work_, [&](const core::Match& m) {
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
      work_ = sub(*re, work_, [&](const core::Match& m) -> Text {
        for (const auto& [a, b] : firms)
          if (m.start() >= a && m.end() <= b) return m.str();
        return cb_.keep_released(m.group(0));
      });
    }
  }

  void echo_known_values() {
    std::vector<Text> reals;
    for (const auto& [real, fake] : s_.real_to_fake)
      if (core::strip(real).size() >= lexicon::MIN_LEN) reals.push_back(real);
    sort_longest_first(reals);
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
      work_ = sub(*re, work_, [&](const core::Match& m) -> Text {
        if (bare_place && court_word_before(m.subject(), m.start())) return m.str();
        ReplaceOptions o;
        o.source = "echo";
        if (cat == "FIRMA" && m.group(0) != real && s_.real_to_fake.count(Text(m.group(0))))
          return replace(m.group(0), cat, o);
        return replace(real, cat, o);
      });
    }
  }

  static bool court_word_before(std::u32string_view text, std::size_t start) {
    static const std::unordered_set<Text> words = {U"AG", U"LG", U"OLG", U"Amtsgericht", U"Landgericht",
                                                   U"Oberlandesgericht", U"Finanzamt", U"Jugendamt",
                                                   U"Sozialgericht", U"Arbeitsgericht", U"Verwaltungsgericht",
                                                   U"Finanzgericht", U"Standesamt", U"Grundbuchamt"};
    const std::size_t from = start > 40 ? start - 40 : 0;
    auto words_before = core::split(text.substr(from, start - from));
    if (words_before.empty()) return false;
    return words.count(core::strip(words_before.back(), U".,;:()[]\"'\u201E\u201C\u201D")) > 0;
  }

  void echo_name_parts() {
    std::vector<Text> parts;
    for (const auto& p : s_.confirmed_name_parts)
      if (core::strip(p).size() >= lexicon::MIN_LEN) parts.push_back(core::strip(p));
    sort_longest_first(parts);
    for (const Text& word : parts) {
      if (lexicon::looks_like_non_name(word)) continue;
      auto re = try_re(session::_hyphen_guarded_pattern(word, true), lexicon::flags(word));
      if (!re) continue;
      work_ = sub(*re, work_, [&](const core::Match& m) -> Text {
        const Text found = m.str();
        const Text& text = work_;
        const bool genitive = found.size() == word.size() + 1 && (found.back() == U's' || found.back() == U'S');
        if (core::is_upper_char(found.front()) &&
            title_before_re().search(std::u32string_view(text).substr(0, m.start())))
          return found;
        if (capitalised_word_before(text, m.start()) || (!genitive && capitalised_word_after(text, m.end())))
          return found;
        ReplaceOptions o;
        o.position = static_cast<std::int64_t>(m.start());
        if (genitive && found.substr(0, found.size() - 1) == word) {
          o.source = "genitive";
          return replace(found, "P", o);
        }
        o.source = "echo";
        Text marker = replace(genitive ? found.substr(0, found.size() - 1) : found, "P", o);
        if (genitive) marker += found.back();
        return marker;
      });
    }
  }

  void learned_patterns() {
    std::vector<LearnedEntry> entries = opt_.learned_patterns;
    std::stable_sort(entries.begin(), entries.end(), [](const LearnedEntry& a, const LearnedEntry& b) {
      return std::tie(a.category, a.id) < std::tie(b.category, b.id);
    });
    static const std::set<std::string> overlay = {"LEARN_NAME", "SUPPRESS_NAME", "SUPPRESS_NAME_PHRASE",
                                                  "SUPPRESS_VALUE"};
    static const auto bare_digits = core::Regex::compile(std::u32string_view(UR"~(\^?\\d(?:\{[1-6]\}|\+)?\$?)~"));
    for (const auto& e : entries) {
      if (e.category.empty() || overlay.count(e.category)) continue;
      std::shared_ptr<const core::Regex> re;
      if (!e.pattern.empty()) {
        if (e.pattern.find(U"\\d") == Text::npos || bare_digits->fullmatch(e.pattern)) continue;
        re = try_re(U"(?<!\\w)(?:" + e.pattern + U")(?!\\w)", core::RE_IGNORECASE);
      } else if (!e.value.empty()) {
        re = try_re(lexicon::pattern(e.value), lexicon::flags(e.value));
      }
      if (!re) continue;
      work_ = sub(*re, work_, [&](const core::Match& m) {
        ReplaceOptions o;
        o.source = "learned";
        return replace(m.group(0), e.category, o);
      });
    }
  }

  void step_table(const std::set<std::string>& groups, bool is_math) {
    PipelineContext ctx;
    cb_.bind(ctx);
    if (s_.kein_pii_allow)
      for (const auto& v : *s_.kein_pii_allow) ctx.kein_pii_allow_folded.insert(lexicon::norm(v));
    ctx.session_country = s_.country;
    ctx.fake_mode = s_.mode == "fake";
    ctx.datev_active = groups.count("steuerberater") > 0;
    ctx.hr_active = groups.count("hr") > 0 || ctx.datev_active;
    ctx.health_active = groups.count("health") > 0;
    PipelineRun run;
    run.active_groups = groups;
    run.is_math = is_math;
    run.has_changes = [this] { return !map_.changes().empty(); };
    run.tr_scope = tr_or_active_country(s_) == "TR";
    work_ = run_pipeline(std::move(work_), run, ctx);
    role_words_ = std::move(ctx.role_title_evidence);
    flag_words_ = std::move(ctx.candidate_flags);
    flag_words_.insert(ctx.verb_rejected_candidates.begin(), ctx.verb_rejected_candidates.end());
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
    const bool tr = countries::active() == "TR";
    for (const auto& tok : flag_words_) {
      if (s_.real_to_fake.count(tok) || lexicon::STOPWORDS().count(tok) || lexicon::looks_like_non_name(tok) ||
          lexicon::is_role_title(tok))
        continue;
      if (en && lexicon::STOPWORDS_EN().count(core::lower(tok))) continue;
      if (tr && (lexicon::is_tr_stopword(tok) || lexicon::is_tr_role_title(tok))) continue;
      if (!whole_word_present(tok)) continue;
      const std::size_t pos = input_.find(tok);
      dpo_flags::flag_candidate(tok, "P", pos == Text::npos ? -1 : static_cast<std::int64_t>(pos), s_);
    }
  }

  // The real value behind a category or reuse marker of this call.
  std::optional<Text> marker_real_value(const Text& marker) const { return cb_.marker_real(marker); }

  void resolve_markers() {
    static const auto marker_re = core::Regex::compile(std::u32string_view(UR"~(__KQ_[A-Za-z0-9_]*?_\d+__)~"));
    auto& mm = map_.marker_map();
    if (mm.empty()) return;
    const bool tr_names = s_.mode == "fake" && tr_or_active_country(s_) == "TR";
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
          work_ = lexicon::replace_marker_with_suffix(work_, mk, fake, letters >= 2 && all_caps);
        }
      }
      work_ = sub(*marker_re, work_, [&](const core::Match& m) -> Text {
        auto it = mm.find(Text(m.group(0)));
        if (it == mm.end()) return m.str();
        if (it->second.find(session::MARKER_PREFIX) != Text::npos) again = true;
        return it->second;
      });
      if (!again) break;
    }
  }

  void resolve_session() {
    auto& mm = map_.marker_map();
    for (auto it = s_.real_to_fake.begin(); it != s_.real_to_fake.end(); ++it) {
      auto m = mm.find(it->second);
      if (m != mm.end()) it.value() = m->second;
    }
  }

  void reused_records() {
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
  }

  Session& s_;
  const AnonymizeOptions& opt_;
  Text input_;
  Text work_;
  Mapping map_;
  PipelineCallbacks cb_;
  std::set<Text> role_words_;
  std::set<Text> flag_words_;
};

}  // namespace

std::set<std::string> active_groups_for(const AnonymizeOptions& o) {
  std::vector<std::string> groups;
  if (o.pattern_groups)
    groups = *o.pattern_groups;
  else if (o.use_lawyer_patterns && !*o.use_lawyer_patterns)
    groups = {"standard"};
  else
    groups = {"standard", "lawyer"};
  return expand_groups(groups);
}

session::AnonymizeResult anonymize(std::u32string_view text, Session* session, const AnonymizeOptions& options) {
  const Text input = core::nfc(text);
  const std::string text_lang = lexicon::set_active(input);

  Session local;
  Session& s = session ? *session : local;
  s.mode = options.mode;
  std::unordered_set<Text> released;
  for (const auto& e : options.learned_patterns)
    if (e.category == "SUPPRESS_VALUE" && !e.value.empty()) released.insert(e.value);
  s.kein_pii_allow = std::move(released);
  s.text_lang = text_lang;
  if (text_lang == "other") s.assisted_ever = true;
  if (s.country.empty()) s.country = countries::active();

  prescan_names(input, s);
  session::AnonymizeResult result;
  {
    Call call(s, input, options);
    result = call.run(text_lang);
  }
  result.session = session ? *session : std::move(local);
  return result;
}

}  // namespace kestravane::engine

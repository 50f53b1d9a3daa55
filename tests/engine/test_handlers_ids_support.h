// Test support for the step handlers: a mapping function that records every
// call with its arguments and answers with numbered markers (the same marker
// for the same value), the table driver run over a text with given groups,
// and direct calls of one handler on a match of a given pattern.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/detect/pipeline_driver.h"
#include "kestravane/engine/rules/pipeline_spec.h"

namespace kv_test {

using namespace kestravane;
using namespace kestravane::engine;

inline std::u32string u(const std::string& s) { return core::to_u32(s); }
inline std::string s8(std::u32string_view s) { return core::to_utf8(s); }

struct Call {
  std::string value;
  std::string category;
  ReplaceArgs args;
};

struct Recorder {
  std::map<std::u32string, std::u32string> given;
  std::vector<Call> calls;
  std::vector<std::u32string> cities;  // registered by post code with city
  std::set<std::u32string> known;      // what known_words answers
  std::map<std::u32string, std::u32string> marker_texts;  // what marker_real answers
  bool fake_mode = true;
  std::vector<std::pair<std::string, std::set<std::u32string>>> url_fake_asks;

  PipelineContext ctx() {
    PipelineContext c;
    c.replace_or_reuse = [this](std::u32string_view v, const std::string& cat, const ReplaceArgs& a) {
      std::u32string value(v);
      calls.push_back({s8(value), cat, a});
      auto it = given.find(value);
      if (it != given.end()) return it->second;
      auto m = U"__KQ_" + u(cat) + U"_" + u(std::to_string(given.size() + 1)) + U"__";
      given.emplace(value, m);
      return m;
    };
    c.register_place = [this](std::u32string_view v) {
      const auto blank = v.find(U' ');
      if (blank != std::u32string_view::npos) cities.emplace_back(v.substr(blank + 1));
    };
    c.place_echo = [this](std::u32string_view tok) {
      for (const auto& city : cities)
        if (city == tok) return true;
      return false;
    };
    c.known_words = [this] { return known; };
    c.marker_real = [this](std::u32string_view mk) -> std::optional<std::u32string> {
      auto it = marker_texts.find(std::u32string(mk));
      if (it == marker_texts.end()) return std::nullopt;
      return it->second;
    };
    c.url_fake = [this](std::u32string_view addr, const std::set<std::u32string>& words) {
      url_fake_asks.emplace_back(s8(addr), words);
      // Swap every known word for "fake" (case kept loosely) so tests can read it.
      std::u32string out(addr);
      for (const auto& w : words) {
        for (auto p = core::lower(out).find(w); p != std::u32string::npos; p = core::lower(out).find(w, p + 4))
          out.replace(p, w.size(), U"fake");
      }
      return std::optional<std::u32string>(out);
    };
    c.email_fake = [](std::u32string_view addr, const std::set<std::u32string>&) {
      std::u32string out(addr);
      const auto at = out.find(U'@');
      return std::optional<std::u32string>(out.substr(0, at + 1) + U"fake-domain.de");
    };
    c.fake_mode = fake_mode;
    return c;
  }

  // The category a value was replaced under ("" when it never was).
  std::string category_of(const std::string& value) const {
    for (const auto& c : calls)
      if (c.value == value) return c.category;
    return "";
  }
  const Call* call_of(const std::string& value) const {
    for (const auto& c : calls)
      if (c.value == value) return &c;
    return nullptr;
  }
  bool any_category(const std::string& cat) const {
    for (const auto& c : calls)
      if (c.category == cat) return true;
    return false;
  }
};

// Runs the step table over `text` with the given profile groups.
inline std::string run(const std::string& text, const std::vector<std::string>& groups, Recorder& rec,
                       const std::string& session_country = "") {
  PipelineRun r;
  r.active_groups = expand_groups(groups);
  r.has_changes = [&rec] { return !rec.calls.empty(); };
  auto ctx = rec.ctx();
  ctx.session_country = session_country;
  ctx.datev_active = r.active_groups.count("steuerberater") > 0;
  ctx.hr_active = ctx.datev_active || r.active_groups.count("hr") > 0;
  ctx.health_active = r.active_groups.count("health") > 0;
  return s8(run_pipeline(u(text), r, ctx));
}

// A step row as the table has it (by step name).
inline const PatternStep& row(const std::string& name) {
  const PatternStep* s = find_step(name);
  if (!s) throw std::out_of_range(name);
  return *s;
}

// Runs one handler on the first match of `pattern` in `text` and returns
// the text with that match replaced by the handler's answer; the text
// unchanged when the pattern does not match.
inline std::string apply_first(const core::Regex& pattern, const std::string& text, const std::string& handler_key,
                               const PatternStep& step, Recorder& rec, const std::string& session_country = "") {
  const std::u32string t = u(text);
  auto m = pattern.search(t);
  if (!m) return text;
  auto ctx = rec.ctx();
  ctx.session_country = session_country;
  const std::u32string out = HANDLERS().at(handler_key)(*m, step, ctx);
  return s8(std::u32string(t.substr(0, m->start())) + out + std::u32string(t.substr(m->end())));
}

}  // namespace kv_test

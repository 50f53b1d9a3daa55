#include "kestravane/engine/detect/dates/rota_dates.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "kestravane/core/regex.h"

namespace kestravane::engine::dates {
namespace {

using View = std::u32string_view;

// Every line that opens with a short day as the step's pattern reads it:
// group 1 the (first) day, group 2 the month.
const core::Regex& rota_line() {
  static const auto re = core::Regex::compile(
      std::u32string_view(UR"~((?m)^(\d{1,2})(?:\.?[–-]\d{1,2})?\.(\d{1,2})\.?(?=\t|[ \t]{2,}|[ \t]*[:–-][ \t]*[A-ZÀ-ÖØ-ÞĞİŞŁŠŽČ]))~"));
  return *re;
}

int number(View digits) {
  int n = 0;
  for (char32_t c : digits) n = n * 10 + static_cast<int>(c - U'0');
  return n;
}

bool day_in_month(int day, int month) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month >= 1 && month <= 12 && day >= 1 && day <= kDays[month - 1];
}

// Every (day, month) that opens a line of `text` as a rota's day does;
// none where one of them is no day of its month or two share their first
// number with different second ones, as an outline's sections do ("3.1.",
// "3.2.").
std::vector<std::pair<int, int>> rota_days_of(View text) {
  std::vector<std::pair<int, int>> days;
  std::size_t pos = 0;
  while (auto m = rota_line().search(text, pos)) {
    days.emplace_back(number(m->group(1)), number(m->group(2)));
    pos = m->end() > pos ? m->end() : pos + 1;
  }
  std::vector<std::pair<int, int>> sorted(days);
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (!day_in_month(sorted[i].first, sorted[i].second)) return {};
    if (i > 0 && sorted[i].first == sorted[i - 1].first && sorted[i].second != sorted[i - 1].second) return {};
  }
  return days;
}

// Whether another rota day of the text shares the month with another day.
bool in_rota(const std::vector<std::pair<int, int>>& days, int day, int month) {
  return std::any_of(days.begin(), days.end(),
                     [&](const std::pair<int, int>& d) { return d.second == month && d.first != day; });
}

}  // namespace

std::u32string handle_rota_line_date(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (m.group_count() < 2 || !m.matched(1) || !m.matched(2)) return m.str();
  const int day = number(m.group(1)), month = number(m.group(2));
  if (!day_in_month(day, month)) return m.str();
  if (!ctx.rota_days) ctx.rota_days = rota_days_of(m.subject());
  if (!in_rota(*ctx.rota_days, day, month)) return m.str();
  return amount_marker(m.group(0), step.category, ctx);
}

}  // namespace kestravane::engine::dates

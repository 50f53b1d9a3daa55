#include "kestravane/engine/detect/dates/rota_dates.h"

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

struct RotaDay {
  int day;
  int month;
};

// Whether the day and month at a line's start belong to a run of rota
// days in `text` (see the header).
bool in_rota(View text, int day, int month) {
  std::vector<RotaDay> days;
  std::size_t pos = 0;
  while (auto m = rota_line().search(text, pos)) {
    days.push_back({number(m->group(1)), number(m->group(2))});
    pos = m->end() > pos ? m->end() : pos + 1;
  }
  bool same_month = false;
  for (const RotaDay& a : days) {
    if (!day_in_month(a.day, a.month)) return false;
    if (a.month == month && a.day != day) same_month = true;
    for (const RotaDay& b : days)
      if (a.day == b.day && a.month != b.month) return false;
  }
  return same_month;
}

}  // namespace

std::u32string handle_rota_line_date(const core::Match& m, const PatternStep& step, PipelineContext& ctx) {
  if (m.group_count() < 2 || !m.matched(1) || !m.matched(2)) return m.str();
  const int day = number(m.group(1)), month = number(m.group(2));
  if (!day_in_month(day, month) || !in_rota(m.subject(), day, month)) return m.str();
  return amount_marker(m.group(0), step.category, ctx);
}

}  // namespace kestravane::engine::dates

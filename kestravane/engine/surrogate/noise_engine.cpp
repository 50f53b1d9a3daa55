#include "kestravane/engine/surrogate/noise_engine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kestravane/core/numbers.h"
#include "kestravane/core/random.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/countries/country.h"
#include "kestravane/countries/formats.h"
#include "kestravane/engine/surrogate/written_number.h"
#include "kestravane/lexicon/lexicon_context.h"

namespace kestravane::engine::noise_engine {
namespace {

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// The largest |c| used: u = 0 gives c = -0.5, where ln(1 - 2|c|) would be
// ln(0). Held just inside so the noise stays finite.
constexpr double MAX_ABS_C = 0.4999995;

}  // namespace

double laplace_noise(double sensitivity, double epsilon) {
  const double scale = sensitivity / epsilon;
  const double u = static_cast<double>(core::random().randint(0, 999999)) / 1000000.0;
  const double c = u - 0.5;
  if (c == 0.0) return 0.0;
  const double s = c > 0 ? 1.0 : -1.0;
  const double a = std::min(std::fabs(c), MAX_ABS_C);
  return -scale * s * std::log(1.0 - 2.0 * a);
}

std::u32string add_noise_to_amount(std::u32string_view value, double epsilon) {
  // The first number of the value, read with the separators it was written
  // with ("$3,412.50" is 3412.50 in every case country; the stop of "ca." is
  // no number), and the noisy amount written back the same way with as many
  // decimals as the value had.
  const auto num = read_written_number(value);
  if (!num) return std::u32string(value);
  const std::string real_text = core::to_utf8(num->whole) + (num->fraction.empty() ? "" : "." + core::to_utf8(num->fraction));
  const double amount = std::stod(real_text);
  const int decimals = static_cast<int>(std::min<std::size_t>(num->fraction.size(), 6));
  const double sensitivity = std::max(std::fabs(amount) * 0.1, 10.0);
  double noisy = core::round_half_even(amount + laplace_noise(sensitivity, epsilon), decimals);
  if (!(noisy >= 0.0)) noisy = 0.0;
  std::string digits = std::to_string(std::llround(noisy * std::pow(10.0, decimals)));
  if (digits.size() <= static_cast<std::size_t>(decimals)) digits.insert(0, decimals + 1 - digits.size(), '0');
  const std::u32string whole = core::to_u32(digits.substr(0, digits.size() - decimals));
  const std::u32string fraction = core::to_u32(digits.substr(digits.size() - decimals));
  WrittenNumber like = *num;
  if (!like.group_sep && whole.size() > 3 && num->whole.size() <= 3) {
    // The value was too short to show its thousands separator: the one that
    // goes with its decimal separator, else the country's.
    if (like.decimal_sep == U',') {
      like.group_sep = U'.';
    } else if (like.decimal_sep == U'.') {
      like.group_sep = U',';
    } else {
      const std::u32string sep = core::to_u32(countries::formats_for(lexicon::active_country()).thousands_separator);
      like.group_sep = sep.empty() ? 0 : sep[0];
    }
  }
  std::u32string out(value.substr(0, num->start));
  out += write_like(like, whole, fraction);
  out += value.substr(num->end);
  return out;
}

std::u32string add_noise_to_plz(std::u32string_view value) {
  std::u32string out(value);
  std::size_t i = 0;
  while (i < out.size()) {
    if (!is_ascii_digit(out[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < out.size() && is_ascii_digit(out[j])) ++j;
    const bool word_before = i > 0 && core::is_word_char(out[i - 1]);
    const bool word_after = j < out.size() && core::is_word_char(out[j]);
    if (j - i == 5 && !word_before && !word_after) {
      int code = 0;
      for (std::size_t k = i; k < j; ++k) code = code * 10 + static_cast<int>(out[k] - U'0');
      const int block = code / 1000 * 1000;
      const int rest = code % 1000;
      std::vector<int> shifts = {1, -1, 2, -2, 3, -3};
      while (!shifts.empty()) {
        const auto pick = static_cast<std::size_t>(core::random().below(shifts.size()));
        const int shift = shifts[pick];
        shifts.erase(shifts.begin() + static_cast<std::ptrdiff_t>(pick));
        const int moved = std::clamp(rest + shift, 0, 999);
        if (moved != rest) {
          const std::string raw = std::to_string(block + moved);
          const std::string digits = std::string(5 - raw.size(), '0') + raw;
          for (std::size_t k = 0; k < 5; ++k) out[i + k] = static_cast<char32_t>(digits[k]);
          break;
        }
      }
    }
    i = j;
  }
  return out;
}

std::optional<std::u32string> apply_noise(std::u32string_view value, std::string_view category, double epsilon) {
  if (category == "B") return add_noise_to_amount(value, epsilon);
  if (category == "ORT") return add_noise_to_plz(value);
  return std::nullopt;
}

}  // namespace kestravane::engine::noise_engine

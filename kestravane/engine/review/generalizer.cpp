/*
 * Coarsens a real value according to its category, using patterns or plain character masking.
 * apply picks the function by exact category key; the functions share no state beyond patterns
 * compiled on first use.
 */
#include "kestravane/engine/review/generalizer.h"

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"

namespace kestravane::engine::generalizer {
std::u32string generalize_date(std::u32string_view value) {
  // The lookarounds demand exactly four digits in a row: "01.03.1985" gives "1985", while "1.3.85"
  // stays as it is.
  static const auto year = core::Regex::compile(std::u32string_view(U"(?<!\\d)(?:18|19|20)\\d\\d(?!\\d)"));
  if (auto m = year->search(value)) return m->str();
  return std::u32string(value);
}

std::u32string generalize_plz(std::u32string_view value) {
  static const auto plz = core::Regex::compile(std::u32string_view(U"(?<!\\d)\\d{5}(?!\\d)"));
  // Only the number changes and the text around it stays: "80331 München" becomes "***31 München".
  return plz->subn([](const core::Match& m) { return U"***" + m.str().substr(3); }, value).first;
}

std::u32string generalize_icd(std::u32string_view value) {
  static const auto icd = core::Regex::compile(std::u32string_view(U"[A-Z]\\d\\d[.\\d]*"));
  const std::u32string v = core::strip(value);
  // The first three characters are the code only because match starts at the beginning of the
  // stripped text: " F32.1" gives "F32".
  if (auto m = icd->match(v)) return v.substr(0, 3);
  return std::u32string(value);
}

std::u32string generalize_kfz(std::u32string_view value) {
  std::u32string out(value);
  for (char32_t& c : out)
    if (core::is_digit(c)) c = U'*';
  return out;
}

std::u32string generalize_claim_ref(std::u32string_view value) {
  // Keeping three characters here would show the whole value.
  if (value.size() <= 3) return std::u32string(value.size(), U'*');
  return std::u32string(value.substr(0, 3)) + std::u32string(value.size() - 3, U'*');
}

std::u32string apply(std::u32string_view value, std::string_view category_key) {
  if (category_key == "GEBDAT" || category_key == "DAT") return generalize_date(value);
  if (category_key == "ORT") return generalize_plz(value);
  if (category_key == "ICD") return generalize_icd(value);
  if (category_key == "KFZ") return generalize_kfz(value);
  if (category_key == "SCHADEN" || category_key == "POLICE") return generalize_claim_ref(value);
  return std::u32string(value);
}

}  // namespace kestravane::engine::generalizer

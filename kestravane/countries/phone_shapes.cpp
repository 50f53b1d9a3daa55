#include "kestravane/countries/phone_shapes.h"

#include <string>

namespace kestravane::countries {
namespace {

bool digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Digits of national shape: the trunk prefix "0" and a total length, or a
// leading digit class and a total length without the prefix.
bool in(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

bool tr_shape(std::u32string_view d) {
  // 0 + area (2xx-5xx, 8xx) + 7 digits, or the same without the 0.
  if (d.size() == 11 && d[0] == U'0') return in(d[1], U"23458");
  if (d.size() == 10) return in(d[0], U"23458");
  return false;
}
bool fr_shape(std::u32string_view d) { return d.size() == 10 && d[0] == U'0' && d[1] != U'0'; }
bool es_shape(std::u32string_view d) { return d.size() == 9 && in(d[0], U"6789"); }
bool gb_shape(std::u32string_view d) {
  return (d.size() == 10 || d.size() == 11) && d[0] == U'0' && d[1] != U'0';
}
bool ie_shape(std::u32string_view d) { return d.size() >= 9 && d.size() <= 10 && d[0] == U'0' && d[1] != U'0'; }
bool us_shape(std::u32string_view d) {
  if (d.size() == 11 && d[0] == U'1') d.remove_prefix(1);
  return d.size() == 10 && in(d[0], U"23456789") && in(d[3], U"23456789");
}

}  // namespace

bool bare_phone_shape_ok(std::string_view country, std::u32string_view run) {
  if (run.empty()) return false;
  if (run.front() == U'+') return true;
  for (char32_t c : run)
    if (!digit(c)) return true;  // written with separators: not a bare run
  // The international prefix "00" stands before a country code (never 0)
  // and a national number: ten digits at least. Shorter runs or a third 0
  // are part and account numbers written with leading zeros ("00620774",
  // "00051782641").
  if (run.size() > 2 && run[0] == U'0' && run[1] == U'0') return run.size() >= 10 && run[2] != U'0';
  if (country == "TR") return tr_shape(run);
  if (country == "FR") return fr_shape(run);
  if (country == "ES") return es_shape(run);
  if (country == "GB") return gb_shape(run);
  if (country == "IE") return ie_shape(run);
  if (country == "US") return us_shape(run);
  return true;
}

}  // namespace kestravane::countries

/*
 * Verifies and computes the check digits and letters of national identifiers, bank numbers and
 * cards. Validators bring the text to ASCII digits or UTF-32 characters, test length and character
 * class, and then do the indexing and the arithmetic, so that order has to stay. The UTF-8
 * overloads widen their input and hand it to the UTF-32 ones. Functions that compute a control
 * value report malformed input as -1, an empty string or '\0', and a validator built on one must
 * not take that value for a match. No state is kept between calls.
 */
#include "kestravane/engine/rules/checksums.h"

#include <algorithm>
#include <cstdint>

#include "kestravane/core/unicode.h"

namespace kestravane::engine {

namespace {

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_ascii_upper(char32_t c) { return c >= U'A' && c <= U'Z'; }
bool is_ascii_lower(char32_t c) { return c >= U'a' && c <= U'z'; }
// Independent of the locale. Characters outside a-z come back unchanged, so callers still have to
// test the class of the result.
char32_t ascii_upper(char32_t c) { return is_ascii_lower(c) ? c - 32 : c; }

// True for an empty string, so a caller that needs digits to be present must test the length too,
// as digits_of_length() does.
bool all_digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
bool digits_of_length(std::string_view s, std::size_t n) { return s.size() == n && all_digits(s); }

// UTF-32 text reduced to ASCII; any character outside ASCII makes it fail.
std::optional<std::string> ascii(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) {
    // The test must come before the cast. Cut to eight bits, U+0131 would become 0x31, the digit
    // '1'.
    if (c > 0x7F) return std::nullopt;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// UTF-8 input is read byte by byte: a non-ASCII byte never counts as a
// digit or letter, so such input is simply invalid.
std::u32string widen(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  // Each non-ASCII byte gives one U+FFFD, so the length of the result counts bytes, not
  // characters.
  for (unsigned char c : s) out.push_back(c < 0x80 ? char32_t(c) : char32_t(0xFFFD));
  return out;
}

// UTF-8 input with its whitespace treated as the engine treats it.
std::u32string widen_utf8(std::string_view s) {
  // Decode the few multi-byte spaces the rules name (U+00A0, U+202F) and
  // keep everything else byte-wise.
  std::u32string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    // The bound is tested before the next byte is read, because the text may end in the middle of
    // a sequence. The extra step over i skips the continuation byte, and the loop skips the lead
    // byte.
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0) {
      out.push_back(0xA0);
      ++i;
    } else if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
               static_cast<unsigned char>(s[i + 2]) == 0xAF) {
      out.push_back(0x202F);
      i += 2;
    } else {
      out.push_back(c < 0x80 ? char32_t(c) : char32_t(0xFFFD));
    }
  }
  return out;
}

std::u32string without_whitespace(std::u32string_view s) {
  std::u32string out;
  for (char32_t c : s)
    if (!core::is_space(c)) out.push_back(c);
  return out;
}

// Remainder mod 97 of the IBAN numeric form of a string of ASCII letters and
// digits (letters A=10..Z=35), computed digit by digit; -1 when another
// character occurs.
int mod97_of_alnum(std::string_view s) {
  // Appending a digit multiplies by 10, while a letter stands for two digits and multiplies by
  // 100. The remainder stays below 97, so int is enough for input of any length. "A1" gives 10,
  // then 101 % 97 = 4.
  int r = 0;
  for (char ch : s) {
    char32_t c = ascii_upper(static_cast<unsigned char>(ch));
    if (is_ascii_digit(c)) {
      r = (r * 10 + int(c - U'0')) % 97;
    } else if (is_ascii_upper(c)) {
      int v = int(c - U'A') + 10;
      r = (r * 100 + v) % 97;
    } else {
      return -1;
    }
  }
  return r;
}

// Checks neither the characters nor overflow. Callers verify the digits first, and the longest
// number passed is the 13-digit NIR body, well within 64 bits.
std::uint64_t to_u64(std::string_view digits) {
  std::uint64_t v = 0;
  for (char c : digits) v = v * 10 + std::uint64_t(c - '0');
  return v;
}

// Pads 0-9 with a zero. A value of 100 or more would come out longer than two characters, so
// callers keep to 0-99.
std::string two_digits(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

}  // namespace

// --- German tax identification number ---

int iso7064_mod11_10_check_digit(std::string_view ten) {
  if (!digits_of_length(ten, 10)) return -1;
  // The running product stays within 1-10: a sum of 0 is replaced by 10, and twice a number from 1
  // to 10 is never a multiple of 11. With a first digit of 1, the sum is 11 % 10 = 1 and the
  // product 2. The final 11 - product is therefore 1-10, and 10 is written as 0.
  int product = 10;
  for (char c : ten) {
    int sum = (int(c - '0') + product) % 10;
    if (sum == 0) sum = 10;
    product = (sum * 2) % 11;
  }
  int check = 11 - product;
  return check == 10 ? 0 : check;
}

bool steuer_id_structure_ok(std::string_view s) {
  // The length test comes first so that s[0] is not read from an empty string.
  if (!digits_of_length(s, 11) || s[0] == '0') return false;
  std::array<int, 10> count{};
  // The eleventh digit is the check digit and takes no part in the distribution rule.
  for (std::size_t i = 0; i < 10; ++i) ++count[std::size_t(s[i] - '0')];
  int distinct = 0, twice = 0, thrice = 0, other = 0;
  char tripled = 0;
  for (int d = 0; d < 10; ++d) {
    if (count[std::size_t(d)] == 0) continue;
    ++distinct;
    if (count[std::size_t(d)] == 2) ++twice;
    else if (count[std::size_t(d)] == 3) {
      ++thrice;
      tripled = char('0' + d);
    } else if (count[std::size_t(d)] != 1) {
      ++other;
    }
  }
  if (other != 0) return false;
  if (distinct == 9 && twice == 1 && thrice == 0) return true;
  // Eight distinct digits can also come from two pairs, as in 1122345678, so the count of triples
  // is tested as well.
  if (distinct == 8 && thrice == 1 && twice == 0) {
    const std::string run(3, tripled);
    // 1213145678 passes, because its three 1s are apart. 1112345678 fails, because they stand
    // together.
    return s.substr(0, 10).find(run) == std::string_view::npos;
  }
  return false;
}

bool steuer_id_valid(std::u32string_view value) {
  auto a = ascii(without_whitespace(value));
  if (!a || !steuer_id_structure_ok(*a)) return false;
  // The structure test has already proved eleven digits, so index 10 exists and holds a digit.
  return iso7064_mod11_10_check_digit(std::string_view(*a).substr(0, 10)) == int((*a)[10] - '0');
}
bool steuer_id_valid(std::string_view value) { return steuer_id_valid(widen_utf8(value)); }

// --- German health-insurance number ---

bool kvnr_valid(std::u32string_view v) {
  // No blanks are removed here, so a number written with spaces fails on its length.
  if (v.size() != 10 || !is_ascii_upper(v[0])) return false;
  for (std::size_t i = 1; i < 10; ++i)
    if (!is_ascii_digit(v[i])) return false;
  const int letter = int(v[0] - U'A') + 1;
  // The letter takes two places, A as "01" and Z as "26", which sets the alternation of weights 1
  // and 2 for the digits after it. For A00000000 the digits are 0100000000, the total is 1 * 2 =
  // 2, and the check digit must be 2.
  std::string digits = two_digits(letter);
  for (std::size_t i = 1; i <= 8; ++i) digits.push_back(char(v[i]));
  int total = 0;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    int p = int(digits[i] - '0') * (i % 2 == 0 ? 1 : 2);
    // The digits of the product are added, not the product itself: 8 * 2 = 16 adds 7.
    total += p / 10 + p % 10;
  }
  return total % 10 == int(v[9] - U'0');
}
bool kvnr_valid(std::string_view value) { return kvnr_valid(widen(value)); }

// --- German pension and Austrian social insurance numbers ---

namespace {
// Drops just these three blanks. A tab or line break stays in the text and makes the callers'
// length or digit test fail.
std::u32string insurance_number_digits(std::u32string_view v) {
  std::u32string out;
  for (char32_t c : v)
    if (c != U' ' && c != U'\u00A0' && c != U'\u202F') out.push_back(c);
  return out;
}
}  // namespace

bool de_rvnr_valid(std::u32string_view value) {
  const std::u32string v = insurance_number_digits(value);
  if (v.size() != 12 || !is_ascii_upper(v[8])) return false;
  for (std::size_t i = 0; i < 12; ++i)
    if (i != 8 && !is_ascii_digit(v[i])) return false;
  std::string digits;
  for (std::size_t i = 0; i < 8; ++i) digits.push_back(char(v[i]));
  // The letter expands to two digits in its own place, so the eight digits before it, these two
  // and the two after it line up with the twelve weights. The check digit v[11] is left out of the
  // sum.
  digits += two_digits(int(v[8] - U'A') + 1);
  digits.push_back(char(v[9]));
  digits.push_back(char(v[10]));
  static constexpr std::array<int, 12> weights = {2, 1, 2, 5, 7, 1, 2, 1, 2, 1, 2, 1};
  int total = 0;
  for (std::size_t i = 0; i < 12; ++i) {
    const int p = int(digits[i] - '0') * weights[i];
    total += p / 10 + p % 10;
  }
  return total % 10 == int(v[11] - U'0');
}

bool at_svnr_valid(std::u32string_view value) {
  const std::u32string v = insurance_number_digits(value);
  if (v.size() != 10) return false;
  for (char32_t c : v)
    if (!is_ascii_digit(c)) return false;
  // The zero weight sits on the check digit itself, so the loop can run over all ten places. A
  // remainder of 10 equals no digit, which makes such a number invalid.
  static constexpr std::array<int, 10> weights = {3, 7, 9, 0, 5, 8, 4, 2, 1, 6};
  int total = 0;
  for (std::size_t i = 0; i < 10; ++i) total += int(v[i] - U'0') * weights[i];
  return total % 11 == int(v[3] - U'0');
}

// --- Luhn ---

int luhn_sum(std::string_view digits) {
  if (!all_digits(digits)) return -1;
  int total = 0;
  // Positions count from the right, so the doubling does not depend on the length of the number.
  std::size_t pos = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, ++pos) {
    int d = int(*it - '0');
    if (pos % 2 == 1) {
      d *= 2;
      // Taking 9 off equals adding the two digits of the product: 16 gives 7 either way.
      if (d > 9) d -= 9;
    }
    total += d;
  }
  return total;
}

bool luhn_valid(std::string_view digits) {
  // An empty string has the sum 0 and would otherwise pass as a multiple of ten.
  if (digits.empty()) return false;
  int s = luhn_sum(digits);
  return s >= 0 && s % 10 == 0;
}

bool luhn_check(std::string_view digits) { return digits.size() >= 13 && luhn_valid(digits); }

int luhn_check_digit(std::string_view payload) {
  if (!all_digits(payload)) return -1;
  // The added "0" holds the place of the check digit, so the payload digits get the doubling they
  // will have in the finished number. Payload 7992739871 sums to 67, which gives 3. The outer % 10
  // turns 10 into 0.
  int s = luhn_sum(std::string(payload) + "0");
  return (10 - s % 10) % 10;
}

bool siret_valid(std::string_view d) {
  if (!digits_of_length(d, 14)) return false;
  // Numbers under this SIREN need a plain digit sum divisible by 5: 35600000000001 sums to 15 and
  // passes. The one excepted SIRET sums to 26, so it has to go on to the Luhn test, which it
  // meets.
  if (d.substr(0, 9) == FR_LA_POSTE_SIREN && d != FR_LA_POSTE_LUHN_SIRET) {
    int sum = 0;
    for (char c : d) sum += int(c - '0');
    return sum % 5 == 0;
  }
  return luhn_valid(d);
}

// --- IBAN ---

bool iban_mod97_ok(std::u32string_view value) {
  auto a = ascii(without_whitespace(value));
  // Four characters for country and check digits, plus at least one more. The test also protects
  // substr(4), which throws on a text shorter than four.
  if (!a || a->size() < 5) return false;
  // The first four characters move to the end before the remainder is taken. The length for the
  // country is not looked at here; iban_length() gives it.
  std::string rotated = a->substr(4) + a->substr(0, 4);
  return mod97_of_alnum(rotated) == 1;
}
bool iban_mod97_ok(std::string_view value) { return iban_mod97_ok(widen_utf8(value)); }

namespace {
bool digits_only(std::string_view s, std::size_t n) {
  return s.size() == n && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// Reads as many digits as there are weights, without a bounds check, so callers verify the length
// of the number first.
int weighted_sum(std::string_view digits, std::string_view weights) {
  int sum = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) sum += (digits[i] - '0') * (weights[i] - '0');
  return sum;
}
}  // namespace

bool pesel_valid(std::string_view digits) {
  if (!digits_only(digits, 11)) return false;
  // The outer % 10 matters when the sum is already a multiple of ten: 10 - 0 = 10 must become the
  // digit 0.
  return (10 - weighted_sum(digits, "1379137913") % 10) % 10 == digits[10] - '0';
}

// Nine zeros are refused by name because their sum, 0, is divisible by 11.
bool bsn_valid(std::string_view digits) {
  if (!digits_only(digits, 9) || digits == "000000000") return false;
  // The last weight is -1, which the weight string cannot express, so that digit is subtracted
  // apart. 111222333 gives 69 - 3 = 66, a multiple of 11.
  return (weighted_sum(digits, "98765432") - (digits[8] - '0')) % 11 == 0;
}

bool cnp_valid(std::string_view digits) {
  if (!digits_only(digits, 13) || digits[0] == '0') return false;
  const int r = weighted_sum(digits, "279146358279") % 11;
  return (r == 10 ? 1 : r) == digits[12] - '0';
}

bool iban_country_known(std::string_view code) {
  // The registered IBAN countries, sorted for the binary search.
  static constexpr std::string_view kCodes[] = {
      "AD", "AE", "AL", "AT", "AZ", "BA", "BE", "BG", "BH", "BI", "BR", "BY", "CH", "CR", "CY", "CZ", "DE", "DJ",
      "DK", "DO", "EE", "EG", "ES", "FI", "FK", "FO", "FR", "GB", "GE", "GI", "GL", "GR", "GT", "HR", "HU", "IE",
      "IL", "IQ", "IS", "IT", "JO", "KW", "KZ", "LB", "LC", "LI", "LT", "LU", "LV", "LY", "MC", "MD", "ME", "MK",
      "MN", "MR", "MT", "MU", "NI", "NL", "NO", "OM", "PK", "PL", "PS", "PT", "QA", "RO", "RS", "RU", "SA", "SC",
      "SD", "SE", "SI", "SK", "SM", "SO", "ST", "SV", "TL", "TN", "TR", "UA", "VA", "VG", "XK", "YE"};
  // The table must stay in ascending order, or the search misses entries. The comparison is exact,
  // so "de" in small letters is not found.
  return std::binary_search(std::begin(kCodes), std::end(kCodes), code);
}

std::size_t iban_length(std::string_view code) {
  static constexpr std::pair<std::string_view, std::size_t> kLengths[] = {
      {"AD", 24}, {"AT", 20}, {"BE", 16}, {"BG", 22}, {"CH", 21}, {"CY", 28}, {"CZ", 24}, {"DE", 22}, {"DK", 18},
      {"EE", 20}, {"ES", 24}, {"FI", 18}, {"FR", 27}, {"GB", 22}, {"GI", 23}, {"GR", 27}, {"HR", 21}, {"HU", 28},
      {"IE", 22}, {"IS", 26}, {"IT", 27}, {"LI", 21}, {"LT", 20}, {"LU", 20}, {"LV", 21}, {"MC", 27}, {"MT", 31},
      {"NL", 18}, {"NO", 15}, {"PL", 28}, {"PT", 25}, {"RO", 24}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27},
      {"TR", 26}, {"VA", 22}};
  for (const auto& [country, length] : kLengths)
    if (country == code) return length;
  // 0 does not mean that the country is unknown: "AE" is accepted by iban_country_known() but has
  // no length in this table.
  return 0;
}

std::string iban_check_digits(std::string_view country, std::string_view bban) {
  // The check digits are computed with "00" in their place. For "DE" and "1" the string "1DE00"
  // leaves 89, so the result is 98 - 89 = "09", and DE091 then leaves the remainder 1 that
  // iban_mod97_ok() wants.
  std::string s = std::string(bban) + std::string(country) + "00";
  int r = mod97_of_alnum(s);
  if (r < 0) return {};
  return two_digits(98 - r);
}

// --- French RIB key, Spanish CCC ---

std::string fr_rib_key(std::string_view bank, std::string_view branch, std::string_view account) {
  if (!digits_of_length(bank, 5) || !digits_of_length(branch, 5) || account.size() != 11) return {};
  // Values of letters in an account number: A-I -> 1-9, J-R -> 1-9, S-Z -> 2-9.
  int acc = 0;  // account mod 97, digit by digit
  for (char ch : account) {
    char32_t c = ascii_upper(static_cast<unsigned char>(ch));
    int v;
    if (is_ascii_digit(c)) v = int(c - U'0');
    else if (c >= U'A' && c <= U'I') v = int(c - U'A') + 1;
    else if (c >= U'J' && c <= U'R') v = int(c - U'J') + 1;
    else if (c >= U'S' && c <= U'Z') v = int(c - U'S') + 2;
    else return {};
    // Letters count as a single digit here, unlike in an IBAN, so the factor is 10 for them too.
    acc = (acc * 10 + v) % 97;
  }
  // Using the account already reduced mod 97 leaves the final remainder unchanged. With bank,
  // branch and account all equal to 1 the total is 107, the remainder 10 and the key 87. The key
  // runs from 01 to 97, never 00.
  const std::int64_t total = 89 * std::int64_t(to_u64(bank)) + 15 * std::int64_t(to_u64(branch)) + 3 * acc;
  return two_digits(int(97 - (total % 97)));
}

int ccc_dc(std::string_view ten) {
  if (!digits_of_length(ten, 10)) return -1;
  int total = 0;
  for (std::size_t i = 0; i < 10; ++i) total += int(ten[i] - '0') * ES_CCC_WEIGHTS[i];
  // Gives 1-11. The two values that are not single digits are mapped: 11 to 0 and 10 to 1.
  int r = 11 - total % 11;
  if (r == 11) return 0;
  if (r == 10) return 1;
  return r;
}

// --- NHS ---

int nhs_check_digit(std::string_view nine) {
  if (!digits_of_length(nine, 9)) return -1;
  int total = 0;
  for (std::size_t i = 0; i < 9; ++i) total += int(nine[i] - '0') * GB_NHS_WEIGHTS[i];
  // For 000000001 the total is 2 and the check digit 9. A result of 10 has no digit, so it shares
  // -1 with malformed input.
  int check = 11 - total % 11;
  if (check == 11) check = 0;
  return check == 10 ? -1 : check;
}

bool nhs_valid(std::u32string_view value) {
  std::string digits;
  // Everything but ASCII digits is dropped, letters included, so it is the count of ten digits
  // that decides.
  for (char32_t c : value)
    if (is_ascii_digit(c)) digits.push_back(char(c));
  if (digits.size() != 10) return false;
  int check = nhs_check_digit(std::string_view(digits).substr(0, 9));
  return check >= 0 && check == int(digits[9] - '0');
}
bool nhs_valid(std::string_view value) { return nhs_valid(widen(value)); }

// --- ABA, EIN ---

bool aba_routing_ok(std::string_view d) {
  if (!digits_of_length(d, 9)) return false;
  int total = 0;
  for (std::size_t i = 0; i < 9; ++i) total += int(d[i] - '0') * US_ABA_WEIGHTS[i % 3];
  return total % 10 == 0;
}

int aba_check_digit(std::string_view d) {
  // The ninth digit has weight 1 in aba_routing_ok(), so the amount missing to the next multiple
  // of ten is the digit itself. 00000001 totals 7 and gets 3.
  if (!digits_of_length(d, 8)) return -1;
  int total = 0;
  for (std::size_t i = 0; i < 8; ++i) total += int(d[i] - '0') * US_ABA_WEIGHTS[i % 3];
  return (10 - total % 10) % 10;
}

bool ein_prefix_never_issued(std::string_view two) {
  return std::find(US_EIN_NEVER_ISSUED_PREFIXES.begin(), US_EIN_NEVER_ISSUED_PREFIXES.end(), two) !=
         US_EIN_NEVER_ISSUED_PREFIXES.end();
}

// --- NIR ---

std::string nir_key(std::string_view body13) {
  if (body13.size() != 13) return {};
  std::string body(body13);
  for (char& c : body) c = char(ascii_upper(static_cast<unsigned char>(c)));
  const std::string dept = body.substr(5, 2);
  // The replacement is as long as the original, so the body keeps 13 places. A letter anywhere
  // else fails the digit test that follows.
  if (dept == "2A") body.replace(5, 2, "19");
  else if (dept == "2B") body.replace(5, 2, "18");
  if (!all_digits(body)) return {};
  return two_digits(int(97 - to_u64(body) % 97));
}

bool nir_checksum_ok(std::u32string_view value) {
  auto a = ascii(without_whitespace(value));
  if (!a || a->size() != 15) return false;
  const std::string key = a->substr(13);
  if (!all_digits(key)) return false;
  const std::string want = nir_key(std::string_view(*a).substr(0, 13));
  // The key is compared as text, so a key below 10 must carry its leading zero.
  return !want.empty() && want == key;
}
bool nir_checksum_ok(std::string_view value) { return nir_checksum_ok(widen_utf8(value)); }

// --- SPI ---

bool spi_valid(std::string_view d) {
  if (!digits_of_length(d, 13)) return false;
  // Both sides are compared as numbers: 0000000512 leaves 1, so the last three digits must be 001.
  return to_u64(d.substr(0, 10)) % 511 == to_u64(d.substr(10));
}

// --- Spanish identifiers ---

char dni_letter(std::string_view eight) {
  if (!digits_of_length(eight, 8)) return '\0';
  return ES_DNI_LETTERS[std::size_t(to_u64(eight) % 23)];
}

bool dni_letter_ok(std::string_view eight, char32_t letter) {
  char want = dni_letter(eight);
  // Without the test for '\0', malformed digits together with a U+0000 letter would count as a
  // match.
  return want != '\0' && ascii_upper(letter) == char32_t(want);
}

bool nie_valid(char32_t prefix, std::string_view seven, char32_t letter) {
  char32_t p = ascii_upper(prefix);
  char lead;
  // The prefix becomes the first digit of an eight-digit DNI number: Y0000000 is checked as
  // 10000000, which leaves 14 and needs the letter Z.
  if (p == U'X') lead = '0';
  else if (p == U'Y') lead = '1';
  else if (p == U'Z') lead = '2';
  else return false;
  if (!digits_of_length(seven, 7)) return false;
  return dni_letter_ok(std::string(1, lead) + std::string(seven), letter);
}

int cif_control_value(std::string_view seven) {
  if (!digits_of_length(seven, 7)) return -1;
  int total = 0;
  for (std::size_t i = 0; i < 7; ++i) {
    int d = int(seven[i] - '0');
    // Doubling starts at the first digit. With seven digits this falls on the same places as in
    // luhn_check_digit(), so the results agree.
    if (i % 2 == 0) {
      d *= 2;
      total += d / 10 + d % 10;
    } else {
      total += d;
    }
  }
  return (10 - total % 10) % 10;
}

bool cif_valid(std::string_view seven, char32_t control) {
  int v = cif_control_value(seven);
  if (v < 0) return false;
  if (is_ascii_digit(control)) return int(control - U'0') == v;
  return ascii_upper(control) == char32_t(ES_CIF_CONTROL_LETTERS[std::size_t(v)]);
}

int nss_control(std::string_view province, std::string_view serial) {
  if (!digits_of_length(province, 2) || !digits_of_length(serial, 8)) return -1;
  const std::uint64_t p = to_u64(province), s = to_u64(serial);
  // A serial below ten million is joined to the province as seven digits, without its leading
  // zero. Province 01 and serial 00000001 form 10000001, which leaves 77.
  if (s < 10'000'000) return int((s + p * 10'000'000) % 97);
  return int((p * 100'000'000 + s) % 97);
}

bool nss_valid(std::string_view province, std::string_view serial, std::string_view control) {
  int c = nss_control(province, serial);
  return c >= 0 && digits_of_length(control, 2) && int(to_u64(control)) == c;
}

// --- Irish PPSN ---

char ppsn_check_letter(std::string_view seven, std::optional<char32_t> second) {
  if (!digits_of_length(seven, 7)) return '\0';
  int total = 0;
  for (std::size_t i = 0; i < 7; ++i) total += int(seven[i] - '0') * IE_PPSN_WEIGHTS[i];
  if (second.has_value()) {
    char32_t s = ascii_upper(*second);
    if (!is_ascii_upper(s)) return '\0';
    // The second letter has weight 9 and its place in the alphabet as value, with W counting as 0.
    // 0000001 totals 2 and gives B; with a second letter A the total is 11, which gives K.
    if (s != U'W') total += 9 * (int(s - U'A') + 1);
  }
  return IE_PPSN_LETTERS[std::size_t(total % 23)];
}

bool ppsn_valid(std::string_view seven, char32_t check, std::optional<char32_t> second) {
  char want = ppsn_check_letter(seven, second);
  return want != '\0' && ascii_upper(check) == char32_t(want);
}

}  // namespace kestravane::engine

// Check digits and check letters of the identifiers the detection rules
// accept or the surrogate generators produce.
//
// Validators take the text as matched (UTF-32, as the engine holds it) or as
// UTF-8 and answer true or false; none throws, whatever the input. A value of
// the wrong length, with a wrong character class or a failed check is simply
// invalid. Digits are ASCII digits. "mod" always means the non-negative
// remainder. Computations (for the generators) take ASCII digit strings of
// the stated length; given anything else they return an empty text or -1.
//
// The Turkish identity and tax numbers (TCKN, VKN) are checked by the
// Turkish helpers of the lexicon area, not here.
//
// Thread-safety: pure functions over fixed tables; callable from any thread.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kestravane::engine {

// Fixed tables.
inline constexpr std::string_view ES_DNI_LETTERS = "TRWAGMYFPDXBNJZSQVHLCKE";  // index = number mod 23
inline constexpr std::string_view ES_CIF_CONTROL_LETTERS = "JABCDEFGHI";          // index = control 0-9
inline constexpr std::string_view ES_CIF_DIGIT_CONTROL_LEADS = "ABCDEFGHJUV";     // generator: digit form
inline constexpr std::array<int, 10> ES_CCC_WEIGHTS = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};
inline constexpr std::string_view IE_PPSN_LETTERS = "WABCDEFGHIJKLMNOPQRSTUV";  // index = total mod 23
inline constexpr std::array<int, 7> IE_PPSN_WEIGHTS = {8, 7, 6, 5, 4, 3, 2};
inline constexpr std::array<int, 9> GB_NHS_WEIGHTS = {10, 9, 8, 7, 6, 5, 4, 3, 2};
inline constexpr std::array<int, 3> US_ABA_WEIGHTS = {3, 7, 1};
inline constexpr std::array<std::string_view, 17> US_EIN_NEVER_ISSUED_PREFIXES = {
    "00", "07", "08", "09", "17", "18", "19", "28", "29", "49", "69", "70", "78", "79", "89", "96", "97"};
inline constexpr std::string_view FR_LA_POSTE_SIREN = "356000000";
inline constexpr std::string_view FR_LA_POSTE_LUHN_SIRET = "35600000000048";

// --- German tax identification number (Steuer-ID) ---
// Whitespace (spaces, no-break and narrow no-break spaces) is removed first;
// then 11 digits, no leading "0", the digit-distribution rule, and the
// ISO 7064 MOD 11,10 check digit.
bool steuer_id_valid(std::u32string_view value);
bool steuer_id_valid(std::string_view value);
// The distribution rule over the first ten digits of an 11-digit text
// (one digit twice and eight once; or one digit three times, not in three
// consecutive places, and seven once). False for anything not 11 digits
// or beginning with "0".
bool steuer_id_structure_ok(std::string_view eleven_digits);
// Check digit 0-9 over ten digits; -1 for anything else.
int iso7064_mod11_10_check_digit(std::string_view ten_digits);

// --- German health-insurance number (KVNR): A-Z + 9 digits ---
bool kvnr_valid(std::u32string_view value);
bool kvnr_valid(std::string_view value);

// --- German pension insurance number (Rentenversicherungsnummer) ---
// Blanks removed first; then two digits (the insurer's area), six digits
// (the birth date), a capital (the birth name's initial), two digits and a
// check digit: the letter counts as its place in the alphabet (two digits),
// the twelve digits are weighted 2,1,2,5,7,1,2,1,2,1,2,1, the digit sums of
// the products added, the total mod 10 is the check digit.
bool de_rvnr_valid(std::u32string_view value);

// --- Austrian social insurance number (SV-Nummer) ---
// Blanks removed first; then ten digits: a serial of three, the check
// digit, and the birth date DDMMYY. The digits are weighted
// 3,7,9,-,5,8,4,2,1,6; the total mod 11 is the check digit (10 is never
// issued).
bool at_svnr_valid(std::u32string_view value);

// --- Luhn ---
// Cards: refuses fewer than 13 digits. Digits only (the card handler strips
// separators first).
bool luhn_check(std::string_view digits);
// Any length (SIREN, SIRET).
bool luhn_valid(std::string_view digits);
// Luhn sum of a digit string (-1 when it holds a non-digit).
int luhn_sum(std::string_view digits);
// Check digit to append to a payload (-1 when it holds a non-digit).
int luhn_check_digit(std::string_view payload);
// SIRET (14 digits) with the La Poste exception.
bool siret_valid(std::string_view digits);

// --- IBAN (ISO 13616, MOD 97-10, computed digit by digit) ---
// Whitespace removed, upper-cased; fewer than 5 characters or a character
// other than an ASCII letter or digit is invalid.
bool iban_mod97_ok(std::u32string_view value);
bool iban_mod97_ok(std::string_view value);
// Two check digits ("02".."98") for a country code and BBAN; empty when the
// input holds characters other than ASCII letters and digits.
std::string iban_check_digits(std::string_view country, std::string_view bban);
// Whether two capitals are the country code of a state or territory that
// issues IBANs (the SEPA area and the other registered countries).
bool iban_country_known(std::string_view code);
// The fixed length of an IBAN of the country `code` (for the SEPA area and
// Turkey: "DE" 22, "ES" 24, "BE" 16), 0 for a country not listed here.
std::size_t iban_length(std::string_view code);

// --- National numbers of other European countries ---
// Polish PESEL: 11 digits, weights 1 3 7 9 repeated, the last digit makes
// the sum a multiple of ten.
bool pesel_valid(std::string_view digits);
// Dutch BSN: 9 digits, weights 9 to 2 and -1 (the "eleven test").
bool bsn_valid(std::string_view digits);
// Romanian CNP: 13 digits, weights 2 7 9 1 4 6 3 5 8 2 7 9, remainder of 11
// (10 counts as 1).
bool cnp_valid(std::string_view digits);

// --- French RIB key and Spanish CCC (generators) ---
// key = 97 - ((89*bank + 15*branch + 3*account) mod 97), two digits; the
// account's letters take their RIB values. Empty for malformed input.
std::string fr_rib_key(std::string_view bank5, std::string_view branch5, std::string_view account11);
// One CCC control digit over ten digits; -1 for malformed input.
int ccc_dc(std::string_view ten_digits);

// --- British NHS number (mod 11) ---
// Non-digits are removed; exactly ten digits; a computed check of 10 is
// never valid.
bool nhs_valid(std::u32string_view value);
bool nhs_valid(std::string_view value);
// The check digit for nine digits, or -1 when it would be 10 (no valid
// number) or the input is malformed.
int nhs_check_digit(std::string_view nine_digits);

// --- US ABA routing number ---
bool aba_routing_ok(std::string_view nine_digits);
// The ninth digit for eight digits; -1 for malformed input.
int aba_check_digit(std::string_view eight_digits);
// True when the two-digit prefix is one the IRS never issues.
bool ein_prefix_never_issued(std::string_view two_digits);

// --- French social-security number (NIR) with Corsica (2A -> 19, 2B -> 18) ---
bool nir_checksum_ok(std::u32string_view value);
bool nir_checksum_ok(std::string_view value);
// The two-digit key for a 13-character body (2A/2B allowed); empty when
// the body is malformed.
std::string nir_key(std::string_view body13);

// --- French tax number (SPI): first ten digits mod 511 == last three ---
bool spi_valid(std::string_view thirteen_digits);

// --- Spanish DNI, NIE, CIF, NSS ---
bool dni_letter_ok(std::string_view eight_digits, char32_t letter);
char dni_letter(std::string_view eight_digits);  // '\0' for malformed input
bool nie_valid(char32_t prefix, std::string_view seven_digits, char32_t letter);
// Control value 0-9 over seven digits; -1 for malformed input.
int cif_control_value(std::string_view seven_digits);
// Control character as digit or as letter of the control table, whatever
// the leading letter.
bool cif_valid(std::string_view seven_digits, char32_t control);
// Control 0-96 of province (2 digits) and serial (8 digits); -1 for
// malformed input.
int nss_control(std::string_view province2, std::string_view serial8);
bool nss_valid(std::string_view province2, std::string_view serial8, std::string_view control2);

// --- Irish PPSN ---
// Check letter for seven digits and an optional second letter (A, H or W;
// W adds nothing); '\0' for malformed input.
char ppsn_check_letter(std::string_view seven_digits, std::optional<char32_t> second = std::nullopt);
bool ppsn_valid(std::string_view seven_digits, char32_t check_letter, std::optional<char32_t> second = std::nullopt);

}  // namespace kestravane::engine

// Identifier generators and the surrogate dispatcher.
//
// `generate` is the one entry point through which the mapping function asks
// for a realistic surrogate ("fake" mode): it looks the category up in
// GENERATORS, hands the generator what it needs (value; value and session;
// or value, session and generator context) and returns the surrogate. A
// category without a generator gets the bracketed fallback "[CAT_n]"; for a
// non-empty value the answer is never empty.
//
// The identifier generators keep the real identifier's shape (prefixes,
// groups, separators, length) and, where the identifier has a public check
// rule, compute a valid check digit. Every draw comes from the keyed digest
// of the whole value string (value, optionally NUL and a variation word)
// with its own salt word; persona-bound numbers draw from the plain SHA-256
// of the bound persona's names instead, so one fake person keeps the same
// numbers in every case and installation.
//
// Values are the engine's UTF-32 text. The shape is always read from the
// part before the first NUL; digests always cover the whole value string.
//
// Thread-safety: the tables are fixed after start and read-only. The
// generators are functions of their arguments, the surrogate key in force
// for the calling thread and the session; the session passed in belongs to
// one anonymisation call at a time. The person-generator hints set by
// `generate` are local to the calling thread and reset before it returns.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/countries/model/persona.h"

namespace kestravane::session {
struct Session;
}

namespace kestravane::engine {

struct GenContext;  // kestravane/engine/gen_context.h

// ---- the table -------------------------------------------------------------

// How a generator is called (decided by the sets below).
enum class GenArgs { kValue, kValueSession, kValueSessionContext };

// One row of GENERATORS: the generator's name (as in the category table of
// surrogates) and the call itself.
struct GeneratorEntry {
  std::string name;  // e.g. "generate_iban"
  std::function<std::u32string(std::u32string_view value, session::Session* session, const GenContext* ctx)> fn;
};

// category code -> generator; 109 entries (every category except CUSTOM,
// NUMMER, SECRET, IPADDR, MAC, UUID and PINTAN).
const std::map<std::string, GeneratorEntry, std::less<>>& GENERATORS();

const std::set<std::string, std::less<>>& PERSONA_AWARE();   // P DAT ORT TEL MAIL GEBDAT ORT_STREET
const std::set<std::string, std::less<>>& ORG_AWARE();       // UFB AGEB FIRMA
const std::set<std::string, std::less<>>& CONTEXT_AWARE();   // 16 codes
// The 38 categories that get the format-preserving surrogate with their
// lower-case code as salt word.
const std::vector<std::string>& FORMAT_PRESERVING_CATEGORIES();

// ---- dispatcher --------------------------------------------------------------

// The surrogate of `value` for `category`. `session` and `ctx` may be null.
// CUSTOM -> "[CUSTOM_n]" (n = the session's CUSTOM counter + 1, 1 without a
// session); P with ctx->single_word / ctx->female_hint sets the person
// hints for the one call; a code without generator -> "[CAT_n]" with n the
// first four bytes of the keyed digest of the value, big-endian, mod 10000.
// Persona errors other than an exhausted identity space pass through.
std::u32string generate(std::string_view category, std::u32string_view value, session::Session* session,
                        const GenContext* ctx);

// ---- pools -------------------------------------------------------------------

const std::vector<std::string>& KFZ_PREFIXES();       // 19
const std::vector<std::string>& ICD_CODES();          // 30
const std::vector<std::string>& BIC_POOL();           // 15
const std::vector<std::u32string>& URL_GENERIC_WORDS();  // 36, folded
const std::vector<std::string>& GB_POSTCODE_OUTWARD();   // 15
const std::vector<std::string>& EIRCODE_ROUTING_KEYS();  // 10
const std::vector<std::string>& COURT_SENATE_NUMERALS(); // 13, I..XIII

inline constexpr std::string_view NINO_FIRST_LETTERS = "ABCEGHJKLMNOPRSTWXYZ";   // 20
inline constexpr std::string_view NINO_SECOND_LETTERS = "ABCEGHJKLMNPRSTWXYZ";   // 19
inline constexpr std::string_view GB_POSTCODE_INWARD_LETTERS = "ABDEFGHJLNPQRSTUWXYZ";  // 20
inline constexpr std::string_view EIRCODE_CHARS = "0123456789ACDEFHKNPRTVWXY";  // 25
inline constexpr std::string_view PERSO_CHARS = "CFGHJKLMNPRTVWXYZ0123456789";  // 27
inline constexpr std::string_view VIN_CHARS = "0123456789ABCDEFGHJKLMNPRSTUVWXYZ";  // 33
inline constexpr std::string_view APIKEY_CHARS =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";  // 62
const std::vector<int>& ITIN_GROUPS();        // 44
const std::vector<int>& ABA_FIRST_TWO();      // 38
const std::vector<std::string>& FR_DEPARTMENTS();  // 12

// ---- web addresses -------------------------------------------------------------

// Case folding, then ä->ae ö->oe ü->ue ß->ss é/è->e á/à->a.
std::u32string url_fold(std::u32string_view word);
// A web address with its distinctive words replaced. `words`: folded words
// to replace; absent -> the longest non-generic letter run of the host body.
std::u32string generate_web_url(std::u32string_view value,
                                const std::optional<std::set<std::u32string>>& words = std::nullopt);

// ---- German and general identifiers -----------------------------------------------

std::u32string generate_iban(std::u32string_view value);
std::u32string generate_aktenzeichen(std::u32string_view value);
std::u32string generate_mandantennr(std::u32string_view value, session::Session* s, const GenContext* ctx);
std::u32string generate_steuer_id(std::u32string_view value, session::Session* s, const GenContext* ctx);
std::u32string generate_steuernummer(std::u32string_view value, session::Session* s, const GenContext* ctx);
std::u32string generate_ust_id(std::u32string_view value);
std::u32string generate_svnr(std::u32string_view value, session::Session* s, const GenContext* ctx);
std::u32string generate_kfz(std::u32string_view value);
std::u32string generate_personalausweis(std::u32string_view value, session::Session* s, const GenContext* ctx);
std::u32string generate_kreditkarte(std::u32string_view value);
std::u32string generate_icd(std::u32string_view value);
std::u32string generate_patient_nr(std::u32string_view value, session::Session* s, const GenContext* ctx);
std::u32string generate_versichertennr(std::u32string_view value, session::Session* s, const GenContext* ctx);
std::u32string generate_befund_id(std::u32string_view value);
std::u32string generate_arztnr(std::u32string_view value, session::Session* s, const GenContext* ctx);
std::u32string generate_bic(std::u32string_view value);
std::u32string generate_depotnr(std::u32string_view value, session::Session* s, const GenContext* ctx);
std::u32string generate_kundennr(std::u32string_view value, session::Session* s, const GenContext* ctx);
std::u32string generate_kreditnr(std::u32string_view value);
std::u32string generate_rechnungsnr(std::u32string_view value, session::Session* s, const GenContext* ctx);
std::u32string generate_datev_beleg(std::u32string_view value, session::Session* s, const GenContext* ctx);
std::u32string generate_bwa_konto(std::u32string_view value);
std::u32string generate_personenkonto(std::u32string_view value);
std::u32string generate_personalnummer(std::u32string_view value);
std::u32string generate_vorgangsnr(std::u32string_view value);
std::u32string generate_handelsregister(std::u32string_view value);
std::u32string generate_fin(std::u32string_view value);
std::u32string generate_api_key(std::u32string_view value);
std::u32string generate_geburtsdatum(std::u32string_view value, session::Session* s, const GenContext* ctx);

// Persona-bound customer and tax numbers for a client's persona (the case
// layer's client seeding). The value gives the shape ("KD" prefix).
std::u32string _persona_kundennr(const countries::Persona& persona, std::u32string_view value = U"");
std::u32string _persona_steuernummer(const countries::Persona& persona);

// ---- Great Britain, Ireland, United States -------------------------------------

std::u32string generate_nino(std::u32string_view value);
std::u32string generate_nhsnr(std::u32string_view value);
std::u32string generate_sortcode(std::u32string_view value);
std::u32string generate_iban_gb(std::u32string_view value);
std::u32string generate_iban_ie(std::u32string_view value);
std::u32string generate_postgb(std::u32string_view value);
std::u32string generate_ppsn(std::u32string_view value);
std::u32string generate_eircode(std::u32string_view value);
std::u32string generate_ssn(std::u32string_view value);
std::u32string generate_itin(std::u32string_view value);
std::u32string generate_ein(std::u32string_view value);
std::u32string generate_aba_routing(std::u32string_view value);
std::u32string generate_us_zip(std::u32string_view value);

// ---- France, Spain, Turkey ----------------------------------------------------------

std::u32string generate_nir(std::u32string_view value);
std::u32string generate_siren(std::u32string_view value);
std::u32string generate_siret(std::u32string_view value);
std::u32string generate_iban_fr(std::u32string_view value);
std::u32string generate_spi(std::u32string_view value);
std::u32string generate_dni(std::u32string_view value);
std::u32string generate_nie(std::u32string_view value);
std::u32string generate_cif(std::u32string_view value);
std::u32string generate_nss(std::u32string_view value);
std::u32string generate_iban_es(std::u32string_view value);
std::u32string generate_iban_tr(std::u32string_view value);
std::u32string generate_tckn(std::u32string_view value);
std::u32string generate_vkn(std::u32string_view value);
std::u32string generate_plaka(std::u32string_view value);
std::u32string generate_esas_no(std::u32string_view value);

}  // namespace kestravane::engine

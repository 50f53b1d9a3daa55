// The Turkish report texts and the Turkish-country variant.
//
// Reports and certificates in Turkish, and German and English ones for
// cases whose country is Turkey, avoid statements the Turkish legal frame
// does not carry: "documentation" rather than "proof", detected and
// replaced data, the exceptions of the fail-safe replacement, what mirror
// data can and cannot guarantee, a section on transfer abroad, and no
// declaration of conformity in the certificate. This file holds the two
// rules that decide when these texts apply and the small builders that
// assemble them; the texts themselves are entries of the report text files
// (mostly under "variant.").
//
// Thread-safety: pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::exports {

// The country code, upper-cased, is "TR" (an empty code is not).
bool is_tr_country(std::string_view country);
// The Turkish variant: Turkish, or country TR with German or English.
bool honest(std::string_view lang, std::string_view country);

// A combination rule's name: Turkish for "tr", the variant names for "de"
// and "en"; other languages and unknown ids give the id.
std::string rule_name(std::string_view lang, std::string_view rule_id);
// "<Turkish rule name>: [<keys>] kategorileri genelleştirildi".
std::string combination_rule_line_tr(std::string_view rule_id, std::string_view keys);
// The confidence as a whole percentage: "65%", in Turkish "%65".
std::string percent(double confidence, std::string_view lang);
// The external data flow of the variant (de, en, tr).
std::string flow_external(std::string_view lang, std::string_view provider);
std::string secrecy_row_external_tr(std::string_view obligation);
// The retention sentence with its erasure bracket (de, en, tr).
std::string retention_text(std::string_view lang, std::string_view bracket);

struct PurposeRefs {
  std::string framework;
  std::string security;
  std::string basis;
  std::string special;
  std::string assessment;
};
// The purpose paragraph of the variant (de, en, tr).
std::string purpose_text(std::string_view lang, const PurposeRefs& refs, bool health);

struct SecrecyValues {
  std::string profile;   // the profile's label
  std::string sec;       // general secrecy norm
  std::string eng;       // rule on engaging a provider
  std::string obl;       // the provider's obligation
  std::string dpa;       // processing agreement
  std::string clause;    // the profile's own clause, " (...)"
  std::string provider;  // provider label
};
// The Turkish professional-secrecy paragraph.
std::string secrecy_note_tr(const SecrecyValues& v, bool local);
// The German or English paragraph for a case in Turkey sent to an
// external provider.
std::string secrecy_note_external_honest(std::string_view lang, const SecrecyValues& v);

std::string legal_gap_note_tr(const std::vector<std::string>& missing_topics);
std::string country_fallback_note_tr(std::string_view country);

// Greedy wrapping: words kept whole where possible, breaks at blanks and
// after a hyphen inside a word, no line starts or ends with a blank, a word
// longer than the width is split. Widths count characters.
std::vector<std::string> wrap_text(std::string_view text, std::size_t width);

// ---- the deletion certificate ---------------------------------------------------------------

// The Turkish legal frame of a certificate for a case in Turkey: the
// erasure sentence, the silme/yok etme sentence and the records note
// (wrapped at 58 characters), then an empty line.
std::vector<std::string> certificate_frame_tr(std::string_view erasure, std::string_view records_note);
std::vector<std::string> certificate_tail_tr(std::string_view integrity_hash, bool tr_country);
// The legal block of a German or English certificate for a case in Turkey.
std::vector<std::string> certificate_frame_honest(std::string_view lang, std::string_view erasure,
                                                  std::string_view records_note);
// The three closing lines of that certificate (no conformity statement).
std::vector<std::string> certificate_closing_honest(std::string_view lang);

}  // namespace kestravane::exports

// The deletion certificate ("Löschzertifikat"): when a case is deleted and
// the user names a file for it, a PDF that attests exactly what the
// deletion run did and no more: the case was removed from the active
// encrypted vault, whether the rotating backups were overwritten with the
// post-deletion state, whether the profile-wide template candidates were
// swept; what the deletion does not reach, the technical details, the legal
// basis of the erasure for the case's country, the caller's proof hash over
// the deleted real values, and an integrity hash over the certificate's
// own body (every line up to the proof, ending with a line feed).
//
// Texts in German, English, French, Spanish and Turkish; a case in Turkey
// gets no French or Spanish certificate (English instead) and, in German
// and English, a legal block and closing without a conformity statement.
//
// Thread-safety: pure functions, apart from writing the PDF.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/session/session.h"

namespace kestravane::exports {

struct CertificateOptions {
  std::optional<std::string> proof_hash;  // the deletion log's proof, none without mappings
  std::string lang = "de";
  std::optional<std::string> country;     // none: the active country
  bool purge_ok = true;
  bool template_candidates_purged = false;
  bool country_is_fallback = false;
  // Leftover temporary vault files the deletion removed, and the names of
  // those it could not remove.
  std::size_t stale_files_removed = 0;
  std::vector<std::string> stale_files_left;
};

using CategoryStatistics = session::OrderedMap<std::string, std::int64_t>;

// The certificate text (lines joined by line feeds, no final line feed).
// Throws countries::UnknownCountry / UnshippedCountry for a refused country.
std::string generate_deletion_certificate(std::string_view case_id, const CategoryStatistics& statistics,
                                          const CertificateOptions& options = {});

// Builds the text and writes it as a PDF (atomically) at `path`; returns
// the written path. Renderer errors pass through.
std::filesystem::path generate_deletion_certificate_pdf(std::string_view case_id,
                                                        const CategoryStatistics& statistics,
                                                        const CertificateOptions& options,
                                                        const std::filesystem::path& path);

// Throws the renderer's UnsupportedScriptError when the certificate for
// this case could not be set in a shipped font; run before a deletion so
// that a certificate asked for can be written afterwards.
void check_certificate_renderable(std::string_view case_id, const CategoryStatistics& statistics,
                                  const CertificateOptions& options);

// For a case in Turkey the records notice ("erasure_records") in the
// language; otherwise empty.
std::string tr_records_note(std::string_view lang, std::string_view country);

}  // namespace kestravane::exports

// E-mail files as one plain text that can be pseudonymised and cited like
// any other document: a German header block, the list of attachments, the
// body, then the text of every readable attachment and forwarded message
// (nested up to MAX_EML_DEPTH levels), with a bracketed note for each
// thing that was not read. `.eml` (MIME) and Outlook `.msg` files give the
// same layout and nest inside each other.
//
// Thread-safety: reentrant; each attachment read uses its own temporary
// folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestravane::ingest {

inline constexpr int MAX_EML_DEPTH = 5;
inline constexpr std::size_t MAX_EML_ATTACHMENTS = 50;

// The mail text of an RFC 5322 / MIME message. Throws IngestError for a
// file without mail headers or whose body cannot be read.
std::string eml_to_text(std::string_view bytes);

// The mail text of an Outlook message. Throws IngestError for bytes that
// are no Outlook message or whose body cannot be read.
std::string msg_to_text(std::string_view bytes, std::string_view name = "Nachricht.msg");

// "512 B", "12 KB", "3.4 MB".
std::string human_size(std::uint64_t bytes);

}  // namespace kestravane::ingest

// Pieces the two mail readers share: the layout of the mail text, the
// notes, and reading an attachment through the document reader.
// Internal to the ingest area.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::ingest::mail {

inline constexpr std::string_view FORWARDED = "--- Weitergeleitete Nachricht ---";
inline constexpr std::string_view DEPTH_NOTE =
    "[Verschachtelung zu tief (mehr als 5 Ebenen): weitergeleitete Nachricht nicht gelesen]";
inline constexpr std::string_view DEPTH_NOTE_SHORT = "[Verschachtelung zu tief (mehr als 5 Ebenen)]";
inline constexpr std::string_view NO_NAME = "(ohne Name)";

// Whether the document reader reads attachments with this extension.
bool readable_extension(std::string_view ext);
// The extension of a file name in lower case with its dot, or "".
std::string extension_of(std::string_view name);
// "[Anhang {name} nicht gelesen: {reason}]"
std::string not_read(std::string_view name, std::string_view reason);

// The text of an attachment, or the reason why it was not read.
struct BlobResult {
  std::optional<std::string> text;
  std::string reason;
};
// Writes the bytes into a private temporary folder as "anhang<ext>" and
// reads them with the document reader, so its limits and rules apply.
BlobResult read_blob(std::string_view bytes, std::string_view ext, std::string_view name);
// The block of a read attachment, or its note.
std::string blob_block(const BlobResult& r, std::string_view name);

// Assembles the mail text.
struct MailText {
  std::vector<std::string> headers;       // "Label: value"
  std::vector<std::string> listing;       // attachment entries
  std::string body;                       // the body line(s)
  std::vector<std::string> blocks;        // one per listed attachment
  std::size_t unlisted = 0;               // attachments beyond the limit
  std::string render() const;
};

// Runs of whitespace collapsed to one blank, trimmed.
std::string one_line(std::string_view text);
// Line feeds removed at both ends.
std::string strip_line_feeds(std::string_view text);
// CR LF and CR to LF.
std::string unix_newlines(std::string_view text);

}  // namespace kestravane::ingest::mail

/*
 * Supplies the text layout and attachment reading that mail readers build on. An attachment's
 * bytes go through read_blob, which writes them to a temporary file, calls extract and returns
 * either a text or a reason; blob_block turns that result into a block or a bracketed note.
 * MailText gathers such blocks with the headers and the body, and render joins them into the final
 * text. The remaining helpers classify file names and normalise line ends and whitespace.
 */
#include "kestravane/ingest/mail_parts.h"

#include <array>
#include <cstdio>
#include <fstream>

#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/ingest/extractors.h"
#include "kestravane/ingest/ingest_error.h"
#include "kestravane/ingest/mail_reader.h"
#include "kestravane/ingest/temp_folder.h"

namespace kestravane::ingest {

// The limits are powers of 1024 and the values are rounded: 1536 bytes give "2 KB", and 1048575
// bytes still give "1024 KB" because the unit is chosen before rounding.
std::string human_size(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  char buf[32];
  if (bytes < 1048576) {
    std::snprintf(buf, sizeof buf, "%.0f KB", static_cast<double>(bytes) / 1024.0);
  } else {
    std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(bytes) / 1048576.0);
  }
  return buf;
}

namespace mail {

// The match is exact, so callers pass the lower-case form with its dot that extension_of returns.
bool readable_extension(std::string_view ext) {
  static constexpr std::array<std::string_view, 9> kReadable = {
      ".md", ".markdown", ".txt", ".text", ".csv", ".pdf", ".vtt", ".docx", ".xlsx"};
  for (std::string_view r : kReadable) {
    if (r == ext) return true;
  }
  return false;
}

std::string extension_of(std::string_view name) {
  // Both separators are cut off first, so a dot in a folder name is not taken for an extension:
  // "v1.2/readme" gives "".
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const std::size_t dot = name.rfind('.');
  // A leading dot names a hidden file, not an extension.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {};
  std::string ext(name.substr(dot));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

std::string not_read(std::string_view name, std::string_view reason) {
  return "[Anhang " + std::string(name) + " nicht gelesen: " + std::string(reason) + "]";
}

BlobResult read_blob(std::string_view bytes, std::string_view ext, std::string_view name) {
  BlobResult r;
  if (bytes.empty()) {
    r.reason = "Anhang ist leer oder nicht dekodierbar";
    return r;
  }
  if (bytes.size() > MAX_FILE_SIZE) {
    r.reason = "zu gross (" + human_size(bytes.size()) + ")";
    return r;
  }
  TempFolder tmp;
  const std::filesystem::path file = tmp.file("anhang", ext);
  {
    // The stream lives in its own scope so that it is closed, and its buffer written out, before
    // extract opens the file.
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write a temporary file");
  }
  try {
    // Only an IngestError becomes a reason; other exceptions pass on to the caller.
    r.text = extract(file.string()).text;
  } catch (const IngestError& e) {
    const std::string shown = name.empty() ? std::string("Anhang") : std::string(name);
    // The full path is replaced before the bare file name. The other way round, the path would no
    // longer match and the temporary folder would show in the message.
    std::string reason = core::replace_all(e.what(), file.string(), shown);
    reason = core::replace_all(reason, file.filename().string(), shown);
    r.reason = reason;
  }
  return r;
}

std::string blob_block(const BlobResult& r, std::string_view name) {
  // The choice depends on whether a text is present, not on its length.
  if (r.text) return "--- Anhang: " + std::string(name) + " ---\n" + strip_line_feeds(*r.text);
  return not_read(name, r.reason);
}

std::string MailText::render() const {
  std::vector<std::string> lines = headers;
  if (!listing.empty()) lines.push_back("Anhänge: " + core::join(", ", listing));
  // An empty element becomes a blank line in the join: the header "Von: A" and the body "x" give
  // "Von: A", a blank line, then "x".
  lines.emplace_back();
  lines.push_back(body);
  for (const std::string& b : blocks) {
    lines.emplace_back();
    lines.push_back(b);
  }
  if (unlisted > 0) {
    lines.emplace_back();
    lines.push_back("[" + std::to_string(unlisted) + " weitere Anhänge nicht gelesen (Limit 50 je Nachricht)]");
  }
  return core::join("\n", lines);
}

std::string one_line(std::string_view text) {
  return core::to_utf8(core::collapse_whitespace(core::to_u32_lenient(text)));
}

// Blanks and tabs stay, so the indentation of the first line survives; text of line feeds alone
// gives "".
std::string strip_line_feeds(std::string_view text) {
  std::size_t a = 0;
  std::size_t b = text.size();
  while (a < b && text[a] == '\n') ++a;
  while (b > a && text[b - 1] == '\n') --b;
  return std::string(text.substr(a, b - a));
}

std::string unix_newlines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // The LF of a CR LF pair is skipped, or each such line end would count twice.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace mail
}  // namespace kestravane::ingest

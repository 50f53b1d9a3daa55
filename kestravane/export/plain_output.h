// The outputs that need no document library: plain text, Markdown and the
// clipboard payload, each with the letterhead lines, a title, a meta line
// (date and case) and the footer.
//
// The plain-text and Markdown layouts know two languages: "en" gets "Case"
// and "Created", every other code "Fall" and "Erstellt".
//
// Thread-safety: pure functions (the date comes from core::clock()).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "kestravane/export/branding.h"

namespace kestravane::exports {

inline constexpr std::size_t RULE_WIDTH = 62;

struct DocOptions {
  std::string title;
  std::string case_id;
  const CompanyProfile* profile = nullptr;
  std::string lang = "de";
};

// "dd.mm.YYYY HH:MM", and "Fall: id" / "Erstellt: date" joined by " | ".
std::string meta_line(std::string_view case_id, std::string_view lang);

std::string to_plain_text(std::string_view text, const DocOptions& options = {});
std::string to_markdown(std::string_view text, const DocOptions& options = {});

// Write the rendering through atomic_export (UTF-8, no byte-order mark).
// The target has been checked and the token consumed by the caller.
std::filesystem::path export_markdown(std::string_view text, const std::filesystem::path& target,
                                      const DocOptions& options = {});
std::filesystem::path export_text(std::string_view text, const std::filesystem::path& target,
                                  const DocOptions& options = {});

struct ClipboardPayload {
  std::string text;
  std::string markdown;
};
ClipboardPayload clipboard_payload(std::string_view text, const DocOptions& options = {});

}  // namespace kestravane::exports

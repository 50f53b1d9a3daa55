// DATEV EXTF/DTVF files: recognising the header record (the first record of
// the file), sniffing a file's first line, refusing files that cannot be
// processed safely, and the module's constants.
//
// Positions in the header record count from 0: 0 marker, 1 a number, 2 the
// data category, 8/9 exported/imported by, 10 adviser number, 11 client
// number, 13 account length (Sachkontenlänge), 16 description, 17 dictation
// initials. Only categories 21 (Buchungsstapel) and 16
// (Debitoren/Kreditoren) with account length 4 are processed.
//
// Thread-safety: pure functions; sniff_file reads the file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kestravane/structured/cell_text.h"

namespace kestravane::structured::datev {

inline constexpr const char* HONEST_LABEL =
    "formatgetreu nach öffentlicher Beschreibung, Import nicht von DATEV geprüft";
inline constexpr int SUPPORTED_ACCOUNT_LENGTH = 4;
// Personal accounts have one digit more than general-ledger accounts.
inline constexpr std::size_t PERSONAL_ACCOUNT_DIGITS = SUPPORTED_ACCOUNT_LENGTH + 1;
inline constexpr std::size_t ACCOUNT_LENGTH_INDEX = 13;
inline constexpr std::size_t HEADER_HINT_INDEX = 17;
inline constexpr const char* HEADER_HINT_NAME = "Diktatkürzel";
inline constexpr const char* HEADER_HINT_TEXT =
    "Die Initialen im Diktatkürzel werden nicht ersetzt (zwei Buchstaben sind nicht sicher erkennbar).";

// What the header record says about the file.
struct Info {
  std::string marker;      // "EXTF" or "DTVF"
  int kategorie = 0;       // data category
  std::string formatname;  // "Buchungsstapel", "Debitoren/Kreditoren" or ""
  bool supported = false;  // category 21 or 16
};

// The format name of a data category ("" for other categories).
std::string format_name(int kategorie);

// The record's description, or none when it is no DATEV header record:
// field 0 exactly "EXTF" or "DTVF", fields 1 and 2 (trimmed) digits only.
std::optional<Info> detect(const std::vector<Text>& fields);

// The description of a file whose first line is a DATEV header record
// (first 4096 bytes, UTF-8 else Windows-1252); none otherwise, also when
// the file cannot be read or the line cannot be parsed.
std::optional<Info> sniff_file(const std::filesystem::path& path);

// Empty when the file can be processed; else the German message why not
// (unsupported category, account length missing, other account length).
std::string unsupported_reason(const Info& info, const std::vector<Text>& header_fields);

}  // namespace kestravane::structured::datev

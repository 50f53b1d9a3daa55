// Table files made in code for the tests and the benchmark: DATEV EXTF
// exports of data categories 21 (Buchungsstapel) and 16
// (Debitoren/Kreditoren) with realistic header records and invented data,
// plain CSV tables, and an XLSX workbook with several sheets, formulas,
// comments and document properties.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestravane::table_fixtures {

// A DATEV Buchungsstapel (EXTF, category 21, account length 4), CR LF line
// ends, texts quoted, Windows-1252 unless `utf8`. `extra_rows` appends
// generated bookings (for the benchmark).
std::string datev21_bytes(bool utf8 = false, std::size_t extra_rows = 0);
// The real values that stand in the Buchungsstapel's replaced fields.
const std::vector<std::string>& datev21_secrets();

// A DATEV Debitoren/Kreditoren file (EXTF, category 16, account length 4).
std::string datev16_bytes(bool utf8 = false);
const std::vector<std::string>& datev16_secrets();

// A customer table: "Name;E-Mail;IBAN;Ort;Bemerkung;Betrag" with five
// customers, semicolon or comma, UTF-8 (with or without mark) or cp1252.
std::string customers_csv(char delimiter, const std::string& encoding, bool bom = false);
const std::vector<std::string>& customers_secrets();

// Windows-1252 bytes of a UTF-8 text (the test texts use Latin-1 letters only).
std::string to_cp1252(const std::string& utf8);

// An XLSX workbook: sheet "Kunden" (names, e-mail, IBAN, a formula that
// joins name and town, a comment by the author), sheet "Notizen" (a free
// text column, a formula with a string literal), document properties with
// author, last editor, title, company and a custom property.
std::string workbook_bytes();
const std::vector<std::string>& workbook_secrets();

// Writes bytes to a file.
void write_bytes(const std::filesystem::path& path, const std::string& bytes);
std::string read_bytes(const std::filesystem::path& path);

// Every member of a ZIP archive (name, content).
std::vector<std::pair<std::string, std::string>> unzip(const std::string& zip);

// A fresh private folder below the system's temporary folder, removed
// when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace kestravane::table_fixtures

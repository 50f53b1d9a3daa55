/*
 * Recognises a DATEV header record and decides whether the file can be processed. sniff_file reads
 * the start of a file, parses its first line and passes the fields to detect, which fills an Info.
 * unsupported_reason then takes that Info and the same header fields and returns a message, or an
 * empty string when processing may go on. The functions share no state.
 */
#include "kestravane/structured/datev_format.h"

#include <fstream>

#include "kestravane/core/csv.h"
#include "kestravane/core/csv_dialect.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::structured::datev {

std::string format_name(int kategorie) {
  if (kategorie == 21) return "Buchungsstapel";
  if (kategorie == 16) return "Debitoren/Kreditoren";
  return "";
}

std::optional<Info> detect(const std::vector<Text>& fields) {
  if (fields.size() < 3) return std::nullopt;
  if (fields[0] != U"EXTF" && fields[0] != U"DTVF") return std::nullopt;
  const Text version = core::strip(fields[1]);
  const Text category = core::strip(fields[2]);
  if (!all_ascii_digits(version) || !all_ascii_digits(category)) return std::nullopt;
  Info info;
  info.marker = core::to_utf8(fields[0]);
  // Categories are small numbers; a very long digit run is no category.
  info.kategorie = category.size() > 6 ? -1 : std::stoi(core::to_utf8(category));
  // A category of -1 gets an empty name and leaves supported false, so unsupported_reason refuses
  // the file. Leading zeros do not matter: "021" is read as 21.
  info.formatname = format_name(info.kategorie);
  info.supported = info.kategorie == 21 || info.kategorie == 16;
  return info;
}

std::optional<Info> sniff_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string head(4096, '\0');
  // A file shorter than the buffer sets the fail and end flags but not the bad flag, so it passes
  // the next check. gcount then cuts off the unused zero bytes.
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  if (in.bad()) return std::nullopt;
  head.resize(static_cast<std::size_t>(in.gcount()));
  // A byte order mark would otherwise stand before the marker and make the prefix test fail.
  if (head.starts_with("\xEF\xBB\xBF")) head.erase(0, 3);
  std::string text = core::is_valid_utf8(head) ? head : core::decode_cp1252_lenient(head);
  const std::size_t lf = text.find('\n');
  if (lf != std::string::npos) text.resize(lf);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  // Quotes are skipped because the marker may be written as "EXTF" in quotes. This is a cheap test
  // before parsing: a field "EXTFX" passes here and is refused by detect, which compares the whole
  // field.
  const std::size_t first = text.find_first_not_of('"');
  const std::string_view rest = first == std::string::npos ? std::string_view() : std::string_view(text).substr(first);
  if (!rest.starts_with("EXTF") && !rest.starts_with("DTVF")) return std::nullopt;
  core::CsvDialect dialect;
  dialect.delimiter = ';';
  try {
    core::CsvReader reader(text, dialect);
    core::CsvRow row;
    if (!reader.next(row)) return std::nullopt;
    std::vector<Text> fields;
    for (const std::string& f : row) fields.push_back(core::to_u32(f));
    return detect(fields);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string unsupported_reason(const Info& info, const std::vector<Text>& header_fields) {
  if (!info.supported)
    return "Diese DATEV-Datei (Formatkategorie " + std::to_string(info.kategorie) +
           ") wird noch nicht unterstützt. Unterstützt sind Buchungsstapel und Debitoren/Kreditoren. "
           "Es wurde nichts verändert.";
  // A header record that ends before this index gives an empty length, not a read past its end.
  const Text length = header_fields.size() > ACCOUNT_LENGTH_INDEX ? core::strip(header_fields[ACCOUNT_LENGTH_INDEX])
                                                                  : Text();
  if (!all_ascii_digits(length))
    return "In der Kopfzeile dieser DATEV-Datei fehlt die Sachkontenlänge. Ohne sie ist nicht sicher erkennbar, "
           "welche Konten Personenkonten sind (unterstützt ist nur die Länge 4), und diese würden im Klartext "
           "bleiben. Es wurde nichts verändert.";
  std::string digits = core::to_utf8(length);
  // Leading zeros are removed and the rest is compared as text, so "0004" counts as 4, "000"
  // becomes "0", and a very long digit run cannot overflow a number.
  const std::size_t nz = digits.find_first_not_of('0');
  digits = nz == std::string::npos ? "0" : digits.substr(nz);
  if (digits != std::to_string(SUPPORTED_ACCOUNT_LENGTH))
    return "Diese DATEV-Datei hat die Sachkontenlänge " + digits +
           ". Unterstützt ist nur die Länge 4 (Personenkonten mit 5 Stellen); bei anderen Längen würden die "
           "Personenkonten im Klartext bleiben. Es wurde nichts verändert.";
  return "";
}

}  // namespace kestravane::structured::datev

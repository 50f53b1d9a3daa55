/*
 * Turns one user file into NFC text with a hash and, for paged formats, spans that map text ranges
 * back to pages or sheets. The extension picks the reader: PDF, workbook and OCR readers return
 * page items that join_pages merges, while the other readers deliver one text without spans. Cheap
 * refusals (extension, file size, package size, page count) come before the costly reading. A
 * thread-local pointer to a byte budget lets nested reads of mail attachments share the limit of
 * the enclosing mail. After reading, the text is counted, normalised, tested for emptiness and
 * hashed, in that order, so spans and hash describe the final text.
 */
#include "kestravane/ingest/extractors.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>

#include "kestravane/core/clock.h"
#include "kestravane/core/crypto.h"
#include "kestravane/core/csv.h"
#include "kestravane/core/csv_dialect.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/ingest/docx_text.h"
#include "kestravane/ingest/ingest_error.h"
#include "kestravane/ingest/mail_parts.h"
#include "kestravane/ingest/mail_reader.h"
#include "kestravane/ingest/ocr.h"
#include "kestravane/ingest/ooxml_package.h"
#include "kestravane/ingest/raster.h"
#include "kestravane/ingest/tabular_hints.h"
#include "kestravane/ingest/vtt.h"
#include "kestravane/ingest/xlsx_workbook.h"

namespace kestravane::ingest {
namespace {

namespace fs = std::filesystem;

// An upper bound of the fields of CSV bytes: every character that can
// separate fields (any delimiter of the dialect detection) or rows, plus one.
std::uint64_t csv_field_bound(std::string_view bytes) {
  // Starts at one because the last field has no separator after it. Separators inside quotes are
  // counted too, so a single quoted field holding one line feed counts as two; the result may be
  // too high for such data.
  std::uint64_t n = 1;
  for (char c : bytes)
    n += c == '\n' || std::find(core::DELIMITERS.begin(), core::DELIMITERS.end(), c) != core::DELIMITERS.end();
  return n;
}

std::string mib(std::uint64_t bytes, int decimals) {
  // The largest 64-bit size is about 1.8e13 MiB, 14 digits, so 32 bytes hold it with the zero or
  // one decimal used here.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(bytes) / 1048576.0);
  return buf;
}

// Touches ASCII letters only and ignores the locale. The messages use it on an extension without
// its dot, so "docx" becomes "DOCX".
std::string upper_ascii(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// Bytes of text one top-level read may gather, the nested reads of mail
// attachments included: UTF-8 needs at most 4 bytes per code point, so a
// text past this many bytes is surely past MAX_DOCUMENT_CHARS. Readers
// stop at it instead of building gigabytes first.
constexpr std::uint64_t TEXT_BYTE_BUDGET = 4 * MAX_DOCUMENT_CHARS;

// The budget of the read under way on this thread (attachments are read
// by nested calls of extract on the same thread).
thread_local std::uint64_t* t_text_budget = nullptr;

// Thrown by the readers when the budget runs out; turned into the
// FileTooLargeError of the document's name by extract.
struct TextLimitReached {};

// Without a running extract there is no budget and nothing is charged. The comparison comes before
// the subtraction because the counter is unsigned and would wrap to a huge allowance; spending
// exactly what is left is allowed and leaves zero.
void spend_text(std::uint64_t bytes) {
  if (t_text_budget == nullptr) return;
  if (bytes > *t_text_budget) throw TextLimitReached{};
  *t_text_budget -= bytes;
}

// Pass no count when reading stopped early and the true length is unknown; the message then says
// "mehr als 5000000" instead of an exact number.
std::string too_much_text(const std::string& name, std::optional<std::uint64_t> chars) {
  const std::string limit = std::to_string(MAX_DOCUMENT_CHARS);
  return name + " enthaelt zu viel Text (" + (chars ? std::to_string(*chars) : "mehr als " + limit) +
         " Zeichen, Limit " + limit +
         " je Dokument) und wurde nicht gelesen. Bitte das Dokument aufteilen und in Teilen einlesen.";
}

std::string mib_text(std::uint64_t bytes) { return mib(bytes, 0); }

// Binary mode keeps the bytes as stored. A system_error from here leaves extract unchanged for
// text, CSV and VTT files, but becomes the damaged-file message for .eml and .msg, whose reads run
// inside guarded.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::system_error(errno, std::generic_category(), "cannot read " + path);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::system_error(errno, std::generic_category(), "cannot read " + path);
  return bytes;
}

std::string unix_newlines(std::string_view text) { return mail::unix_newlines(text); }

// The bytes of a text-like file (plain text, CSV, transcript), refused
// when they are binary data: a NUL-heavy or sparse file would otherwise
// become megabytes of control characters in the case and the vault. The
// head is tested before the whole file is read, and a file whose size
// alone exceeds the text budget is refused without reading it.
std::string read_text_bytes(const std::string& path, const std::string& name, std::uint64_t size) {
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::system_error(errno, std::generic_category(), "cannot read " + path);
    std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(size, 65536)), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // The buffer was filled with NUL bytes, so it must shrink to what was really read. If the file
    // got shorter since its size was taken, the leftover padding would otherwise make it look
    // binary.
    head.resize(static_cast<std::size_t>(in.gcount()));
    // The control-character share is measured on the head alone here: in a full 65,536-byte head,
    // 3,277 control characters are enough to refuse the file, whatever follows.
    if (std::string problem = binary_text_problem(head, name); !problem.empty()) throw UnsupportedFormatError(problem);
  }
  // The budget is 20,000,000 bytes, so a text or CSV file between that and the 50 MiB file limit
  // stops here. Coming after the head test, it leaves a large binary file with the message about
  // binary data.
  if (size > TEXT_BYTE_BUDGET) throw FileTooLargeError(too_much_text(name, std::nullopt));
  std::string bytes = read_file(path);
  // Tested again over all bytes, because a NUL or a run of control characters may lie beyond the
  // first 64 KiB.
  if (std::string problem = binary_text_problem(bytes, name); !problem.empty()) throw UnsupportedFormatError(problem);
  return bytes;
}

// Plain text: decoded as UTF-8, else Windows-1252, else Latin-1, so a
// Windows text file keeps its umlauts; a UTF-8 byte-order mark stays.
std::string read_text_file(const std::string& path, const std::string& name, std::uint64_t size) {
  const core::DecodedBytes d = core::decode_csv_bytes(read_text_bytes(path, name, size));
  return unix_newlines((d.had_bom ? "\xEF\xBB\xBF" : "") + d.text);
}

bool all_digits(std::string_view s) {
  // The explicit empty test matters: all_of is true for an empty range, and a blank field would
  // pass as a number.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The header record of a DATEV EXTF/DTVF export: at least three fields,
// the marker, and two whole numbers (format version and data category).
bool is_datev_header(const core::CsvRow& row) {
  // The size test must come first, as it protects the access to fields 1 and 2. A row EXTF, 700,
  // 21 matches; EXTF, Betrag, 21 stays an ordinary row.
  return row.size() >= 3 && (row[0] == "EXTF" || row[0] == "DTVF") && all_digits(core::strip(row[1])) &&
         all_digits(core::strip(row[2]));
}

// Runs `read` with the guard of the damaged-file message: reading
// failures, OOM and IngestError aside, all become that message.
template <typename F>
auto guarded(const std::string& name, const std::string& ext, F&& read) -> decltype(read()) {
  // The order of the handlers matters: specific limits need their own messages before the general
  // handler calls the file damaged. TextLimitReached has no base class, so no handler here matches
  // it and it travels on to extract. Keep it outside std::exception, or a text that is too long
  // would be reported as a damaged file.
  try {
    return read();
  } catch (const IngestError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const PartTooLargeError& e) {
    throw FileTooLargeError(name + ": " + e.part + " ist entpackt zu gross (" + mib_text(e.size) + " MB, Limit " +
                            mib_text(e.limit) + " MB je Bestandteil).");
  } catch (const MarkupLimitError& e) {
    throw FileTooLargeError(name + " ist zu umfangreich aufgebaut, um sicher gelesen zu werden (" + e.part + ": " +
                            std::to_string(e.markup) + " XML-Elemente und -Attribute, Limit " +
                            std::to_string(e.limit) + "). Bitte das Dokument aufteilen oder als PDF einlesen.");
  } catch (const TableTextLimitError&) {
    throw FileTooLargeError(too_much_text(name, std::nullopt));
  } catch (const std::exception&) {
    // Dropping the dot with substr(1) needs a non-empty extension; extract ensures that by
    // accepting only entries of SUPPORTED_EXTS, which all begin with a dot.
    throw IngestError(name + " ist beschädigt oder keine gültige " + upper_ascii(ext.substr(1)) +
                      "-Datei und konnte nicht gelesen werden.");
  }
}

ZipPackage open_package(const std::string& path, const std::string& name, const std::string& ext) {
  // Both callers open the package before entering guarded, so the NotAZipError must be translated
  // here. The lambda lets pkg be initialised from inside the try block and still be used after it.
  ZipPackage pkg = [&] {
    try {
      return ZipPackage::open_file(path);
    } catch (const NotAZipError&) {
      throw IngestError(name + " ist keine gueltige " + upper_ascii(ext.substr(1)) + "-Datei.");
    }
  }();
  const std::uint64_t total = pkg.total_uncompressed();
  if (total > MAX_UNCOMPRESSED_SIZE) {
    // The limit in this message is written out, as are those for PDF pages, file size and VTT
    // size; change them together with their constants.
    throw FileTooLargeError(name + ": entpackter Inhalt zu gross (" + mib(total, 0) + " MB, Limit 200 MB).");
  }
  return pkg;
}

std::vector<PageItem> read_pdf_text(const std::string& path, const std::string& name) {
  PdfFile pdf(path);
  const int count = pdf.page_count();
  if (count > MAX_PDF_PAGES) {
    throw FileTooLargeError(name + " hat zu viele Seiten (" + std::to_string(count) + ", Limit 2000).");
  }
  std::vector<PageItem> items;
  for (int i = 0; i < count; ++i) {
    // page_text counts from zero while PageItem pages count from one, so index 0 becomes page 1.
    // Charging after each page ends the loop at the first page that overruns the budget.
    items.push_back(PageItem{i + 1, pdf.page_text(i), {}});
    spend_text(items.back().text.size());
  }
  return items;
}

std::vector<PageItem> read_xlsx(const std::string& path, const std::string& name, const std::string& ext) {
  const ZipPackage pkg = open_package(path, name, ext);
  return guarded(name, ext, [&] {
    std::vector<XlsxSheet> sheets;
    try {
      sheets = read_xlsx_sheets(pkg, MAX_XML_PART_BYTES, MAX_XML_MARKUP);
    } catch (const XlsxTooLargeError& e) {
      throw FileTooLargeError(name + ": " + e.what());
    }
    std::vector<PageItem> items;
    for (const XlsxSheet& sheet : sheets) {
      std::vector<std::vector<std::string>> rows = sheet.rows();
      if (rows.empty()) continue;
      // The first row serves as the table header. It is copied before the erase, which shifts the
      // remaining rows into its place.
      const std::vector<std::string> headers = rows.front();
      rows.erase(rows.begin());
      // The renderer gets only what earlier sheets left over: after a sheet of 5,000,000 bytes,
      // the next may use 15,000,000. The rendered size is charged afterwards, even when the sheet
      // turns out blank and is skipped.
      std::string text = render_table(headers, rows, t_text_budget ? *t_text_budget : TEXT_BYTE_BUDGET);
      spend_text(text.size());
      if (core::strip(text).empty()) continue;
      // Page 0 means there is no page number; the sheet title in the locator identifies the source
      // instead.
      items.push_back(PageItem{0, std::move(text), "Blatt " + sheet.title});
    }
    return items;
  });
}

std::string ocr_unavailable(const std::string& name) {
  return name +
         " enthaelt keinen lesbaren Textlayer (Scan/Foto) und Tesseract ist nicht installiert — der Scan kann "
         "nicht gelesen werden. Bitte installieren Sie Tesseract mit den Sprachdaten fuer Deutsch und Englisch.";
}

std::string pixels_text(const RasterTooLargeError& e) {
  return std::to_string(e.width) + " x " + std::to_string(e.height) + " Bildpunkte, Limit " +
         std::to_string(MAX_RASTER_PIXELS / 1'000'000) + " Megapixel";
}

// Rounds to whole minutes and falls back to seconds only when that gives zero: 600 gives "10
// Minuten", 90 gives "2 Minuten", 30 gives "1 Minute" because lround rounds halves up, and 29
// gives "29 Sekunden".
std::string minutes_text(double seconds) {
  const long minutes = std::lround(seconds / 60.0);
  if (minutes >= 1) return std::to_string(minutes) + (minutes == 1 ? " Minute" : " Minuten");
  const long whole = std::lround(seconds);
  return std::to_string(whole) + (whole == 1 ? " Sekunde" : " Sekunden");
}

std::vector<PageItem> read_by_ocr(const std::string& path, const std::string& name, bool pdf,
                                  const ExtractOptions& options) {
  if (!is_available()) throw OCRUnavailableError(ocr_unavailable(name));
  OcrJob job;
  job.on_page = options.on_ocr_page;
  job.cancel = options.cancel;
  // The deadline is a point on the monotonic clock, not a duration, so changes to the wall clock
  // do not move it. With zero or less the job keeps its default deadline.
  if (options.ocr_seconds > 0) job.deadline = core::clock().monotonic() + options.ocr_seconds;
  std::vector<PageItem> items;
  try {
    if (pdf) {
      int running = 0;
      for (const PageOCR& p : ocr_pdf(path, job)) {
        ++running;
        // A page number reported by the OCR wins; otherwise the position in the result, counted
        // from one, stands in for it.
        items.push_back(PageItem{p.page > 0 ? p.page : running, p.text, {}});
        spend_text(p.text.size());
      }
    } else {
      const PageOCR p = ocr_image(path, job);
      items.push_back(PageItem{p.page > 0 ? p.page : 1, p.text, {}});
      spend_text(p.text.size());
    }
  } catch (const OcrTimeLimit& e) {
    // The pages recognised so far are discarded with items; the user gets only their number, not a
    // partial text.
    throw FileTooLargeError(name + ": Die Texterkennung hat das Zeitlimit von " + minutes_text(options.ocr_seconds) +
                            " je Dokument erreicht (" + std::to_string(e.pages_done) + " von " +
                            std::to_string(e.pages_total) +
                            " Seiten erkannt) und wurde abgebrochen. Bitte das Dokument in kleineren Teilen "
                            "einlesen.");
  } catch (const RasterTooLargeError& e) {
    if (pdf) {
      throw FileTooLargeError(name + " enthaelt eine Seite, die fuer die Texterkennung zu gross ist (" +
                              pixels_text(e) + ").");
    }
    throw FileTooLargeError(name + " ist fuer die Texterkennung zu gross (" + pixels_text(e) + ").");
  }
  return items;
}

// NFC, with the spans laid out anew when normalisation changed the text.
void normalise(std::string& text, std::vector<PageSpan>& spans) {
  std::string composed = core::nfc(text);
  if (composed == text) return;
  if (!spans.empty()) {
    const std::u32string raw = core::to_u32(text);
    long offset = 0;
    for (PageSpan& s : spans) {
      // The old offsets must be read before the next statements overwrite them, as they index the
      // text before normalisation.
      const std::u32string part = core::nfc(std::u32string_view(raw).substr(
          static_cast<std::size_t>(s.char_start), static_cast<std::size_t>(s.char_end - s.char_start)));
      s.char_start = offset;
      s.char_end = offset + static_cast<long>(part.size());
      offset = s.char_end + static_cast<long>(PAGE_JOINER.size());
    }
  }
  text = std::move(composed);
}

std::string kind_of(const std::string& ext) {
  if (ext == ".md" || ext == ".markdown") return "md";
  if (ext == ".txt" || ext == ".text") return "txt";
  return ext.substr(1);
}

}  // namespace

// Compares exactly, dot included: ".pdf" matches, "pdf" and ".PDF" do not.
bool is_supported_extension(std::string_view ext) {
  return std::find(SUPPORTED_EXTS.begin(), SUPPORTED_EXTS.end(), ext) != SUPPORTED_EXTS.end();
}

bool is_image_extension(std::string_view ext) {
  return std::find(IMAGE_EXTS.begin(), IMAGE_EXTS.end(), ext) != IMAGE_EXTS.end();
}

std::pair<std::string, std::vector<PageSpan>> join_pages(const std::vector<PageItem>& items) {
  std::string text;
  std::vector<PageSpan> spans;
  long offset = 0;
  for (const PageItem& item : items) {
    // A blank item adds neither a span nor a joiner, but later items keep their own page numbers.
    // Items "ab", blank and "cde" give "ab", two line feeds and "cde", with spans 0 to 2 and 4 to
    // 7.
    if (core::strip(item.text).empty()) continue;
    if (!spans.empty()) {
      text += PAGE_JOINER;
      // The joiner is pure ASCII, so its byte size equals its length in code points; a joiner with
      // other characters would shift all later spans.
      offset += static_cast<long>(PAGE_JOINER.size());
    }
    const long length = static_cast<long>(core::utf8_length(item.text));
    text += item.text;
    spans.push_back(PageSpan{item.page, offset, offset + length, item.locator});
    offset += length;
  }
  return {std::move(text), std::move(spans)};
}

std::string csv_text(std::string_view bytes) {
  const core::DecodedBytes d = core::decode_csv_bytes(bytes);
  core::CsvDialect dialect;
  dialect.delimiter = core::detect_delimiter(d.text);
  std::vector<core::CsvRow> rows = core::csv_read(d.text, dialect);
  // With the DATEV record gone, the following record becomes the table header. The emptiness test
  // comes after this step because that record may have been the only one.
  if (!rows.empty() && is_datev_header(rows.front())) rows.erase(rows.begin());
  if (rows.empty()) return {};
  const core::CsvRow headers = rows.front();
  rows.erase(rows.begin());
  // Outside a running extract the full budget applies. A TableTextLimitError leaves this function
  // as it is; extract turns it into the user message.
  return render_table(headers, rows, t_text_budget ? *t_text_budget : TEXT_BYTE_BUDGET);
}

std::string binary_text_problem(std::string_view bytes, const std::string& name) {
  const auto starts = [&](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
  // Tested before the NUL search, since UTF-16 text with Latin letters is full of NUL bytes and
  // would get the less helpful message. UTF-16 without a byte-order mark is still caught by that
  // search.
  if (starts(std::string_view("\xFF\xFE", 2)) || starts(std::string_view("\xFE\xFF", 2)))
    return name + " ist in UTF-16 gespeichert und wurde nicht gelesen. Bitte die Datei als UTF-8 speichern und "
                  "erneut einlesen.";
  if (bytes.find('\0') != std::string_view::npos)
    return name + " ist keine Textdatei: sie enthaelt Binaerdaten (Nullbytes) und wurde nicht gelesen.";
  std::size_t control = 0;
  for (char ch : bytes) {
    // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20, so
    // umlauts would pass for control characters without this cast.
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F) ++control;
  }
  // The share must be exceeded: of 100 bytes, 5 control characters pass and 6 do not. An empty
  // input is no problem here; extract later reports it as an empty document.
  if (!bytes.empty() && static_cast<double>(control) > MAX_TEXT_CONTROL_SHARE * static_cast<double>(bytes.size()))
    return name + " ist keine Textdatei: sie besteht zu einem grossen Teil aus Steuerzeichen und wurde nicht "
                  "gelesen.";
  return {};
}

NormalizedDoc extract(const std::string& path) { return extract(path, ExtractOptions{}); }

NormalizedDoc extract(const std::string& path, const ExtractOptions& options) {
  std::error_code ec;
  // The overload with an error code returns false for a missing or unreachable path instead of
  // throwing, so directories and missing files share one message.
  if (!fs::is_regular_file(path, ec)) throw IngestError("Datei nicht gefunden: " + path);
  const std::string name = fs::path(path).filename().string();
  const std::string ext = mail::extension_of(name);
  if (!is_supported_extension(ext)) {
    std::string list;
    for (std::string_view e : SUPPORTED_EXTS) {
      if (!list.empty()) list += ", ";
      list += e;
    }
    throw UnsupportedFormatError("Nicht unterstuetztes Format '" + ext + "'. Unterstuetzt: " + list);
  }
  const std::uint64_t size = fs::file_size(path, ec);
  if (ec) throw std::system_error(ec, "cannot read " + path);
  if (size > MAX_FILE_SIZE) {
    throw FileTooLargeError(name + " ist zu gross (" + mib(size, 1) + " MB, Limit 50 MB).");
  }
  if (ext == ".vtt" && size > MAX_VTT_SIZE) {
    throw FileTooLargeError(name + " ist fuer ein Protokoll zu gross (" + mib(size, 1) + " MB, Limit 10 MB).");
  }

  // The text budget of this read. An attachment (a nested read) gets what
  // is left of the enclosing mail's budget and gives back what it used.
  std::uint64_t* const outer_budget = t_text_budget;
  // The nested read spends from its own copy. The mail's budget changes only near the end of
  // extract, when the attachment's final text is charged.
  std::uint64_t budget = outer_budget ? std::min(TEXT_BYTE_BUDGET, *outer_budget) : TEXT_BYTE_BUDGET;
  t_text_budget = &budget;
  // Runs on every exit, exceptions included. Otherwise the thread-local pointer would keep
  // pointing at the local budget after this call has ended. It is declared after budget and so
  // destroyed before it.
  struct Restore {
    std::uint64_t* previous;
    ~Restore() { t_text_budget = previous; }
  } restore{outer_budget};

  std::string text;
  std::vector<PageSpan> spans;
  std::string source = "text";
  // Replaces text and spans together, so the second call after OCR leaves nothing of the blank
  // first attempt.
  auto take = [&](std::vector<PageItem> items) { std::tie(text, spans) = join_pages(items); };

  try {
    if (std::find(TEXT_EXTS.begin(), TEXT_EXTS.end(), ext) != TEXT_EXTS.end()) {
      text = read_text_file(path, name, size);
    } else if (ext == ".csv") {
      const std::string bytes = read_text_bytes(path, name, size);
      // Every field becomes a string of its own: their number is bounded
      // before the parse (every possible separator counted: an upper bound).
      const std::uint64_t fields = csv_field_bound(bytes);
      if (fields > MAX_XLSX_CELLS)
        throw FileTooLargeError(name + ": Die Tabelle ist zu gross (bis zu " + std::to_string(fields) +
                                " Zellen, Limit " + std::to_string(MAX_XLSX_CELLS) + ").");
      try {
        text = csv_text(bytes);
      } catch (const TableTextLimitError&) {
        throw FileTooLargeError(too_much_text(name, std::nullopt));
      }
    } else if (ext == ".docx") {
      const ZipPackage pkg = open_package(path, name, ext);
      text = guarded(name, ext, [&] { return docx_text(pkg, MAX_XML_PART_BYTES, MAX_XML_MARKUP); });
    } else if (ext == ".xlsx") {
      take(read_xlsx(path, name, ext));
    } else if (ext == ".pdf") {
      take(guarded(name, ext, [&] { return read_pdf_text(path, name); }));
      // OCR runs only when no page at all gave text; a PDF with a single readable page keeps its
      // text layer and its scanned pages are not recognised. It runs outside guarded, so OCR
      // errors are not reported as a damaged file.
      if (core::strip(text).empty()) {
        take(read_by_ocr(path, name, true, options));
        source = "ocr";
      }
    } else if (is_image_extension(ext)) {
      take(read_by_ocr(path, name, false, options));
      source = "ocr";
    } else if (ext == ".vtt") {
      const std::string raw = core::to_utf8(core::to_u32_lenient(read_text_bytes(path, name, size)));
      text = vtt_transcript(parse_vtt(raw));
    } else if (ext == ".eml") {
      text = guarded(name, ext, [&] { return eml_to_text(read_file(path)); });
    } else if (ext == ".msg") {
      text = guarded(name, ext, [&] { return msg_to_text(read_file(path), name); });
    }
  } catch (const TextLimitReached&) {
    throw FileTooLargeError(too_much_text(name, std::nullopt));
  }

  // Checked before normalising: NFC of a giant text is work for nothing.
  const std::uint64_t chars = core::utf8_length(text);
  // This is the exact limit, the byte budget only a coarse one: 6,000,000 ASCII characters fit
  // into 20,000,000 bytes but are refused here.
  if (chars > MAX_DOCUMENT_CHARS) throw FileTooLargeError(too_much_text(name, chars));
  // An attachment that fails before this point costs the mail nothing. One of 3,000,000 bytes
  // leaves 17,000,000 of an untouched budget for the rest.
  if (outer_budget != nullptr) {
    // An attachment: its text counts against the enclosing mail's budget.
    if (text.size() > *outer_budget) throw FileTooLargeError(too_much_text(name, std::nullopt));
    *outer_budget -= text.size();
  }
  normalise(text, spans);
  if (core::strip(text).empty()) {
    if (ext == ".vtt") {
      throw EmptyDocumentError("Kein Gespraechstext in " + name +
                               ": das Protokoll enthaelt keine Untertitel-Eintraege.");
    }
    throw EmptyDocumentError(
        "Kein extrahierbarer Text in " + name + ". " +
        (source == "ocr" ? "Auch OCR fand keinen lesbaren Text auf dieser Seite."
                         : "Gescannte PDFs ohne Textebene werden nur mit installiertem OCR gelesen (siehe "
                           "Tesseract-Hinweis)."));
  }
  NormalizedDoc doc;
  doc.source_path = path;
  // The hash covers the normalised text, not the file bytes, so two files with the same text get
  // the same hash. It must be taken before the text is moved into the document.
  doc.sha256 = core::sha256_hex(text);
  doc.text = std::move(text);
  doc.kind = kind_of(ext);
  doc.source = source;
  doc.pages = std::move(spans);
  return doc;
}

}  // namespace kestravane::ingest

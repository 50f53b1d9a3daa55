/*
 * Finds the Tesseract program, runs it on page pictures and turns its tab-separated output into
 * words with boxes and text offsets. The free functions take the shared backend out of a
 * mutex-guarded slot, ask whether it is available and then call it without holding the lock. For a
 * PDF, each page is rendered to a PNG in a temporary folder, recognised and removed before the
 * next; an image file is first converted or copied into such a folder. Both paths meet in
 * recognise(), which starts the program and hands its output to page_from_tsv(). The job is
 * checked before each page, and its cancel flag and deadline are also passed into the run.
 */
#include "kestravane/ingest/ocr.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "kestravane/core/clock.h"
#include "kestravane/core/env.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/ingest/program_run.h"
#include "kestravane/ingest/temp_folder.h"

namespace kestravane::ingest {
namespace {

// stat() follows symbolic links, so a link to the program counts. The regular-file test matters
// because folders usually carry the execute bit too.
bool is_executable_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Keeps empty fields so that column numbers stay fixed: "a\t\tb" gives "a", "" and "b". An empty
// line gives one empty field.
std::vector<std::string> split_tabs(std::string_view line) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t tab = line.find('\t', pos);
    out.emplace_back(line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos));
    if (tab == std::string_view::npos) break;
    pos = tab + 1;
  }
  return out;
}

// Rounds to the nearest integer, so "12.6" gives 13. Text that does not start with a number gives
// 0 instead of failing the page.
int to_int(const std::string& s) {
  try {
    return static_cast<int>(std::lround(std::stod(s)));
  } catch (const std::exception&) {
    return 0;
  }
}

double to_conf(const std::string& s) {
  try {
    std::size_t used = 0;
    const double v = std::stod(s, &used);
    // Comparing the used length rejects trailing characters: "96.5" is kept, while "96x" becomes
    // -1.0.
    if (used != s.size() || std::isnan(v)) return -1.0;
    return v;
  } catch (const std::exception&) {
    return -1.0;
  }
}

void copy_file(const std::string& from, const std::filesystem::path& to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// Guards slot(); every access to the slot must hold it.
std::mutex& slot_mutex() {
  static std::mutex m;
  return m;
}

// Returns a reference to the stored pointer, so the caller must hold slot_mutex() for as long as
// it uses that reference. The default backend is built at the first call.
std::shared_ptr<const OCRBackend>& slot() {
  static std::shared_ptr<const OCRBackend> backend = std::make_shared<TesseractOCRBackend>();
  return backend;
}

}  // namespace

nlohmann::ordered_json Word::to_dict() const {
  return {{"text", text}, {"left", left}, {"top", top}, {"width", width},
          {"height", height}, {"conf", conf}, {"char_start", char_start}};
}

nlohmann::ordered_json PageOCR::to_dict() const {
  // Created explicitly as an array so that a page without words gives [] and not null.
  nlohmann::ordered_json w = nlohmann::ordered_json::array();
  for (const Word& word : words) w.push_back(word.to_dict());
  return {{"page", page}, {"text", text}, {"words", w}};
}

std::optional<std::string> find_tesseract(const TesseractLocator& where) {
  const std::string path_var = where.search_path ? *where.search_path : core::getenv("PATH").value_or("");
  std::size_t pos = 0;
  while (pos <= path_var.size()) {
    // The clamp turns a missing colon into the end of the string, so the last entry is handled
    // like the others. For "/a:/b" the entries end at 2 and 5; pos then becomes 6 and the loop
    // stops.
    const std::size_t colon = std::min(path_var.find(':', pos), path_var.size());
    std::string dir = path_var.substr(pos, colon - pos);
    // An empty entry means the current folder, which is never searched here.
    if (!dir.empty() && dir.front() == '/') {
      // Relative entries are skipped as well, since only those starting with a slash get here.
      const std::string candidate = dir + "/tesseract";
      if (is_executable_file(candidate)) return candidate;
    }
    pos = colon + 1;
  }
  for (const std::string& place : where.fixed_places) {
    if (is_executable_file(place)) return place;
  }
  return std::nullopt;
}

PageOCR page_from_tsv(const std::string& tsv, int page) {
  PageOCR out;
  out.page = page;
  std::size_t pos = 0;
  bool header = true;
  std::u32string text;
  while (pos < tsv.size()) {
    std::size_t nl = tsv.find('\n', pos);
    if (nl == std::string::npos) nl = tsv.size();
    std::string_view line(tsv.data() + pos, nl - pos);
    pos = nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (header) {
      header = false;
      // The first line is dropped only if it looks like the column header; otherwise it is parsed
      // as data.
      if (line.starts_with("level")) continue;
    }
    const std::vector<std::string> f = split_tabs(line);
    // Columns 6 to 9 hold the box, 10 the confidence and 11 the text, so a shorter line cannot be
    // a word entry.
    if (f.size() < 12) continue;
    const std::string word = core::strip(core::to_utf8(core::to_u32_lenient(f[11])));
    if (word.empty()) continue;
    Word w;
    w.text = word;
    w.left = to_int(f[6]);
    w.top = to_int(f[7]);
    w.width = to_int(f[8]);
    w.height = to_int(f[9]);
    w.conf = to_conf(f[10]);
    // The blank must go in before char_start is taken. For "Der" and "Hund" the offsets are 0 and
    // 4, and the text is "Der Hund". The text is built in UTF-32 so that size() counts code
    // points; an umlaut counts once although it takes two bytes in UTF-8.
    if (!text.empty()) text += U' ';
    w.char_start = static_cast<long>(text.size());
    text += core::to_u32(w.text);
    out.words.push_back(std::move(w));
  }
  out.text = core::to_utf8(text);
  return out;
}

TesseractOCRBackend::TesseractOCRBackend(std::string lang, int dpi, TesseractLocator where)
    : lang_(std::move(lang)), dpi_(dpi), where_(std::move(where)) {}

// Searches again at each call, so recognise() looks the program up for every page and throws if it
// is gone by then.
std::string TesseractOCRBackend::program() const {
  const auto found = find_tesseract(where_);
  if (!found) throw std::runtime_error("OCR backend nicht verfuegbar.");
  return *found;
}

bool TesseractOCRBackend::available() const {
  try {
    const auto found = find_tesseract(where_);
    if (!found) return false;
    // Only the exit code decides; the printed version is not examined.
    return run_program({*found, "--version"}, {}, 1u << 20).exit_code == 0;
  } catch (const std::exception&) {
    return false;
  }
}

void check_ocr_job(const OcrJob& job, int pages_done, int pages_total) {
  // Cancellation is tested first, so a job that is both cancelled and past its deadline ends with
  // IngestCancelled.
  if (is_cancelled(job.cancel)) throw IngestCancelled();
  if (job.deadline > 0 && core::clock().monotonic() >= job.deadline) throw OcrTimeLimit(pages_done, pages_total);
}

std::vector<PageOCR> OCRBackend::ocr_pdf(const std::string& path, const OcrJob& job) const {
  check_ocr_job(job, 0, 0);
  std::vector<PageOCR> pages = ocr_pdf(path);
  const int total = static_cast<int>(pages.size());
  // Checked again after the work: pages finished after a cancellation or past the deadline are
  // discarded, and on_page is not called.
  check_ocr_job(job, total, total);
  if (job.on_page) job.on_page(total, total);
  return pages;
}

PageOCR OCRBackend::ocr_image(const std::string& path, const OcrJob& job) const {
  check_ocr_job(job, 0, 1);
  PageOCR page = ocr_image(path);
  if (job.on_page) job.on_page(1, 1);
  return page;
}

PageOCR TesseractOCRBackend::recognise(const std::string& image_path, int page, bool known_dpi, const OcrJob& job,
                                       int done, int total) const {
  std::vector<std::string> argv = {program(), image_path, "stdout", "-l", lang_};
  // Pages rendered here have the known resolution dpi_. For image files supplied by the caller it
  // is not passed on.
  if (known_dpi) {
    argv.push_back("--dpi");
    argv.push_back(std::to_string(dpi_));
  }
  // Tesseract expects config names such as this one after all options.
  argv.push_back("tsv");
  // A run never outlasts the job's deadline.
  int timeout = 600;
  if (job.deadline > 0) {
    const double left = job.deadline - core::clock().monotonic();
    timeout = std::clamp(static_cast<int>(std::ceil(left)), 1, timeout);
  }
  // Captures job by reference, so it must not be kept beyond this call. Without a cancel flag the
  // function stays empty.
  const std::function<bool()> stop = job.cancel ? std::function<bool()>([&job] { return job.cancel->cancelled(); })
                                                : std::function<bool()>();
  // One thread per run: requests already run in parallel, and Tesseract's
  // own threads slow single pages down.
  ProgramResult r;
  try {
    r = run_program(argv, {"OMP_THREAD_LIMIT=1"}, 64u << 20, timeout, stop);
  } catch (const ProgramStopped&) {
    throw IngestCancelled();
  } catch (const ProgramTimeout&) {
    // With a deadline set, a run that times out is reported as the job's time limit together with
    // the pages done so far; without one the original exception goes on.
    if (job.deadline > 0) throw OcrTimeLimit(done, total);
    throw;
  }
  if (r.exit_code != 0) {
    // The cut at 300 bytes can split a multi-byte character, hence the lenient decoding.
    throw std::runtime_error("Tesseract ist fehlgeschlagen: " + core::collapse_whitespace(
                                 core::to_utf8(core::to_u32_lenient(r.err.substr(0, 300)))));
  }
  return page_from_tsv(r.out, page);
}

std::vector<PageOCR> TesseractOCRBackend::ocr_pdf(const std::string& path) const { return ocr_pdf(path, OcrJob{}); }

std::vector<PageOCR> TesseractOCRBackend::ocr_pdf(const std::string& path, const OcrJob& job) const {
  PdfFile pdf(path);
  TempFolder tmp;
  const std::filesystem::path image = tmp.file("seite", ".png");
  std::vector<PageOCR> pages;
  const int total = pdf.page_count();
  for (int i = 0; i < total; ++i) {
    check_ocr_job(job, i, total);
    {
      // The inner scope destroys the raster before Tesseract starts, so its pixels are not held
      // during the run.
      const RasterImage raster = pdf.render_page(i, dpi_);
      write_png(raster, image.string());
    }
    pages.push_back(recognise(image.string(), i + 1, true, job, i, total));
    std::filesystem::remove(image);
    if (job.on_page) job.on_page(i + 1, total);
  }
  return pages;
}

PageOCR TesseractOCRBackend::ocr_image(const std::string& path) const { return ocr_image(path, OcrJob{}); }

PageOCR TesseractOCRBackend::ocr_image(const std::string& path, const OcrJob& job) const {
  check_ocr_job(job, 0, 1);
  const auto [w, h] = image_dimensions(path);
  if (w == 0 || h == 0) throw std::runtime_error("image without pixels");
  // Each side is tested before the product, so one oversized side is refused without evaluating w
  // * h.
  if (w > MAX_RASTER_PIXELS || h > MAX_RASTER_PIXELS || w * h > MAX_RASTER_PIXELS) {
    throw RasterTooLargeError(w, h);
  }
  TempFolder tmp;
  std::ifstream in(path, std::ios::binary);
  // Zero-filled, so a file shorter than four bytes leaves defined values and takes the last
  // branch.
  char magic[4] = {};
  in.read(magic, 4);
  in.close();
  std::filesystem::path copy;
  if (magic[0] == 'I' || magic[0] == 'M') {
    // A TIFF may hold several pages: only the first is recognised.
    copy = tmp.file("bild", ".png");
    // TIFF files start with "II" or "MM", depending on their byte order.
    write_png(render_image(path), copy.string());
  } else if (static_cast<unsigned char>(magic[0]) == 0x89) {
    // 0x89 is the first byte of the PNG signature. The cast is needed because a signed char would
    // hold it as -119 and never match.
    copy = tmp.file("bild", ".png");
    copy_file(path, copy);
  } else {
    copy = tmp.file("bild", ".jpg");
    copy_file(path, copy);
  }
  PageOCR page = recognise(copy.string(), 1, false, job, 0, 1);
  if (job.on_page) job.on_page(1, 1);
  return page;
}

std::shared_ptr<const OCRBackend> ocr_backend() {
  // The shared pointer is copied while the lock is held, so the caller keeps its backend alive
  // even if set_backend() replaces it meanwhile.
  std::lock_guard lock(slot_mutex());
  return slot();
}

void set_backend(std::shared_ptr<const OCRBackend> backend) {
  std::lock_guard lock(slot_mutex());
  slot() = backend ? std::move(backend) : std::make_shared<TesseractOCRBackend>();
}

bool is_available() {
  try {
    return ocr_backend()->available();
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<PageOCR> ocr_pdf(const std::string& path) {
  // One local pointer serves both the availability check and the work, so a replacement in between
  // cannot mix two backends. The three functions below do the same.
  const auto backend = ocr_backend();
  if (!backend->available()) throw std::runtime_error("OCR backend nicht verfuegbar.");
  return backend->ocr_pdf(path);
}

PageOCR ocr_image(const std::string& path) {
  const auto backend = ocr_backend();
  if (!backend->available()) throw std::runtime_error("OCR backend nicht verfuegbar.");
  return backend->ocr_image(path);
}

std::vector<PageOCR> ocr_pdf(const std::string& path, const OcrJob& job) {
  const auto backend = ocr_backend();
  if (!backend->available()) throw std::runtime_error("OCR backend nicht verfuegbar.");
  return backend->ocr_pdf(path, job);
}

PageOCR ocr_image(const std::string& path, const OcrJob& job) {
  const auto backend = ocr_backend();
  if (!backend->available()) throw std::runtime_error("OCR backend nicht verfuegbar.");
  return backend->ocr_image(path, job);
}

}  // namespace kestravane::ingest

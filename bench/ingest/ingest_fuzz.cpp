// Fuzz harness for the document readers.
//
// For the chosen reader it builds seed documents in code, then for the
// given time mutates them (byte flips, inserts, deletions, splices, and
// for packages and Outlook messages changes inside their parts) and reads
// each result through the document reader. A refusal is the expected
// outcome of most inputs; a crash, a sanitizer report or a run longer
// than the hang limit ends the program with a failure and leaves the
// input in the work folder.
//
//   ingest_fuzz --reader txt|csv|vtt|docx|xlsx|pdf|image|eml|msg
//               [--seconds N] [--seed S] [--hang-seconds H] [--work DIR]
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kestravane/ingest/extractors.h"
#include "kestravane/ingest/ingest_error.h"
#include "kestravane/ingest/ocr.h"
#include "kestravane/ingest/ooxml_package.h"
#include "kestravane/ingest/raster.h"
#include "tests/ingest/fixtures/ingest_fixtures.h"

namespace fs = std::filesystem;
using namespace kestravane::ingest;
using namespace kestravane::ingest::fixtures;

namespace {

using Rng = std::mt19937_64;

// Returns a number from 0 to n - 1 by remainder; pick(rng, 8) gives 0 to 7. For n = 0 it returns 0
// without drawing from the generator, and that is no valid index, so callers must rule out empty
// containers before they index with the result.
std::size_t pick(Rng& rng, std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); }

// Fragments of mail, subtitle, HTML, spreadsheet, word-processing and PDF syntax. Random bytes
// would hardly ever form them, so inserting them whole reaches parser branches that bit flips
// miss. They are not sorted by reader: each input can get a token of a foreign format.
const std::vector<std::string> kTokens = {
    "\r\n", "\r\n\r\n", "--", "--grenze-1-5", "Content-Type: multipart/mixed; boundary=\"b\"\r\n",
    "Content-Type: message/rfc822\r\n", "Content-Type: text/html; charset=utf-8\r\n",
    "Content-Transfer-Encoding: base64\r\n", "Content-Transfer-Encoding: quoted-printable\r\n",
    "=?utf-8?q?=C3=BC?=", "=?iso-8859-1?b?/A==?=", "filename=\"a.msg\"", "filename=\"x.eml\"",
    "<v Anna>", "-->", "00:00:01.000 --> 00:00:02.000\n", "NOTE", "&amp;", "&#x1F600;", "<br/>", "<td>",
    "\"", ";", ",", "\t", "EXTF;700;21;", "<w:p>", "</w:p>", "<w:t>", "<w:tbl><w:tr><w:tc>", "<c r=\"XFD1048576\"",
    "<row r=\"1048576\">", "t=\"s\"", "<v>99999</v>", "s=\"1\"", "<dimension ref=\"A1:C3\"/>", "obj", "endobj",
    "stream\n", "endstream", "/Type /Page", "/Length 999999", "xref", "trailer", "\xFF\xFE", "\xEF\xBB\xBF",
    "\xC3", "\x00\x00\x00\x00", "\xFF\xFF\xFF\xFF"};

// Applies one to eight changes in a row, each to the result of the one before. The string is taken
// by value, so the seed stays as it was. On an empty string every change but the token insert does
// nothing, and the round is used up all the same. seeds must hold at least one entry, because the
// splice indexes it.
std::string mutate_bytes(std::string s, Rng& rng, const std::vector<std::string>& seeds) {
  const int rounds = 1 + static_cast<int>(pick(rng, 8));
  for (int r = 0; r < rounds; ++r) {
    switch (pick(rng, 8)) {
      case 0:  // flip bits
        // Flips exactly one bit: a shift of 5 turns 'A' (0x41) into 'a' (0x61).
        if (!s.empty()) s[pick(rng, s.size())] ^= static_cast<char>(1 << pick(rng, 8));
        break;
      case 1:  // random byte
        if (!s.empty()) s[pick(rng, s.size())] = static_cast<char>(rng());
        break;
      case 2: {  // delete a run
        if (s.empty()) break;
        const std::size_t at = pick(rng, s.size());
        // Removes 1 to 64 bytes, but no more than are left: with 10 bytes and at = 7 the length is
        // 1 to 3.
        s.erase(at, 1 + pick(rng, std::min<std::size_t>(64, s.size() - at)));
        break;
      }
      case 3: {  // insert a token
        const std::string& t = kTokens[pick(rng, kTokens.size())];
        // The + 1 allows the position behind the last byte, which is also the only one an empty
        // string has.
        s.insert(pick(rng, s.size() + 1), t);
        break;
      }
      case 4: {  // duplicate a run
        if (s.empty()) break;
        const std::size_t at = pick(rng, s.size());
        // Copied out before the insert changes s. Near the end substr returns fewer than the 1 to
        // 256 bytes asked for.
        const std::string run = s.substr(at, 1 + pick(rng, 256));
        s.insert(pick(rng, s.size() + 1), run);
        break;
      }
      case 5: {  // splice with another seed
        const std::string& other = seeds[pick(rng, seeds.size())];
        if (other.empty() || s.empty()) break;
        // Keeps a front part of s, possibly empty and never the whole, and adds a tail of the
        // other seed of at least one byte.
        s = s.substr(0, pick(rng, s.size())) + other.substr(pick(rng, other.size()));
        break;
      }
      case 6:  // truncate
        // The new size is below the old one, so at least one byte goes and the result may be
        // empty.
        if (!s.empty()) s.resize(pick(rng, s.size()));
        break;
      case 7: {  // overwrite a 32-bit number with an edge value
        static const std::uint32_t edges[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFE, 65535, 4096};
        if (s.size() < 4) break;
        // The 8 must match the number of entries in edges.
        const std::uint32_t v = edges[pick(rng, 8)];
        // The last possible start is size - 4, so all four bytes fit; a string of 4 bytes leaves
        // only position 0. The position need not be aligned.
        const std::size_t at = pick(rng, s.size() - 3);
        // Lowest byte first, as ZIP headers store their numbers: 4096 becomes 00 10 00 00.
        for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        break;
      }
    }
  }
  return s;
}

// Changes inside one member of a ZIP package, then packs it again.
std::string mutate_package(const std::string& zip, Rng& rng, const std::vector<std::string>& seeds) {
  // Works on the unpacked parts and packs them again, so the container is well formed and the
  // damage gets through to the code that reads the parts. Changing the packed bytes would mostly
  // stop at the ZIP layer.
  try {
    ZipPackage pkg = ZipPackage::open_bytes(zip);
    std::vector<std::pair<std::string, std::string>> members;
    for (const ZipMember& m : pkg.members()) members.emplace_back(m.name, pkg.read(m.name, 1 << 24));
    if (members.empty()) return mutate_bytes(zip, rng, seeds);
    auto& victim = members[pick(rng, members.size())];
    // The seed list holds only the part itself, so a splice joins two pieces of the same part.
    victim.second = mutate_bytes(victim.second, rng, {victim.second});
    // One time in ten a part is dropped as well. It is drawn anew, so it may be the changed part
    // or another one that the rest refers to.
    if (pick(rng, 10) == 0) members.erase(members.begin() + static_cast<long>(pick(rng, members.size())));
    return zip_bytes(members);
  } catch (const std::exception&) {
    // Any failure to unpack or pack falls back to changing the raw bytes, so the caller gets an
    // input in every case.
    return mutate_bytes(zip, rng, seeds);
  }
}

// Changes one pool entry, with the whole pool as splice material. The result may be empty or hold
// arbitrary bytes, and pool itself must not be empty.
std::string random_text(Rng& rng, const std::vector<std::string>& pool) {
  return mutate_bytes(pool[pick(rng, pool.size())], rng, pool);
}

// A random Outlook message built from mutated parts, nested a few levels.
MsgSpec random_msg(Rng& rng, int depth, const std::vector<std::string>& pool) {
  MsgSpec m;
  static const unsigned string_ids[] = {0x0037, 0x0C1A, 0x0042, 0x5D01, 0x5D02, 0x0C1F, 0x0E04, 0x0E03,
                                        0x0E02, 0x1000, 0x1013};
  for (unsigned id : string_ids) {
    // Each property is set about one time in three, independently of the others, so messages with
    // all sorts of gaps come up.
    if (pick(rng, 3) == 0) m.strings[id] = random_text(rng, pool);
  }
  if (pick(rng, 3) == 0) m.ansi[0x1000] = random_text(rng, pool);
  if (pick(rng, 3) == 0) m.binaries[0x1013] = random_text(rng, pool);
  if (pick(rng, 6) == 0) m.binaries[0x1009] = "LZFu";
  // The 6 has to match the number of values in the list.
  if (pick(rng, 2) == 0) m.ints[0x3FFD] = static_cast<std::uint32_t>(std::vector<unsigned>{1252, 65001, 1250, 932, 0, 12345}[pick(rng, 6)]);
  if (pick(rng, 3) == 0) m.ints[0x3FDE] = static_cast<std::uint32_t>(rng());
  if (pick(rng, 2) == 0) m.times[0x0039] = rng();
  m.with_properties_stream = pick(rng, 8) != 0;
  // The count is drawn once, when the loop starts, and gives 0 to 3 recipients.
  for (std::size_t i = pick(rng, 4); i > 0; --i) {
    m.recipients.push_back({random_text(rng, pool), random_text(rng, pool), static_cast<std::uint32_t>(pick(rng, 5))});
  }
  static const char* names[] = {"a.txt", "b.csv", "c.eml", "d.msg", "e.pdf", "f.docx", "g.xlsx", "h.png", "", "i.vtt", "j"};
  for (std::size_t i = pick(rng, 4); i > 0; --i) {
    MsgSpec::Attachment a;
    // The name is drawn apart from the bytes, so the extension rarely fits the content, and one
    // entry has no name at all.
    a.name = names[pick(rng, std::size(names))];
    a.bytes = random_text(rng, pool);
    a.method = pick(rng, 4) == 0 ? 5 : 1;
    a.has_bytes = pick(rng, 6) != 0;
    // The outer message has depth 0 and the deepest possible one depth 7, which bounds the
    // recursion at eight levels. Trees stay small: on average 1.5 attachments, a quarter of them
    // of method 5, make about 0.4 nested messages per message. At the limit the attachment keeps
    // method 5 but has no message inside.
    if (a.method == 5 && depth < 7) a.embedded.push_back(random_msg(rng, depth + 1, pool));
    m.attachments.push_back(std::move(a));
  }
  return m;
}

// The reader under test: its extension, seeds and how an input is made.
struct Target {
  // Becomes the extension of the input file that is handed to extract().
  std::string ext;
  // Must not be empty: the main loop and the splice both index it.
  std::vector<std::string> seeds;
  // Sends three of four inputs through mutate_package; the others are changed as raw bytes.
  bool package = false;
  // Replaces about half of the inputs with messages from random_msg.
  bool outlook = false;
};

// Builds the PDF, the two office packages and the Outlook message before looking at the reader's
// name, because the mail seeds carry some of them as attachments. An unknown name throws before
// any input is made.
Target make_target(const std::string& reader) {
  Target t;
  // The middle page is empty on purpose of variety: text, no text, text.
  const std::string pdf = text_pdf_bytes({{"Seite eins", "Anna Berger"}, {}, {"Seite drei"}});
  const std::string docx = docx_bytes({"Absatz eins", "Absatz zwei"}, {{{"a", "b"}, {"c", "d"}}});
  const std::string xlsx = xlsx_bytes({{"Kunden",
                                        {{{Cell::Str, "Name"}, {Cell::Str, "Datum"}, {Cell::Str, "Betrag"}},
                                         {{Cell::Str, "Anna"}, {Cell::Date, "45000.5"}, {Cell::Num, "12.5"}},
                                         {{Cell::Bool, "1"}, {Cell::Formula, "A1", "x"}}},
                                        "A1:C3"},
                                       {"Zwei", {{{Cell::Str, "x"}}, {{Cell::Num, "1e300"}}}, ""}});
  MsgSpec msg;
  msg.strings[0x0037] = "Betreff";
  msg.strings[0x1000] = "Text";
  msg.recipients = {{"Anna", "anna@example.org", 1}};
  msg.attachments = {{"liste.csv", "a;b\n1;2\n", 1, {}, true}};
  MsgSpec inner;
  inner.binaries[0x1013] = "<p>innen</p>";
  // An attachment of method 5 carries a message in place of bytes, hence the empty string and
  // has_bytes = false.
  msg.attachments.push_back({"fw", "", 5, {inner}, false});
  if (reader == "txt") {
    t.ext = ".txt";
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows. The seeds cover single-byte umlauts, a UTF-8 mark with a combining diaeresis, and
    // bare CR next to LF.
    t.seeds = {"Gr\xFC\xDF" "e\r\nZeile", "\xEF\xBB\xBFText mit Mu\xCC\x88ller", "a\rb\nc"};
  } else if (reader == "csv") {
    t.ext = ".csv";
    // One seed each for semicolon, a quoted EXTF head, comma with a line break inside quotes, and
    // tab.
    t.seeds = {"Name;Ort\r\nM\xFCller;K\xF6ln\r\n", "\"EXTF\";700;21;\"x\"\r\nA;B\r\n1;2\r\n", "a,\"b\nc\",d\n1,2,3\n",
               "x\ty\n1\t2\n"};
  } else if (reader == "vtt") {
    t.ext = ".vtt";
    t.seeds = {"WEBVTT\n\n00:01.000 --> 00:02.000\n<v Anna>Hallo <b>du</b>\n\nNOTE x\n\n00:00:03,000 --> 00:00:04,000 a\n"
               "vorher<v.c Ben>eins &amp; zwei<00:03.500>\n"};
  } else if (reader == "docx") {
    t.ext = ".docx";
    t.seeds = {docx};
    t.package = true;
  } else if (reader == "xlsx") {
    t.ext = ".xlsx";
    t.seeds = {xlsx};
    t.package = true;
  } else if (reader == "pdf") {
    t.ext = ".pdf";
    t.seeds = {pdf, scan_pdf_bytes({{"Scan"}})};
  } else if (reader == "image") {
    t.ext = ".png";
    t.seeds = {scan_png_bytes({"Bild"})};
    ScratchDir d;
    write_scan_tiff(d / "a.tiff", {{"eins"}, {"zwei"}});
    // Read into memory while the scratch folder d still exists. The TIFF bytes are later written
    // under the .png name as well, so name and content disagree for this seed.
    t.seeds.push_back(read_file(d / "a.tiff"));
  } else if (reader == "eml") {
    t.ext = ".eml";
    const std::string inner_mail = eml_bytes("Innen", "Text", {{"a.csv", "text/csv", "a;b\n1;2\n"}});
    // The seeds differ in structure: attachments of several types, a mail forwarded twice, an
    // alternative part whose plain text is blank, a related part with a start id, and HTML with
    // crossed and unclosed tags.
    t.seeds = {eml_bytes("Betreff", "Hallo", {{"x.txt", "text/plain", "Anlage"}, {"", "application/pdf", pdf},
                                              {"t.docx", "application/octet-stream", docx},
                                              {"m.msg", "application/vnd.ms-outlook", msg_bytes(msg)}}),
               eml_forwarding("Fwd", eml_forwarding("Fwd2", inner_mail)),
               "From: a@b\r\nContent-Type: multipart/alternative; boundary=q\r\n\r\n--q\r\nContent-Type: text/plain\r\n\r\n"
               " \r\n--q\r\nContent-Type: text/html\r\n\r\n<p>x&amp;amp;y</p>\r\n--q--\r\n",
               "From: a@b\r\nContent-Type: multipart/related; boundary=r; start=\"<x>\"\r\n\r\n--r\r\nContent-ID: <x>\r\n"
               "Content-Type: text/rtf\r\n\r\n{\\rtf}\r\n--r--\r\n",
               "From: a@b\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<html><head><title>t</title><style>p{}"
               "</style></head><body><table><tr><td>a<b>b<i>c</b></i></td><th x='>'>d</tr></table><script>x<y"
               "</script><!-- c --><p>&amp;amp; &nbsp;&#x20AC;</p><br/><div>e</div></body></html>\r\n"};
  } else if (reader == "msg") {
    t.ext = ".msg";
    t.seeds = {msg_bytes(msg)};
    t.outlook = true;
  } else {
    throw std::invalid_argument("unknown reader " + reader);
  }
  return t;
}

// OCR in the harness: the page or image is rasterised by our own code (so
// the rasteriser and image decoders are fuzzed) and every twentieth input
// goes to the real tesseract program.
class FuzzOcr final : public OCRBackend {
 public:
  // True even without tesseract installed, so the reader can still take its OCR path.
  bool available() const override { return true; }
  std::vector<PageOCR> ocr_pdf(const std::string& path) const override {
    // Calls 20, 40 and so on go to the real program. The counter is raised first and is shared
    // with ocr_image, so PDFs and images are counted together; without tesseract these calls fall
    // through to the rasteriser.
    if (++calls_ % 20 == 0 && real_.available()) return real_.ocr_pdf(path);
    PdfFile pdf(path);
    std::vector<PageOCR> pages;
    // Three pages at most keep one input short. Pages are rendered from index 0 but reported from
    // 1, and the picture itself is dropped, as only the decoding is under test.
    for (int i = 0; i < pdf.page_count() && i < 3; ++i) {
      pdf.render_page(i, 36);
      pages.push_back(PageOCR{i + 1, "seite", {}});
    }
    return pages;
  }
  PageOCR ocr_image(const std::string& path) const override {
    if (++calls_ % 20 == 0 && real_.available()) return real_.ocr_image(path);
    // The result is dropped; the call is there to run the size reader on the input too.
    image_dimensions(path);
    const RasterImage img = render_image(path);
    return PageOCR{1, img.width > 0 ? "bild" : "", {}};
  }

 private:
  TesseractOCRBackend real_;
  // Mutable because the OCR methods are const but have to count.
  mutable std::atomic<long> calls_{0};
};

// Shared between the main loop, which writes both values, and the watchdog thread, which reads
// them; hence atomic.
std::atomic<long long> g_started_ms{0};
std::atomic<bool> g_busy{false};

// Taken from the steady clock, so a change of the system time can neither fake a hang nor alter
// the length of the run.
long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  std::string reader;
  long seconds = 60;
  unsigned long long seed = 1;
  long hang_seconds = 60;
  std::string work;
  // Arguments are read in pairs of flag and value. An unknown flag is passed over with its value,
  // and a last flag without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i];
    const std::string v = argv[i + 1];
    if (k == "--reader") reader = v;
    else if (k == "--seconds") seconds = std::stol(v);
    else if (k == "--seed") seed = std::stoull(v);
    else if (k == "--hang-seconds") hang_seconds = std::stol(v);
    else if (k == "--work") work = v;
  }
  if (reader.empty()) {
    std::cerr << "usage: ingest_fuzz --reader NAME [--seconds N] [--seed S] [--hang-seconds H] [--work DIR]\n";
    return 2;
  }
  // The default folder depends on the reader alone. Two runs of the same reader at one time need
  // their own --work, or they overwrite each other's input.
  if (work.empty()) work = (fs::temp_directory_path() / ("kv-fuzz-" + reader)).string();
  fs::create_directories(work);
  const Target target = make_target(reader);
  // Set before the first extract(), so that no input is read with another backend.
  set_backend(std::make_shared<FuzzOcr>());

  std::thread watchdog([hang_seconds] {
    while (true) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      // Looks twice a second, so a hang is noticed up to about half a second after the limit.
      if (g_busy && now_ms() - g_started_ms > hang_seconds * 1000) {
        std::cerr << "HANG: one input ran longer than " << hang_seconds << " s; the input is kept\n";
        // Ends the process at once with code 3, without destructors, since the main thread is
        // still stuck in the reader. The input file was written before the read began.
        std::_Exit(3);
      }
    }
  });
  watchdog.detach();

  // With the same build, the same seed gives the same series of inputs; the time limit only
  // decides how far the run gets.
  Rng rng(seed);
  const fs::path input = fs::path(work) / ("input" + target.ext);
  const std::vector<std::string> pool = {"Anna Berger", "anna@example.org", "<p>x</p>", "Stra\xDF" "e", "",
                                         std::string(300, 'x'), "a;b;c"};
  std::map<std::string, long> outcomes;
  std::set<std::string> others;
  long runs = 0;
  // Checked between inputs only, so the last read may run past the end.
  const long long end = now_ms() + seconds * 1000;
  while (now_ms() < end) {
    std::string bytes;
    const std::string& base = target.seeds[pick(rng, target.seeds.size())];
    if (target.outlook && pick(rng, 2) == 0) {
      bytes = msg_bytes(random_msg(rng, 0, pool));
    } else if (target.package && pick(rng, 4) != 0) {
      bytes = mutate_package(base, rng, target.seeds);
    } else {
      // One in twenty inputs of this branch is the unchanged seed, which keeps the path of a
      // successful read in the mix.
      bytes = pick(rng, 20) == 0 ? base : mutate_bytes(base, rng, target.seeds);
    }
    // Written before the read, so a crash leaves the input on disk. Each run overwrites the same
    // file, so only the latest input is there.
    write_file(input, bytes);
    // The start time has to be stored before g_busy. In the other order the watchdog could pair
    // the busy flag with the time of an earlier input and report a hang that is none.
    g_started_ms = now_ms();
    g_busy = true;
    try {
      extract(input.string());
      ++outcomes["read"];
    } catch (const IngestError&) {
      ++outcomes["refused"];
    } catch (const std::bad_alloc&) {
      std::cerr << "OUT OF MEMORY on an input of " << bytes.size() << " bytes; the input is kept\n";
      // Returns before the file is removed below, which is how the input is kept. This handler has
      // to stand ahead of the one for std::exception, the base class of bad_alloc.
      return 4;
    } catch (const std::exception& e) {
      // Failures that pass through by design (an OCR, image or CSV
      // failure); the distinct texts are listed at the end.
      ++outcomes["other failure"];
      // Keeps up to 12 distinct texts of at most 160 bytes, which bounds the closing report.
      if (others.size() < 12) others.insert(std::string(e.what()).substr(0, 160));
    }
    // Until the next start the watchdog ignores the clock, so time spent making an input does not
    // count towards the limit.
    g_busy = false;
    ++runs;
  }
  // Reached only when the time is up; the exits for a hang or lack of memory skip it.
  fs::remove(input);
  std::cout << "reader " << reader << ": " << runs << " executions in " << seconds << " s";
  for (const auto& [k, v] : outcomes) std::cout << ", " << k << " " << v;
  std::cout << "; no crash, hang or sanitizer report\n";
  for (const std::string& o : others) std::cout << "  other failure: " << o << "\n";
  return 0;
}

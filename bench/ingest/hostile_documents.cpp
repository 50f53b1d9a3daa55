// Hostile documents for the document reader, and one read of each, to be
// measured from outside (time and peak memory of the whole process):
//
//   ingest_hostile_documents --make DIR
//       writes bombe.docx (about 0.5 MB holding 150 MB of XML), nullen.txt
//       (49 MiB sparse, all NUL bytes), falsch.xlsx (a sheet whose
//       dimension claims 17 billion cells over a few cells) and dicht.xlsx
//       (16 MB of tiny cells within the size limit of a part)
//   /usr/bin/time -v ingest_hostile_documents --read DIR/bombe.docx
//       reads one file and prints its refusal (or the length of its text)
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "kestravane/ingest/extractors.h"
#include "kestravane/ingest/ingest_error.h"
#include "kestravane/ingest/ooxml_package.h"
#include "tests/ingest/fixtures/ingest_fixtures.h"

namespace fs = std::filesystem;
using namespace kestravane::ingest;
using namespace kestravane::ingest::fixtures;

namespace {

void make(const fs::path& dir) {
  fs::create_directories(dir);
  std::string body = "<w:document><w:body>";
  body.reserve(150u << 20);
  while (body.size() < (150u << 20)) body += "<w:p><w:r><w:t>Zeile</w:t></w:r></w:p>";
  body += "</w:body></w:document>";
  write_file(dir / "bombe.docx", zip_bytes({{"word/document.xml", body}}));

  write_file(dir / "nullen.txt", "");
  fs::resize_file(dir / "nullen.txt", 49u << 20);

  write_file(dir / "falsch.xlsx", xlsx_bytes({{"Blatt", {{{Cell::Str, "a"}}, {{Cell::Str, "b"}}}, "A1:XFD1048576"}}));

  std::string sheet = "<worksheet><sheetData>";
  while (sheet.size() < (16u << 20)) sheet += "<row><c><v>1</v></c></row>";
  sheet += "</sheetData></worksheet>";
  const ZipPackage seed = ZipPackage::open_bytes(xlsx_bytes({{"Blatt", {}, ""}}));
  std::vector<std::pair<std::string, std::string>> members;
  for (const ZipMember& m : seed.members())
    members.emplace_back(m.name, m.name == "xl/worksheets/sheet1.xml" ? sheet : seed.read(m.name, 1 << 20));
  write_file(dir / "dicht.xlsx", zip_bytes(members));
  for (const auto& e : fs::directory_iterator(dir))
    std::printf("%-12s %10ju bytes on disk\n", e.path().filename().c_str(), static_cast<std::uintmax_t>(e.file_size()));
}

int read(const fs::path& file) {
  try {
    const NormalizedDoc doc = extract(file.string());
    std::printf("read: %zu bytes of text\n", doc.text.size());
  } catch (const IngestError& e) {
    std::printf("refused: %s\n", e.what());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--make") == 0) {
    make(argv[2]);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--read") == 0) return read(argv[2]);
  std::fprintf(stderr, "usage: ingest_hostile_documents --make DIR | --read FILE\n");
  return 2;
}

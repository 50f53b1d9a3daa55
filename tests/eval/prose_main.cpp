// kestravane-prose: the prose run over rendered man pages (eval_prose.h).
//
//   kestravane-prose --lang de --country DE --pages DIR --report FILE
//                    [--changes FILE] [--profile NAME] [--limit PAGES]
//
// Reads every *.txt below DIR (one rendered page each, in name order), cuts
// it into paragraphs, anonymises each paragraph as the harness anonymises a
// corpus row (fake mode, the fixed evaluation key, the country's groups and
// the profile's; a fresh session per paragraph), writes the Markdown report
// to --report and, with --changes, every change as a tab-separated line
// (page, section, category, value, context). Prints the totals and progress.
// tests/eval/prose-run renders the pages and calls this; scripts/eval
// --prose runs that.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "kestravane/core/files.h"
#include "kestravane/core/utf.h"
#include "kestravane/engine/eval_harness.h"
#include "kestravane/engine/eval_prose.h"
#include "kestravane/engine/eval_quality.h"
#include "kestravane/engine/surrogate/mirror_salt.h"

namespace {

using namespace kestravane;
using namespace kestravane::engine::eval;
namespace fs = std::filesystem;

std::string tsv_field(const Text& t) {
  std::string s = core::to_utf8(t);
  for (char& c : s)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return s;
}

int usage() {
  std::cerr << "usage: kestravane-prose --lang L --country CC --pages DIR --report FILE [--changes FILE] "
               "[--profile NAME] [--limit PAGES]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string lang, country, pages_dir, report_path, changes_path, profile = "allgemein";
  long limit = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string v = argv[++i];
    if (a == "--lang") lang = v;
    else if (a == "--country") country = v;
    else if (a == "--pages") pages_dir = v;
    else if (a == "--report") report_path = v;
    else if (a == "--changes") changes_path = v;
    else if (a == "--profile") profile = v;
    else if (a == "--limit") limit = std::stol(v);
    else return usage();
  }
  if (lang.empty() || country.empty() || pages_dir.empty() || report_path.empty()) return usage();

  std::vector<fs::path> pages;
  for (const auto& e : fs::recursive_directory_iterator(pages_dir))
    if (e.is_regular_file() && e.path().extension() == ".txt") pages.push_back(e.path());
  std::sort(pages.begin(), pages.end());
  if (pages.empty()) {
    std::cerr << "kestravane-prose: no rendered pages (*.txt) below " << pages_dir << "\n";
    return 1;
  }
  if (limit >= 0 && pages.size() > static_cast<std::size_t>(limit)) pages.resize(static_cast<std::size_t>(limit));

  std::ofstream changes;
  if (!changes_path.empty()) {
    changes.open(changes_path, std::ios::binary | std::ios::trunc);
    if (!changes) {
      std::cerr << "kestravane-prose: cannot write " << changes_path << "\n";
      return 1;
    }
    changes << "page\tsection\tcategory\tvalue\tcontext\n";
  }

  const auto start = std::chrono::steady_clock::now();
  engine::mirror_salt::Scope key{std::string(EVAL_SURROGATE_KEY)};
  ProseTally tally;
  for (std::size_t n = 0; n < pages.size(); ++n) {
    // Lexically: the pages may be links into a cache of rendered pages.
    const fs::path rel = pages[n].lexically_relative(pages_dir);
    const std::string page = rel.parent_path().empty() ? rel.stem().string()
                                                       : (rel.parent_path() / rel.stem()).string();
    ++tally.pages;
    for (const ManParagraph& p : man_paragraphs(core::to_u32_lenient(core::read_file(pages[n])))) {
      CorpusRecord rec;
      rec.text = p.text;
      rec.profile = profile;
      rec.country = country;
      session::Session s;
      const auto result = anonymize_record(rec, s);
      tally.add(page, p, result.changes);
      if (changes.is_open())
        for (const auto& c : result.changes)
          changes << page << '\t' << tsv_field(p.section) << '\t' << c.category << '\t' << tsv_field(c.real) << '\t'
                  << tsv_field(context_of(p.text, c.real)) << '\n';
    }
    if ((n + 1) % 200 == 0) std::fprintf(stderr, "%s: %zu/%zu pages\n", lang.c_str(), n + 1, pages.size());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::ofstream report(report_path, std::ios::binary | std::ios::trunc);
  report << format_prose_report(tally, lang, country, profile, seconds);
  if (!report || (changes.is_open() && !changes)) {
    std::cerr << "kestravane-prose: cannot write the report\n";
    return 1;
  }
  std::printf("%s: %lld pages, %lld paragraphs, %lld words; %lld changes outside the credits (%.2f per 10,000 "
              "words), %lld paragraphs changed; %lld changes in the credits; %.1f s\n",
              lang.c_str(), static_cast<long long>(tally.pages), static_cast<long long>(tally.paragraphs),
              static_cast<long long>(tally.words), static_cast<long long>(tally.body_changes()),
              tally.per_10k(tally.body_changes()), static_cast<long long>(tally.changed_paragraphs),
              [&] {
                long long k = 0;
                for (const auto& [c, v] : tally.credits_per_category) k += v;
                return k;
              }(),
              seconds);
  for (const auto& [cat, count] : tally.per_category)
    std::printf("  %-12s %6lld  %8.2f per 10,000 words\n", cat.c_str(), static_cast<long long>(count),
                tally.per_10k(count));
  return 0;
}

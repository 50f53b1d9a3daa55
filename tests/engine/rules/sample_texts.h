// The texts the windowing and prefilter tests run every step over: the
// German sample letter and every text of the evaluation corpora, each as
// written, in capitals and in small letters.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kestravane/core/json.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::engine::test_texts {

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream f(p);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

inline std::vector<std::u32string> sample_texts() {
  std::vector<std::u32string> base = {core::to_u32(read_file(std::string(KV_FIXTURES_DIR) + "/engine/brief_de.txt"))};
  for (const auto& entry : std::filesystem::directory_iterator(std::string(KV_SOURCE_DIR) + "/tests/eval")) {
    // The answer sets (answers.jsonl, fresh_answers_*.jsonl) hold templates, no texts.
    if (entry.path().extension() != ".jsonl" || entry.path().filename().string().find("answers") != std::string::npos)
      continue;
    std::istringstream lines(read_file(entry.path()));
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) base.push_back(core::to_u32(core::json_loads(line).at("text").get<std::string>()));
  }
  std::vector<std::u32string> out;
  for (const auto& t : base) {
    out.push_back(t);
    out.push_back(core::upper(t));
    out.push_back(core::lower(t));
  }
  return out;
}

}  // namespace kestravane::engine::test_texts

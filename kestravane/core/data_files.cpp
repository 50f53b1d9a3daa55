#include "kestravane/core/data_files.h"

#include "kestravane/core/env.h"
#include "kestravane/core/files.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"

namespace kestravane::core {

std::filesystem::path data_root() {
  if (auto root = getenv("KESTRAVANE_DATA_ROOT"); root && !root->empty()) return *root;
#ifdef KV_SOURCE_DIR
  return KV_SOURCE_DIR;
#else
  return std::filesystem::current_path();
#endif
}

std::filesystem::path data_file(std::string_view area, std::string_view name) {
  return data_root() / "kestravane" / std::string(area) / "data" / std::string(name);
}

std::vector<std::string> load_word_list_utf8(const std::filesystem::path& path) {
  std::vector<std::string> out;
  const std::string content = read_file(path);
  for (const std::string& raw : splitlines(std::string_view(content))) {
    std::string line = strip(std::string_view(raw));
    if (line.empty() || line[0] == '#') continue;
    out.push_back(nfc(std::string_view(line)));
  }
  return out;
}

std::vector<std::u32string> load_word_list(const std::filesystem::path& path) {
  std::vector<std::u32string> out;
  for (const std::string& s : load_word_list_utf8(path)) out.push_back(to_u32(s));
  return out;
}

}  // namespace kestravane::core

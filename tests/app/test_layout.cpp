// The areas of the backend are layered (docs/architecture.md, "Layers"): a
// file may include files of its own area and of the areas below it, never
// of one above it or beside it. Inside the top floors the same holds for
// folders: the turn's stages (case, prompt, answer, then the turn itself)
// and the application's method folders, which use the facade beside them
// but never one another. The folders of these floors stay small enough to
// read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path ROOT = fs::path(KV_SOURCE_DIR) / "kestravane";

// Each area with the areas right below it; an area may use everything
// below it, directly or not.
const std::map<std::string, std::vector<std::string>> BELOW = {
    {"core", {}},
    {"lexicon", {"core"}},
    {"session", {"lexicon"}},
    {"countries", {"session"}},
    {"config", {"countries"}},
    {"audit", {"config"}},
    {"vault", {"audit"}},
    {"profiles", {"vault"}},
    {"updates", {"vault"}},
    {"engine", {"profiles", "updates"}},
    {"api", {"engine"}},
    {"agents", {"api"}},
    {"templates", {"api"}},
    {"clients", {"api"}},
    {"case", {"api", "templates"}},
    {"ingest", {"case", "clients", "templates"}},
    {"structured", {"ingest"}},
    {"export", {"ingest"}},
    {"memory", {"structured"}},
    {"corpus", {"structured"}},
    {"skills", {"structured", "agents"}},
    {"reset", {"export"}},
    {"server", {"audit"}},
    {"turn", {"memory", "corpus", "skills"}},
    {"app", {"turn", "server", "reset", "export"}},
    {"console", {"app"}},
};

std::set<std::string> usable_by(const std::string& area) {
  std::set<std::string> out;
  std::vector<std::string> todo = {area};
  while (!todo.empty()) {
    const std::string a = todo.back();
    todo.pop_back();
    auto it = BELOW.find(a);
    if (it == BELOW.end()) continue;
    for (const auto& b : it->second)
      if (out.insert(b).second) todo.push_back(b);
  }
  return out;
}

std::string read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool is_code(const fs::path& p) {
  const auto ext = p.extension();
  return ext == ".h" || ext == ".cpp" || ext == ".inc";
}

// Every "kestravane/<area>/<rest>" a file includes: (area, rest).
std::vector<std::pair<std::string, std::string>> includes_of(const fs::path& file) {
  static const std::regex include(R"re(#include\s+"kestravane/([a-z_]+)/([A-Za-z0-9_/]+\.(?:h|inc))")re");
  const std::string body = read(file);
  std::vector<std::pair<std::string, std::string>> out;
  for (std::sregex_iterator it(body.begin(), body.end(), include), end; it != end; ++it)
    out.emplace_back((*it)[1].str(), (*it)[2].str());
  return out;
}

// The folder of a file below an area ("" for the area's own top).
std::string folder_in_area(const fs::path& rel_to_area) {
  return std::distance(rel_to_area.begin(), rel_to_area.end()) > 1 ? rel_to_area.begin()->string() : "";
}

TEST(AreaLayout, EveryAreaIsKnown) {
  for (const auto& entry : fs::directory_iterator(ROOT)) {
    if (entry.is_directory()) {
      EXPECT_TRUE(BELOW.count(entry.path().filename().string())) << entry.path();
    }
  }
}

TEST(AreaLayout, NoFileIncludesAnAreaAboveOrBesideItsOwn) {
  int files = 0;
  for (const auto& [area, below] : BELOW) {
    const fs::path dir = ROOT / area;
    if (!fs::is_directory(dir)) continue;
    const std::set<std::string> usable = usable_by(area);
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file() || !is_code(entry.path())) continue;
      ++files;
      for (const auto& [target, rest] : includes_of(entry.path()))
        EXPECT_TRUE(target == area || usable.count(target))
            << fs::relative(entry.path(), ROOT) << " includes kestravane/" << target << "/" << rest;
    }
  }
  EXPECT_GT(files, 500);
}

// The turn's stages, lowest first; "" is the top of the area (preview and
// send). A stage may include its own folder and the stages before it.
TEST(AreaLayout, TheTurnsStagesIncludeOnlyDownwards) {
  const std::vector<std::string> stages = {"case", "prompt", "answer", ""};
  auto rank = [&](const std::string& s) {
    for (std::size_t i = 0; i < stages.size(); ++i)
      if (stages[i] == s) return static_cast<int>(i);
    return -1;
  };
  const fs::path dir = ROOT / "turn";
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_directory()) {
      EXPECT_GE(rank(entry.path().filename().string()), 0) << entry.path();
    }
  }
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file() || !is_code(entry.path())) continue;
    ++files;
    const std::string own = folder_in_area(fs::relative(entry.path(), dir));
    for (const auto& [target, rest] : includes_of(entry.path())) {
      if (target != "turn") continue;
      const std::string stage = rest.find('/') == std::string::npos ? "" : rest.substr(0, rest.find('/'));
      EXPECT_LE(rank(stage), rank(own)) << fs::relative(entry.path(), ROOT) << " includes turn/" << rest;
    }
  }
  EXPECT_GT(files, 30);
}

// The method folders of the application use the facade and its helpers at
// the top of the area, never another method folder; the top uses none.
TEST(AreaLayout, MethodFoldersOfTheApplicationStayApart) {
  const fs::path dir = ROOT / "app";
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file() || !is_code(entry.path())) continue;
    ++files;
    const std::string own = folder_in_area(fs::relative(entry.path(), dir));
    for (const auto& [target, rest] : includes_of(entry.path())) {
      if (target != "app") continue;
      const std::string folder = rest.find('/') == std::string::npos ? "" : rest.substr(0, rest.find('/'));
      EXPECT_TRUE(folder.empty() || folder == own) << fs::relative(entry.path(), ROOT) << " includes app/" << rest;
    }
  }
  EXPECT_GT(files, 40);
}

// No folder of backend code grows past what a reader takes in at a glance;
// data folders (profiles, fonts, word lists) are not code and are not counted.
TEST(AreaLayout, NoFolderOfCodeGrowsLarge) {
  int folders = 0;
  for (const auto& entry : fs::recursive_directory_iterator(ROOT)) {
    if (!entry.is_directory()) continue;
    int n = 0;
    for (const auto& file : fs::directory_iterator(entry.path())) {
      const auto ext = file.path().extension();
      if (file.is_regular_file() && (ext == ".cpp" || ext == ".h")) ++n;
    }
    if (n == 0) continue;
    ++folders;
    EXPECT_LE(n, 45) << entry.path();
  }
  EXPECT_GT(folders, 30);
}

}  // namespace

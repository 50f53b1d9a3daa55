// The legal texts come from data files: every shipped file loads, and a file
// with a fault refuses to load instead of leaving topics silently empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "kestravane/core/env.h"
#include "kestravane/core/errors.h"
#include "kestravane/countries/legal_data.h"

namespace kestravane::countries {
namespace {

namespace fs = std::filesystem;

TEST(LegalData, EveryShippedFileLoadsWithItsOwnCode) {
  // The codes are written out here, so a newly shipped country has to be added by hand to be
  // covered.
  for (const char* cc : {"DE", "AT", "CH", "GB", "IE", "US", "FR", "ES", "TR"}) {
    const LegalRefs refs = load_legal_refs(cc);
    EXPECT_EQ(refs.country, cc);
    EXPECT_TRUE(refs.framework.present()) << cc;
  }
}

// A data root of its own holding one file for the code "XX".
class LegalDataFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's directory.
    // Tests within one process reuse the name, which works because TearDown removes the tree.
    root_ = fs::temp_directory_path() / ("kv-legal-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "kestravane/countries/data/legal");
    auto env = std::make_shared<core::MapEnvironment>();
    env->set("KESTRAVANE_DATA_ROOT", root_.string());
    // Keeps the replaced environment so that TearDown can put it back; without that, later tests
    // would look for their data in a deleted directory.
    previous_ = core::set_environment(env);
  }
  void TearDown() override {
    core::set_environment(previous_);
    fs::remove_all(root_);
  }
  // The file name is the code in lower case. The temporary stream closes at the end of the
  // statement, so the text is on disk before a load starts.
  void write(const std::string& body) { std::ofstream(root_ / "kestravane/countries/data/legal/xx.json") << body; }

  fs::path root_;
  std::shared_ptr<const core::Environment> previous_;
};

TEST_F(LegalDataFile, ReadsTopicsProfilesAndNotes) {
  // The delimiter j is needed because the JSON contains a closing bracket followed by a quote,
  // which would end a plain raw string early.
  write(R"j({"country": "XX", "topics": {"erasure": {"de": "Art. 1", "todo": "pruefen"}},
            "secrecy_by_profile": {"lawyer": {"en": " (x)"}}, "notices": {}})j");
  const LegalRefs refs = load_legal_refs("xx");
  EXPECT_EQ(refs.erasure.de, "Art. 1");
  EXPECT_EQ(refs.erasure.todo, "pruefen");
  EXPECT_EQ(refs.secrecy_for("lawyer").en, " (x)");
  // A topic left out of the file is allowed and stays an empty text; only faulty content is
  // refused.
  EXPECT_FALSE(refs.framework.present());
}

TEST_F(LegalDataFile, RefusesFaultyFiles) {
  // In order: an unknown topic, an unknown language, a value that is not a string, and a missing
  // country code.
  for (const char* body : {R"({"country": "XX", "topics": {"no_such_topic": {"de": "x"}}})",
                           R"({"country": "XX", "topics": {"erasure": {"it": "x"}}})",
                           R"({"country": "XX", "topics": {"erasure": {"de": 5}}})",
                           R"({"topics": {}})"}) {
    write(body);
    EXPECT_ANY_THROW(load_legal_refs("XX")) << body;
  }
  fs::remove(root_ / "kestravane/countries/data/legal/xx.json");
  EXPECT_THROW(load_legal_refs("XX"), core::FileError);
}

}  // namespace
}  // namespace kestravane::countries

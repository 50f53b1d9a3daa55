// docs/api.md holds the method table and the error codes as the registry
// and the code list give them, so the reference cannot drift from what the
// bridge serves. KV_UPDATE_API_DOC=1 rewrites the generated part.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kestravane/app/api_reference.h"
#include "kestravane/app/facade.h"

namespace kestravane::app {
namespace {

namespace fs = std::filesystem;

TEST(ApiReference, DocsMatchTheRegistry) {
  const fs::path file = fs::path(KV_SOURCE_DIR) / "docs" / "api.md";
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  std::stringstream text;
  text << in.rdbuf();
  std::string doc = text.str();
  const auto begin = doc.find(API_REFERENCE_BEGIN);
  const auto end = doc.find(API_REFERENCE_END);
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  const std::size_t from = begin + API_REFERENCE_BEGIN.size() + 1;

  MethodRegistry registry;
  register_all_methods(registry);
  const std::string generated = api_reference_markdown(registry);
  const char* update = std::getenv("KV_UPDATE_API_DOC");
  if (update && std::string(update) == "1") {
    doc = doc.substr(0, from) + generated + doc.substr(end);
    std::ofstream(file) << doc;
    return;
  }
  EXPECT_EQ(doc.substr(from, end - from), generated)
      << "docs/api.md is out of date; run this test with KV_UPDATE_API_DOC=1";
}

}  // namespace
}  // namespace kestravane::app

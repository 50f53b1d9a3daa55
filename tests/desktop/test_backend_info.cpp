// The runtime-file reader: which server.json texts give a record, and
// where the file is looked for.
#include <gtest/gtest.h>

#include "src/lib/backend_info.h"
#include "tests/desktop/desktop_test_util.h"

namespace kestravane::desktop::testing {
namespace {

// Checks the path from the text of server.json to the record that the page receives.
// parse_backend_info() is tried first on texts alone, then to_json() on a parsed record, and last
// read_backend_info() on real files in a scratch folder. A text that does not fit gives an empty
// optional and not an exception, whether it comes from a string or from a file. TOKEN stands in
// the texts that imitate the backend's own output; the other cases use short placeholders.
const std::string TOKEN(64, 'f');

TEST(BackendInfoReader, AcceptsAndRefuses) {
  // The record may come as an object with the four keys in some order, or as an array of exactly
  // port, token, pid, url. A port must lie in 0 to 65535 and a pid must fit 64 unsigned bits:
  // 18446744073709551615 is accepted, one more is refused. Both must be written as plain integers,
  // so 8000.0 and 1e3 fail although their values are whole.
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
  };
  // Reused below with something before or after it: white space is tolerated, while a further
  // character, a second value or a byte-order mark makes the whole text invalid.
  const std::string good = R"({"port": 8000, "token": ")" + TOKEN + R"(", "pid": 77, "url": "http://127.0.0.1:8000"})";
  const Case cases[] = {
      {"object as the backend writes it", R"({"port": 8000, "token": ")" + TOKEN +
           R"(", "pid": 77, "started_at": 1700000000.25, "url": "http://127.0.0.1:8000"})", true},
      {"keys in another order", R"({"url": "u", "pid": 1, "token": "t", "port": 1})", true},
      {"further keys of any type", R"({"port": 1, "token": "t", "pid": 1, "url": "u", "x": [1, {"port": "no"}]})", true},
      {"white space around", " \n\t" + good + "\r\n ", true},
      {"port 0 and 65535", R"([0, "t", 0, "u"])", true},
      {"largest port", R"([65535, "t", 18446744073709551615, "u"])", true},
      {"array of four", R"([8000, "t", 77, "http://127.0.0.1:8000"])", true},
      {"without url", R"({"port": 8000, "token": "t", "pid": 77})", false},
      {"key written twice", R"({"port": 8000, "port": 8001, "token": "t", "pid": 77, "url": "u"})", false},
      {"ignored key written twice", R"({"port": 8000, "x": 1, "x": 2, "token": "t", "pid": 77, "url": "u"})", false},
      {"array of three", R"([8000, "t", 77])", false},
      {"array of five", R"([8000, "t", 77, "u", 1700000000])", false},
      {"port 70000", R"({"port": 70000, "token": "t", "pid": 77, "url": "u"})", false},
      {"port 8000.0", R"({"port": 8000.0, "token": "t", "pid": 77, "url": "u"})", false},
      {"port as text", R"({"port": "8000", "token": "t", "pid": 77, "url": "u"})", false},
      {"negative port", R"({"port": -1, "token": "t", "pid": 77, "url": "u"})", false},
      {"negative pid", R"({"port": 1, "token": "t", "pid": -5, "url": "u"})", false},
      {"pid with exponent", R"({"port": 1, "token": "t", "pid": 1e3, "url": "u"})", false},
      {"pid beyond 64 bits", R"({"port": 1, "token": "t", "pid": 18446744073709551616, "url": "u"})", false},
      {"token not text", R"({"port": 1, "token": 5, "pid": 1, "url": "u"})", false},
      {"url null", R"({"port": 1, "token": "t", "pid": 1, "url": null})", false},
      {"trailing characters", good + " x", false},
      {"two values", good + good, false},
      {"not JSON", "port=8000", false},
      {"empty file", "", false},
      {"byte-order mark", "\xEF\xBB\xBF" + good, false},
      {"invalid UTF-8 in a string", R"({"port": 1, "token": "t)" "\xFF" R"(", "pid": 1, "url": "u"})", false},
      {"a bare number", "8000", false},
  };
  for (const auto& c : cases) {
    // Only acceptance is compared here; which value lands in which field is the matter of the next
    // test.
    EXPECT_EQ(parse_backend_info(c.text).has_value(), c.accepted) << c.what;
  }
}

TEST(BackendInfoReader, FieldsAndPageForm) {
  // The keys stand in an order unlike that of the record, so a reader that went by position would
  // mix up the fields.
  auto info = parse_backend_info(R"({"url": "http://127.0.0.1:8123", "started_at": 1.5, "pid": 4711, "token": ")" +
                                 TOKEN + R"(", "port": 8123})");
  ASSERT_TRUE(info);
  EXPECT_EQ(*info, (BackendInfo{8123, TOKEN, 4711, "http://127.0.0.1:8123"}));
  // The page receives the four keys in this order and never started_at.
  EXPECT_EQ(to_json(*info).dump(),
            R"({"port":8123,"token":")" + TOKEN + R"(","pid":4711,"url":"http://127.0.0.1:8123"})");
}

class BackendInfoFile : public ScratchTest {};

TEST_F(BackendInfoFile, FollowsTheDataDirectoryOfTheBackend) {
  EXPECT_EQ(server_json_path(), runtime_file());
  // A missing file is the normal state before the backend has started, so it gives no record
  // instead of an error.
  EXPECT_FALSE(read_backend_info()) << "no file yet";
  write_runtime_file(runtime_json(9001));
  auto info = read_backend_info();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->port, 9001);
  // Read anew each time: a changed file gives the new record.
  write_runtime_file(runtime_json(9002));
  EXPECT_EQ(read_backend_info()->port, 9002);
  // A text cut short must give nothing, not the record for port 9002 that was read just before.
  write_runtime_file("{");
  EXPECT_FALSE(read_backend_info());
}

TEST_F(BackendInfoFile, WithoutTheVariableTheHomeFolderHoldsIt) {
  // This environment holds HOME and nothing else, so the path can only be built from the home
  // folder.
  core::set_environment(std::make_shared<core::MapEnvironment>(
      std::map<std::string, std::string>{{"HOME", (root_ / "home").string()}}));
  EXPECT_EQ(server_json_path(), root_ / "home" / ".kestravane" / "runtime" / "server.json");
}

TEST_F(BackendInfoFile, AFolderInPlaceOfTheFileGivesNone) {
  // On Linux a folder can be opened for reading and fails only at the read itself, so a successful
  // open does not prove that there is a file.
  fs::create_directories(runtime_file());
  EXPECT_FALSE(read_backend_info());
}

}  // namespace
}  // namespace kestravane::desktop::testing

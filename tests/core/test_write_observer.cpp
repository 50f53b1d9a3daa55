// The write observer: told of every completed atomic write, never of a
// failed one, never twice for a write it makes itself, and its errors never
// reach the writer.
#include <gtest/gtest.h>

#include <vector>

#include "kestravane/core/errors.h"
#include "kestravane/core/files.h"
#include "kestravane/core/random.h"

namespace kestravane::core {
namespace {

class WriteObserverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kv_observer_" + SecureRandom().token_hex(6));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    set_write_observer(nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(WriteObserverTest, SeesCompletedWritesOnly) {
  std::vector<fs::path> seen;
  set_write_observer([&](const fs::path& p) { seen.push_back(p); });
  atomic_write(dir_ / "a.txt", "a");
  EXPECT_THROW(atomic_write(dir_ / "missing" / "b.txt", "b"), FileError);
  notify_written(dir_ / "c.pdf");
  EXPECT_EQ(seen, (std::vector<fs::path>{dir_ / "a.txt", dir_ / "c.pdf"}));
  set_write_observer(nullptr);
  atomic_write(dir_ / "d.txt", "d");
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(WriteObserverTest, OwnWritesAndErrorsStayInside) {
  int calls = 0;
  set_write_observer([&](const fs::path& p) {
    ++calls;
    atomic_write(p.parent_path() / "record", "x");  // not reported again
    throw std::runtime_error("observer failed");
  });
  EXPECT_NO_THROW(atomic_write(dir_ / "a.txt", "a"));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(fs::exists(dir_ / "record"));
  EXPECT_NO_THROW(atomic_write(dir_ / "b.txt", "b"));
  EXPECT_EQ(calls, 2) << "the guard is released after an observer's error";
}

}  // namespace
}  // namespace kestravane::core

// The web view's drawing: accelerated only where a GPU render node can be
// used; a machine without one (a virtual machine, Xvfb) draws the page
// without compositing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "kestravane/core/files.h"
#include "src/lib/render_mode.h"
#include "tests/desktop/desktop_test_util.h"

namespace kestravane::desktop::testing {
namespace {

TEST(RenderMode, AcceleratedOnlyWithAUsableRenderNode) {
  const fs::path dri = make_scratch("dri");
  EXPECT_EQ(choose_render_mode(dri / "not-there"), RenderMode::Software);
  EXPECT_EQ(choose_render_mode(dri), RenderMode::Software);
  // A display node alone (no render node) draws nothing off screen.
  core::atomic_write(dri / "card0", "", 0666);
  EXPECT_EQ(choose_render_mode(dri), RenderMode::Software);
  core::atomic_write(dri / "renderD128", "", 0666);
  EXPECT_EQ(choose_render_mode(dri), RenderMode::Accelerated);
  fs::remove_all(dri);
}

}  // namespace
}  // namespace kestravane::desktop::testing

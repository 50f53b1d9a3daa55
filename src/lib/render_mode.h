// How the web view draws the page: with accelerated compositing (OpenGL in
// the web process) where the machine has a GPU, else without compositing.
//
// Without a GPU, Mesa's software renderer draws every composited frame on
// the processor. Under Xvfb on a busy two-core machine the page's first
// frame then came a minute after its script had run (the window showed only
// its menu bar), and the lock screen's animated scene kept the web process
// at a third of a core; drawn without compositing, the page showed at once
// and its process used a tenth of that.
//
// Thread-safety: a pure function of the folder it looks at.
#pragma once

#include <filesystem>

namespace kestravane::desktop {

enum class RenderMode { Accelerated, Software };

// Accelerated when `dri_dir` (normally /dev/dri) holds a render node
// (renderD*) that this process may read and write, else Software.
RenderMode choose_render_mode(const std::filesystem::path& dri_dir = "/dev/dri");

}  // namespace kestravane::desktop

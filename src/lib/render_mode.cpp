/*
 * Settles on accelerated drawing at the first renderD* entry this process can read and write; a
 * folder that is missing or cannot be listed gives Software.
 */
#include "src/lib/render_mode.h"

#include <unistd.h>

namespace kestravane::desktop {

RenderMode choose_render_mode(const std::filesystem::path& dri_dir) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dri_dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("renderD", 0) == 0 && ::access(it->path().c_str(), R_OK | W_OK) == 0) return RenderMode::Accelerated;
  }
  return RenderMode::Software;
}

}  // namespace kestravane::desktop

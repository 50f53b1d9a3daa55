// The native window a window front end hands to the facade, so that the
// file-dialog fallback (pick_paths) can open the toolkit's dialogs. The
// backend service never has one.
//
// Thread-safety: implementations marshal the dialog onto their UI thread;
// pick() may be called from any request thread.
#pragma once

#include <string>
#include <vector>

namespace kestravane::app {

class DialogWindow {
 public:
  virtual ~DialogWindow() = default;
  // The folder dialog (folder true) or the open-file dialog with multiple
  // selection; the chosen paths, empty when the user cancels.
  virtual std::vector<std::string> pick(bool folder) = 0;
};

}  // namespace kestravane::app

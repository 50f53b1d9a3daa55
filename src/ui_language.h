// The language of the user interface as the shell follows it: the menus,
// the About box and the file dialogs show the shell's texts
// (src/lib/shell_texts.h) in the language the page shows.
//
// The page declares its language in the lang attribute of its <html>
// element; it writes it at start and on every change of language. A script
// that the shell injects into the app's page (top frame) reports the
// attribute's value at the end of parsing and on every change to the
// message handler "kestravaneLanguage"; the shell takes a value only from
// the app's own page and only when it names one of the five languages
// (anything else leaves the language as it is).
//
// Thread-safety: main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <vector>

#include "src/lib/shell_texts.h"

namespace kestravane::desktop {

class ShellLanguage {
 public:
  explicit ShellLanguage(UiLanguage initial) : current_(initial) {}
  UiLanguage current() const { return current_; }
  // Runs the listeners when the language changes.
  void set(UiLanguage language);
  void on_change(std::function<void(UiLanguage)> listener) { listeners_.push_back(std::move(listener)); }

  // Registers the message handler and the page-side script.
  void follow_page(WebKitUserContentManager* manager, WebKitWebView* view, bool allow_dev_origin);

 private:
  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);

  UiLanguage current_;
  std::vector<std::function<void(UiLanguage)>> listeners_;
  WebKitWebView* view_ = nullptr;
  bool allow_dev_ = false;
};

// The language the shell starts in: the one the page picks on its first
// start in this environment (the process locale, as WebKit reads it).
UiLanguage initial_shell_language();

}  // namespace kestravane::desktop

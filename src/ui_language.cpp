/*
 * Keeps the shell's language in step with the one the page declares. The injected script posts the
 * lang value, the message handler checks the page and parses the tag, and the setter stores the
 * result and runs the listeners. The script is added to the content manager, so it takes effect
 * only in documents loaded after that.
 */
#include "src/ui_language.h"

#include <clocale>
#include <iostream>

#include "src/lib/app_origin.h"
#include "src/page_events.h"

namespace kestravane::desktop {
namespace {

// The same name is written out in the script below and in the signal detail in follow_page; all
// three must agree or no message arrives.
constexpr const char* LANGUAGE_HANDLER_NAME = "kestravaneLanguage";

// Reports <html lang> once the document is parsed and on every change.
constexpr const char* LANGUAGE_SCRIPT = R"JS((() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kestravaneLanguage;
  const root = document.documentElement;
  if (!handler || !root) return;
  let last = null;
  const report = () => {
    const lang = root.getAttribute("lang") || "";
    if (lang === last) return;
    last = lang;
    handler.postMessage(lang).catch(() => {});
  };
  new MutationObserver(report).observe(root, {attributes: true, attributeFilter: ["lang"]});
  report();
})();)JS";

}  // namespace

void ShellLanguage::set(UiLanguage language) {
  if (language == current_) return;
  // Stored before the listeners run, so one that calls current() already sees the new language.
  current_ = language;
  if (trace_enabled()) std::cerr << "[shell] language: " << ui_language_code(language) << std::endl;
  for (const auto& listener : listeners_) listener(language);
}

void ShellLanguage::follow_page(WebKitUserContentManager* manager, WebKitWebView* view, bool allow_dev_origin) {
  view_ = view;
  allow_dev_ = allow_dev_origin;
  // Connected before the handler is registered, so that no message can arrive while nobody
  // listens.
  g_signal_connect(manager, "script-message-with-reply-received::kestravaneLanguage", G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, LANGUAGE_HANDLER_NAME, nullptr);
  WebKitUserScript* script = webkit_user_script_new(LANGUAGE_SCRIPT, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  // The manager holds its own reference to the script.
  webkit_user_script_unref(script);
}

gboolean ShellLanguage::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                   gpointer data) {
  auto* self = static_cast<ShellLanguage*>(data);
  const char* uri = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
  if (uri && is_app_page(uri, self->allow_dev_) && jsc_value_is_string(value)) {
    char* tag = jsc_value_to_string(value);
    const auto language = parse_ui_language(tag ? tag : "");
    if (trace_enabled()) std::cerr << "[shell] page language: " << (tag ? tag : "") << std::endl;
    g_free(tag);
    if (language) self->set(*language);
  }
  // The page's postMessage returns a promise, so a null reply is sent even when the value was
  // refused; TRUE tells WebKit that the reply has been dealt with.
  JSCValue* none = jsc_value_new_null(jsc_value_get_context(value));
  webkit_script_message_reply_return_value(reply, none);
  g_object_unref(none);
  return TRUE;
}

UiLanguage initial_shell_language() {
  // gtk_init has set the process locale from the environment, as the web
  // process does.
  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  return ui_language_from_locale(locale ? locale : "");
}

}  // namespace kestravane::desktop

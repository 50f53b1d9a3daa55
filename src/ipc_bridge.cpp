/*
 * Carries commands from the page to the shell and their results back. install() hooks a
 * reply-capable message handler into the content manager and injects a frozen wrapper object for
 * the page. For each message handle() checks the view's current address, converts the value to
 * JSON, has read_command_message validate it and passes the call to run_command. The reply object
 * travels along in a shared PendingReply until the result is delivered on the main thread.
 */
#include "src/ipc_bridge.h"

#include <iostream>
#include <memory>

#include "src/lib/app_origin.h"
#include "src/main_thread.h"
#include "src/page_events.h"

namespace kestravane::desktop {
namespace {

// Defined before any script of the page runs, in the top frame only.
constexpr const char* BRIDGE_SCRIPT = R"JS((() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kestravane;
  if (!handler || window.__KESTRAVANE__) return;
  const api = Object.freeze({
    invoke: (cmd, args) => handler.postMessage({cmd: String(cmd), args: args === undefined ? {} : args}),
    listen: (name, callback) => {
      const listener = (e) => { if (e.detail && e.detail.event === name) callback(e.detail.payload); };
      window.addEventListener("kestravane:event", listener);
      return () => window.removeEventListener("kestravane:event", listener);
    },
  });
  Object.defineProperty(window, "__KESTRAVANE__", {value: api, writable: false, configurable: false});
})();)JS";

// Holds the reply and the message value (whose context the reply value
// needs) until the command has answered.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCValue* message;
  // Takes a reference of its own on both objects, because the signal handler only borrows them and
  // the command may answer after it has returned.
  PendingReply(WebKitScriptMessageReply* r, JSCValue* m)
      : reply(webkit_script_message_reply_ref(r)), message(JSC_VALUE(g_object_ref(m))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(message);
  }
  void answer(const CommandResult& result) {
    if (!result.ok) {
      webkit_script_message_reply_return_error_message(reply, result.error.c_str());
      return;
    }
    JSCContext* context = jsc_value_get_context(message);
    // With the replace handler, invalid UTF-8 in a result string becomes U+FFFD; the default
    // handler would throw here and leave the promise unanswered.
    const std::string json = result.value.dump(-1, ' ', false, core::Json::error_handler_t::replace);
    JSCValue* value = jsc_value_new_from_json(context, json.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  }
};

}  // namespace

void IpcBridge::install(WebKitUserContentManager* manager, WebKitWebView* view) {
  view_ = view;
  // Connected before the handler is registered, so that no message can arrive unheard. The raw
  // this pointer means the bridge must outlive the signal connection.
  g_signal_connect(manager, "script-message-with-reply-received::kestravane", G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, IPC_HANDLER_NAME, nullptr);
  WebKitUserScript* script =
      webkit_user_script_new(BRIDGE_SCRIPT, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

gboolean IpcBridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer self) {
  static_cast<IpcBridge*>(self)->handle(value, reply);
  return TRUE;  // the reply is (or will be) given
}

void IpcBridge::handle(JSCValue* value, WebKitScriptMessageReply* reply) {
  auto pending = std::make_shared<PendingReply>(reply, value);
  // Read anew for each message, since the view may have navigated; a missing view or address is
  // refused as well.
  const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  if (!uri || !is_app_page(uri, allow_dev_)) {
    pending->answer(CommandResult::failure("IPC refused: the page is not the application's own page"));
    return;
  }
  char* text = jsc_value_to_json(value, 0);
  core::Json message = text ? core::Json::parse(text, nullptr, false) : core::Json();
  g_free(text);
  // Text that does not parse becomes null, so read_command_message judges it like any other value.
  auto call = read_command_message(message.is_discarded() ? core::Json() : message);
  if (auto* error = std::get_if<std::string>(&call)) {
    pending->answer(CommandResult::failure(*error));
    return;
  }
  const CommandCall& command = std::get<CommandCall>(call);
  if (trace_enabled()) std::cerr << "[ipc] " << command.desc->name << std::endl;
  // The reply may come from a worker thread; the WebKit objects are
  // answered and released on the main thread only.
  run_command(command, services_, [pending](CommandResult result) mutable {
    // The move empties this callback's pointer, so it can deliver one result only.
    on_main_thread([pending = std::move(pending), result = std::move(result)] { pending->answer(result); });
  });
}

}  // namespace kestravane::desktop

/*
 * Builds the web view and connects the signal handlers that enforce its limits. Creation joins the
 * bridge, the language follower and the event sender to the view, then applies settings and
 * handlers; the first page is loaded by a separate call, so that navigation already meets all of
 * them. The navigation policy is the only handler here with data of its own: the shell services,
 * for opening links outside, and the build flag, for judging addresses.
 */
#include "src/web_view.h"

#include <array>
#include <iostream>
#include <string>

#include "src/app_scheme.h"
#include "src/file_drop.h"
#include "src/lib/app_origin.h"
#include "src/lib/render_mode.h"
#include "src/lib/shell_config.h"

namespace kestravane::desktop {
namespace {

// The services are borrowed and must stay alive as long as the view can raise policy decisions.
struct PolicyContext {
  ShellServices* services;
  bool dev_build;
};

// Null addresses and those outside the open scope are dropped silently. Exceptions end here
// because the caller is a GLib signal handler, and an exception must not unwind through C code.
void open_externally(ShellServices& services, const char* uri) {
  if (!uri || !in_open_scope(uri)) return;
  try {
    services.open_url(uri);
  } catch (const std::exception& e) {
    std::cerr << "[shell] " << e.what() << std::endl;
  }
}

// TRUE means the decision was made here; FALSE leaves it to WebKit's default handling.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  auto* ctx = static_cast<PolicyContext*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      const std::string target = uri ? uri : "";
      // The two about: addresses are those of blank frames and of iframes with inline srcdoc
      // content; they load nothing from elsewhere.
      if (is_app_page(target, ctx->dev_build) || target == "about:blank" || target == "about:srcdoc") {
        webkit_policy_decision_use(decision);
      } else {
        // No page but the app's own may load here: it would get the bridge's
        // neighbourhood and the user's trust.
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
      // Only a clicked link may go to the outside handler. A window.open from script is not a link
      // click, so it opens nothing. In both cases the decision is then ignored, which keeps WebKit
      // from making a window.
      if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
        open_externally(*ctx->services, webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
      }
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      // A type that WebKit cannot display would otherwise have to become a download. An HTML
      // response passes this test and falls through to the default, while a zip archive is
      // refused.
      if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
        webkit_policy_decision_ignore(decision);  // no downloads
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

// Returning null tells WebKit that no view was made for the request, so even a request that got
// past the policy handler opens no window.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean on_permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  // Answered at once; TRUE then stops other handlers from treating the request again.
  webkit_permission_request_deny(request);
  return TRUE;
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*, gpointer) {
  static constexpr std::array<WebKitContextMenuAction, 17> removed = {
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,
      WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
      WEBKIT_CONTEXT_MENU_ACTION_STOP,
      WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
      WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD,
      WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD,
  };
  // The loop walks a copy because webkit_context_menu_remove changes the menu's own list, which
  // would pull the current cell from under the iteration.
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* i = items; i; i = i->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(i->data);
    const auto action = webkit_context_menu_item_get_stock_action(item);
    for (auto r : removed) {
      if (action == r) {
        webkit_context_menu_remove(menu, item);
        // The item has left the menu, so it must not be compared and removed a second time.
        break;
      }
    }
  }
  g_list_free(items);
  // TRUE suppresses the menu. If it held only Back, Forward, Stop and Reload, all four are
  // removed, the count is 0 and nothing pops up.
  return webkit_context_menu_get_n_items(menu) == 0;  // nothing left: no menu
}

// The page's alert, confirm and prompt are refused (nothing is shown; a
// confirm answers false): the page uses its own dialogs, and a native box
// from page script would only be a way to nag the user.
gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog*, gpointer) { return TRUE; }

// Only logs; the number is the raw value of WebKit's reason enum.
void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer) {
  std::cerr << "[shell] web process ended (" << static_cast<int>(reason) << ")" << std::endl;
}

}  // namespace

WebKitWebView* create_web_view(const WebViewParts& parts) {
  WebKitWebContext* context = webkit_web_context_get_default();
  register_app_scheme(context, *parts.ui);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Context and content manager can be set only at construction, so they are passed here and not
  // through later setters.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, nullptr));
  // The view now holds its own reference, which keeps the pointer valid for the calls below.
  g_object_unref(content);
  parts.bridge->install(content, view);
  parts.language->follow_page(content, view, parts.dev_build);
  // Has to happen before the first load: the event sender learns from the load signals when the
  // page is ready.
  parts.events->attach(view);

  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, parts.dev_build);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  // No GPU: the page is drawn without compositing (src/lib/render_mode.h).
  const bool software = choose_render_mode() == RenderMode::Software;
  // Set only for software rendering; otherwise WebKit's own default policy stays in force.
  if (software) webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  if (trace_enabled()) std::cerr << "[shell] rendering: " << (software ? "software" : "accelerated") << std::endl;
  // Tracing also shows the page's console messages (on standard output).
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, trace_enabled());

  const auto& w = MAIN_WINDOW;
  GdkRGBA background{w.background_red, w.background_green, w.background_blue, 1.0};
  // The view shows this opaque colour until the page has painted.
  webkit_web_view_set_background_color(view, &background);

  auto* policy = new PolicyContext{parts.services, parts.dev_build};  // lives as long as the view
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), policy);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission), nullptr);
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  watch_file_drops(view, *parts.events);
  return view;
}

// Pass the same dev_build as in WebViewParts: the navigation policy judges this address by the
// flag stored there.
void load_app_page(WebKitWebView* view, bool dev_build) {
  const std::string uri(dev_build ? DEV_INDEX_URL : APP_INDEX_URL);
  webkit_web_view_load_uri(view, uri.c_str());
}

}  // namespace kestravane::desktop

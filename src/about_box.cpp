/*
 * Builds a modal GTK dialog from localised texts and keeps at most one alive. show_about_box is
 * the way in: the helpers above it make the labels and the image, and two signal handlers close
 * the dialog and reset the pointer that the next call tests. The function returns as soon as the
 * dialog is shown; the main loop handles its closing later.
 */
#include "src/about_box.h"

#include <exception>
#include <iostream>
#include <string>

#include "src/lib/shell_config.h"
#include "src/page_events.h"

namespace kestravane::desktop {
namespace {

// Null while no box exists. It is set once the dialog is complete and cleared by the dialog's
// destroy signal, so a non-null value can be presented again.
GtkWidget* open_box = nullptr;  // main thread only

GtkWidget* text_label(const std::string& text, bool wrap = true) {
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
  if (wrap) {
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 52);
  }
  return label;
}

// The argument is parsed as Pango markup, so callers must escape any text they insert; a bare
// ampersand or angle bracket would make the parse fail.
GtkWidget* markup_label(const std::string& markup) {
  GtkWidget* label = gtk_label_new(nullptr);
  gtk_label_set_markup(GTK_LABEL(label), markup.c_str());
  return label;
}

// The program icon at the window's scale; none (with the reason on
// standard error) when it cannot be read.
GtkWidget* icon_image(GtkWindow* parent, std::string& described) {
  // Without a parent the scale falls back to 1, because it also serves as the divisor below and
  // must not be zero.
  const int scale = parent ? gtk_widget_get_scale_factor(GTK_WIDGET(parent)) : 1;
  std::string path;
  try {
    path = about_icon_file(scale).string();
  } catch (const std::exception& e) {
    std::cerr << "[shell] About box: no icon: " << e.what() << std::endl;
    return nullptr;
  }
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (!pixbuf) {
    std::cerr << "[shell] About box: the icon " << path << " cannot be read: " << (error ? error->message : "?")
              << std::endl;
    g_clear_error(&error);
    return nullptr;
  }
  // Logical size for the trace line: a file 128 pixels wide at scale 2 is reported as 64. The
  // early returns leave the string empty, which the trace prints as "none".
  described = std::to_string(gdk_pixbuf_get_width(pixbuf) / scale) + "x" +
              std::to_string(gdk_pixbuf_get_height(pixbuf) / scale) + " " + path;
  // The surface carries the scale, so GTK draws the icon at its pixel size divided by the scale
  // and uses the full resolution of a dense display.
  cairo_surface_t* surface = gdk_cairo_surface_create_from_pixbuf(pixbuf, scale, nullptr);
  GtkWidget* image = gtk_image_new_from_surface(surface);
  // The image holds its own reference to the surface, so both local references end here.
  cairo_surface_destroy(surface);
  g_object_unref(pixbuf);
  return image;
}

// Handles the button, Escape and the window's close control alike, so the response id is not
// looked at.
void on_response(GtkDialog* dialog, gint, gpointer) { gtk_widget_destroy(GTK_WIDGET(dialog)); }

// The destroy signal also fires when the parent takes the box down with it, with no response sent.
// Clearing the pointer here covers both endings; otherwise the next call would present a dead
// widget.
void on_destroyed(GtkWidget*, gpointer) { open_box = nullptr; }

}  // namespace

void show_about_box(GtkWindow* parent, UiLanguage language) {
  if (open_box) {
    gtk_window_present(GTK_WINDOW(open_box));
    return;
  }
  const auto text = [language](ShellText key) { return std::string(shell_text(language, key)); };
  const std::string title = text(ShellText::About);
  const std::string close = text(ShellText::AboutClose);
  GtkWidget* dialog = gtk_dialog_new_with_buttons(title.c_str(), parent,
                                                  static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL |
                                                                              GTK_DIALOG_DESTROY_WITH_PARENT),
                                                  nullptr, nullptr);
  GtkWidget* button = gtk_dialog_add_button(GTK_DIALOG(dialog), close.c_str(), GTK_RESPONSE_CLOSE);
  // gtk_dialog_add_button turns mnemonics on; with them off an underscore in the label is shown as
  // it is.
  gtk_button_set_use_underline(GTK_BUTTON(button), FALSE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  gtk_container_set_border_width(GTK_CONTAINER(box), 24);
  std::string icon_described;
  if (GtkWidget* icon = icon_image(parent, icon_described)) gtk_box_pack_start(GTK_BOX(box), icon, FALSE, FALSE, 0);
  // The escaped copy is allocated by GLib and must be freed, but only after the markup string has
  // been put together from it.
  gchar* name = g_markup_escape_text(std::string(PRODUCT_NAME).c_str(), -1);
  gtk_box_pack_start(GTK_BOX(box), markup_label(std::string("<span size=\"xx-large\" weight=\"bold\">") + name + "</span>"),
                     FALSE, FALSE, 0);
  g_free(name);
  const std::string version = shell_text(language, ShellText::AboutVersion, "version", PRODUCT_VERSION);
  gtk_box_pack_start(GTK_BOX(box), text_label(version, false), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), text_label(text(ShellText::AboutTagline)), FALSE, FALSE, 4);
  gchar* heading = g_markup_escape_text(text(ShellText::AboutLicenceHeading).c_str(), -1);
  gtk_box_pack_start(GTK_BOX(box), markup_label(std::string("<b>") + heading + "</b>"), FALSE, FALSE, 4);
  g_free(heading);
  gtk_box_pack_start(GTK_BOX(box), text_label(text(ShellText::AboutLicence)), FALSE, FALSE, 0);
  GtkWidget* notices = text_label(text(ShellText::AboutThirdParty));
  gtk_style_context_add_class(gtk_widget_get_style_context(notices), "dim-label");
  gtk_box_pack_start(GTK_BOX(box), notices, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), box, TRUE, TRUE, 0);

  g_signal_connect(dialog, "response", G_CALLBACK(on_response), nullptr);
  g_signal_connect(dialog, "destroy", G_CALLBACK(on_destroyed), nullptr);
  open_box = dialog;
  gtk_widget_show_all(dialog);
  gtk_widget_grab_focus(button);
  if (trace_enabled()) {
    std::cerr << "[about] " << ui_language_code(language) << ": title=" << gtk_window_get_title(GTK_WINDOW(dialog))
              << "; version=" << version << "; licence=" << text(ShellText::AboutLicence)
              << "; button=" << gtk_button_get_label(GTK_BUTTON(button))
              << "; icon=" << (icon_described.empty() ? "none" : icon_described) << std::endl;
  }
}

}  // namespace kestravane::desktop

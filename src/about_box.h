// The About box: the product's icon, name and version, what it does, its
// licence and the notices of the parts it includes, and one button that
// closes it, all in the language of the user interface. At most one is
// open; asking again brings it to the front.
//
// The icon is the installed program icon (src/lib/shell_config.h,
// about_icon_file); when it cannot be read the box opens without it and the
// reason goes to standard error.
//
// Thread-safety: main thread only.
#pragma once

#include <gtk/gtk.h>

#include "src/lib/shell_texts.h"

namespace kestravane::desktop {

void show_about_box(GtkWindow* parent, UiLanguage language);

}  // namespace kestravane::desktop

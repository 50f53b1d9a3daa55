// Entry point of kestravane-desktop.
#include "src/desktop_app.h"

int main(int argc, char** argv) { return kestravane::desktop::run_desktop(argc, argv); }

# Build step before a page folder is embedded into the desktop shell: the
# folder must hold a built page. Run as
#   cmake -DPAGE_DIR=<folder> -P check_page.cmake
if(NOT EXISTS "${PAGE_DIR}/index.html")
  message(FATAL_ERROR
    "${PAGE_DIR}/index.html is missing: the web UI is not built, and "
    "kestravane-desktop is never built without it. scripts/build builds it "
    "first (npm run build in ui/, with the project's Node.js in .tools/node).")
endif()

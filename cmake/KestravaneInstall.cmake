# What `cmake --install` puts below the prefix, and the Debian package that
# CPack makes of it (scripts/package):
#
#   bin/kestravane-desktop, bin/kestravane-backend, bin/kestravane-console
#   share/kestravane/<area>/...    the data files of kestravane/<area>/data/
#   share/kestravane/assets/       the product logo of the exports
#   share/kestravane/fonts/        the document fonts (copied into the build)
#   share/kestravane/eval/         the German gold corpus that run_eval reads
#   share/kestravane/icons/        the program icon the desktop's About box shows
#   share/applications/, share/icons/hicolor/   desktop entry and icons
#
# The programs find share/kestravane beside their bin/ folder
# (kestravane/core/data_files.h), so an installed copy runs without the
# source tree, wherever the prefix is. The self-updater replaces the same
# bundle (src/lib/updater.h).
include(GNUInstallDirs)
set(KV_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/kestravane)

# The programs. The desktop shell starts the backend from its own folder.
foreach(program IN ITEMS kestravane-desktop kestravane-backend kestravane-console)
  if(NOT TARGET ${program})
    message(FATAL_ERROR "The install misses the program ${program}")
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

# Every area's data folder, by the area's name.
file(GLOB kv_data_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/kestravane/*/data)
foreach(dir IN LISTS kv_data_dirs)
  if(IS_DIRECTORY ${dir})
    get_filename_component(area_dir ${dir} DIRECTORY)
    get_filename_component(area ${area_dir} NAME)
    install(DIRECTORY ${dir}/ DESTINATION ${KV_INSTALL_DATADIR}/${area})
  endif()
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/kestravane/export/assets/ DESTINATION ${KV_INSTALL_DATADIR}/assets)
# The fonts and their licences, as the export area's build copied them.
install(DIRECTORY ${CMAKE_BINARY_DIR}/fonts/ DESTINATION ${KV_INSTALL_DATADIR}/fonts)
# The German gold corpus that the backend's run_eval reads (small); the
# other corpora, and the sealed test halves, stay with the evaluation
# command of the source tree.
install(FILES ${CMAKE_SOURCE_DIR}/tests/eval/corpus_de.jsonl DESTINATION ${KV_INSTALL_DATADIR}/eval)

# The program icon of the desktop's About box (src/lib/shell_config.h).
install(FILES ${CMAKE_SOURCE_DIR}/src/icons/128x128.png ${CMAKE_SOURCE_DIR}/src/icons/128x128@2x.png
  DESTINATION ${KV_INSTALL_DATADIR}/icons)

# Desktop entry and icons.
install(FILES ${CMAKE_SOURCE_DIR}/src/packaging/de.kestravane.desktop.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(icon IN ITEMS "32x32.png:32x32" "128x128.png:128x128" "128x128@2x.png:256x256" "icon.png:512x512")
  string(REPLACE ":" ";" icon ${icon})
  list(GET icon 0 file)
  list(GET icon 1 size)
  install(FILES ${CMAKE_SOURCE_DIR}/src/icons/${file}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps RENAME de.kestravane.desktop.png)
endforeach()

# ---- the Debian package (cpack -G DEB; scripts/package) --------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestravane-desktop)
set(CPACK_PACKAGE_VENDOR Kestravane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Kestravane Desktop — Schutz personenbezogener Daten vor der KI-Nutzung")
set(CPACK_PACKAGE_DESCRIPTION
  "Kestravane finds the personal data in texts before they go to AI models, swaps each value for a stable surrogate, blocks any send that still holds a real value and restores the real values in the answer. Everything it keeps lives in a local vault encrypted with the user's password.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kestravane <kestravane@kestravane.de>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the programs link (dpkg-shlibdeps), and what they run
# or read beside them: OCR with its languages, the word lists of
# /usr/share/dict that detection reads.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "tesseract-ocr, tesseract-ocr-deu, tesseract-ocr-eng, tesseract-ocr-fra, tesseract-ocr-spa, tesseract-ocr-tur, wngerman, wamerican, wbritish, wfrench, wspanish")
# Opening exported files with the desktop's program; file names in fault
# reports.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, binutils")
# Not stripped: the programs resolve the origin of a fault to file and line
# from their own line tables.
include(CPack)

# The sanitizer build's report check (see kv_sanitizer_watch):
#   cmake -DDIR=<reports> -DMODE=clear -P sanitizer_reports.cmake
#     removes the reports of an earlier run before the tests start;
#   cmake -DDIR=<reports> -DMODE=check -P sanitizer_reports.cmake
#     after the tests, prints every report and fails if there is one.
if(NOT DIR OR NOT MODE)
  message(FATAL_ERROR "sanitizer_reports.cmake needs -DDIR and -DMODE")
endif()
if(MODE STREQUAL "clear")
  file(REMOVE_RECURSE ${DIR})
  file(MAKE_DIRECTORY ${DIR})
  return()
endif()
if(NOT IS_DIRECTORY ${DIR})
  message(FATAL_ERROR "the report folder ${DIR} is missing: the tests did not run with the sanitizers' report files")
endif()
file(GLOB reports ${DIR}/*)
list(SORT reports)
if(NOT reports)
  message(STATUS "no sanitizer report")
  return()
endif()
list(LENGTH reports count)
foreach(r IN LISTS reports)
  get_filename_component(name ${r} NAME)
  file(READ ${r} text)
  message(NOTICE "==== ${name}\n${text}")
endforeach()
message(FATAL_ERROR "${count} sanitizer report(s); the file names are <test>.<process id>")

# Helpers that keep every area's CMakeLists.txt to a few lines.

set(KV_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports false -Wrestrict positives inside std::string at -O3.
  list(APPEND KV_WARNINGS -Wno-restrict)
endif()
if(KV_WERROR)
  list(APPEND KV_WARNINGS -Werror)
endif()

# kv_add_library(<area> SOURCES ... [DEPS ...])
# Declares the static library kv_<area> from files below kestravane/<area>.
# The include root is the repository root, so code includes "kestravane/<area>/x.h".
function(kv_add_library area)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    # An area whose code has not landed yet still gives a linkable target.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/kv_${area}_empty.cpp)
    file(WRITE ${stub} "namespace kestravane { void kv_${area}_empty_unit() {} }\n")
    set(ARG_SOURCES ${stub})
  endif()
  add_library(kv_${area} STATIC ${ARG_SOURCES})
  target_include_directories(kv_${area} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(kv_${area} PRIVATE ${KV_WARNINGS})
  target_link_libraries(kv_${area} PUBLIC ${ARG_DEPS})
  # Data files that ship beside the code are found through this definition.
  target_compile_definitions(kv_${area} PUBLIC KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  kv_build_speed(kv_${area} LIB)
endfunction()

# kv_add_test(<name> LABEL unit|integration SOURCES ... [DEPS ...])
# One GoogleTest executable, run whole as one CTest test with the label.
# A process of its own per TEST cost far more than the tests: starting a
# program that loads the product's shared libraries takes about a third of
# a second on a small machine, and the engine builds its pattern tables
# once per process (about a second). The program's output names each
# failed TEST; to run some, call the program with --gtest_filter.
function(kv_add_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KV_WARNINGS} ${KV_TEST_OPT})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KV_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    KV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if("PkgConfig::HTTPLIB" IN_LIST ARG_DEPS)
    kv_build_speed(${name} HTTP_TEST)
  else()
    kv_build_speed(${name} TEST)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    LABELS ${ARG_LABEL}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    TIMEOUT 900)
  kv_sanitizer_watch(${name})
endfunction()

# kv_sanitizer_watch(<test>...)
# Every test, however it is declared, is passed here. In the sanitizer build
# (KV_SANITIZE) the sanitizers of every program the test starts (the test
# program, the backend and shell it starts, and theirs) write their reports
# to sanitizer-reports/<test>.<pid> in the build tree, and the test
# `sanitizer_reports`, run after all others, fails listing them. A report of
# the test program itself also fails its own test (the sanitizers end it
# with a failure); the files also catch those of programs whose end nobody
# checks (a backend under Node.js or under the shell). Elsewhere a no-op.
function(kv_sanitizer_watch)
  if(NOT KV_SANITIZE)
    return()
  endif()
  foreach(test IN LISTS ARGN)
    set(log ${CMAKE_BINARY_DIR}/sanitizer-reports/${test})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
      "ASAN_OPTIONS=string_append::log_path=${log}"
      "UBSAN_OPTIONS=string_append::log_path=${log}"
      "LSAN_OPTIONS=string_append::log_path=${log}")
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED kv_sanitizer_reports)
  endforeach()
endfunction()

# kv_sanitizer_link_programs(<dir>)
# Links the sanitizers' settings into every program declared in <dir> and
# below (called once from the top, after all programs are declared).
function(kv_sanitizer_link_programs dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${t} PRIVATE kv_sanitizer_defaults)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    kv_sanitizer_link_programs(${sub})
  endforeach()
endfunction()

# kv_add_bench(<name> SOURCES ... [DEPS ...])
function(kv_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main ${KV_ALLOCATOR_LIBS})
  kv_build_speed(${name} LIB)
endfunction()

# kv_area(<area> [DEPS ...])
# The usual area: every .cpp below kestravane/<area> (recursively) is one
# static library kv_<area>.
function(kv_area area)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  kv_add_library(${area} SOURCES ${sources} DEPS ${ARG_DEPS})
endfunction()

# kv_test_area(<area> [DEPS ...])
# All test_*.cpp files in the calling folder and its subfolders form one test program
# <area>_tests (label "unit"), linked against the area's library and DEPS:
# one link per area instead of one per file keeps the build short. Each
# itest_*.cpp (a suite that starts real processes) stays its own program
# <area>_<stem> with the label "integration". Adding a test file touches no
# build file.
function(kv_test_area area)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE unit_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB_RECURSE int_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/itest_*.cpp)
  list(SORT unit_tests)
  if(unit_tests)
    kv_add_test(${area}_tests LABEL unit SOURCES ${unit_tests} DEPS kv_${area} ${ARG_DEPS})
  endif()
  foreach(f IN LISTS int_tests)
    get_filename_component(stem ${f} NAME_WE)
    kv_add_test(${area}_${stem} LABEL integration SOURCES ${f} DEPS kv_${area} ${ARG_DEPS})
  endforeach()
endfunction()

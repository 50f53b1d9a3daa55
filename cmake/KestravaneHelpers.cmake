# Helpers that keep every area's CMakeLists.txt to a few lines.

set(KV_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(KV_WERROR)
  list(APPEND KV_WARNINGS -Werror)
endif()

# kv_add_library(<area> SOURCES ... [DEPS ...])
# Declares the static library kv_<area> from files below kestravane/<area>.
# The include root is the repository root, so code includes "kestravane/<area>/x.h".
function(kv_add_library area)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(kv_${area} STATIC ${ARG_SOURCES})
  target_include_directories(kv_${area} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(kv_${area} PRIVATE ${KV_WARNINGS})
  target_link_libraries(kv_${area} PUBLIC ${ARG_DEPS})
  # Data files that ship beside the code are found through this definition.
  target_compile_definitions(kv_${area} PUBLIC KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

# kv_add_test(<name> LABEL unit|integration SOURCES ... [DEPS ...])
# One GoogleTest executable; every TEST becomes a CTest case with the label.
function(kv_add_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KV_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    KV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${ARG_LABEL}
    DISCOVERY_TIMEOUT 60)
endfunction()

# kv_add_bench(<name> SOURCES ... [DEPS ...])
function(kv_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

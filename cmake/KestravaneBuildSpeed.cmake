# What keeps a clean build short on a small machine (CI has two cores and
# starts with an empty compiler cache):
#
# - Precompiled headers: the standard library and nlohmann/json (and, for the
#   tests, GoogleTest) are parsed once per build instead of once per source
#   file. Two donor targets compile them; every library, test and benchmark
#   reuses their result (REUSE_FROM), so the headers are compiled twice in
#   all, not once per target. The header lists are below.
# - Unity builds: the sources of a target are compiled in batches of
#   KV_UNITY_BATCH_SIZE files, so the templates they share (JSON, containers,
#   GoogleTest) are instantiated and optimised once per batch. A batch is one
#   translation unit: names in anonymous namespaces and file-level statics
#   must be unique within the target.
# - lld links (much faster than ld.bfd on the large test programs).
#
# KV_PCH=OFF and KV_UNITY=OFF give the plain build, e.g. to check that every
# file includes what it uses.

option(KV_PCH "Precompile the common headers once for all targets" ON)
# The test programs' own code (test bodies, fakes, fixtures) is optimised
# less than the product: -O1 compiles it about a third faster, and the code
# under test, the libraries, keeps the build type's -O2.
set(KV_TEST_OPT "$<$<CONFIG:RelWithDebInfo,Release>:-O1>")
option(KV_UNITY "Compile the sources of each target in batches (unity build)" ON)
set(KV_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per unity batch")

# One precompiled header can only be reused by targets compiled with the same
# flags. The GLib-based libraries (GMime and friends) bring -pthread and
# _LARGEFILE64_SOURCE; every target gets them, so all share one header. Both
# are harmless elsewhere (glibc's threads live in libc; the define only adds
# the explicit 64-bit file functions).
add_compile_options(-pthread)
add_compile_definitions(_LARGEFILE64_SOURCE)

set(KV_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <cstdio> <cstring>
  <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set>
  <sstream> <stdexcept> <string> <string_view> <unordered_map> <unordered_set>
  <utility> <vector>
  <nlohmann/json.hpp>)
set(KV_PCH_TEST_HEADERS ${KV_PCH_HEADERS} <thread> <gtest/gtest.h> <gmock/gmock.h>)
# Test programs with the fake HTTP servers also share cpp-httplib, whose
# compile definitions (TLS, compression) they all carry.
set(KV_PCH_HTTP_TEST_HEADERS ${KV_PCH_TEST_HEADERS} <httplib.h>)

if(KV_PCH)
  set(anchor ${CMAKE_SOURCE_DIR}/cmake/pch_anchor.cpp)
  add_library(kv_pch_lib OBJECT ${anchor})
  target_compile_options(kv_pch_lib PRIVATE ${KV_WARNINGS})
  target_link_libraries(kv_pch_lib PRIVATE nlohmann_json::nlohmann_json)
  target_precompile_headers(kv_pch_lib PRIVATE ${KV_PCH_HEADERS})
  if(KV_BUILD_TESTS)
    add_library(kv_pch_test OBJECT ${anchor})
    target_compile_options(kv_pch_test PRIVATE ${KV_WARNINGS} ${KV_TEST_OPT})
    target_link_libraries(kv_pch_test PRIVATE nlohmann_json::nlohmann_json GTest::gtest GTest::gmock)
    target_precompile_headers(kv_pch_test PRIVATE ${KV_PCH_TEST_HEADERS})
    if(NOT TARGET PkgConfig::HTTPLIB)
      pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
    endif()
    add_library(kv_pch_http_test OBJECT ${anchor})
    target_compile_options(kv_pch_http_test PRIVATE ${KV_WARNINGS} ${KV_TEST_OPT})
    target_link_libraries(kv_pch_http_test PRIVATE
      nlohmann_json::nlohmann_json GTest::gtest GTest::gmock PkgConfig::HTTPLIB)
    target_precompile_headers(kv_pch_http_test PRIVATE ${KV_PCH_HTTP_TEST_HEADERS})
  endif()
endif()

# kv_build_speed(<target> LIB|TEST|HTTP_TEST [NO_UNITY])
# Gives a target the shared precompiled header of its kind and unity batches.
function(kv_build_speed target kind)
  cmake_parse_arguments(ARG "NO_UNITY" "" "" ${ARGN})
  if(KV_PCH)
    if(kind STREQUAL "HTTP_TEST" AND TARGET kv_pch_http_test)
      target_precompile_headers(${target} REUSE_FROM kv_pch_http_test)
    elseif(kind MATCHES "TEST" AND TARGET kv_pch_test)
      target_precompile_headers(${target} REUSE_FROM kv_pch_test)
    else()
      target_precompile_headers(${target} REUSE_FROM kv_pch_lib)
    endif()
  endif()
  if(KV_UNITY AND NOT ARG_NO_UNITY)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON
      UNITY_BUILD_BATCH_SIZE ${KV_UNITY_BATCH_SIZE})
    # In a batch every file but the generated one counts as a header to GCC,
    # so a class with a member from an anonymous namespace draws a warning
    # meant for headers. (Given only while the target is still built in
    # batches, as a folder may turn them off for its target.)
    set(in_batches "$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>")
    target_compile_options(${target} PRIVATE $<${in_batches}:-Wno-subobject-linkage>)
  endif()
  if((KV_PCH OR KV_UNITY) AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports false array bounds and buffer overflows inside
    # std::basic_string depending on what else the translation unit holds
    # (as it does for -Wrestrict, see KV_WARNINGS); the shared header and
    # the batches change exactly that.
    target_compile_options(${target} PRIVATE
      -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
endfunction()

# kv_unity_skip(<file> ...)
# Compiles the named files (relative to the calling folder) on their own,
# outside the unity batches: for files whose file-local helpers share a name
# with another file's of the same target. Renaming the helper is the better
# fix where the file is not changing much. Call it in the folder that
# declares the target.
function(kv_unity_skip)
  foreach(f IN LISTS ARGN)
    set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# lld when it is installed (scripts/install-deps installs it).
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" KV_HAVE_LLD)
if(KV_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

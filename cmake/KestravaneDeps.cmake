# Third-party libraries, all from Debian 12 packages (see scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)

pkg_check_modules(PCRE2_32 REQUIRED IMPORTED_TARGET libpcre2-32)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(LIBB2 REQUIRED IMPORTED_TARGET libb2)

if(KV_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(KV_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The memory allocator of the backend and of the benchmarks that measure it.
# An anonymisation call makes many small, short-lived allocations (strings of
# values, words, match groups); jemalloc serves them markedly faster than
# glibc's malloc and keeps per-thread caches, so parallel calls do not meet
# in the allocator. Sanitizer builds keep the sanitizers' own allocator.
set(KV_ALLOCATOR_LIBS "")
if(NOT KV_SANITIZE)
  pkg_check_modules(JEMALLOC IMPORTED_TARGET jemalloc)
  if(JEMALLOC_FOUND)
    # The allocator's settings go into every program that links it.
    add_library(kv_allocator INTERFACE)
    target_sources(kv_allocator INTERFACE ${CMAKE_CURRENT_LIST_DIR}/allocator_settings.cpp)
    target_link_libraries(kv_allocator INTERFACE PkgConfig::JEMALLOC)
    set(KV_ALLOCATOR_LIBS kv_allocator)
  else()
    message(WARNING "jemalloc not found: the backend uses the C library's allocator")
  endif()
endif()

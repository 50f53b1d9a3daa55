# The backend program, built at the root of the build tree.
find_package(CLI11 REQUIRED)
add_executable(kestravane-backend
  ${CMAKE_SOURCE_DIR}/kestravane/sidecar_entry.cpp
  ${CMAKE_SOURCE_DIR}/kestravane/backend_server.cpp)
target_compile_options(kestravane-backend PRIVATE ${KV_WARNINGS})
target_link_libraries(kestravane-backend PRIVATE kv_app CLI11::CLI11 ${KV_ALLOCATOR_LIBS})
kv_build_speed(kestravane-backend LIB NO_UNITY)
set_target_properties(kestravane-backend PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The console front ends (text menu and chat against the running backend,
# window launcher).
add_executable(kestravane-console ${CMAKE_SOURCE_DIR}/kestravane/console_entry.cpp)
target_compile_options(kestravane-console PRIVATE ${KV_WARNINGS})
target_link_libraries(kestravane-console PRIVATE kv_console CLI11::CLI11)
kv_build_speed(kestravane-console LIB NO_UNITY)
set_target_properties(kestravane-console PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

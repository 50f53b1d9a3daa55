# The backend program, built at the root of the build tree.
find_package(CLI11 REQUIRED)
add_executable(kestravane-backend
  ${CMAKE_SOURCE_DIR}/kestravane/sidecar_entry.cpp
  ${CMAKE_SOURCE_DIR}/kestravane/backend_server.cpp)
target_compile_options(kestravane-backend PRIVATE ${KV_WARNINGS})
target_link_libraries(kestravane-backend PRIVATE kv_app CLI11::CLI11)
set_target_properties(kestravane-backend PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

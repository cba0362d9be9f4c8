# CLI11 is header-only, and its Debian package puts the headers in the host's /usr/include,
# beside the host's C library, which the Windows compiler must never see: they are copied apart.
find_path(HALV_CLI11_HOST_INCLUDE CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${HALV_CLI11_HOST_INCLUDE}/CLI DESTINATION ${CMAKE_BINARY_DIR}/_deps/cli11)
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
target_include_directories(CLI11::CLI11 INTERFACE ${CMAKE_BINARY_DIR}/_deps/cli11)

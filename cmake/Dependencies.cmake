# Libraries come from Debian's packages (see the README's test command).
find_package(Threads REQUIRED)
# JSON text parsing; the value rules on top are ours.
find_package(nlohmann_json 3.10 REQUIRED)
# Unicode normalisation and the platform's regular-expression syntax.
find_package(ICU REQUIRED COMPONENTS uc i18n)
# The diagnostics archive's DEFLATE compressor; the zip layout is ours.
find_package(ZLIB REQUIRED)

# Standalone Asio, header only: the event loop, timers and Unix sockets.
find_path(KESTRUNE_ASIO_INCLUDE asio.hpp REQUIRED)
add_library(kestrune_asio INTERFACE)
target_include_directories(kestrune_asio SYSTEM INTERFACE ${KESTRUNE_ASIO_INCLUDE})
target_compile_definitions(kestrune_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(kestrune_asio INTERFACE Threads::Threads)

# toml++ 3, headers only. Its CMake target and pkg-config flags select Debian's
# shared library (built with the checks off), so only the include path is used;
# every file includes it through one wrapper header.
find_path(KESTRUNE_TOMLPP_INCLUDE toml++/toml.h REQUIRED)
add_library(kestrune_tomlplusplus INTERFACE)
target_include_directories(kestrune_tomlplusplus SYSTEM INTERFACE ${KESTRUNE_TOMLPP_INCLUDE})

# Cairo and Pango: the views' drawing and text measurement, and the simulated
# Mac's screenshots.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KESTRUNE_PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo cairo)
add_library(kestrune_pangocairo INTERFACE)
target_link_libraries(kestrune_pangocairo INTERFACE PkgConfig::KESTRUNE_PANGOCAIRO)

# CommonMark: the inline Markdown of the release notes' items.
pkg_check_modules(KESTRUNE_CMARK REQUIRED IMPORTED_TARGET libcmark)

# The benchmark tree is also the Run command's, which installs neither library:
# there, without them, only the benchmarks and the long run are left out.
if(KESTRUNE_TESTS)
  find_package(GTest REQUIRED)
elseif(KESTRUNE_LONG_RUN)
  find_package(GTest QUIET)
endif()
if(KESTRUNE_BENCH)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    message(STATUS "Google Benchmark not found: the benchmarks are left out")
  endif()
endif()
if(KESTRUNE_LONG_RUN AND NOT KESTRUNE_TESTS AND NOT GTest_FOUND)
  message(STATUS "GoogleTest not found: the long run is left out")
endif()

# Every target is made from the files in its folder, so adding a file never
# needs a CMake edit:
#   <Module>/**/*.cpp                  the module's library
#   tests/<Module>/<Area>/*.cpp        one test executable per module, <Module>_tests, and
#                                      a CTest test per area, <Module>.<Area>
#                                      (the Kestrune tests also link Sim)
#   bench/*.cpp                        one benchmark executable, benchmarks
#   fuzz/<name>.cpp + fuzz/corpus/<name>/
#                                      a libFuzzer target (clang tree) and, in the test
#                                      tree, a test that replays its corpus

set(KESTRUNE_MODULES "")

function(kestrune_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# In a unity build a module library compiles in units of up to
# KESTRUNE_UNIT_FILES files (0: the whole module as one unit), so that its
# units compile side by side and an edit recompiles one unit. A module split
# into several units that has <Module>/PrecompiledHeaders.hpp parses those
# headers once for all of them.
set(KESTRUNE_UNIT_FILES 0 CACHE STRING "Files in a unity unit of a module library (0: one unit a module)")
# A precompiled header differs from one checkout to another, so ccache never
# shares the units that use one between checkouts: several checkouts building
# from one cache turn them off.
option(KESTRUNE_PCH "Precompiled headers for the units that have them" ON)

function(kestrune_library_units name sources)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${KESTRUNE_UNIT_FILES})
  list(LENGTH sources count)
  set(pch ${PROJECT_SOURCE_DIR}/${name}/PrecompiledHeaders.hpp)
  if(KESTRUNE_PCH AND KESTRUNE_UNIT_FILES GREATER 0 AND count GREATER KESTRUNE_UNIT_FILES AND EXISTS ${pch})
    target_precompile_headers(${name} PRIVATE ${pch})
  endif()
endfunction()

function(kestrune_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name}/*.cpp)
  # A Tool/ folder holds an executable's own files (its main), not the library's.
  list(FILTER sources EXCLUDE REGEX "/Tool/")
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  # A module may name one declared after it (see CMakeLists.txt); one without
  # sources is left out.
  set(deps "")
  foreach(dep IN LISTS ARG_DEPENDS)
    file(GLOB_RECURSE dep_sources ${PROJECT_SOURCE_DIR}/${dep}/*.cpp)
    if(TARGET ${dep} OR dep_sources)
      list(APPEND deps ${dep})
    endif()
  endforeach()
  target_link_libraries(${name} PUBLIC ${deps})
  kestrune_library_units(${name} "${sources}")
  set_property(GLOBAL PROPERTY KESTRUNE_DEPENDS_${name} ${ARG_DEPENDS})
  kestrune_warnings(${name})
  set(KESTRUNE_MODULES ${KESTRUNE_MODULES} ${name} PARENT_SCOPE)
endfunction()

# The gtest filter that selects the tests defined in `sources`: every suite named
# by TEST, TEST_F, TEST_P (any instantiation) or TYPED_TEST (any type).
function(kestrune_test_filter out sources)
  set(patterns "")
  foreach(src IN LISTS sources)
    file(STRINGS ${src} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST)\\([ \t]*[A-Za-z0-9_]+")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*[A-Z_]+\\([ \t]*([A-Za-z0-9_]+).*$" "\\1" suite "${line}")
      list(APPEND patterns "${suite}.*" "*/${suite}.*" "${suite}/*")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES patterns)
  list(JOIN patterns ":" filter)
  set(${out} "${filter}" PARENT_SCOPE)
endfunction()

# The same for the tests one file defines, by their full names, since the files
# of an area may share a suite. A declaration whose name is not on its line
# gives its whole suite, so no test is left out.
function(kestrune_test_names_filter out source)
  set(patterns "")
  file(STRINGS ${source} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST)\\([ \t]*[A-Za-z0-9_]+")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*([A-Z_]+)\\(.*$" "\\1" macro "${line}")
    string(REGEX REPLACE "^[ \t]*[A-Z_]+\\([ \t]*([A-Za-z0-9_]+).*$" "\\1" suite "${line}")
    if(line MATCHES "^[ \t]*[A-Z_]+\\([ \t]*[A-Za-z0-9_]+[ \t]*,[ \t]*([A-Za-z0-9_]+)")
      set(name "${CMAKE_MATCH_1}")
      if(macro STREQUAL "TEST_P")
        list(APPEND patterns "*/${suite}.${name}/*")
      elseif(macro STREQUAL "TYPED_TEST")
        list(APPEND patterns "${suite}/*.${name}")
      else()
        list(APPEND patterns "${suite}.${name}")
      endif()
    else()
      list(APPEND patterns "${suite}.*" "*/${suite}.*" "${suite}/*")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES patterns)
  list(JOIN patterns ":" filter)
  set(${out} "${filter}" PARENT_SCOPE)
endfunction()

# One test executable per module: its areas share the fixtures' headers and
# inline code, which compiled once per area cost more than the tests themselves.
# CTest still runs each area on its own (`<Module>.<Area>`, through a gtest
# filter of the area's suites), so the areas run side by side.
# In a unity build the tests of a module compile in units of up to
# KESTRUNE_TESTS_UNIT_FILES files whatever their area (one unit for all the
# Kestrune tests would take about 6 GB), so a name two of its areas define must
# be the same thing or be renamed.
set(KESTRUNE_TESTS_UNIT_FILES 36 CACHE STRING "Files in a unity unit of a module's tests")

# Areas run as a CTest test a file (see below).
set(KESTRUNE_TESTS_SPLIT_AREAS Kestrune.EndToEnd)

set(KESTRUNE_HEAVY_JOBS 0 CACHE STRING "How many test units compile at once (0: no limit of their own)")

function(kestrune_add_tests)
  # The checkout's and the tree's paths reach the tests through this one small
  # unit alone, so the other units compile alike in every checkout.
  set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/TestPaths.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON
    COMPILE_DEFINITIONS "KESTRUNE_SOURCE_DIR=\"${PROJECT_SOURCE_DIR}\";KESTRUNE_BINARY_DIR=\"${PROJECT_BINARY_DIR}\"")
  if(KESTRUNE_HEAVY_JOBS GREATER 0)
    set_property(GLOBAL APPEND PROPERTY JOB_POOLS kestrune_heavy=${KESTRUNE_HEAVY_JOBS})
  endif()
  file(GLOB test_dirs LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tests/*)
  # The modules with the most tests first: Ninja starts units in the order they
  # are declared, and small ones last keep both cores busy to the end.
  set(test_modules "")
  foreach(module_dir IN LISTS test_dirs)
    if(IS_DIRECTORY ${module_dir})
      file(GLOB_RECURSE sources ${module_dir}/*.cpp)
      list(LENGTH sources count)
      list(APPEND test_modules "${count}|${module_dir}")
    endif()
  endforeach()
  list(SORT test_modules COMPARE NATURAL ORDER DESCENDING)
  list(TRANSFORM test_modules REPLACE "^[0-9]+\\|" "")
  foreach(module_dir IN LISTS test_modules)
    get_filename_component(module ${module_dir} NAME)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${module_dir}/*.cpp)
    if(NOT sources)
      continue()
    endif()
    set(exe ${module}_tests)
    # A tree that only runs the long run builds a test executable when asked
    # for it and runs none of its areas.
    if(KESTRUNE_TESTS)
      add_executable(${exe} ${sources} ${PROJECT_SOURCE_DIR}/tests/TestPaths.cpp)
    else()
      add_executable(${exe} EXCLUDE_FROM_ALL ${sources} ${PROJECT_SOURCE_DIR}/tests/TestPaths.cpp)
    endif()
    target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR})
    # The loader names the functions of a sampled stack only from exported symbols.
    set_target_properties(${exe} PROPERTIES ENABLE_EXPORTS ON)
    set(link "")
    if(TARGET ${module})
      list(APPEND link ${module})
    endif()
    if(module STREQUAL "cli" AND TARGET KestruneControl)
      list(APPEND link KestruneControl)
    endif()
    # The program's tests run it on the simulated Mac; the program itself never links Sim.
    if(module STREQUAL "Kestrune" AND TARGET Sim)
      list(APPEND link Sim)
    endif()
    target_link_libraries(${exe} PRIVATE ${link} GTest::gtest GTest::gmock GTest::gtest_main)
    kestrune_warnings(${exe})
    # The tests' own code checks its memory accesses through calls into the
    # sanitizer rather than inline: the same checks, in about a seventh less
    # compiling of their units, while the code under test keeps the inline ones.
    if(KESTRUNE_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${exe} PRIVATE --param=asan-instrumentation-with-call-threshold=0)
    endif()
    # Headers most of a module's tests include can be listed in
    # tests/<Module>/PrecompiledHeaders.hpp and are then compiled once for all
    # of its test units.
    if(KESTRUNE_PCH AND EXISTS ${module_dir}/PrecompiledHeaders.hpp)
      target_precompile_headers(${exe} PRIVATE ${module_dir}/PrecompiledHeaders.hpp)
    endif()
    if(CMAKE_UNITY_BUILD_BATCH_SIZE EQUAL 0)
      set_target_properties(${exe} PROPERTIES UNITY_BUILD_BATCH_SIZE ${KESTRUNE_TESTS_UNIT_FILES})
    endif()
    # The test units are the heaviest compiles: a pool of their own keeps those
    # compiling at once within the memory (tools/trees.sh sets its depth).
    if(KESTRUNE_HEAVY_JOBS GREATER 0)
      set_property(TARGET ${exe} PROPERTY JOB_POOL_COMPILE kestrune_heavy)
    endif()
    if(NOT KESTRUNE_TESTS)
      continue()
    endif()
    file(GLOB areas LIST_DIRECTORIES true ${module_dir}/*)
    set(every_area "")
    foreach(area_dir IN LISTS areas)
      if(NOT IS_DIRECTORY ${area_dir})
        continue()
      endif()
      get_filename_component(area ${area_dir} NAME)
      file(GLOB_RECURSE area_sources CONFIGURE_DEPENDS ${area_dir}/*.cpp)
      kestrune_test_filter(filter "${area_sources}")
      if(filter STREQUAL "")
        continue()
      endif()
      string(APPEND every_area ":${filter}")
      # An area whose tests start real processes runs a CTest test a test
      # (`<Module>.<Area>.<Suite>.<Test>`), so that no one test holds the run's end.
      if("${module}.${area}" IN_LIST KESTRUNE_TESTS_SPLIT_AREAS)
        foreach(source IN LISTS area_sources)
          kestrune_test_names_filter(file_filter "${source}")
          string(REPLACE ":" ";" file_patterns "${file_filter}")
          foreach(pattern IN LISTS file_patterns)
            string(REGEX REPLACE "[*/]" "" name "${pattern}")
            string(REGEX REPLACE "\\.$" "" name "${name}")
            if(name STREQUAL "" OR TEST ${module}.${area}.${name})
              continue()
            endif()
            add_test(NAME ${module}.${area}.${name} COMMAND ${exe} --gtest_filter=${pattern})
            set_tests_properties(${module}.${area}.${name} PROPERTIES TIMEOUT 600)
          endforeach()
        endforeach()
        continue()
      endif()
      add_test(NAME ${module}.${area} COMMAND ${exe} --gtest_filter=${filter})
      set_tests_properties(${module}.${area} PROPERTIES TIMEOUT 600)
    endforeach()
    # A test in no area's suites (a suite the filters above miss) still runs.
    add_test(NAME ${module}.others COMMAND ${exe} --gtest_filter=-${every_area})
    set_tests_properties(${module}.others PROPERTIES TIMEOUT 600)
  endforeach()
endfunction()

# The benchmarks make one executable, `benchmarks`. In a unity build its files
# compile in units of up to KESTRUNE_BENCH_UNIT_FILES, so the window manager's,
# the simulated Mac's and Google Benchmark's headers are parsed once rather than
# once per file: the 34 files took about 300 s of CPU as 34 units, 78 s as four
# units of 9 and 41 s (1.2 GB) as one. Each file keeps its helpers in a
# namespace named after it (ScrollTickBench.cpp: scroll_tick_bench) and
# registers its benchmarks through that namespace, so their names are unique and
# `--benchmark_filter=scroll_tick_bench::` selects one file's.
set(KESTRUNE_BENCH_UNIT_FILES 64 CACHE STRING "Files in a unity unit of the benchmarks")

function(kestrune_add_benchmarks)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  if(NOT sources)
    add_custom_target(benchmarks)
    return()
  endif()
  add_executable(benchmarks EXCLUDE_FROM_ALL ${sources})
  target_link_libraries(benchmarks PRIVATE ${KESTRUNE_MODULES} benchmark::benchmark benchmark::benchmark_main)
  kestrune_warnings(benchmarks)
  if(CMAKE_UNITY_BUILD_BATCH_SIZE EQUAL 0)
    set_target_properties(benchmarks PROPERTIES UNITY_BUILD_BATCH_SIZE ${KESTRUNE_BENCH_UNIT_FILES})
  endif()
endfunction()

# The sources of `modules` that the files `starts` need: for each header included, the
# files named after it (Foo.hpp -> Foo.cpp and Foo+*.cpp), followed through their
# own includes. Includes are written from the checkout's root.
function(kestrune_sources_needed out starts modules)
  set(modules_regex "")
  foreach(module IN LISTS modules)
    list(APPEND modules_regex "^${module}/")
  endforeach()
  list(JOIN modules_regex "|" modules_regex)
  set(todo ${starts})
  set(needed "")
  # Files seen are marked by a variable each, not kept in a list: a list
  # lookup per visit made the walk quadratic in the size of the tree.
  while(todo)
    list(POP_FRONT todo file)
    if(DEFINED kestrune_seen_${file})
      continue()
    endif()
    set(kestrune_seen_${file} TRUE)
    if(NOT file IN_LIST starts AND file MATCHES "\\.cpp$")
      list(APPEND needed ${file})
    endif()
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
      set(path ${PROJECT_SOURCE_DIR}/${header})
      if(DEFINED kestrune_seen_${path} OR NOT header MATCHES "${modules_regex}" OR NOT EXISTS ${path})
        continue()
      endif()
      list(APPEND todo ${path})
      if(header MATCHES "^(.*)\\.hpp$")
        file(GLOB bodies ${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1}.cpp ${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1}+*.cpp)
        list(APPEND todo ${bodies})
      endif()
    endforeach()
  endwhile()
  set(${out} ${needed} PARENT_SCOPE)
endfunction()

# The fuzz targets compile as one unit, in both trees: each target's file is
# included with its entry point renamed to kestrune_fuzz_<Name>, and a table
# names them. Their headers are then parsed once rather than once per target
# (about 50 s of CPU as 19 units, 21 s as one), so a helper in a target's
# anonymous namespace needs a name no other target uses.
function(kestrune_fuzz_sources out)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*.cpp)
  list(FILTER sources EXCLUDE REGEX "ReplayMain\\.cpp$")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

function(kestrune_fuzz_unit out sources)
  set(text "// Generated by cmake/Modules.cmake: every fuzz target, its entry renamed.\n")
  string(APPEND text "#include \"fuzz/FuzzTargets.hpp\"\n\n#include <iterator>\n")
  set(table "")
  foreach(src IN LISTS sources)
    get_filename_component(name ${src} NAME_WE)
    string(APPEND text "#define LLVMFuzzerTestOneInput kestrune_fuzz_${name}\n#include \"${src}\"\n#undef LLVMFuzzerTestOneInput\n")
    string(APPEND table "    {\"${name}\", kestrune_fuzz_${name}},\n")
  endforeach()
  string(APPEND text "\nconst kestrune::FuzzTarget kestrune::fuzzTargets[] = {\n${table}};\n")
  string(APPEND text "const std::size_t kestrune::fuzzTargetCount = std::size(kestrune::fuzzTargets);\n")
  set(file ${PROJECT_BINARY_DIR}/fuzz/FuzzTargets.cpp)
  # Written only when it changes, so a reconfigure rebuilds nothing.
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
  set(${out} ${file} PARENT_SCOPE)
endfunction()

# The fuzz tree compiles, of each module, only the files its targets need: one
# library per module, linked to the parts of the modules it depends on.
function(kestrune_add_fuzzers)
  kestrune_fuzz_sources(sources)
  if(NOT sources)
    add_custom_target(fuzzers)
    return()
  endif()
  # One walk from every target at once: the union of what each needs.
  kestrune_sources_needed(partial_sources "${sources}" "${KESTRUNE_MODULES}")
  # The targets' unit is declared first, so it compiles beside the module parts
  # rather than alone after them.
  set(parts ${KESTRUNE_MODULES})
  list(TRANSFORM parts APPEND _fuzzparts)
  kestrune_fuzz_unit(unit "${sources}")
  add_library(fuzz_targets OBJECT EXCLUDE_FROM_ALL ${unit})
  target_link_libraries(fuzz_targets PUBLIC ${parts})
  kestrune_warnings(fuzz_targets)
  foreach(module IN LISTS KESTRUNE_MODULES)
    set(module_sources ${partial_sources})
    list(FILTER module_sources INCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${module}/")
    get_property(depends GLOBAL PROPERTY KESTRUNE_DEPENDS_${module})
    set(deps "")
    foreach(dep IN LISTS depends)
      if(dep IN_LIST KESTRUNE_MODULES)
        list(APPEND deps ${dep}_fuzzparts)
      elseif(TARGET ${dep})
        list(APPEND deps ${dep})
      endif()
    endforeach()
    # A module none of whose files is needed still passes on its include paths.
    if(module_sources)
      add_library(${module}_fuzzparts STATIC EXCLUDE_FROM_ALL ${module_sources})
      if(CMAKE_UNITY_BUILD)
        set_target_properties(${module}_fuzzparts PROPERTIES UNITY_BUILD_BATCH_SIZE ${KESTRUNE_UNIT_FILES})
      endif()
      target_include_directories(${module}_fuzzparts PUBLIC ${PROJECT_SOURCE_DIR})
      target_link_libraries(${module}_fuzzparts PUBLIC ${deps})
      kestrune_warnings(${module}_fuzzparts)
    else()
      add_library(${module}_fuzzparts INTERFACE)
      target_include_directories(${module}_fuzzparts INTERFACE ${PROJECT_SOURCE_DIR})
      target_link_libraries(${module}_fuzzparts INTERFACE ${deps})
    endif()
  endforeach()
  add_custom_target(fuzzers)
  foreach(src IN LISTS sources)
    get_filename_component(name ${src} NAME_WE)
    # libFuzzer calls LLVMFuzzerTestOneInput: the linker gives that name to the
    # target's entry.
    add_executable(fuzz_${name} EXCLUDE_FROM_ALL $<TARGET_OBJECTS:fuzz_targets>)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined
                        -Wl,--defsym=LLVMFuzzerTestOneInput=kestrune_fuzz_${name})
    target_link_libraries(fuzz_${name} PRIVATE ${parts})
    add_dependencies(fuzzers fuzz_${name})
  endforeach()
endfunction()

# The sanitizer options of fuzz/<name>.options (its [asan] and [ubsan] lines,
# read as tools/fuzz.sh reads them) for the replay test of that target, so that
# the replay judges a kept input as the fuzzer did; options already in the
# environment come last, so they win.
function(kestrune_fuzz_replay_options test name)
  set(file ${PROJECT_SOURCE_DIR}/fuzz/${name}.options)
  if(NOT EXISTS ${file})
    return()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  # Comments go first: a bracket in one would join the lines of the list.
  file(READ ${file} text)
  string(REGEX REPLACE "#[^\n]*" "" text "${text}")
  string(REPLACE ";" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(section "")
  set(asan "")
  set(ubsan "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t\r]" "" line "${line}")
    if(line STREQUAL "")
      continue()
    elseif(line MATCHES "^\\[(.*)\\]$")
      set(section "${CMAKE_MATCH_1}")
    elseif(section STREQUAL "asan")
      string(APPEND asan "${line}:")
    elseif(section STREQUAL "ubsan")
      string(APPEND ubsan "${line}:")
    elseif(NOT section STREQUAL "libfuzzer")
      message(FATAL_ERROR "${file}: ${line} outside [libfuzzer], [asan] or [ubsan]")
    endif()
  endforeach()
  set(changes "")
  if(asan)
    list(APPEND changes "ASAN_OPTIONS=string_prepend:${asan}")
  endif()
  if(ubsan)
    list(APPEND changes "UBSAN_OPTIONS=string_prepend:${ubsan}")
  endif()
  if(changes)
    set_tests_properties(${test} PROPERTIES ENVIRONMENT_MODIFICATION "${changes}")
  endif()
endfunction()

# The test tree replays each fuzz target's corpus through a plain driver, one
# executable for all of them: `fuzz_replay <Name> <corpus...>`.
function(kestrune_add_fuzz_replays)
  kestrune_fuzz_sources(sources)
  if(NOT sources)
    return()
  endif()
  kestrune_fuzz_unit(unit "${sources}")
  add_executable(fuzz_replay ${unit} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
  target_link_libraries(fuzz_replay PRIVATE ${KESTRUNE_MODULES})
  kestrune_warnings(fuzz_replay)
  foreach(src IN LISTS sources)
    get_filename_component(name ${src} NAME_WE)
    add_test(NAME fuzz.${name} COMMAND fuzz_replay ${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    kestrune_fuzz_replay_options(fuzz.${name} ${name})
  endforeach()
endfunction()

# Shared compile settings for every target of the project.
add_library(pitmaw_options INTERFACE)
target_compile_options(pitmaw_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local
  -Wnon-virtual-dtor -Wno-missing-field-initializers)
# g++ 12's flow-based warnings misfire inside the standard library once inlining is on
# (std::string::replace, std::sort of a small std::array, std::regex's std::function states);
# they stay warnings, not errors.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(pitmaw_options INTERFACE -Wno-error=restrict -Wno-error=array-bounds
    -Wno-error=stringop-overflow -Wno-error=maybe-uninitialized)
endif()
# The CI and web presets build each target in batches of 8 sources (CMAKE_UNITY_BUILD), which
# halves their build time. A batch includes its sources, so g++ takes their anonymous-namespace
# types as a header's and warns of every type that holds one; in a source of its own that is fine.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(pitmaw_options INTERFACE -Wno-subobject-linkage)
endif()
if(PITMAW_WERROR)
  target_compile_options(pitmaw_options INTERFACE -Werror)
endif()
if(PITMAW_SANITIZE)
  target_compile_options(pitmaw_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(pitmaw_options INTERFACE -fsanitize=address,undefined)
endif()
if(PITMAW_LIBFUZZER)
  # Every library is instrumented for coverage; only the fuzz targets link libFuzzer's main.
  target_compile_options(pitmaw_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(pitmaw_options INTERFACE -fsanitize=address,undefined)
endif()
target_compile_definitions(pitmaw_options INTERFACE PITMAW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/web/WebOptions.cmake)
endif()

# pitmaw_library(name SOURCES ... [DEPS ...] [PRIVATE_DEPS ...]): one static library of the engine.
# A module keeps its public headers in include/engine/<module>/ and its sources and private
# headers in src/; SOURCES are named relative to src/. DEPS are what the public headers need
# (users see them too), PRIVATE_DEPS what only the sources need. A module sees the headers of
# the modules it links and no others.
function(pitmaw_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/src/)
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC pitmaw_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# pitmaw_test(name SOURCES ... DEPS ... [LABELS ...]): one GoogleTest program, its cases
# registered with CTest (with the labels given, for the presets' filters).
function(pitmaw_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE pitmaw_options pitmaw_testing pitmaw_sanitize_support ${ARG_DEPS} GTest::gmock
    GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "PITMAW_DATA_DIR=${PROJECT_SOURCE_DIR}/data" LABELS "${ARG_LABELS}")
endfunction()

# pitmaw_bench(name SOURCES ... DEPS ...): one Google Benchmark program.
function(pitmaw_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE pitmaw_options ${ARG_DEPS} benchmark::benchmark)
endfunction()

# pitmaw_game_sources(file ...): adds a game folder's sources to the one game library.
function(pitmaw_game_sources)
  target_sources(pitmaw_game PRIVATE ${ARGN})
endfunction()

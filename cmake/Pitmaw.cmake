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
if(PITMAW_WERROR)
  target_compile_options(pitmaw_options INTERFACE -Werror)
endif()
if(PITMAW_SANITIZE)
  target_compile_options(pitmaw_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(pitmaw_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(pitmaw_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(pitmaw_options INTERFACE PITMAW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# While several people edit the tree at once, a folder may list a file that is not written yet;
# -DPITMAW_SKIP_MISSING=ON leaves such targets out instead of failing the whole configure.
option(PITMAW_SKIP_MISSING "Skip targets whose sources are missing (work in progress)" OFF)
function(pitmaw_sources_present out)
  set(${out} TRUE PARENT_SCOPE)
  if(PITMAW_SKIP_MISSING)
    foreach(src IN LISTS ARGN)
      if(NOT IS_ABSOLUTE ${src})
        set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
      endif()
      if(NOT EXISTS ${src})
        set(${out} FALSE PARENT_SCOPE)
      endif()
    endforeach()
  endif()
endfunction()

# pitmaw_library(name SOURCES ... DEPS ...): one static library of the engine or game.
function(pitmaw_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  pitmaw_sources_present(present ${ARG_SOURCES})
  if(NOT present)
    message(WARNING "${name}: sources missing, skipped")
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC pitmaw_options ${ARG_DEPS})
endfunction()

# pitmaw_test(name SOURCES ... DEPS ...): one GoogleTest program, its cases registered with CTest.
function(pitmaw_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  pitmaw_sources_present(present ${ARG_SOURCES})
  if(NOT present)
    message(WARNING "${name}: sources missing, skipped")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE pitmaw_options pitmaw_testing ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "PITMAW_DATA_DIR=${PROJECT_SOURCE_DIR}/data")
endfunction()

# pitmaw_bench(name SOURCES ... DEPS ...): one Google Benchmark program.
function(pitmaw_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  pitmaw_sources_present(present ${ARG_SOURCES})
  if(NOT present)
    message(WARNING "${name}: sources missing, skipped")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE pitmaw_options ${ARG_DEPS} benchmark::benchmark)
endfunction()

# pitmaw_game_sources(file ...): adds a game folder's sources to the one game library.
function(pitmaw_game_sources)
  pitmaw_sources_present(present ${ARGN})
  if(NOT present)
    message(WARNING "${CMAKE_CURRENT_SOURCE_DIR}: sources missing, skipped")
    return()
  endif()
  target_sources(pitmaw_game PRIVATE ${ARGN})
endfunction()

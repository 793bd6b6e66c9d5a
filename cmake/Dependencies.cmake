# Every library comes from Debian's packages (scripts/packages.txt); the web build's from their
# sources (cmake/web).
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/web/WebDependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(CLI11 REQUIRED)
find_package(Bullet REQUIRED)
find_package(SDL2 REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)

# stb ships as headers (and a static library) under /usr/include/stb.
find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
add_library(pitmaw_stb INTERFACE)
target_include_directories(pitmaw_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
find_library(STB_LIBRARY stb REQUIRED)
target_link_libraries(pitmaw_stb INTERFACE ${STB_LIBRARY})

# The C math functions whose last bits differ between C libraries (the trigonometric ones, atan2,
# log, pow, exp) come from musl, the web build's C library, so that the desktop game computes the
# same frames as the web game: the same bot lines, the same physics. Debian's musl-dev ships them
# in its static libc; the members below are pulled out into one archive that every program of the
# engine links whole, so they also serve the calls of the shared libraries it loads (Bullet's).
set(PITMAW_MUSL_MATH_MEMBERS sinf cosf sincosf tanf __sindf __cosdf __tandf __rem_pio2f __rem_pio2_large
  asinf acosf atan2f atanf cbrtf sin cos sincos tan __sin __cos __tan __rem_pio2 asin acos atan atan2 log
  log_data pow pow_data exp exp_data __math_oflow __math_uflow __math_xflow __math_invalid __math_divzero
  __math_oflowf __math_uflowf __math_xflowf __math_invalidf __math_divzerof)
find_file(MUSL_LIBC libc.a PATHS /usr/lib/${CMAKE_SYSTEM_PROCESSOR}-linux-musl /usr/lib/musl/lib NO_DEFAULT_PATH
  REQUIRED)
set(PITMAW_MUSL_MATH_DIR ${CMAKE_BINARY_DIR}/musl-math)
set(PITMAW_MUSL_MATH ${PITMAW_MUSL_MATH_DIR}/libpitmaw_musl_math.a)
list(TRANSFORM PITMAW_MUSL_MATH_MEMBERS APPEND .lo OUTPUT_VARIABLE musl_objects)
# Made again when Debian's libc changes or the list does (the list is kept beside the archive).
set(musl_list_file ${PITMAW_MUSL_MATH_DIR}/members.txt)
set(musl_list_kept "")
if(EXISTS ${musl_list_file})
  file(READ ${musl_list_file} musl_list_kept)
endif()
if(NOT EXISTS ${PITMAW_MUSL_MATH} OR ${MUSL_LIBC} IS_NEWER_THAN ${PITMAW_MUSL_MATH}
   OR NOT musl_list_kept STREQUAL "${musl_objects}")
  file(REMOVE_RECURSE ${PITMAW_MUSL_MATH_DIR})
  file(MAKE_DIRECTORY ${PITMAW_MUSL_MATH_DIR})
  execute_process(COMMAND ${CMAKE_AR} x ${MUSL_LIBC} ${musl_objects} WORKING_DIRECTORY ${PITMAW_MUSL_MATH_DIR}
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_AR} rcs ${PITMAW_MUSL_MATH} ${musl_objects}
    WORKING_DIRECTORY ${PITMAW_MUSL_MATH_DIR} COMMAND_ERROR_IS_FATAL ANY)
  file(WRITE ${musl_list_file} "${musl_objects}")
endif()
add_library(pitmaw_musl_math STATIC IMPORTED)
set_target_properties(pitmaw_musl_math PROPERTIES IMPORTED_LOCATION ${PITMAW_MUSL_MATH})
add_library(pitmaw_libm INTERFACE)
target_link_libraries(pitmaw_libm INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,pitmaw_musl_math>")

add_library(pitmaw_bullet INTERFACE)
target_include_directories(pitmaw_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(pitmaw_bullet INTERFACE ${BULLET_LIBRARIES})

if(PITMAW_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(PITMAW_BENCH)
  find_package(benchmark REQUIRED)
endif()

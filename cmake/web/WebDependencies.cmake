# The libraries of the web build. SDL2, Bullet and SQLite are built from Debian's source packages
# by scripts/web.sh into PITMAW_WEB_DEPS; the header-only ones (JSON, glm, fmt, spdlog, CLI11,
# stb) are the native packages' own headers, linked into the same prefix.
set(PITMAW_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
  "Prefix of the libraries built for the web by scripts/web.sh")
if(NOT EXISTS "${PITMAW_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${PITMAW_WEB_DEPS}: build the web version with scripts/web.sh")
endif()

# pitmaw_web_library(target [LIBRARIES name ...] [INCLUDE subfolder] [DEFINES ...]): one library of
# the prefix, its headers in include/ (or include/<subfolder>).
function(pitmaw_web_library target)
  cmake_parse_arguments(ARG "" "INCLUDE" "LIBRARIES;DEFINES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  list(TRANSFORM ARG_LIBRARIES PREPEND "${PITMAW_WEB_DEPS}/lib/lib")
  list(TRANSFORM ARG_LIBRARIES APPEND ".a")
  set(ARG_INCLUDES "${PITMAW_WEB_DEPS}/include/${ARG_INCLUDE}")
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARG_LIBRARIES}"
    INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}" INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
endfunction()

pitmaw_web_library(SDL2::SDL2 LIBRARIES SDL2 INCLUDE SDL2)
pitmaw_web_library(SQLite::SQLite3 LIBRARIES sqlite3)
# fmt and spdlog as headers only: the page has no compiled copies of them.
pitmaw_web_library(fmt::fmt DEFINES FMT_HEADER_ONLY)
pitmaw_web_library(spdlog::spdlog DEFINES SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
pitmaw_web_library(nlohmann_json::nlohmann_json)
pitmaw_web_library(glm::glm)
pitmaw_web_library(CLI11::CLI11)

# musl is the web's own C library: its math functions need nothing more (see Dependencies.cmake).
add_library(pitmaw_libm INTERFACE)

add_library(pitmaw_bullet INTERFACE)
target_include_directories(pitmaw_bullet SYSTEM INTERFACE "${PITMAW_WEB_DEPS}/include/bullet")
# Dynamics before collision before math: the static libraries resolve in that order.
target_link_libraries(pitmaw_bullet INTERFACE "${PITMAW_WEB_DEPS}/lib/libBulletDynamics.a"
  "${PITMAW_WEB_DEPS}/lib/libBulletCollision.a" "${PITMAW_WEB_DEPS}/lib/libLinearMath.a")

# stb's implementations, which the native build takes from Debian's libstb.
add_library(pitmaw_stb_impl STATIC "${CMAKE_CURRENT_LIST_DIR}/StbImplementation.c")
target_include_directories(pitmaw_stb_impl SYSTEM PUBLIC "${PITMAW_WEB_DEPS}/include/stb")
add_library(pitmaw_stb INTERFACE)
target_link_libraries(pitmaw_stb INTERFACE pitmaw_stb_impl)

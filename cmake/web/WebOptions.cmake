# Compile settings that only the web build (emscripten 3.1.6: clang 14, libc++ 13) needs.
# cmake/web/include holds the standard-library pieces libc++ 13 lacks: <coroutine> and the
# force-included WebCompat.h (bit_cast, floating to_chars / from_chars). The sources stay plain
# C++20 and never include either by name.
target_include_directories(pitmaw_options SYSTEM BEFORE INTERFACE "${CMAKE_CURRENT_LIST_DIR}/include")
target_compile_options(pitmaw_options INTERFACE
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/include/WebCompat.h>"
  # Exceptions are off by default in emscripten, where a throw aborts; the libraries throw.
  -fexceptions
  # g++'s spelling of some warnings (-Wshadow=local) is unknown to clang; JavaScript inside EM_ASM
  # names its arguments $0, $1 ...
  -Wno-unknown-warning-option -Wno-dollar-in-identifier-extension)
target_link_options(pitmaw_options INTERFACE -fexceptions)

#!/usr/bin/env bash
# Builds the game for the web: a folder with index.html, the .wasm, the .js and the packed data
# (build/web/site), plus pitmaw-node.js, the headless build that runs under node.
#
#   scripts/web.sh                        install what is missing, build the libraries once, build
#   scripts/web.sh --serve [--port N]     the same, then serve the folder on 127.0.0.1
#   scripts/web.sh --serve --host ADDR    serve on ADDR instead (a phone on the same network)
#
# Everything comes from Debian: emscripten (3.1.6, with its prebuilt system libraries, so it works
# offline) and the source packages of SDL2, Bullet and SQLite, built here with emcmake/emcc into
# build/web-deps/prefix. The libraries are built once; delete build/web-deps to build them again.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

serve=0
host=127.0.0.1
port=8080
jobs=$(nproc)
while [[ $# -gt 0 ]]; do
  case "$1" in
    --serve) serve=1 ;;
    --host) host=${2:?--host needs an address}; shift ;;
    --port) port=${2:?--port needs a number}; shift ;;
    -j) jobs=${2:?-j needs a number}; shift ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

scripts/setup.sh
scripts/setup.sh scripts/packages-web.txt

# Debian's emcc looks for its JavaScript parser among Debian's node modules.
export NODE_PATH=/usr/share/nodejs
deps=$root/build/web-deps
prefix=$deps/prefix
mkdir -p "$deps/src" "$prefix/include" "$prefix/lib"

# The libraries' sources, from Debian's source packages (a deb-src line is added when none is there).
fetch_sources() {
  if ls "$deps"/src/libsdl2-*/CMakeLists.txt "$deps"/src/bullet-*/CMakeLists.txt \
     "$deps"/src/sqlite3-*/configure >/dev/null 2>&1; then
    return
  fi
  if ! grep -rqs -e '^Types:.*deb-src' -e '^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    if [[ $(id -u) -ne 0 ]]; then
      echo "web.sh: apt needs a deb-src line for the library sources; as root run this script again" >&2
      exit 1
    fi
    local list=/etc/apt/sources.list.d/debian.sources
    if [[ -f $list ]]; then
      sed 's/^Types:.*/Types: deb-src/' "$list" >/etc/apt/sources.list.d/pitmaw-deb-src.sources
    else
      grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >/etc/apt/sources.list.d/pitmaw-deb-src.list
    fi
    apt-get update -qq
  fi
  (cd "$deps/src" && apt-get source -qq libsdl2 bullet sqlite3 2>&1 | grep -v -e '^W: Download is performed unsandboxed' || true)
  ls "$deps"/src/libsdl2-*/CMakeLists.txt "$deps"/src/bullet-*/CMakeLists.txt \
     "$deps"/src/sqlite3-*/configure >/dev/null
}

build_sdl() {
  [[ -f $prefix/lib/libSDL2.a ]] && return
  local src
  src=$(ls -d "$deps"/src/libsdl2-*/ | head -1)
  echo "== SDL2 from $(basename "$src")"
  # SDL's own emscripten backend: canvas, touch, WebGL and Web Audio; no threads.
  emcmake cmake -S "$src" -B "$deps/build/sdl" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF >"$deps/sdl-configure.log"
  cmake --build "$deps/build/sdl" -j "$jobs" >"$deps/sdl-build.log"
  cmake --install "$deps/build/sdl" >/dev/null
}

build_bullet() {
  [[ -f $prefix/lib/libLinearMath.a ]] && return
  local src
  src=$(ls -d "$deps"/src/bullet-*/ | head -1)
  echo "== Bullet from $(basename "$src")"
  emcmake cmake -S "$src" -B "$deps/build/bullet" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DUSE_GLUT=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=OFF >"$deps/bullet-configure.log"
  cmake --build "$deps/build/bullet" -j "$jobs" --target BulletCollision BulletDynamics LinearMath \
    >"$deps/bullet-build.log"
  mkdir -p "$prefix/include/bullet"
  (cd "$src/src" && find . -name '*.h' -exec install -D -m 644 {} "$prefix/include/bullet/{}" \;)
  find "$deps/build/bullet" \( -name libBulletCollision.a -o -name libBulletDynamics.a -o -name libLinearMath.a \) \
    -exec cp {} "$prefix/lib/" \;
}

build_sqlite() {
  [[ -f $prefix/lib/libsqlite3.a ]] && return
  local src work
  src=$(ls -d "$deps"/src/sqlite3-*/ | head -1)
  work=$deps/build/sqlite
  echo "== SQLite from $(basename "$src")"
  # The one-file amalgamation is generated natively (it needs tclsh), then compiled with emcc.
  mkdir -p "$work"
  (cd "$work" && "$src/configure" --disable-tcl >"$deps/sqlite-configure.log" &&
     make -j "$jobs" sqlite3.c >"$deps/sqlite-build.log")
  # One thread, and no extension loading: the page has neither.
  emcc -O2 -c "$work/sqlite3.c" -o "$work/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
  cp "$work/sqlite3.h" "$prefix/include/"
}

# The header-only libraries come from the native packages: only their own folders are put on
# the web build's include path, never /usr/include itself.
link_headers() {
  local dir
  for dir in nlohmann glm fmt spdlog CLI stb; do
    [[ -e $prefix/include/$dir ]] || ln -s "/usr/include/$dir" "$prefix/include/$dir"
  done
}

fetch_sources
build_sdl
build_bullet
build_sqlite
link_headers

echo "== game"
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
site=$root/build/web/site
echo "web build in $site:"
for f in index.html pitmaw.js pitmaw.wasm pitmaw.data; do
  printf '  %-12s %9d bytes, %9d gzipped\n' "$f" "$(stat -c %s "$site/$f")" "$(gzip -9c "$site/$f" | wc -c)"
done

if [[ $serve -eq 1 ]]; then
  exec node web/serve.mjs --dir "$site" --host "$host" --port "$port"
fi

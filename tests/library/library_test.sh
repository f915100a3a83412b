#!/usr/bin/env bash
# The toolkit as another game's dependency, built and run for real:
#   library_test.sh install BUILD PREFIX     cmake --install into PREFIX; what lands there
#   library_test.sh package PREFIX WORK      an outside CMake project finds the package
#   library_test.sh pkgconfig PREFIX WORK    a one-line compile with pkg-config
#   library_test.sh subproject SOURCE WORK   the project as a game's subdirectory
#   library_test.sh examples PREFIX EXAMPLES WORK   the examples as an outside project,
#                                            finding the package both ways
# CXXFLAGS and LDFLAGS reach every outside build (the sanitizer build passes its flags,
# since its library needs them). Each check ends non-zero with a message on failure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
consumer=$here/consumer

fail() { echo "library_test: $*" >&2; exit 1; }

run_consumer() {
  local out
  out=$("$1") || fail "$1 ended with status $?"
  [ "$out" = ok ] || fail "$1 printed \"$out\", not ok"
}

# cmake configure + build of an outside project, quietly unless it fails.
outside_build() {
  local src=$1 bin=$2; shift 2
  rm -rf "$bin"; mkdir -p "$(dirname "$bin")"
  cmake -S "$src" -B "$bin" "$@" >"$bin.log" 2>&1 || { cat "$bin.log" >&2; fail "configuring $src failed"; }
  cmake --build "$bin" -j 4 >>"$bin.log" 2>&1 || { cat "$bin.log" >&2; fail "building $src failed"; }
}

case "$1" in
install)
  build=$(cd "$2" && pwd) prefix=$3
  rm -rf "$prefix"
  cmake --install "$build" --prefix "$prefix" >/dev/null
  cd "$prefix"
  # The one public header, under the project's folder; nothing private beside it.
  headers=$(find . -name '*.h' -o -name '*.hpp' | sort | tr '\n' ' ')
  [ "$headers" = "./include/vemo2gl/toolkit.h " ] || fail "installed headers: $headers"
  for f in lib/libvemo2gl.a lib/pkgconfig/vemo2gl.pc lib/cmake/vemo2gl/vemo2glConfig.cmake \
           lib/cmake/vemo2gl/vemo2glConfigVersion.cmake; do
    [ -f "$f" ] || fail "$f is not installed"
  done
  # Every name the archive gives the linker outside a namespace is one the header
  # declares, or one of the stream layer's almp3_ operations: no helper's generic name
  # can clash with a game's own.
  for name in $(nm -C --defined-only --extern-only lib/libvemo2gl.a |
                awk 'NF >= 3 { $1 = ""; $2 = ""; sub(/^  /, ""); print }' |
                grep -v '::' | sed 's/(.*//' | sort -u); do
    case $name in
    almp3_* | DW.ref.* | typeinfo* | vtable* | guard* | __*) ;;
    *) grep -qw -- "$name" include/vemo2gl/toolkit.h || fail "the library exports \"$name\"" ;;
    esac
  done
  # No folder name or path from the build tree in what a game reads.
  if grep -rl "$(cd "$here/../.." && pwd)/src\|$build" lib/cmake lib/pkgconfig; then
    fail "the package files above point into the source or build tree"
  fi
  ;;
package)
  prefix=$2 work=$3
  outside_build "$consumer" "$work/package" -DCMAKE_PREFIX_PATH="$prefix"
  run_consumer "$work/package/consumer"
  # A version the package cannot give is refused.
  cat >"$work/too-new.cmake" <<EOS
set(CMAKE_PREFIX_PATH "$prefix")
find_package(vemo2gl 2.0 CONFIG QUIET)
if(vemo2gl_FOUND)
  message(FATAL_ERROR "version 2.0 was accepted")
endif()
EOS
  cmake -P "$work/too-new.cmake" || fail "find_package accepted a version it cannot give"
  ;;
pkgconfig)
  prefix=$2 work=$3
  mkdir -p "$work"
  export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
  # shellcheck disable=SC2046,SC2086  # the flags are words
  c++ ${CXXFLAGS:-} "$consumer/main.cpp" -o "$work/consumer-pc" ${LDFLAGS:-} \
      $(pkg-config --cflags --libs vemo2gl) || fail "the pkg-config one-liner did not build"
  run_consumer "$work/consumer-pc"
  ;;
subproject)
  source=$2 work=$3
  mkdir -p "$work"
  # A pkg-config that knows no loadpng: the library alone must not ask for it.
  cat >"$work/pkg-config" <<'EOS'
#!/bin/sh
for a in "$@"; do [ "$a" = loadpng ] && { echo "no loadpng here" >&2; exit 1; }; done
exec pkg-config "$@"
EOS
  chmod +x "$work/pkg-config"
  outside_build "$consumer" "$work/subproject" -DVEMO2GL_SOURCE="$source" \
      -DPKG_CONFIG_EXECUTABLE="$work/pkg-config" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
  run_consumer "$work/subproject/consumer"
  # Only the library and the game were built: no demo, tour, gallery, test or example.
  built=$(find "$work/subproject" -path '*/CMakeFiles' -prune -o -type f \
          \( -perm -u+x -o -name '*.a' \) -printf '%P\n' | sort | tr '\n' ' ')
  [ "$built" = "consumer vemo2gl/src/libvemo2gl.a " ] || fail "a subproject build made: $built"
  # The files whose row loops are built for speed get their option in a game's build too,
  # which sets no build type of its own here.
  for file in dissolvenza.cpp dissolvworm.cpp; do
    grep "\"command\": .*/$file\"" "$work/subproject/compile_commands.json" | grep -q -- ' -O3 ' ||
      fail "$file is compiled without -O3 in a game's build"
  done
  ;;
examples)
  prefix=$2 examples=$3 work=$4
  outside_build "$examples" "$work/examples-package" -DCMAKE_PREFIX_PATH="$prefix"
  PKG_CONFIG_PATH=$prefix/lib/pkgconfig \
    outside_build "$examples" "$work/examples-pkgconfig" -DVEMO_EXAMPLES_PKGCONFIG=ON
  ;;
*)
  fail "unknown check $1"
  ;;
esac

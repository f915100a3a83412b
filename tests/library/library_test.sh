#!/usr/bin/env bash
# The toolkit as another game's dependency, built and run for real:
#   library_test.sh install BUILD PREFIX     cmake --install into PREFIX; what lands there
#   library_test.sh package PREFIX WORK      outside CMake projects find the package
#   library_test.sh pkgconfig PREFIX WORK    one-line compiles with pkg-config, C and C++
#   library_test.sh header PREFIX WORK       the header as C and C++ of every standard,
#                                            its version macros and the clear trap
#   library_test.sh missing PREFIX SOURCE WORK   dependencies not there, named cleanly
#   library_test.sh subproject SOURCE WORK   the project as a game's subdirectory
#   library_test.sh examples PREFIX EXAMPLES WORK   the examples as an outside project,
#                                            finding the package both ways
#   library_test.sh shared SOURCE WORK       BUILD_SHARED_LIBS: the shared library, its
#                                            soname, games linked to it
#   library_test.sh deb SOURCE WORK          the Debian package: its fields, contents,
#                                            lintian, and games and examples built
#                                            against it unpacked
#   library_test.sh uninstall WORK           the uninstall target of the deb check's build
# CFLAGS, CXXFLAGS and LDFLAGS reach every outside build (the sanitizer build passes its
# flags, since its library needs them). Each check ends non-zero with a message on
# failure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
consumer=$here/consumer

fail() { echo "library_test: $*" >&2; exit 1; }

run_consumer() {
  local out
  out=$("$1") || fail "$1 ended with status $?"
  [ "$out" = ok ] || fail "$1 printed \"$out\", not ok"
}

# cmake configure + build of an outside project, quietly unless it fails. Configuring
# must give no CMake warning: the package is used as any other.
outside_build() {
  local src=$1 bin=$2; shift 2
  rm -rf "$bin"; mkdir -p "$(dirname "$bin")"
  cmake -S "$src" -B "$bin" -Wdev "$@" >"$bin.log" 2>&1 || { cat "$bin.log" >&2; fail "configuring $src failed"; }
  if grep -q "CMake Warning" "$bin.log"; then cat "$bin.log" >&2; fail "configuring $src gave warnings"; fi
  cmake --build "$bin" -j 4 >>"$bin.log" 2>&1 || { cat "$bin.log" >&2; fail "building $src failed"; }
}

# The library alone, built in BIN from SOURCE with the extra cmake arguments given.
library_build() {
  local source=$1 bin=$2; shift 2
  rm -rf "$bin"; mkdir -p "$(dirname "$bin")"
  cmake -S "$source" -B "$bin" -DVEMO_PROGRAMS=OFF -DVEMO_EXAMPLES=OFF "$@" >"$bin.log" 2>&1 ||
    { cat "$bin.log" >&2; fail "configuring the library alone failed"; }
  cmake --build "$bin" -j 4 >>"$bin.log" 2>&1 || { cat "$bin.log" >&2; fail "building the library alone failed"; }
}

# The C and the C++ game built by the compilers alone, with pkg-config's flags.
pkgconfig_games() {
  local work=$1
  mkdir -p "$work"
  # shellcheck disable=SC2046,SC2086  # the flags are words
  c++ ${CXXFLAGS:-} "$consumer/main.cpp" "$consumer/own_names.cpp" -o "$work/consumer-pc" ${LDFLAGS:-} \
      $(pkg-config --cflags --libs vemo2gl) || fail "the pkg-config one-liner did not build"
  run_consumer "$work/consumer-pc"
  # shellcheck disable=SC2046,SC2086
  cc -std=c99 -Wall -Wextra -Wpedantic -Werror ${CFLAGS:-} "$consumer/main.c" \
     -o "$work/consumer-c-pc" ${LDFLAGS:-} $(pkg-config --cflags --libs vemo2gl) ||
    fail "the C game did not build with pkg-config"
  run_consumer "$work/consumer-c-pc"
}

# The C++ and the C game through find_package, then the C game alone in a C project.
package_games() {
  local work=$1; shift
  outside_build "$consumer" "$work" "$@"
  run_consumer "$work/consumer"
  run_consumer "$work/consumer_c"
  outside_build "$consumer" "$work-c-only" -DVEMO_CONSUMER_C_ONLY=ON "$@"
  run_consumer "$work-c-only/consumer_c"
}

# The public routines and globals, each of which must be a plain C symbol.
public_names="vemo_version clear vemo_start vemo_start_with vemo_quitting vemo_end
  vemo_last_error vemo_set_message_handler vemo_display_ok vemo_load_picture
  collisione buf gl gfxGL renderGL doublebuffering doppiobuffering sprite livscroll
  dissolvenza dissolvcas dissolvworm open_mp3_file play_mp3_file poll_mp3_file
  close_mp3_file"

case "$1" in
install)
  build=$(cd "$2" && pwd) prefix=$3
  rm -rf "$prefix"
  cmake --install "$build" --prefix "$prefix" >/dev/null
  cd "$prefix"
  # The public header and its version header, under the project's folder; nothing
  # private beside them.
  headers=$(find . -name '*.h' -o -name '*.hpp' | sort | tr '\n' ' ')
  [ "$headers" = "./include/vemo2gl/toolkit.h ./include/vemo2gl/version.h " ] ||
    fail "installed headers: $headers"
  doc=share/doc/libvemo2gl-dev
  for f in lib/libvemo2gl.a lib/pkgconfig/vemo2gl.pc lib/cmake/vemo2gl/vemo2glConfig.cmake \
           lib/cmake/vemo2gl/vemo2glConfigVersion.cmake $doc/LICENSE $doc/copyright \
           $doc/README.md $doc/cheatsheet.md $doc/changelog.gz $doc/examples/CMakeLists.txt \
           $doc/examples/first_frame.cpp; do
    [ -f "$f" ] || fail "$f is not installed"
  done
  # Every example's source is installed with the CMakeLists.txt that builds it.
  src_examples=$(cd "$here/../../examples" && ls | sort | tr '\n' ' ')
  got_examples=$(cd $doc/examples && ls | sort | tr '\n' ' ')
  [ "$src_examples" = "$got_examples" ] || fail "installed examples: $got_examples"
  # Every public routine is called by one of them at least, and both globals are used.
  for name in $public_names; do
    case $name in buf | gl) pattern="\\b$name\\b" ;; *) pattern="\\b$name ?\\(" ;; esac
    grep -qE -- "$pattern" $doc/examples/*.c* || fail "no example calls $name"
  done
  # Every name the archive gives the linker is a public name the header declares, or lies
  # inside the project's own namespace, vemo2gl::detail: then no name of the library can
  # clash with a game's own. The linker merges vague-linkage copies (templates and inline
  # functions, nm's W, V and u) instead of clashing, so those may also be the standard
  # library's instantiations.
  public=" $(echo $public_names) "
  strays=""
  while read -r kind name; do
    case $name in vemo2gl::detail::* | "typeinfo for vemo2gl::detail::"* | "vtable for vemo2gl::detail::"* | \
                  "typeinfo name for vemo2gl::detail::"* | "guard variable for vemo2gl::detail::"*) continue ;; esac
    case $kind in
    W | V | u)
      case $name in *std::* | *__gnu_cxx::* | DW.ref.__gxx_personality_v0) continue ;; esac ;;
    esac
    # The sanitizer build marks each global with an indicator named after it.
    case $name in __odr_asan._ZN7vemo2gl6detail*) continue ;; __odr_asan.*) name=${name#__odr_asan.} ;; esac
    bare=${name%%(*}
    case $public in *" $bare "*) continue ;; esac
    strays+="  $kind $name"$'\n'
  done < <(nm -C --defined-only --extern-only lib/libvemo2gl.a |
           awk 'NF >= 3 { kind = $2; $1 = ""; $2 = ""; sub(/^  /, ""); print kind, $0 }')
  [ -z "$strays" ] || fail "the library exports names that are neither public nor vemo2gl::detail:"$'\n'"$strays"
  # And every public name is there under its plain C name, not a C++-mangled one.
  plain=$(nm --defined-only --extern-only lib/libvemo2gl.a | awk 'NF == 3 { print $3 }')
  for name in $public_names; do
    grep -qx -- "$name" <<<"$plain" || fail "\"$name\" has no C linkage in the library"
  done
  # Position-independent: the whole archive links into a shared object.
  c++ -shared -o "$prefix/whole.so" -Wl,--whole-archive lib/libvemo2gl.a -Wl,--no-whole-archive ||
    fail "the archive cannot be linked into a shared object"
  rm -f "$prefix/whole.so"
  # No folder name or path from the build tree in what a game reads.
  if grep -rl "$(cd "$here/../.." && pwd)/src\|$build" lib/cmake lib/pkgconfig; then
    fail "the package files above point into the source or build tree"
  fi
  ;;
package)
  prefix=$2 work=$3
  package_games "$work/package" -DCMAKE_PREFIX_PATH="$prefix"
  # A game of an older CMake (whose policies are older) finds it without warnings too,
  # and any component but toolkit is refused by name.
  mkdir -p "$work/components"
  cat >"$work/components/CMakeLists.txt" <<EOS
cmake_minimum_required(VERSION 3.10)
project(components LANGUAGES C)
find_package(vemo2gl 2.0 CONFIG REQUIRED COMPONENTS toolkit)
find_package(vemo2gl 2.0 CONFIG QUIET COMPONENTS toolkit sound)
if(vemo2gl_FOUND)
  message(FATAL_ERROR "the component sound was accepted")
endif()
find_package(vemo2gl 2.0 CONFIG QUIET OPTIONAL_COMPONENTS sound)
if(NOT vemo2gl_FOUND OR vemo2gl_sound_FOUND)
  message(FATAL_ERROR "an optional unknown component was not left out")
endif()
EOS
  cmake -S "$work/components" -B "$work/components/build" -Wdev -DCMAKE_PREFIX_PATH="$prefix" \
        >"$work/components.log" 2>&1 || { cat "$work/components.log" >&2; fail "components"; }
  if grep -q "CMake Warning" "$work/components.log"; then
    cat "$work/components.log" >&2; fail "finding the package gave warnings"
  fi
  # Asked for as required, the unknown component is named in the error.
  cat >"$work/components/CMakeLists.txt" <<EOS
cmake_minimum_required(VERSION 3.10)
project(components LANGUAGES C)
find_package(vemo2gl CONFIG REQUIRED COMPONENTS toolkit sound)
EOS
  if cmake -S "$work/components" -B "$work/components/build2" -DCMAKE_PREFIX_PATH="$prefix" \
       >"$work/components.log" 2>&1; then
    fail "a required unknown component was accepted"
  fi
  grep -q "vemo2gl has no component sound; its one component is toolkit" "$work/components.log" ||
    { cat "$work/components.log" >&2; fail "the unknown component is not named"; }
  # cmake --find-package, the way of projects built without CMake: it finds the package,
  # and a C game compiled and linked with the flags it gives runs.
  find_mode() {
    CMAKE_PREFIX_PATH=$prefix cmake --find-package -DNAME=vemo2gl -DCOMPILER_ID=GNU \
      -DLANGUAGE=C -DMODE="$1" 2>"$work/find-mode.log" || { cat "$work/find-mode.log" >&2; fail "cmake --find-package $1"; }
    if [ -s "$work/find-mode.log" ]; then cat "$work/find-mode.log" >&2; fail "cmake --find-package $1 warned"; fi
  }
  [ "$(find_mode EXIST)" = "vemo2gl found." ] || fail "cmake --find-package did not find it"
  (cd "$work" &&
   # shellcheck disable=SC2046,SC2086  # the flags are words
   cc -std=c99 ${CFLAGS:-} "$consumer/main.c" $(find_mode COMPILE) -o consumer-find-mode \
      ${LDFLAGS:-} $(find_mode LINK)) || fail "the C game did not build with cmake --find-package's flags"
  run_consumer "$work/consumer-find-mode"
  # A version the package cannot give is refused.
  cat >"$work/too-new.cmake" <<EOS
set(CMAKE_PREFIX_PATH "$prefix")
find_package(vemo2gl 3.0 CONFIG QUIET)
if(vemo2gl_FOUND)
  message(FATAL_ERROR "version 3.0 was accepted")
endif()
EOS
  cmake -P "$work/too-new.cmake" || fail "find_package accepted a version it cannot give"
  ;;
pkgconfig)
  prefix=$2 work=$3
  PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkgconfig_games "$work"
  ;;
header)
  prefix=$2 work=$3
  mkdir -p "$work/header"
  cd "$work/header"
  export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
  read -r -a flags <<<"$(pkg-config --cflags vemo2gl)"
  version=$(pkg-config --modversion vemo2gl)
  IFS=. read -r major minor patch <<<"$version"
  # The version macros agree with the package's version and compare as they say.
  cat >version.c <<EOS
#include <vemo2gl/toolkit.h>
#include <string.h>
#if VEMO2GL_VERSION_MAJOR != $major || VEMO2GL_VERSION_MINOR != $minor || VEMO2GL_VERSION_PATCH != $patch
#error "the version macros are not the package's version"
#endif
#if !VEMO2GL_VERSION_ATLEAST($major, $minor, $patch) || !VEMO2GL_VERSION_ATLEAST($major, 0, 0)
#error "the version is not at least itself"
#endif
#if VEMO2GL_VERSION_ATLEAST($major, $minor, $((patch + 1))) || VEMO2GL_VERSION_ATLEAST($major, $((minor + 1)), 0) || VEMO2GL_VERSION_ATLEAST($((major + 1)), 0, 0)
#error "the version is at least a later one"
#endif
int same_string(void) { return strcmp(VEMO2GL_VERSION_STRING, "$version") == 0; }
EOS
  for std in c99 c11 c17; do
    cc -std=$std -Wall -Wextra -Wpedantic -Werror "${flags[@]}" -c version.c -o version.o ||
      fail "the header does not compile as $std"
  done
  for std in c++11 c++14 c++17 c++20; do
    c++ -x c++ -std=$std -Wall -Wextra -Wpedantic -Werror "${flags[@]}" -c version.c -o version.o ||
      fail "the header does not compile as $std"
  done
  # Allegro first, with only -I flags: the toolkit's header stops with what to do,
  # in C and in C++. With the define before Allegro, or the toolkit first, it builds.
  include=(-I"$prefix/include" $(pkg-config --cflags-only-I allegro))
  printf '#include <allegro.h>\n#include <vemo2gl/toolkit.h>\nvoid f(void) { clear(NULL); }\n' >trap.c
  printf '#define ALLEGRO_NO_CLEAR_BITMAP_ALIAS\n#include <allegro.h>\n#include <vemo2gl/toolkit.h>\nvoid f(void) { clear(NULL); }\n' >defined.c
  printf '#include <vemo2gl/toolkit.h>\n#include <allegro.h>\nvoid f(void) { clear(NULL); }\n' >toolkit-first.c
  for compiler in "cc -std=c99" "c++ -x c++ -std=c++17"; do
    # shellcheck disable=SC2086  # the compiler and its flags are words
    if $compiler "${include[@]}" -c trap.c -o trap.o 2>trap.log; then
      fail "$compiler: Allegro's clear alias got through"
    fi
    grep -q "define ALLEGRO_NO_CLEAR_BITMAP_ALIAS before <allegro.h>" trap.log ||
      { cat trap.log >&2; fail "$compiler: the error does not say what to do"; }
    for ok in defined.c toolkit-first.c; do
      # shellcheck disable=SC2086
      $compiler -Wall -Wextra -Werror "${include[@]}" -c $ok -o ok.o || fail "$compiler: $ok"
    done
  done
  ;;
missing)
  prefix=$2 source=$3 work=$4
  mkdir -p "$work/missing"
  # A pkg-config that knows neither AllegroGL nor libmpg123.
  cat >"$work/missing/pkg-config" <<'EOS'
#!/bin/sh
for a in "$@"; do case $a in allegrogl | libmpg123) exit 1 ;; esac; done
exec pkg-config "$@"
EOS
  chmod +x "$work/missing/pkg-config"
  said="vemo2gl needs the pkg-config modules allegrogl, libmpg123, which pkg-config did not find (on Debian: apt-get install liballeggl4-dev libmpg123-dev)"
  for way in "-DCMAKE_PREFIX_PATH=$prefix" "-DVEMO2GL_SOURCE=$source"; do
    if cmake -S "$consumer" -B "$work/missing/build" "$way" \
         -DPKG_CONFIG_EXECUTABLE="$work/missing/pkg-config" >"$work/missing.log" 2>&1; then
      fail "$way: configured without AllegroGL and libmpg123"
    fi
    # CMake wraps long messages: compare the words.
    words=$(tr -s ' \n' '  ' <"$work/missing.log")
    grep -qF "$said" <<<"$words" || { cat "$work/missing.log" >&2; fail "$way: not named cleanly"; }
    if grep -q ";" <<<"$(grep -A3 'vemo2gl needs' "$work/missing.log")"; then
      fail "$way: a list separator reached the message"
    fi
    rm -rf "$work/missing/build"
  done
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
  run_consumer "$work/subproject/consumer_c"
  # Only the library and the games were built: no demo, tour, gallery, test or example.
  built=$(find "$work/subproject" -path '*/CMakeFiles' -prune -o -type f \
          \( -perm -u+x -o -name '*.a' \) -printf '%P\n' | sort | tr '\n' ' ')
  [ "$built" = "consumer consumer_c vemo2gl/src/libvemo2gl.a " ] || fail "a subproject build made: $built"
  # The files whose row loops are built for speed get their option in a game's build too,
  # which sets no build type of its own here.
  for file in dissolvenza.cpp dissolvworm.cpp; do
    command=$(grep "\"command\": .*/$file\"" "$work/subproject/compile_commands.json")
    grep -q -- ' -O3 ' <<<"$command" ||
      fail "$file is compiled without -O3 in a game's build"
  done
  ;;
examples)
  prefix=$2 examples=$3 work=$4
  outside_build "$examples" "$work/examples-package" -DCMAKE_PREFIX_PATH="$prefix"
  PKG_CONFIG_PATH=$prefix/lib/pkgconfig \
    outside_build "$examples" "$work/examples-pkgconfig" -DVEMO_EXAMPLES_PKGCONFIG=ON
  ;;
shared)
  source=$2 work=$3
  library_build "$source" "$work/shared-build" -DBUILD_SHARED_LIBS=ON
  prefix=$work/shared-prefix
  rm -rf "$prefix"
  cmake --install "$work/shared-build" --prefix "$prefix" >/dev/null
  lib=$(find "$prefix" -name 'libvemo2gl.so.*.*.*')
  [ -n "$lib" ] || fail "no shared library was installed"
  soname=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  major=$(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --modversion vemo2gl | cut -d. -f1)
  [ "$soname" = "libvemo2gl.so.$major" ] || fail "the shared library's soname is \"$soname\""
  [ -L "$prefix/lib/libvemo2gl.so" ] && [ -L "$prefix/lib/$soname" ] ||
    fail "the links libvemo2gl.so and $soname are not installed"
  [ ! -e "$prefix/lib/libvemo2gl.a" ] || fail "a static archive was installed beside it"
  package_games "$work/shared-package" -DCMAKE_PREFIX_PATH="$prefix"
  PKG_CONFIG_PATH=$prefix/lib/pkgconfig LD_LIBRARY_PATH=$prefix/lib pkgconfig_games "$work/shared-pc"
  # The games run with the library, not a copy of it inside them.
  for game in "$work/shared-package/consumer" "$work/shared-package/consumer_c"; do
    loads=$(ldd "$game")
    grep -qF "$soname => $prefix/lib/$soname" <<<"$loads" || { echo "$loads" >&2; fail "$game does not load $soname"; }
  done
  ;;
deb)
  source=$2 work=$3
  build=$work/deb-build
  library_build "$source" "$build" -DCMAKE_INSTALL_PREFIX=/usr
  (cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1) || { cat "$build/cpack.log" >&2; fail "cpack -G DEB failed"; }
  deb=$(find "$build" -maxdepth 1 -name 'libvemo2gl-dev_*.deb')
  [ -n "$deb" ] || fail "cpack made no libvemo2gl-dev package"
  version=$(dpkg-deb -f "$deb" Version)
  [ "$(basename "$deb")" = "libvemo2gl-dev_${version}_$(dpkg --print-architecture).deb" ] ||
    fail "the package's file name is $(basename "$deb")"
  [ "$(dpkg-deb -f "$deb" Package)" = libvemo2gl-dev ] || fail "the package's name"
  [ "$(dpkg-deb -f "$deb" Section)" = libdevel ] || fail "the package's section"
  depends=$(dpkg-deb -f "$deb" Depends)
  for dep in liballegro4-dev liballeggl4-dev libmpg123-dev libgl-dev libx11-dev libstdc++; do
    grep -q "$dep" <<<"$depends" || fail "the package does not depend on $dep: $depends"
  done
  # What it holds, in Debian's places.
  contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
  doc=./usr/share/doc/libvemo2gl-dev
  for f in ./usr/include/vemo2gl/toolkit.h ./usr/include/vemo2gl/version.h \
           ./usr/lib/$multiarch/libvemo2gl.a ./usr/lib/$multiarch/pkgconfig/vemo2gl.pc \
           ./usr/lib/$multiarch/cmake/vemo2gl/vemo2glConfig.cmake $doc/copyright $doc/LICENSE \
           $doc/README.md $doc/cheatsheet.md $doc/changelog.gz $doc/examples/CMakeLists.txt \
           $doc/examples/first_frame.cpp; do
    grep -qx -- "$f" <<<"$contents" || fail "the package does not hold $f"
  done
  if grep -qvx -e '\./' -e '\./usr/.*' <<<"$contents"; then fail "the package holds files outside /usr"; fi
  if grep -qv " root/root " <<<"$(dpkg-deb -c "$deb")"; then fail "a file of the package is not root's"; fi
  # Debian's own checker finds no error.
  command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup.sh test installs it)"
  lintian --no-cfg --fail-on error "$deb" >"$build/lintian.log" 2>&1 ||
    { cat "$build/lintian.log" >&2; fail "lintian found errors"; }
  # apt-get would install it with its dependencies as they are (nothing is installed).
  apt-get install -s -qq "$deb" >"$build/apt.log" 2>&1 || { cat "$build/apt.log" >&2; fail "apt-get cannot install it"; }
  # Unpacked into a root of its own, games and the examples build against it.
  root=$work/deb-root
  rm -rf "$root"
  dpkg-deb -x "$deb" "$root"
  # Installed, it is found with no prefix given: CMake's own search, re-rooted here into
  # the unpacked tree (CMAKE_FIND_ROOT_PATH), finds it in /usr, and its .pc file is in
  # a folder pkg-config searches by default.
  package_games "$work/deb-package" -DCMAKE_FIND_ROOT_PATH="$root"
  found=$(sed -n 's/^vemo2gl_DIR:PATH=//p' "$work/deb-package/CMakeCache.txt")
  [ "$found" = "$root/usr/lib/$multiarch/cmake/vemo2gl" ] || fail "CMake found the package at $found"
  grep -qx "/usr/lib/$multiarch/pkgconfig" <<<"$(pkg-config --variable pc_path pkg-config | tr ':' '\n')" ||
    fail "pkg-config does not search /usr/lib/$multiarch/pkgconfig by default"
  PKG_CONFIG_PATH=$root/usr/lib/$multiarch/pkgconfig pkgconfig_games "$work/deb-pc"
  outside_build "$root/${doc#./}/examples" "$work/examples-deb" -DCMAKE_FIND_ROOT_PATH="$root"
  ;;
uninstall)
  work=$2
  build=$work/deb-build prefix=$work/uninstall-prefix
  rm -rf "$prefix"
  # Another program's file in a shared folder stays, and so does the folder.
  pcdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")/pkgconfig
  mkdir -p "$prefix/$pcdir"
  echo "other" >"$prefix/$pcdir/other.pc"
  cmake --install "$build" --prefix "$prefix" >/dev/null
  [ -f "$prefix/include/vemo2gl/toolkit.h" ] || fail "nothing was installed"
  cmake --build "$build" --target uninstall >"$work/uninstall.log" 2>&1 ||
    { cat "$work/uninstall.log" >&2; fail "the uninstall target failed"; }
  want=$(cd "$prefix" && find . -mindepth 1 -path '*vemo2gl*' | sort | tr '\n' ' ')
  [ -z "$want" ] || fail "the uninstall left: $want"
  [ -f "$prefix/$pcdir/other.pc" ] || fail "the uninstall removed another program's file"
  ;;
*)
  fail "unknown check $1"
  ;;
esac

# The Debian development package, libvemo2gl-dev, made by CPack from what the install
# rules put in place:
#   cmake -S . -B build-deb -DCMAKE_INSTALL_PREFIX=/usr -DVEMO_PROGRAMS=OFF -DVEMO_EXAMPLES=OFF
#   cmake --build build-deb -j 4 && (cd build-deb && cpack -G DEB)
# With the /usr prefix the library goes to the multiarch folder (lib/x86_64-linux-gnu).
# Made from the static build: a -dev package of Debian's kind holds no shared library
# of its own.
set(CPACK_PACKAGE_NAME libvemo2gl-dev)
set(CPACK_PACKAGE_VENDOR "vemo2gl developers")
set(CPACK_PACKAGE_CONTACT "vemo2gl developers <vemo2gl@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Allegro 4 game toolkit with OpenGL presentation - development files")
# CPack indents the lines after the first, as a control file's description needs.
set(CPACK_PACKAGE_DESCRIPTION
    "vemo2gl is a small toolkit for Allegro 4 games: every frame is composed in a
memory bitmap and shown through OpenGL on a textured quad. It adds a
pixel-exact collision test, paced presentation with a frame counter, a turned
and zoomed sprite, a row-widening scroller, three screen transitions and
streamed MP3 music.
.
This package holds the static library, its header for C and C++, the CMake
package, the pkg-config file and the examples' sources.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The archive is C++: a game links the C++ runtime of the compiler that built it.
set(VEMO_STDCXX_DEV libstdc++-dev)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  string(REGEX MATCH "^[0-9]+" VEMO_GCC_MAJOR "${CMAKE_CXX_COMPILER_VERSION}")
  set(VEMO_STDCXX_DEV "libstdc++-${VEMO_GCC_MAJOR}-dev | libstdc++-dev")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "liballegro4-dev, liballeggl4-dev, libmpg123-dev, \
libgl-dev, libx11-dev, ${VEMO_STDCXX_DEV}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkg-config, cmake")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

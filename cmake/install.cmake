# Installing the library for games that find it as a package:
#   lib/libvemo2gl.a                      the toolkit (libvemo2gl.so.2 and its links with
#                                         BUILD_SHARED_LIBS)
#   include/vemo2gl/toolkit.h             its public header, and version.h beside it
#   lib/cmake/vemo2gl/                    find_package(vemo2gl CONFIG) -> vemo2gl::toolkit
#   lib/pkgconfig/vemo2gl.pc              pkg-config --cflags --libs vemo2gl
#   share/doc/libvemo2gl-dev/             README, LICENSE (also as Debian's copyright),
#                                         the cheat-sheet, the changelog and examples/
# (lib is the platform's library folder, lib/x86_64-linux-gnu under /usr on Debian. The
# documentation folder has the Debian package's name on every install, so that the
# package needs no folder of its own.) The uninstall target removes what an install
# put in place, by its install_manifest.txt. The Debian package is made by CPack
# (cmake/package.cmake).
include(CMakePackageConfigHelpers)

set(VEMO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vemo2gl)
set(VEMO_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/libvemo2gl-dev)
install(TARGETS toolkit EXPORT vemo2glTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/vemo2gl/toolkit.h
              ${PROJECT_BINARY_DIR}/include/vemo2gl/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vemo2gl)
install(EXPORT vemo2glTargets NAMESPACE vemo2gl:: DESTINATION ${VEMO_CMAKE_DIR})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vemo2glConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vemo2glConfig.cmake INSTALL_DESTINATION ${VEMO_CMAKE_DIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vemo2glConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vemo2glConfig.cmake
              ${PROJECT_BINARY_DIR}/vemo2glConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/vemo2glDependencies.cmake
        DESTINATION ${VEMO_CMAKE_DIR})

# The .pc file finds the prefix from its own folder (libdir/pkgconfig, one ".." per
# part), so it stays right for any --prefix given to cmake --install.
string(REGEX REPLACE "[^/]+" ".." VEMO_PC_UP "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
set(VEMO_PC_PREFIX "\${pcfiledir}/${VEMO_PC_UP}")
foreach(kind IN ITEMS LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
    set(VEMO_PC_${kind} "${CMAKE_INSTALL_${kind}}")
  else()
    set(VEMO_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
  endif()
endforeach()
# A static archive leaves the C++ runtime and libm to the game's link; a C game links
# with the C compiler, which does not add them. A shared library brings its own.
if(BUILD_SHARED_LIBS)
  set(VEMO_PC_LIBS_PRIVATE "-lstdc++ -lm")
  set(VEMO_PC_LIBS "")
else()
  set(VEMO_PC_LIBS_PRIVATE "")
  set(VEMO_PC_LIBS " -lstdc++ -lm")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/vemo2gl.pc.in ${PROJECT_BINARY_DIR}/vemo2gl.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vemo2gl.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The documents, and the examples' sources with the CMakeLists.txt that builds them as a
# game's own project against the installed toolkit. The changelog is compressed as
# Debian keeps it, without a time stamp, so that two builds give the same file.
find_program(VEMO_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
  COMMAND ${VEMO_GZIP} -9nc ${PROJECT_SOURCE_DIR}/cmake/changelog > ${PROJECT_BINARY_DIR}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/changelog
  COMMENT "Compressing the changelog")
add_custom_target(changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${PROJECT_SOURCE_DIR}/docs/cheatsheet.md ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${VEMO_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${VEMO_DOC_DIR} RENAME copyright)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${VEMO_DOC_DIR}/examples
        FILES_MATCHING PATTERN "*.c" PATTERN "*.cpp" PATTERN "CMakeLists.txt")

if(NOT TARGET uninstall)
  add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
            -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
    COMMENT "Removing what cmake --install put in place")
endif()

include(${PROJECT_SOURCE_DIR}/cmake/package.cmake)

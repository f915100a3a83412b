# Installing the library for games that find it as a package:
#   lib/libvemo2gl.a                      the toolkit
#   include/vemo2gl/toolkit.h             its one public header (no private header)
#   lib/cmake/vemo2gl/                    find_package(vemo2gl CONFIG) -> vemo2gl::toolkit
#   lib/pkgconfig/vemo2gl.pc              pkg-config --cflags --libs vemo2gl
# (lib is the platform's library folder, lib/x86_64-linux-gnu under /usr on Debian.)
include(CMakePackageConfigHelpers)

set(VEMO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vemo2gl)
install(TARGETS toolkit EXPORT vemo2glTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/vemo2gl/toolkit.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vemo2gl)
install(EXPORT vemo2glTargets NAMESPACE vemo2gl:: DESTINATION ${VEMO_CMAKE_DIR})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vemo2glConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vemo2glConfig.cmake INSTALL_DESTINATION ${VEMO_CMAKE_DIR})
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
configure_file(${PROJECT_SOURCE_DIR}/cmake/vemo2gl.pc.in ${PROJECT_BINARY_DIR}/vemo2gl.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vemo2gl.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

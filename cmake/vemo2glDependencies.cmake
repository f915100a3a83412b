# The pkg-config modules the toolkit links, as imported targets of names no game uses
# for its own: PkgConfig::vemo2gl_allegro, PkgConfig::vemo2gl_allegrogl and
# PkgConfig::vemo2gl_libmpg123. The project's build and the installed package both
# include this file after finding PkgConfig, so both link the same libraries.
# vemo2gl_MISSING lists the modules that were not found.
set(vemo2gl_MISSING "")
foreach(vemo2gl_module IN ITEMS allegro allegrogl libmpg123)
  if(NOT TARGET PkgConfig::vemo2gl_${vemo2gl_module})
    pkg_check_modules(vemo2gl_${vemo2gl_module} QUIET IMPORTED_TARGET ${vemo2gl_module})
    if(NOT vemo2gl_${vemo2gl_module}_FOUND)
      list(APPEND vemo2gl_MISSING ${vemo2gl_module})
    endif()
  endif()
endforeach()
unset(vemo2gl_module)

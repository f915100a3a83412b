# The pkg-config modules the toolkit links, as imported targets of names no game uses
# for its own: PkgConfig::vemo2gl_allegro, PkgConfig::vemo2gl_allegrogl and
# PkgConfig::vemo2gl_libmpg123. The project's build and the installed package both
# include this file after finding PkgConfig, so both link the same libraries.
# vemo2gl_MISSING lists the modules that were not found, and vemo2gl_MISSING_TEXT says
# in words which they are and which Debian packages give them.
set(vemo2gl_MISSING "")
set(vemo2gl_MISSING_DEBIAN "")
foreach(vemo2gl_module IN ITEMS allegro:liballegro4-dev allegrogl:liballeggl4-dev
                                libmpg123:libmpg123-dev)
  string(REPLACE ":" ";" vemo2gl_module "${vemo2gl_module}")
  list(GET vemo2gl_module 0 vemo2gl_name)
  list(GET vemo2gl_module 1 vemo2gl_debian)
  if(NOT TARGET PkgConfig::vemo2gl_${vemo2gl_name})
    pkg_check_modules(vemo2gl_${vemo2gl_name} QUIET IMPORTED_TARGET ${vemo2gl_name})
    if(NOT vemo2gl_${vemo2gl_name}_FOUND)
      list(APPEND vemo2gl_MISSING ${vemo2gl_name})
      list(APPEND vemo2gl_MISSING_DEBIAN ${vemo2gl_debian})
    endif()
  endif()
endforeach()
if(vemo2gl_MISSING)
  list(JOIN vemo2gl_MISSING ", " vemo2gl_MISSING_TEXT)
  list(JOIN vemo2gl_MISSING_DEBIAN " " vemo2gl_debian)
  string(PREPEND vemo2gl_MISSING_TEXT "the pkg-config modules ")
  string(APPEND vemo2gl_MISSING_TEXT ", which pkg-config did not find (on Debian: "
                "apt-get install ${vemo2gl_debian})")
endif()
unset(vemo2gl_MISSING_DEBIAN)
unset(vemo2gl_module)
unset(vemo2gl_name)
unset(vemo2gl_debian)

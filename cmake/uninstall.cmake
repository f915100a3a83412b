# The uninstall target's script: removes every file listed in MANIFEST, the
# install_manifest.txt that cmake --install wrote, then the folders of the project's own
# name (vemo2gl, libvemo2gl-dev) and the ones in them that are left empty. Folders
# shared with other software, such as lib/pkgconfig, stay.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "uninstall: ${MANIFEST} is not there: nothing was installed from "
                      "this build (cmake --install writes it)")
endif()
file(STRINGS "${MANIFEST}" vemo_files)
set(vemo_folders "")
foreach(vemo_file IN LISTS vemo_files)
  if(EXISTS "${vemo_file}" OR IS_SYMLINK "${vemo_file}")
    message(STATUS "Removing ${vemo_file}")
    file(REMOVE "${vemo_file}")
  endif()
  # The file's folder and the one above it, up to the nearest named for the project
  # (include/vemo2gl, share/doc/libvemo2gl-dev/examples): those are the project's own.
  get_filename_component(vemo_dir "${vemo_file}" DIRECTORY)
  get_filename_component(vemo_up "${vemo_dir}" DIRECTORY)
  get_filename_component(vemo_name "${vemo_dir}" NAME)
  get_filename_component(vemo_up_name "${vemo_up}" NAME)
  if(vemo_name MATCHES "vemo2gl")
    list(APPEND vemo_folders "${vemo_dir}")
  elseif(vemo_up_name MATCHES "vemo2gl")
    list(APPEND vemo_folders "${vemo_dir}" "${vemo_up}")
  endif()
endforeach()
# Deepest first, so that a folder is empty once its subfolders are gone.
list(REMOVE_DUPLICATES vemo_folders)
list(SORT vemo_folders ORDER DESCENDING)
foreach(vemo_dir IN LISTS vemo_folders)
  file(GLOB vemo_left "${vemo_dir}/*")
  if(IS_DIRECTORY "${vemo_dir}" AND NOT vemo_left)
    message(STATUS "Removing ${vemo_dir}/")
    file(REMOVE_RECURSE "${vemo_dir}")
  endif()
endforeach()
file(REMOVE "${MANIFEST}")

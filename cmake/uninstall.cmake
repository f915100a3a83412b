# The uninstall target's script: removes every file listed in MANIFEST, the
# install_manifest.txt that cmake --install wrote, then the folders of the project's own
# name (vemo2gl, libvemo2gl-dev) that are left empty. Folders shared with other
# software, such as lib/pkgconfig, stay.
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
  # Each folder between the file and the first one not named for the project.
  get_filename_component(vemo_dir "${vemo_file}" DIRECTORY)
  get_filename_component(vemo_name "${vemo_dir}" NAME)
  while(vemo_name MATCHES "vemo2gl")
    list(APPEND vemo_folders "${vemo_dir}")
    get_filename_component(vemo_dir "${vemo_dir}" DIRECTORY)
    get_filename_component(vemo_name "${vemo_dir}" NAME)
  endwhile()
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

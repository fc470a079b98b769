# Makes the program directory's media/ mirror the repository's media/ plus the generated
# assets, so a file deleted from the repository does not linger beside the binary.
#   cmake -DSOURCE=<repo media> -DDEST=<program media> -DMANIFEST=<file> -P MirrorMedia.cmake
# MANIFEST sets MEDIA_COPIED (files of SOURCE) and MEDIA_GENERATED (files the build writes
# into DEST itself), both relative to their folder. Everything else under DEST is removed.
cmake_minimum_required(VERSION 3.25)
foreach(_var SOURCE DEST MANIFEST)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "MirrorMedia.cmake needs -D${_var}=...")
  endif()
endforeach()
include("${MANIFEST}")

foreach(_rel IN LISTS MEDIA_COPIED)
  get_filename_component(_dir "${DEST}/${_rel}" DIRECTORY)
  file(MAKE_DIRECTORY "${_dir}")
  # Unchanged files keep their time stamp, so nothing downstream rebuilds for them.
  file(COPY_FILE "${SOURCE}/${_rel}" "${DEST}/${_rel}" ONLY_IF_DIFFERENT)
endforeach()

file(GLOB_RECURSE _present LIST_DIRECTORIES false RELATIVE "${DEST}" "${DEST}/*")
set(_wanted ${MEDIA_COPIED} ${MEDIA_GENERATED})
foreach(_rel IN LISTS _present)
  if(NOT _rel IN_LIST _wanted)
    message(STATUS "Removing media/${_rel}: no longer in the repository")
    file(REMOVE "${DEST}/${_rel}")
  endif()
endforeach()

# Folders left empty go too, deepest first.
file(GLOB_RECURSE _dirs LIST_DIRECTORIES true "${DEST}/*")
list(SORT _dirs ORDER DESCENDING)
foreach(_dir IN LISTS _dirs)
  if(IS_DIRECTORY "${_dir}" AND NOT IS_SYMLINK "${_dir}")
    file(GLOB _entries "${_dir}/*" "${_dir}/.*")
    if(NOT _entries)
      file(REMOVE_RECURSE "${_dir}")
    endif()
  endif()
endforeach()

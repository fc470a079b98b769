# A library's files are compiled a batch at a time (CMake's unity build): the engine and
# standard headers are then parsed once per batch, not once per file, which was most of a cold
# build's time. So the file-local helpers of one library (anonymous namespace, static) never
# share a name. OFF compiles each file alone; a batch size of 0 makes one unit per library,
# which shows every clash at once.
option(VELTRIN_UNITY_LIBRARIES "Compile the files of each library a batch at a time" ON)
set(VELTRIN_UNITY_BATCH 8 CACHE STRING "files per compile unit of a library")

# One static library per source folder. Every .cpp in the folder (and its subfolders)
# belongs to the library, so adding a class needs no edit here.
#   veltrin_library(NAME <target> DEPENDS <targets...>)
function(veltrin_library)
  cmake_parse_arguments(VL "" "NAME" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(NOT _srcs MATCHES "\\.cpp")
    # A folder whose classes are not written yet still gives a library to link against.
    list(APPEND _srcs "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  add_library(${VL_NAME} STATIC ${_srcs})
  if(VELTRIN_UNITY_LIBRARIES)
    set_target_properties(${VL_NAME} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${VELTRIN_UNITY_BATCH})
  endif()
  # Headers are included by bare name from anywhere in the library: its folder and every
  # subfolder are include directories (header names are unique across the tree).
  file(GLOB_RECURSE _entries LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/*")
  set(_dirs "${CMAKE_CURRENT_SOURCE_DIR}")
  foreach(_entry ${_entries})
    if(IS_DIRECTORY "${_entry}")
      list(APPEND _dirs "${_entry}")
    endif()
  endforeach()
  list(SORT _dirs)
  target_include_directories(${VL_NAME} PUBLIC ${_dirs})
  target_link_libraries(${VL_NAME} PUBLIC ${VL_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY VELTRIN_LIBRARIES ${VL_NAME})
  # Tests find the library by the folder: tests/<folder>/... link the library of <folder>.
  file(RELATIVE_PATH _folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(MAKE_C_IDENTIFIER "${_folder}" _key)
  set_property(GLOBAL PROPERTY VELTRIN_LIBRARY_OF_${_key} ${VL_NAME})
endfunction()

# The folder under tests/ whose test programs hold the tests of folder <dir> (relative to
# tests/): the folder that mirrors the library's own (tests/app/chart/tiles -> app/chart), so
# tests mirrored into a library's subfolders still make one program per library and tier; <dir>
# itself where no library has a folder above it.
function(veltrin_test_program_folder dir out)
  set(_dir "${dir}")
  while(_dir)
    string(MAKE_C_IDENTIFIER "${_dir}" _key)
    get_property(_lib GLOBAL PROPERTY VELTRIN_LIBRARY_OF_${_key})
    if(_lib)
      set(${out} "${_dir}" PARENT_SCOPE)
      return()
    endif()
    get_filename_component(_dir "${_dir}" DIRECTORY)
  endwhile()
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

# The library a file under tests/ links: the library of the source folder its folder mirrors
# (tests/app/core/X.cpp -> the library of app/core), else of the nearest parent folder that
# has one; empty where none does (tests/tools).
function(veltrin_library_for_test src out)
  file(RELATIVE_PATH _rel "${CMAKE_SOURCE_DIR}/tests" "${src}")
  get_filename_component(_dir "${_rel}" DIRECTORY)
  while(_dir)
    string(MAKE_C_IDENTIFIER "${_dir}" _key)
    get_property(_lib GLOBAL PROPERTY VELTRIN_LIBRARY_OF_${_key})
    if(_lib)
      set(${out} ${_lib} PARENT_SCOPE)
      return()
    endif()
    get_filename_component(_dir "${_dir}" DIRECTORY)
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

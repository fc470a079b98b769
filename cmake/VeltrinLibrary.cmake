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
  target_include_directories(${VL_NAME} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${VL_NAME} PUBLIC ${VL_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY VELTRIN_LIBRARIES ${VL_NAME})
  # Tests find the library by the folder: tests/<folder>/... link the library of <folder>.
  file(RELATIVE_PATH _folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(MAKE_C_IDENTIFIER "${_folder}" _key)
  set_property(GLOBAL PROPERTY VELTRIN_LIBRARY_OF_${_key} ${VL_NAME})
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

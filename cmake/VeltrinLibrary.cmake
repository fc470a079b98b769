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
endfunction()

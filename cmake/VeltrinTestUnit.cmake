# Writes the unit that compiles the files of one test program together: for each file, its
# includes first, at file scope (a header in the test's folder by its path from the checkout),
# then the file itself inside a namespace named after it, where its own includes are already
# done. Paths are relative to the checkout, so the compiler cache of one checkout serves another.
# The build runs it whenever a file of the program changes (an added #include must reach file
# scope at once):
#   cmake -DUNIT=<unit.cpp> -DSOURCE_DIR=<checkout> -DSOURCES=<a.cpp|b.cpp|...> -P VeltrinTestUnit.cmake
string(REPLACE "|" ";" _srcs "${SOURCES}")
get_filename_component(_program "${UNIT}" NAME_WE)
set(_unit "// Generated: the test files of ${_program}, compiled as one unit.\n")
foreach(_src ${_srcs})
  get_filename_component(_src_dir "${_src}" DIRECTORY)
  get_filename_component(_src_name "${_src}" NAME_WE)
  file(RELATIVE_PATH _rel_src "${SOURCE_DIR}" "${_src}")
  file(STRINGS "${_src}" _includes REGEX "^#include ")
  foreach(_include ${_includes})
    if(_include MATCHES "^#include \"([^\"]+)\"")
      set(_header "${_src_dir}/${CMAKE_MATCH_1}")
      if(EXISTS "${_header}")
        file(RELATIVE_PATH _rel_header "${SOURCE_DIR}" "${_header}")
        set(_include "#include \"${_rel_header}\"")
      endif()
    endif()
    string(APPEND _unit "${_include}\n")
  endforeach()
  string(APPEND _unit "namespace veltrin_test_file_${_src_name} {\n#include \"${_rel_src}\"\n}\n")
endforeach()
file(WRITE "${UNIT}" "${_unit}")

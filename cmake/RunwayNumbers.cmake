# The 3D view's runway textures media/runway00.png ... runway35.png, rendered at build time from
# the one template media-src/runway.svg.in: texture i carries the number of i × 10 degrees (i 0
# stands for 36) at its end-0 end and the opposite number at the other. Included by
# app/CMakeLists.txt before it collects the generated media.
set(_runway_template "${CMAKE_SOURCE_DIR}/media-src/runway.svg.in")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_runway_template}")
file(READ "${_runway_template}" _runway_svg)
set(_runway_pngs "")
foreach(_index RANGE 35)
  math(EXPR _n0 "(${_index} + 35) % 36 + 1")
  math(EXPR _n1 "(${_index} + 17) % 36 + 1")
  math(EXPR N0_TENS "${_n0} / 10")
  math(EXPR N0_ONES "${_n0} % 10")
  math(EXPR N1_TENS "${_n1} / 10")
  math(EXPR N1_ONES "${_n1} % 10")
  string(CONFIGURE "${_runway_svg}" _svg @ONLY)
  if(_index LESS 10)
    set(_name "runway0${_index}")
  else()
    set(_name "runway${_index}")
  endif()
  # Written only when its text changes, so a reconfigure renders nothing again.
  set(_svg_file "${CMAKE_CURRENT_BINARY_DIR}/runways/${_name}.svg")
  file(CONFIGURE OUTPUT "${_svg_file}" CONTENT "${_svg}" @ONLY)
  set(_png "${VELTRIN_BIN_DIR}/media/${_name}.png")
  add_custom_command(OUTPUT "${_png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${VELTRIN_BIN_DIR}/media"
    COMMAND "${RSVG_CONVERT}" --format png --output "${_png}" "${_svg_file}"
    DEPENDS "${_svg_file}"
    COMMENT "Rendering media/${_name}.png"
    VERBATIM)
  list(APPEND _runway_pngs "${_png}")
endforeach()
add_custom_target(runway_numbers ALL DEPENDS ${_runway_pngs})
set_property(GLOBAL APPEND PROPERTY VELTRIN_MEDIA_TARGETS runway_numbers)
set_property(GLOBAL APPEND PROPERTY VELTRIN_GENERATED_MEDIA ${_runway_pngs})

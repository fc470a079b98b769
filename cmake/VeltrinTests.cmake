# Every tests/**/<Name>Test.cpp holds tests of one tier, which its name gives (the ctest label):
#   <Name>GuiTest.cpp     gui     (null device, no display)
#   <Name>WindowTest.cpp  window  (OpenGL under Xvfb)
#   <Name>Test.cpp        unit    (no engine device)
# The files of one library and tier make one test program, named after both (tests/app/core's
# window tests: app_core_window), whichever subfolder of tests/app/core they stand in; the target
# <Name>Test builds the program that holds the file.
# The files of one test program are compiled as one unit, each inside a namespace of its own
# (cmake/VeltrinTestUnit.cmake), with -Og and line tables only; the libraries they test keep the build
# type's flags.
# Every tests/**/*.e2e.sh is an e2e test run by bash with the program directory as $1;
# exit status 77 marks it skipped.
# Every tests/**/<Name>Bench.cpp is a Google Benchmark program (built, not run by ctest).
# Every tests/e2e/<name>.cpp is a helper program of the e2e scripts (a peer of the program).
#
# A test program links the library its folder names (tests/app/core -> core, see
# veltrin_library_for_test) with that library's own dependencies, so touching a header relinks
# only the tests of the libraries that use it. A test that also uses another library's code
# names it in a line "// Libraries: <target>..." (as the fuzz targets do). The test support is
# split the same way:
#   tests/support/*.cpp         veltrin_test_support, linked by every test and benchmark (no engine)
#   tests/support/engine/*.cpp  veltrin_test_engine, linked by gui and window tests
#   tests/support/<lib>/*.cpp   helpers that need library <lib> (ui: the skinned window), linked
#                               by the gui and window tests of <lib>
#   tests/support/*.h alone     header-only helpers (the HTTP peer), built only where included
#   tests/support/fuzz/         the plain main that replays fuzz seeds (VeltrinFuzz.cmake)
include(GoogleTest)

# Shared test data (see each SOURCE.txt there) lies beside the checkout by default; another
# place is given with -DVELTRIN_SHARED_TESTDATA=<folder>. Tests that read it skip where it is
# missing.
set(VELTRIN_SHARED_TESTDATA "${CMAKE_SOURCE_DIR}/../shared/testdata" CACHE PATH "shared test data")

# Where tests find their files: compiled into every test, benchmark and fuzz program.
add_library(veltrin_test_paths INTERFACE)
# Every helper header can be included (shared test headers include engine helpers); only gui and
# window tests link the engine helpers' code.
target_include_directories(veltrin_test_paths INTERFACE "${CMAKE_SOURCE_DIR}/tests/support"
                           "${CMAKE_SOURCE_DIR}/tests/support/engine")
target_compile_definitions(veltrin_test_paths INTERFACE
  VELTRIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  VELTRIN_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
  VELTRIN_SHARED_TESTDATA_DIR="${VELTRIN_SHARED_TESTDATA}"
  VELTRIN_BIN_DIR="${VELTRIN_BIN_DIR}")

# The targets a source names in a line "// Libraries: <target>...".
function(veltrin_extra_libraries src out)
  file(STRINGS "${src}" _line REGEX "^// Libraries: " LIMIT_COUNT 1)
  string(REGEX REPLACE "^// Libraries: *" "" _line "${_line}")
  separate_arguments(_line UNIX_COMMAND "${_line}")
  set(${out} ${_line} PARENT_SCOPE)
endfunction()

# The test files of one program are compiled as one unit (see below); OFF compiles each alone.
option(VELTRIN_UNITY_TESTS "Compile the files of each test program together" ON)
# Debug information of test code: line tables (-g1); -g for a debugger that shows test locals.
set(VELTRIN_TEST_DEBUG "-g1" CACHE STRING "debug flag of test code")

# The unit that compiles the files <srcs> of test program <program> together
# (VeltrinTestUnit.cmake), rewritten by the build whenever one of them changes.
function(veltrin_test_unit program srcs out)
  set(_unit_file "${CMAKE_BINARY_DIR}/tests/unity/${program}.cpp")
  string(JOIN "|" _list ${srcs})
  add_custom_command(OUTPUT "${_unit_file}"
    COMMAND "${CMAKE_COMMAND}" "-DUNIT=${_unit_file}" "-DSOURCE_DIR=${CMAKE_SOURCE_DIR}"
            "-DSOURCES=${_list}" -P "${CMAKE_SOURCE_DIR}/cmake/VeltrinTestUnit.cmake"
    DEPENDS ${srcs} "${CMAKE_SOURCE_DIR}/cmake/VeltrinTestUnit.cmake"
    VERBATIM)
  # A target of its own, so writing the unit waits for nothing the program links.
  add_custom_target(${program}_unit DEPENDS "${_unit_file}")
  set(${out} "${_unit_file}" PARENT_SCOPE)
endfunction()

function(veltrin_add_tests)
  if(NOT EXISTS "${VELTRIN_SHARED_TESTDATA}")
    message(STATUS "No shared test data at ${VELTRIN_SHARED_TESTDATA}: the tests that read it skip")
  endif()

  file(GLOB _support CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/tests/support/*.cpp" "${CMAKE_SOURCE_DIR}/tests/support/*.h")
  add_library(veltrin_test_support STATIC ${_support} "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  target_link_libraries(veltrin_test_support PUBLIC veltrin_test_paths Common GTest::gtest GTest::gmock)

  file(GLOB_RECURSE _engine CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/tests/support/engine/*.cpp" "${CMAKE_SOURCE_DIR}/tests/support/engine/*.h")
  add_library(veltrin_test_engine STATIC ${_engine} "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  target_include_directories(veltrin_test_engine PUBLIC "${CMAKE_SOURCE_DIR}/tests/support/engine")
  target_link_libraries(veltrin_test_engine PUBLIC veltrin_test_support IrrlichtExtensions Irrlicht::Irrlicht)

  # Helpers that need a library of their own: tests/support/<lib>/ for each library <lib>.
  file(GLOB _support_dirs LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/tests/support/*")
  set(_support_libs "")
  foreach(_dir ${_support_dirs})
    get_filename_component(_lib "${_dir}" NAME)
    if(NOT IS_DIRECTORY "${_dir}" OR _lib STREQUAL "engine" OR _lib STREQUAL "fuzz")
      continue()
    endif()
    if(NOT TARGET ${_lib})
      message(FATAL_ERROR "tests/support/${_lib}/ names no library of this build")
    endif()
    file(GLOB_RECURSE _helpers CONFIGURE_DEPENDS "${_dir}/*.cpp" "${_dir}/*.h")
    add_library(veltrin_test_${_lib} STATIC ${_helpers} "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
    target_include_directories(veltrin_test_${_lib} PUBLIC "${_dir}")
    target_link_libraries(veltrin_test_${_lib} PUBLIC veltrin_test_engine ${_lib})
    list(APPEND _support_libs ${_lib})
  endforeach()
  # The helpers of a library build on those of the libraries it links directly (the renderers'
  # context on the panels' one).
  foreach(_lib ${_support_libs})
    get_target_property(_deps ${_lib} INTERFACE_LINK_LIBRARIES)
    foreach(_dep ${_deps})
      if(TARGET veltrin_test_${_dep})
        target_link_libraries(veltrin_test_${_lib} PUBLIC veltrin_test_${_dep})
      endif()
    endforeach()
  endforeach()

  # One program per library and tier: tests/app/core/*GuiTest.cpp make app_core_gui, and the
  # tests in its subfolders (tests/app/chart/tiles/) join the program of their library. Fewer
  # programs are fewer link steps, each of which reads every library the program links; ctest
  # still runs every test case in a process of its own, by its gtest name and with its label.
  file(GLOB_RECURSE _tests CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/*Test.cpp")
  list(FILTER _tests EXCLUDE REGEX "/tests/support/")
  set(_programs "")
  foreach(_src ${_tests})
    get_filename_component(_name "${_src}" NAME_WE)
    if(_name MATCHES "WindowTest$")
      set(_label window)
    elseif(_name MATCHES "GuiTest$")
      set(_label gui)
    else()
      set(_label unit)
    endif()
    file(RELATIVE_PATH _rel "${CMAKE_SOURCE_DIR}/tests" "${_src}")
    get_filename_component(_dir "${_rel}" DIRECTORY)
    veltrin_test_program_folder("${_dir}" _dir)
    string(MAKE_C_IDENTIFIER "${_dir}_${_label}" _program)
    if(NOT _program IN_LIST _programs)
      list(APPEND _programs ${_program})
      set(_label_of_${_program} ${_label})
      set(_dir_of_${_program} "${_dir}")
      set(_srcs_of_${_program} "")
    endif()
    list(APPEND _srcs_of_${_program} "${_src}")
    list(APPEND _files_of_${_program} ${_name})
  endforeach()

  get_property(_media_targets GLOBAL PROPERTY VELTRIN_MEDIA_TARGETS)
  foreach(_program ${_programs})
    set(_label ${_label_of_${_program}})
    set(_srcs ${_srcs_of_${_program}})
    veltrin_library_for_test("${CMAKE_SOURCE_DIR}/tests/${_dir_of_${_program}}/x.cpp" _lib)
    if(_label STREQUAL "unit")
      set(_support veltrin_test_support)
    elseif(_lib AND TARGET veltrin_test_${_lib})
      set(_support veltrin_test_${_lib})
    else()
      set(_support veltrin_test_engine)
    endif()
    # A test that also uses another library's code names it in a line "// Libraries: core".
    set(_extras "")
    set(_uses_program_dir FALSE)
    set(_tools "")
    foreach(_src ${_srcs})
      veltrin_extra_libraries("${_src}" _extra)
      list(APPEND _extras ${_extra})
      file(STRINGS "${_src}" _bin_lines REGEX "VELTRIN_BIN_DIR")
      if(_bin_lines)
        set(_uses_program_dir TRUE)
      endif()
      foreach(_line ${_bin_lines})
        if(_line MATCHES "tools/bin/([A-Za-z0-9_]+)")
          list(APPEND _tools ${CMAKE_MATCH_1})
        endif()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES _extras)

    if(VELTRIN_UNITY_TESTS)
      # All test files of a program are compiled as one unit: the framework, engine and library
      # headers are parsed once per program, not once per file, which was half of a test file's
      # cost. Each file stands in a namespace of its own, after its includes, so the helpers of
      # one file (anonymous namespace, statics, using-directives) never meet those of another;
      # "Test files are compiled together" in docs/development.md gives the few rules this sets.
      veltrin_test_unit(${_program} "${_srcs}" _unit_file)
      set_source_files_properties(${_srcs} PROPERTIES HEADER_FILE_ONLY ON)
      add_executable(${_program} "${_unit_file}" ${_srcs})
      add_dependencies(${_program} ${_program}_unit)
      # A test class in a file's namespace derives from a fixture in its anonymous namespace; in
      # one unit that is no hazard, but GCC warns about it for every included file.
      target_compile_options(${_program} PRIVATE -Wno-subobject-linkage)
      target_include_directories(${_program} PRIVATE "${CMAKE_SOURCE_DIR}")
    else()
      add_executable(${_program} ${_srcs})
    endif()
    # The test helpers at the top of the program's folder serve the tests in its subfolders too.
    target_include_directories(${_program} PRIVATE "${CMAKE_SOURCE_DIR}/tests/${_dir_of_${_program}}")
    target_link_libraries(${_program} PRIVATE ${_support} ${_lib} ${_extras} GTest::gtest_main)
    set_target_properties(${_program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
    # Test code is compiled for debugging: the code under test keeps the build's optimisation in
    # its libraries, and a test file's time goes into optimising the expanded test macros, not
    # into parsing headers (a precompiled test framework saved nothing measurable).
    # Line tables only (-g1): backtraces and breakpoints by line still work, and the full debug
    # information of the expanded test macros cost a third of a test file's compile time.
    target_compile_options(${_program} PRIVATE -Og ${VELTRIN_TEST_DEBUG})
    # gui and window tests, and tests that read the program directory, find the program's media
    # there (fonts, skin, images): building the test builds them, so a test builds on its own.
    if(NOT _label STREQUAL "unit" OR _uses_program_dir)
      add_dependencies(${_program} program_media ${_media_targets})
    endif()
    foreach(_tool ${_tools})
      if(TARGET ${_tool})
        add_dependencies(${_program} ${_tool})
      endif()
    endforeach()
    # Each test file keeps a target of its name: building it builds the program that holds it.
    foreach(_name ${_files_of_${_program}})
      add_custom_target(${_name})
      add_dependencies(${_name} ${_program})
    endforeach()
    gtest_discover_tests(${_program}
      WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/tests"
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      # Window tests take turns on the one display: each takes the input focus.
      PROPERTIES LABELS ${_label} TIMEOUT 300 "$<$<STREQUAL:${_label},window>:RESOURCE_LOCK$<SEMICOLON>display>")
  endforeach()

  file(GLOB_RECURSE _benches CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/*Bench.cpp")
  foreach(_src ${_benches})
    get_filename_component(_name "${_src}" NAME_WE)
    veltrin_library_for_test("${_src}" _lib)
    # A benchmark that needs more (the engine helpers, a library's test context) names it in a
    # line "// Libraries: <target>..." as the tests do.
    veltrin_extra_libraries("${_src}" _extra)
    add_executable(${_name} "${_src}")
    # Like the tests, a benchmark in a subfolder finds the helpers at the top of its library's.
    file(RELATIVE_PATH _rel "${CMAKE_SOURCE_DIR}/tests" "${_src}")
    get_filename_component(_dir "${_rel}" DIRECTORY)
    veltrin_test_program_folder("${_dir}" _dir)
    target_include_directories(${_name} PRIVATE "${CMAKE_SOURCE_DIR}/tests/${_dir}")
    target_link_libraries(${_name} PRIVATE veltrin_test_support ${_lib} ${_extra} benchmark::benchmark benchmark::benchmark_main)
    set_target_properties(${_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
    # One that opens a window draws with the program's media, as the window tests do: without
    # them the map's frame lacks its textures and names and the figure is of another frame.
    if(_extra MATCHES "veltrin_test_")
      add_dependencies(${_name} program_media ${_media_targets})
    endif()
  endforeach()

  # Helper programs of the e2e scripts (peers the program talks to): every tests/e2e/<name>.cpp,
  # built into tests/e2e/ of the build folder with the test support and the libraries its
  # "// Libraries:" line names. The scripts find them through VELTRIN_E2E_HELPERS.
  set(_e2e_helper_dir "${CMAKE_BINARY_DIR}/tests/e2e")
  file(GLOB _e2e_helpers CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/e2e/*.cpp")
  foreach(_src ${_e2e_helpers})
    get_filename_component(_name "${_src}" NAME_WE)
    veltrin_extra_libraries("${_src}" _extra)
    add_executable(${_name} "${_src}")
    target_link_libraries(${_name} PRIVATE veltrin_test_support ${_extra})
    set_target_properties(${_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${_e2e_helper_dir}")
  endforeach()

  # The e2e tests run side by side: each has an X server of its own (its number taken by the
  # server itself), a fresh work folder and loopback ports the system picks; the tests with
  # fixed ports run in network namespaces of their own (the package cache, the Zavude unit) or
  # are the only ones to use them (the X-Plane link's 49000 in sensor_links).
  # Each counts as one processor: the program renders in software, but a test mostly waits
  # for it, and on two cores two side by side finish all of them in 18 minutes where counted
  # as two processors each they ran one after the other. The sensor box's ports are the box's
  # fixed ones, and a program that probes for a box or runs the flight-state sensor would find
  # or hold the fake box of another test: those tests take turns.
  set(_e2e_sensor_box_tests sensorbox sensor_setup internal_ahrs hostile_files)
  # A sanitized program runs several times slower: beside other tests its longest scripts
  # need more than the normal build's 900 s.
  set(_e2e_timeout 900)
  if(VELTRIN_SANITIZE)
    set(_e2e_timeout 2700)
  endif()
  add_test(NAME docs.readme_length COMMAND bash "${CMAKE_SOURCE_DIR}/tests/docs/readme_length.sh"
                                             "${CMAKE_SOURCE_DIR}/README.md"
                                             "${CMAKE_SOURCE_DIR}/docs/development.md")
  set_tests_properties(docs.readme_length PROPERTIES LABELS unit)
  add_test(NAME scripts.left_in_checkout
           COMMAND bash "${CMAKE_SOURCE_DIR}/tests/scripts/left_in_checkout.sh"
                        "${CMAKE_SOURCE_DIR}/scripts/left-in-checkout")
  set_tests_properties(scripts.left_in_checkout PROPERTIES LABELS unit)
  file(GLOB_RECURSE _e2e CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/*.e2e.sh")
  foreach(_script ${_e2e})
    get_filename_component(_name "${_script}" NAME)
    string(REPLACE ".e2e.sh" "" _name "${_name}")
    add_test(NAME e2e.${_name} COMMAND bash "${_script}" "${VELTRIN_BIN_DIR}")
    set_tests_properties(e2e.${_name} PROPERTIES LABELS e2e TIMEOUT ${_e2e_timeout} SKIP_RETURN_CODE 77
                         ENVIRONMENT "VELTRIN_E2E_HELPERS=${_e2e_helper_dir}")
    if(_name IN_LIST _e2e_sensor_box_tests)
      set_tests_properties(e2e.${_name} PROPERTIES RESOURCE_LOCK e2e_sensor_box_ports)
    endif()
  endforeach()
endfunction()

# In the AddressSanitizer build every program (veltrin, the test programs, the e2e helpers, the
# fuzz replays) keeps the OpenGL driver loaded until it ends, so the leak check at exit sees the
# driver's own memory as held and a clean exit exits 0 (tests/sanitizer/KeepGlDriverLoaded.cpp).
# Called once every program is defined.
function(veltrin_keep_gl_driver_loaded)
  if(NOT VELTRIN_SANITIZE STREQUAL "address")
    return()
  endif()
  add_library(veltrin_keep_gl_driver OBJECT "${CMAKE_SOURCE_DIR}/tests/sanitizer/KeepGlDriverLoaded.cpp")
  foreach(_dir "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/app")
    get_property(_targets DIRECTORY "${_dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_target ${_targets})
      get_target_property(_type ${_target} TYPE)
      if(_type STREQUAL "EXECUTABLE")
        target_link_libraries(${_target} PRIVATE veltrin_keep_gl_driver ${CMAKE_DL_LIBS})
        target_link_options(${_target} PRIVATE "LINKER:--export-dynamic-symbol=dlclose")
      endif()
    endforeach()
  endforeach()
endfunction()

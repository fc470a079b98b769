# Every tests/**/<Name>Test.cpp is one test program. The label comes from the name:
#   <Name>GuiTest.cpp     gui     (null device, no display)
#   <Name>WindowTest.cpp  window  (OpenGL under Xvfb)
#   <Name>Test.cpp        unit    (no engine device)
# Every tests/**/*.e2e.sh is an e2e test run by bash with the program directory as $1;
# exit status 77 marks it skipped.
# Every tests/**/<Name>Bench.cpp is a Google Benchmark program (built, not run by ctest).
#
# A test program links the library its folder names (tests/app/core -> core, see
# veltrin_library_for_test) with that library's own dependencies, so touching a header relinks
# only the tests of the libraries that use it. The test support is split the same way:
#   tests/support/*.cpp         veltrin_test_support, linked by every test (no engine)
#   tests/support/engine/*.cpp  veltrin_test_engine, linked by gui and window tests
#   tests/support/*.h alone     header-only helpers (network peers), built only where included
#   tests/support/fuzz/         the plain main that replays fuzz seeds (VeltrinFuzz.cmake)
include(GoogleTest)

# Shared test data (see each SOURCE.txt there) lies beside the checkout by default; another
# place is given with -DVELTRIN_SHARED_TESTDATA=<folder>. Tests that read it skip where it is
# missing.
set(VELTRIN_SHARED_TESTDATA "${CMAKE_SOURCE_DIR}/../shared/testdata" CACHE PATH "shared test data")

# Where tests find their files: compiled into every test, benchmark and fuzz program.
add_library(veltrin_test_paths INTERFACE)
target_include_directories(veltrin_test_paths INTERFACE "${CMAKE_SOURCE_DIR}/tests/support")
target_compile_definitions(veltrin_test_paths INTERFACE
  VELTRIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  VELTRIN_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
  VELTRIN_SHARED_TESTDATA_DIR="${VELTRIN_SHARED_TESTDATA}"
  VELTRIN_BIN_DIR="${VELTRIN_BIN_DIR}")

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

  file(GLOB_RECURSE _tests CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/*Test.cpp")
  foreach(_src ${_tests})
    get_filename_component(_name "${_src}" NAME_WE)
    if(_name MATCHES "WindowTest$")
      set(_label window)
      set(_support veltrin_test_engine)
    elseif(_name MATCHES "GuiTest$")
      set(_label gui)
      set(_support veltrin_test_engine)
    else()
      set(_label unit)
      set(_support veltrin_test_support)
    endif()
    veltrin_library_for_test("${_src}" _lib)
    add_executable(${_name} "${_src}")
    target_link_libraries(${_name} PRIVATE ${_support} ${_lib} GTest::gtest_main)
    set_target_properties(${_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
    gtest_discover_tests(${_name}
      WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/tests"
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 30
      PROPERTIES LABELS ${_label} TIMEOUT 300)
  endforeach()

  file(GLOB_RECURSE _benches CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/*Bench.cpp")
  foreach(_src ${_benches})
    get_filename_component(_name "${_src}" NAME_WE)
    veltrin_library_for_test("${_src}" _lib)
    add_executable(${_name} "${_src}")
    target_link_libraries(${_name} PRIVATE veltrin_test_paths ${_lib} benchmark::benchmark benchmark::benchmark_main)
    set_target_properties(${_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
  endforeach()

  file(GLOB_RECURSE _e2e CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/*.e2e.sh")
  foreach(_script ${_e2e})
    get_filename_component(_name "${_script}" NAME)
    string(REPLACE ".e2e.sh" "" _name "${_name}")
    add_test(NAME e2e.${_name} COMMAND bash "${_script}" "${VELTRIN_BIN_DIR}")
    set_tests_properties(e2e.${_name} PROPERTIES LABELS e2e TIMEOUT 300 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
  endforeach()
endfunction()

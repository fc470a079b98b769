# Every tests/**/<Name>Test.cpp is one test program. The label comes from the name:
#   <Name>GuiTest.cpp     gui     (null device, no display)
#   <Name>WindowTest.cpp  window  (OpenGL under Xvfb)
#   <Name>Test.cpp        unit    (no engine device)
# Every tests/**/*.e2e.sh is an e2e test run by bash with the program directory as $1;
# exit status 77 marks it skipped.
# Every tests/**/<Name>Bench.cpp is a Google Benchmark program (built, not run by ctest).
include(GoogleTest)

function(veltrin_add_tests)
  get_property(_libs GLOBAL PROPERTY VELTRIN_LIBRARIES)
  # Shared test data lies beside the checkout; a git worktree elsewhere names it explicitly.
  set(VELTRIN_SHARED_TESTDATA "${CMAKE_SOURCE_DIR}/../shared/testdata" CACHE PATH "shared test data")
  if(NOT EXISTS "${VELTRIN_SHARED_TESTDATA}" AND EXISTS "/work/shared/testdata")
    set(VELTRIN_SHARED_TESTDATA "/work/shared/testdata" CACHE PATH "shared test data" FORCE)
  endif()
  file(GLOB_RECURSE _tests CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/*Test.cpp")
  file(GLOB_RECURSE _support CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/*.cpp")
  add_library(veltrin_test_support STATIC ${_support} "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  target_include_directories(veltrin_test_support PUBLIC "${CMAKE_SOURCE_DIR}/tests/support")
  target_link_libraries(veltrin_test_support PUBLIC ${_libs} GTest::gtest GTest::gmock)
  target_compile_definitions(veltrin_test_support PUBLIC
    VELTRIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VELTRIN_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    VELTRIN_SHARED_TESTDATA_DIR="${VELTRIN_SHARED_TESTDATA}"
    VELTRIN_BIN_DIR="${VELTRIN_BIN_DIR}")

  foreach(_src ${_tests})
    get_filename_component(_name "${_src}" NAME_WE)
    if(_name MATCHES "WindowTest$")
      set(_label window)
    elseif(_name MATCHES "GuiTest$")
      set(_label gui)
    else()
      set(_label unit)
    endif()
    add_executable(${_name} "${_src}")
    target_link_libraries(${_name} PRIVATE veltrin_test_support GTest::gtest_main)
    set_target_properties(${_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
    gtest_discover_tests(${_name}
      WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/tests"
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 30
      # Window tests take turns on the one display: each takes the input focus.
      PROPERTIES LABELS ${_label} TIMEOUT 300 "$<$<STREQUAL:${_label},window>:RESOURCE_LOCK$<SEMICOLON>display>")
  endforeach()

  file(GLOB_RECURSE _benches CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/*Bench.cpp")
  foreach(_src ${_benches})
    get_filename_component(_name "${_src}" NAME_WE)
    add_executable(${_name} "${_src}")
    target_link_libraries(${_name} PRIVATE veltrin_test_support benchmark::benchmark benchmark::benchmark_main)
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

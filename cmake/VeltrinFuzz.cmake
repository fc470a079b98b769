# Every tests/fuzz/<Name>Fuzz.cpp is a libFuzzer target (LLVMFuzzerTestOneInput, and
# LLVMFuzzerInitialize where it needs one). Its head names what it links and its seed inputs:
#   // Libraries: Common
#   // Seeds: tests/fixtures/csv
# In every test build the seeds are replayed through a plain main (tests/support/fuzz): the
# ctest test fuzz.<Name> (label unit), so a target keeps building and its seeds keep passing.
# With -DVELTRIN_FUZZ=ON (clang only) each target is also built as a real fuzzer into
# build/fuzz/<Name>Fuzz, with everything compiled for ASan, UBSan and coverage:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVELTRIN_FUZZ=ON
#   cmake --build build-fuzz --target CSVParserFuzz
#   build-fuzz/fuzz/CSVParserFuzz corpus-dir tests/fixtures/csv
option(VELTRIN_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

if(VELTRIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VELTRIN_FUZZ needs clang: configure a new build folder with "
                        "CC=clang CXX=clang++ cmake ... -DVELTRIN_FUZZ=ON")
  endif()
  if(VELTRIN_SANITIZE AND NOT VELTRIN_SANITIZE STREQUAL "address")
    message(FATAL_ERROR "VELTRIN_FUZZ builds with ASan and UBSan; it cannot be combined with "
                        "VELTRIN_SANITIZE=${VELTRIN_SANITIZE}")
  endif()
  # Every library the fuzzers link carries coverage and the sanitizers; only the fuzz targets
  # get libFuzzer's main. The first UBSan report aborts like a crash, so the run stops and keeps
  # the input that caused it (UBSan would otherwise print and go on).
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

function(veltrin_add_fuzz_targets)
  file(GLOB _fuzzers CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/fuzz/*Fuzz.cpp")
  if(VELTRIN_TESTS)
    add_library(veltrin_fuzz_replay STATIC "${CMAKE_SOURCE_DIR}/tests/support/fuzz/FuzzReplayMain.cpp")
  endif()
  foreach(_src ${_fuzzers})
    get_filename_component(_name "${_src}" NAME_WE)
    string(REGEX REPLACE "Fuzz$" "" _short "${_name}")
    file(STRINGS "${_src}" _libs_line REGEX "^// Libraries: " LIMIT_COUNT 1)
    file(STRINGS "${_src}" _seeds_line REGEX "^// Seeds: " LIMIT_COUNT 1)
    string(REGEX REPLACE "^// Libraries: *" "" _libs "${_libs_line}")
    string(REGEX REPLACE "^// Seeds: *" "" _seeds "${_seeds_line}")
    separate_arguments(_libs UNIX_COMMAND "${_libs}")
    if(NOT _seeds_line)
      message(FATAL_ERROR "${_src} names no seed folder (a line \"// Seeds: tests/fixtures/...\")")
    endif()
    file(GLOB_RECURSE _seed_files "${CMAKE_SOURCE_DIR}/${_seeds}/*")
    if(NOT _seed_files)
      message(FATAL_ERROR "${_src}: the seed folder ${_seeds} is missing or empty")
    endif()
    foreach(_lib ${_libs})
      if(NOT TARGET ${_lib})
        message(FATAL_ERROR "${_src} links ${_lib}, which is no library of this build")
      endif()
    endforeach()

    if(VELTRIN_TESTS)
      add_executable(${_name}Replay "${_src}")
      target_link_libraries(${_name}Replay PRIVATE veltrin_fuzz_replay veltrin_test_paths ${_libs})
      set_target_properties(${_name}Replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
      add_test(NAME fuzz.${_short} COMMAND ${_name}Replay "${CMAKE_SOURCE_DIR}/${_seeds}"
               WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
      set_tests_properties(fuzz.${_short} PROPERTIES LABELS unit TIMEOUT 300)
    endif()

    if(VELTRIN_FUZZ)
      add_executable(${_name} "${_src}")
      target_link_libraries(${_name} PRIVATE veltrin_test_paths ${_libs})
      target_link_options(${_name} PRIVATE -fsanitize=fuzzer)
      set_target_properties(${_name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
    endif()
  endforeach()
endfunction()

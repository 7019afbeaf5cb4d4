# The host builds: the driver and the board on the simulated firmware.

find_package(GTest REQUIRED)
include(GoogleTest)
enable_testing()

brix_folder(board)

file(GLOB_RECURSE support CONFIGURE_DEPENDS tests/firmware/*.cpp tests/support/*.cpp)
list(FILTER support EXCLUDE REGEX "_test\\.cpp$")
brix_objects(simulator ${support})
# Images that the Python builder makes, for the tests of the image walker.
brix_generate(capsule OUTPUT ${BRIX_GENERATED}/nested_lzma.img DEPENDS ${BRIX_GENERATED}/brix.fv tools/volume.py
              ARGUMENTS build ${BRIX_GENERATED}/brix.fv ${BRIX_GENERATED}/nested_lzma.img --nest lzma --bare)
add_custom_target(test_fixtures DEPENDS ${BRIX_GENERATED}/test_signing_key.h ${BRIX_GENERATED}/nested_lzma.img)
add_dependencies(simulator test_fixtures)
target_link_libraries(simulator PUBLIC GTest::gmock)
target_compile_definitions(simulator PUBLIC BRIX_SOURCE_DIR="../.." BRIX_GENERATED_DIR="generated")

brix_volume(${BRIX_GENERATED}/brix.fv --without-images)

# A program that holds the whole driver, the board and the simulator. It runs in the build folder.
function(brix_host_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE platform ${BRIX_DRIVER_FOLDERS} board simulator)
  add_dependencies(${name} volume)
endfunction()

if(BRIX_HOST STREQUAL "tests")
  add_library(test_headers OBJECT ${PROJECT_BINARY_DIR}/empty.cpp)
  target_link_libraries(test_headers PRIVATE simulator)
  target_precompile_headers(test_headers PRIVATE <gmock/gmock.h> <gtest/gtest.h> <algorithm> <functional> <span>)

  # One program for each area: tests/engine becomes engine_tests, tests/gui/pages becomes gui_pages_tests.
  brix_subfolders(areas tests *_test.cpp)
  brix_subfolders(gui_areas tests/gui *_test.cpp)
  list(REMOVE_ITEM areas gui)
  list(TRANSFORM gui_areas PREPEND gui/)
  foreach(path IN LISTS areas gui_areas)
    string(REPLACE "/" "_" area ${path})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS tests/${path}/*.cpp)
    list(REMOVE_ITEM sources "" ${support})
    brix_host_program(${area}_tests ${sources})
    target_link_libraries(${area}_tests PRIVATE GTest::gmock_main)
    target_precompile_headers(${area}_tests REUSE_FROM test_headers)
    # The random user's long walk takes a few minutes under the sanitizers on a quiet machine, and longer on a busy one.
    gtest_discover_tests(${area}_tests TEST_PREFIX ${area}/ DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         NO_PRETTY_VALUES PROPERTIES TIMEOUT 600)
  endforeach()

  # The flash utility once more as a build whose integrator sets no update key compiles it: its own copy of the
  # update folder and of the utility's tests sees an empty key first.
  set(unsigned ${PROJECT_BINARY_DIR}/unsigned)
  brix_generate(capsule OUTPUT ${unsigned}/generated/update_key.h ARGUMENTS key none ${unsigned}/generated/update_key.h)
  add_custom_target(unsigned_key DEPENDS ${unsigned}/generated/update_key.h)
  get_target_property(update_sources update SOURCES)
  list(FILTER update_sources EXCLUDE REGEX "empty\\.cpp$")
  brix_objects(update_unsigned ${update_sources})
  target_compile_options(update_unsigned PRIVATE -fno-exceptions)
  set(keyed_folders ${BRIX_DRIVER_FOLDERS})
  list(REMOVE_ITEM keyed_folders update)
  add_executable(update_unsigned_tests tests/update/flash_utility_test.cpp)
  target_link_libraries(update_unsigned_tests PRIVATE platform ${keyed_folders} update_unsigned board simulator
                                                      GTest::gmock_main)
  foreach(target update_unsigned update_unsigned_tests)
    target_include_directories(${target} BEFORE PRIVATE ${unsigned})
    add_dependencies(${target} unsigned_key)
  endforeach()
  add_dependencies(update_unsigned_tests volume)
  gtest_discover_tests(update_unsigned_tests TEST_PREFIX update_unsigned/ DISCOVERY_MODE PRE_TEST
                       DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300)

  # The drawing folder's tests once more against that folder compiled as the firmware compiles it: optimised, and
  # without sanitizers or assertions, whose checks change what the optimiser does. They have hidden a fault of the
  # compiler's that left every JPEG undecoded in the firmware.
  get_target_property(gfx_sources gfx SOURCES)
  list(FILTER gfx_sources EXCLUDE REGEX "empty\\.cpp$")
  brix_objects(gfx_optimised ${gfx_sources})
  target_compile_options(gfx_optimised PRIVATE -fno-exceptions -O2 -fno-sanitize=all -U_GLIBCXX_ASSERTIONS)
  set(other_folders ${BRIX_DRIVER_FOLDERS})
  list(REMOVE_ITEM other_folders gfx)
  file(GLOB gfx_tests CONFIGURE_DEPENDS tests/gfx/*_test.cpp)
  add_executable(gfx_optimised_tests ${gfx_tests})
  target_link_libraries(gfx_optimised_tests PRIVATE platform ${other_folders} gfx_optimised board simulator
                                                    GTest::gmock_main)
  add_dependencies(gfx_optimised_tests volume)
  gtest_discover_tests(gfx_optimised_tests TEST_PREFIX gfx_optimised/ DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       NO_PRETTY_VALUES PROPERTIES TIMEOUT 300)
endif()

file(GLOB fuzz_targets CONFIGURE_DEPENDS tests/fuzz/*_fuzz.cpp)
foreach(source IN LISTS fuzz_targets)
  cmake_path(GET source STEM program)
  string(REGEX REPLACE "_fuzz$" "" name ${program})
  if(BRIX_HOST STREQUAL "fuzz")
    brix_host_program(${program} ${source})
    target_link_options(${program} PRIVATE -fsanitize=fuzzer)
  elseif(BRIX_HOST STREQUAL "tests")
    brix_host_program(${program} ${source} tests/fuzz/replay.cpp)
    add_test(NAME fuzz/${name} COMMAND ${program} ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
  endif()
endforeach()

if(BRIX_HOST STREQUAL "bench")
  file(GLOB benchmarks CONFIGURE_DEPENDS tests/bench/*_bench.cpp)
  foreach(source IN LISTS benchmarks)
    cmake_path(GET source STEM program)
    brix_host_program(${program} ${source})
  endforeach()
endif()

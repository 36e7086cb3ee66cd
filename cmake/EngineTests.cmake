# GoogleTest and the engine tests; shared by the whole build and the engine-only
# cross build.
enable_testing()
if(CMAKE_CROSSCOMPILING)
  # The installed GoogleTest libraries are the host's: build it from the
  # sources that libgtest-dev ships (which name GTest::gtest too), with its
  # own flags only and none of its warnings (GCC 12 at -O3 finds its false
  # -Wrestrict in GoogleTest's own sources too).
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set_property(TARGET gtest gtest_main PROPERTY COMPILE_OPTIONS -w)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)
# Every test program starts each test with the '.' separator (tests/PinnedSeparator.cpp).
set(PINNED_SEPARATOR ${CMAKE_SOURCE_DIR}/tests/PinnedSeparator.cpp)

# A test program's cases become CTest tests one a case, each in its own
# process; or, with VELTRANE_WHOLE_TEST_PROGRAMS, the program is one test that
# runs them all in one process, where a process start costs more than most
# cases (under the sanitizers or qemu). GTEST_FILTER in the environment then
# leaves cases out.
option(VELTRANE_WHOLE_TEST_PROGRAMS "run each test program as one test" OFF)
function(veltrane_add_gtests target label)
  if(VELTRANE_WHOLE_TEST_PROGRAMS)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES LABELS ${label} ${ARGN})
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${label} ${ARGN})
  endif()
endfunction()

# Engine tests: one binary per area (tests/engine/<area>/*.cpp), no Qt.
file(GLOB ENGINE_TEST_DIRS CONFIGURE_DEPENDS LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/engine/*)
foreach(dir IN LISTS ENGINE_TEST_DIRS)
  if(IS_DIRECTORY ${dir})
    get_filename_component(area ${dir} NAME)
    file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(test_sources)
      add_executable(engine_${area}_tests ${test_sources} ${PINNED_SEPARATOR})
      target_link_libraries(engine_${area}_tests PRIVATE veltrane_engine GTest::gtest GTest::gtest_main)
      target_compile_definitions(engine_${area}_tests PRIVATE
        VELTRANE_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
      veltrane_add_gtests(engine_${area}_tests engine)
    endif()
  endif()
endforeach()

# The engine's areas include one way, lowest first (ENGINE_AREAS).
add_test(NAME engine_order
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/engine_order_test.sh
          ${CMAKE_SOURCE_DIR}/src ${ENGINE_AREAS})
set_tests_properties(engine_order PROPERTIES LABELS engine)

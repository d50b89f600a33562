# Shared build settings and the helpers every module folder uses.

# Warnings as errors for our own code only; third-party headers come in as SYSTEM.
add_library(wakeline_warnings INTERFACE)
target_compile_options(wakeline_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough
  $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)

add_library(wakeline_sanitizers INTERFACE)
if(WAKELINE_SANITIZE)
  target_compile_options(wakeline_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(wakeline_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

# wakeline_module(NAME DEPENDS dep...) builds every .cpp of the calling folder into the
# static library wakeline_NAME. Headers are included by their path from the project root:
# #include "engine/core/scene.h".
function(wakeline_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SYSTEM_DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(wakeline_${name} STATIC ${sources})
  target_include_directories(wakeline_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(wakeline_${name} PUBLIC ${ARG_DEPENDS} wakeline_sanitizers
                        PRIVATE wakeline_warnings ${ARG_SYSTEM_DEPENDS})
endfunction()

# wakeline_test(NAME SOURCES... LIBS ...) adds one GoogleTest program, its cases found by ctest.
function(wakeline_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  # While several people edit the tree a list may name a file not written yet; that skips the
  # program locally but fails a CI run.
  foreach(source ${ARG_SOURCES})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
      if(DEFINED ENV{CI})
        message(FATAL_ERROR "test_${name}: missing source ${source}")
      endif()
      message(WARNING "test_${name} skipped: ${source} does not exist yet")
      return()
    endif()
  endforeach()
  add_executable(test_${name} ${ARG_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main
                        wakeline_warnings wakeline_sanitizers)
  target_compile_definitions(test_${name} PRIVATE
    WAKELINE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" WAKELINE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "WAKELINE_CONTENT=${PROJECT_SOURCE_DIR}/content")
endfunction()

# wakeline_benchmark(NAME SOURCES... LIBS ...) adds one Google Benchmark program bench_NAME.
function(wakeline_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  foreach(source ${ARG_SOURCES})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
      if(DEFINED ENV{CI})
        message(FATAL_ERROR "bench_${name}: missing source ${source}")
      endif()
      message(WARNING "bench_${name} skipped: ${source} does not exist yet")
      return()
    endif()
  endforeach()
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark wakeline_warnings)
  target_compile_definitions(bench_${name} PRIVATE WAKELINE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

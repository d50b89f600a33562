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
if(WAKELINE_FUZZ)
  # libFuzzer's coverage for what the fuzz targets reach, so the fuzz programs and the tests
  # share one build; programs that do not link libFuzzer get the sanitizer runtime's empty
  # coverage hooks, and the code the fuzz targets never run keeps its speed in the tests.
  # The copy is named by its contents, so that a change to the list rebuilds what it instruments.
  set(allowlist ${PROJECT_SOURCE_DIR}/fuzz/coverage_allowlist.txt)
  file(SHA1 ${allowlist} allowlist_hash)
  string(SUBSTRING ${allowlist_hash} 0 12 allowlist_hash)
  set(allowlist_copy ${PROJECT_BINARY_DIR}/fuzz_coverage_${allowlist_hash}.txt)
  configure_file(${allowlist} ${allowlist_copy} COPYONLY)
  target_compile_options(wakeline_sanitizers INTERFACE -fsanitize=fuzzer-no-link
    -fsanitize-coverage-allowlist=${allowlist_copy})
endif()

# The programs' allocator. Loading and leaving a scene makes and frees hundreds of thousands of
# small objects; mimalloc takes about a tenth off a whole autoplay run against the C library's.
# Not under the sanitizers (they bring their own) nor in the browser build (emscripten's own).
add_library(wakeline_allocator INTERFACE)
if(NOT WAKELINE_SANITIZE AND NOT EMSCRIPTEN)
  find_package(mimalloc CONFIG QUIET)
  if(mimalloc_FOUND)
    target_link_libraries(wakeline_allocator INTERFACE mimalloc)
  else()
    message(STATUS "mimalloc not found: the programs use the C library's allocator")
  endif()
endif()

# Compile settings of the test programs' own sources beyond those of the libraries they test.
add_library(wakeline_test_settings INTERFACE)

# With WAKELINE_PCH every source of a module, and every test source, starts from the same
# precompiled third-party and standard headers: the JSON library alone is a third of a small
# file's compile. One precompiled header serves all modules and one all tests; a host target
# with an empty source carries each. Off by default, so that builds without it still catch a
# missing #include.
set(wakeline_module_headers
  <nlohmann/json.hpp> <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory>
  <optional> <string> <string_view> <unordered_map> <utility> <variant> <vector>)
set(wakeline_test_headers ${wakeline_module_headers} <gtest/gtest.h> <gmock/gmock.h>)

# ccache keeps the sources built on a precompiled header only when told it may trust the
# header's macros and time stamps (the settings its manual gives for precompiled headers).
if(WAKELINE_PCH)
  foreach(language C CXX)
    if(CMAKE_${language}_COMPILER_LAUNCHER MATCHES "ccache$")
      set(CMAKE_${language}_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
          CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
          ${CMAKE_${language}_COMPILER_LAUNCHER})
    endif()
  endforeach()
endif()

function(wakeline_precompiled_host name)
  set(sources)
  foreach(extension cpp c)
    set(source ${PROJECT_BINARY_DIR}/precompiled/${name}.${extension})
    if(NOT EXISTS ${source})
      file(WRITE ${source} "// Carries the precompiled header ${name}.\n")
    endif()
    list(APPEND sources ${source})
  endforeach()
  add_library(wakeline_${name} OBJECT ${sources})
  target_link_libraries(wakeline_${name} PRIVATE ${ARGN} wakeline_sanitizers wakeline_warnings)
  # C sources (the node programs' glue) get a header of their own language: any C source of a
  # target that reuses this one needs one.
  set(headers ${wakeline_${name}})
  list(TRANSFORM headers REPLACE "^(<.+)>$" "$<$<COMPILE_LANGUAGE:CXX>:\\1$<ANGLE-R>>")
  target_precompile_headers(wakeline_${name} PRIVATE ${headers} "$<$<COMPILE_LANGUAGE:C>:<stddef.h$<ANGLE-R>>")
  target_compile_options(wakeline_${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
endfunction()

# wakeline_precompiled(TARGET module_headers|test_headers) gives TARGET's C++ sources that
# precompiled header, made on first use.
function(wakeline_precompiled target headers)
  if(NOT WAKELINE_PCH)
    return()
  endif()
  if(NOT TARGET wakeline_${headers})
    if(headers STREQUAL "test_headers")
      wakeline_precompiled_host(${headers} nlohmann_json::nlohmann_json GTest::gtest GTest::gmock
                                wakeline_test_settings)
    else()
      wakeline_precompiled_host(${headers} nlohmann_json::nlohmann_json)
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM wakeline_${headers})
endfunction()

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
  wakeline_precompiled(wakeline_${name} module_headers)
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
                        wakeline_warnings wakeline_sanitizers wakeline_test_settings)
  target_compile_definitions(test_${name} PRIVATE
    WAKELINE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" WAKELINE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  wakeline_precompiled(test_${name} test_headers)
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
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark wakeline_warnings
                        wakeline_allocator)
  target_compile_definitions(bench_${name} PRIVATE WAKELINE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

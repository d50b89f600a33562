# The WebAssembly build (the `web` preset, Debian's emscripten). Included before the modules.
# The libraries come from scripts/web_deps, found through the pkg-config and CMake package files
# it writes under build/web-deps; nothing of the host's /usr/include may reach the compiler.

set(WAKELINE_WEB_DEPS ${PROJECT_SOURCE_DIR}/build/web-deps CACHE PATH
    "What scripts/web_deps built (its WAKELINE_WEB_DEPS)")
# pkg-config finds only what web_deps wrote, on every configure, re-runs during a build included.
set(ENV{PKG_CONFIG_LIBDIR} ${WAKELINE_WEB_DEPS}/prefix/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(nlohmann_json_DIR ${WAKELINE_WEB_DEPS}/json/share/cmake/nlohmann_json CACHE PATH "")
set(GTest_DIR ${WAKELINE_WEB_DEPS}/prefix/lib/cmake/GTest CACHE PATH "")
# pkg-config names the libraries; the toolchain's find rules keep CMake from locating them
# outside its own folders, so the linker is told where they are.
link_directories(${WAKELINE_WEB_DEPS}/prefix/lib)

set(WAKELINE_DESKTOP OFF CACHE BOOL "" FORCE)
set(WAKELINE_BENCHMARKS OFF CACHE BOOL "" FORCE)
set(WAKELINE_FUZZ OFF CACHE BOOL "" FORCE)
set(WAKELINE_SANITIZE OFF CACHE BOOL "" FORCE)

# Debian's emscripten finds the node modules its linker runs only through NODE_PATH; links set
# it themselves, so a build works from any shell.
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Exceptions are off by default in emscripten; content errors are exceptions here.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=8MB)
# Standard names for the toolchain's experimental coroutines, which are all it has.
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/backends/web/compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The tests' own sources are unoptimised: they only drive the optimised libraries, and at -O3
# they would take longer to compile than all the tests take to run.
target_compile_options(wakeline_test_settings INTERFACE -O0)

# Programs run by node (the headless game and every test program): the host's file system as
# it is, the environment of the node process, and main's result as the exit status. Their code
# is optimised when compiled; -O1 at the link leaves out the whole-program passes, which take
# longer for each of the many test programs than the tests take to run.
add_library(wakeline_node_program INTERFACE)
target_link_options(wakeline_node_program INTERFACE
  -O1 -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1
  "--pre-js=${PROJECT_SOURCE_DIR}/backends/web/node/environment.js"
  "--js-library=${PROJECT_SOURCE_DIR}/backends/web/node/process.js" -Wl,--wrap=getpid)
target_sources(wakeline_node_program INTERFACE ${PROJECT_SOURCE_DIR}/backends/web/node/process_id.c)

# Gives every executable target below `directory` the node program's settings, except those
# named in `except`.
function(wakeline_node_programs directory)
  cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND NOT target IN_LIST ARG_EXCEPT)
      target_link_libraries(${target} PRIVATE wakeline_node_program)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    wakeline_node_programs(${subdirectory} EXCEPT ${ARG_EXCEPT})
  endforeach()
endfunction()

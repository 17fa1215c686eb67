# Helpers shared by every folder.

set(TUFTIN_WARNINGS -Wall -Wextra)
# clang's -Wall also asks for the braces of every nested aggregate (Rect{0, 0, 10, 10}), which gcc
# and the code here leave out.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND TUFTIN_WARNINGS -Wno-missing-braces)
endif()

# Each test, tool and benchmark links every library with its debug info, about 150 MB apiece:
# a full build would hold over 10 GB of it. They keep their symbols; turn this on to debug one.
option(TUFTIN_TEST_DEBUG_INFO "Keep debug info in test, tool and benchmark executables" OFF)
function(tuftin_strip_debug_unless_asked name)
  if(NOT TUFTIN_TEST_DEBUG_INFO)
    target_link_options(${name} PRIVATE -Wl,--strip-debug)
  endif()
endfunction()

# tuftin_folder_sources(OUT): every .cpp under the calling folder, its feature subfolders included,
# but for the program or tool a folder may keep in program/ or tool/ (built on their own).
# Globbed so that adding a class or a feature folder needs no edit here.
function(tuftin_folder_sources out)
  file(GLOB_RECURSE found RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER found EXCLUDE REGEX "^(program|tool)/")
  list(TRANSFORM found PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# tuftin_library(NAME [DEPS ...]): a static library of every .cpp in the calling folder and its
# feature subfolders.
function(tuftin_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  tuftin_folder_sources(sources)
  if(NOT sources)
    # Headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TUFTIN_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# The subsystems depend one way, in the order TUFTIN_SUBSYSTEMS names them (the root CMakeLists.txt):
# each may call the platform and the subsystems before it, never a later one. Where a subsystem
# must reach a later one it declares the interface it calls out through and the program installs
# it (app/). scripts/check-layering holds the same order for the includes, and the layering.link
# test (tests/layering) for the symbols: an object that calls a later subsystem fails it.
#
# tuftin_subsystem(NAME [DEPS ...] [PRIVATE_DEPS ...]): one subsystem's static library, every .cpp
# of the calling folder and its feature subfolders. It links the subsystems
# made before it (the folders are added in order) and the platform and outside libraries under
# DEPS / PRIVATE_DEPS; a program or test links the subsystems it calls and gets the earlier ones
# with them.
function(tuftin_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  string(REGEX REPLACE "^tuftin_" "" folder ${name})
  if(NOT folder IN_LIST TUFTIN_SUBSYSTEMS)
    message(FATAL_ERROR "${name} is not one of the subsystems ${TUFTIN_SUBSYSTEMS}")
  endif()
  tuftin_folder_sources(sources)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TUFTIN_WARNINGS})
  get_property(earlier GLOBAL PROPERTY TUFTIN_SUBSYSTEM_LIBRARIES)
  target_link_libraries(${name} PUBLIC ${earlier} ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  set_property(GLOBAL APPEND PROPERTY TUFTIN_SUBSYSTEM_LIBRARIES ${name})
endfunction()

# A test program, tool or benchmark that links a subsystem starts with the hosts the program
# installs (tests/support/AppHostsAtStart.cpp), so the subsystems' calls up to the app reach it.
function(tuftin_install_app_hosts name deps)
  if(deps MATCHES "tuftin_(shell|scene|character|marketing|store|minigames|sharing|ads|app_lib)(;|$)")
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/AppHostsAtStart.cpp)
    target_link_libraries(${name} PRIVATE tuftin_app_lib)
  endif()
endfunction()

# tuftin_label_target(LABEL TARGET): tuftin_label_LABEL builds every suite of a label (with the
# programs and tools they run), so a build for a few labels (scripts/sanitize.sh) needs no more.
function(tuftin_label_target label target)
  if(NOT TARGET tuftin_label_${label})
    add_custom_target(tuftin_label_${label})
  endif()
  add_dependencies(tuftin_label_${label} ${target})
endfunction()

# tuftin_test_suite(NAME LABEL label [SOURCES ...] [DEPS ...]): one GoogleTest executable; every
# .cpp of the calling folder when no SOURCES are given.
function(tuftin_test_suite name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TUFTIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  tuftin_install_app_hosts(${name} "${ARG_DEPS}")
  tuftin_strip_debug_unless_asked(${name})
  tuftin_label_target(${ARG_LABEL} ${name})
  include(GoogleTest)
  # Names without the "# GetParam() = ..." comment: ctest reads its recorded test times by
  # space-separated name, and a name with spaces would never be started first however slow.
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${ARG_LABEL}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# tuftin_tool(NAME SOURCES ... DEPS ...): a test tool, built into build/tests/tools/NAME.
# Each tool lives in its own folder tests/tools/NAME/.
function(tuftin_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TUFTIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  tuftin_install_app_hosts(${name} "${ARG_DEPS}")
  tuftin_strip_debug_unless_asked(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/tools)
  # Tools carry tests of their own under several labels.
  tuftin_label_target(tools ${name})
endfunction()

# tuftin_benchmark(NAME SOURCES ... DEPS ...): a Google Benchmark program, built into build/bench/NAME.
# Each benchmark lives in its own folder bench/NAME/. Benchmarks print figures; they are not tests.
function(tuftin_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TUFTIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  tuftin_install_app_hosts(${name} "${ARG_DEPS}")
  tuftin_strip_debug_unless_asked(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

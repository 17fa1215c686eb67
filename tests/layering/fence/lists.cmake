# A made-up product for layering.fence (fence_test.sh names each lists.cmake CMakeLists.txt):
# the tests' helpers (platform/testing), the page engine's library with its helper program
# (platform/webengine) and the program (app/), fenced as the real tree is
# (cmake/TuftinTestOnly.cmake, from TUFTIN_CMAKE_DIR). FENCE_WAY tries a way around the fence:
# "objects" puts the helpers' objects into the engine's library ($<TARGET_OBJECTS:...>), "path"
# links the helper program to their archive by its path and calls into it; "none" keeps the
# fence. With FENCE_CONFIGURE_CHECK off the configure lets it pass, and link-check-args.txt gives
# scripts/check-link-layering what the real tree's layering.link gives it.
cmake_minimum_required(VERSION 3.25)
project(Fence CXX)
list(APPEND CMAKE_MODULE_PATH ${TUFTIN_CMAKE_DIR})
include(TuftinTestOnly)
set(FENCE_WAY none CACHE STRING "none, objects or path")
option(FENCE_CONFIGURE_CHECK "Refuse the way around at configure" ON)

set(TUFTIN_LIBRARY_DIRS platform/webengine platform/testing app)
foreach(dir IN LISTS TUFTIN_LIBRARY_DIRS)
  add_subdirectory(${dir})
endforeach()
if(FENCE_CONFIGURE_CHECK)
  tuftin_refuse_test_only_links()
endif()

tuftin_library_programs(programs)
set(args --base $<TARGET_FILE:tuftin_platform_webengine>
         --test-only platform/testing=$<TARGET_FILE:tuftin_platform_testing>)
foreach(program IN LISTS programs)
  list(APPEND args --program $<TARGET_FILE:${program}>)
endforeach()
list(APPEND args app=$<TARGET_FILE:tuftin_app_lib>)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/link-check-args.txt CONTENT "$<JOIN:${args},\n>\n")

# platform/testing holds the tests' helpers and links GoogleTest: the tests and the benchmarks use
# them, no library or program of the product does. scripts/check-layering refuses their headers to
# the libraries; this refuses what a library or program takes of them, and
# scripts/check-link-layering the symbols a way around this brings all the same.
#
# tuftin_refuse_test_only_links(): fails the configure when a target of a library folder (every
# folder of TUFTIN_LIBRARY_DIRS but platform/testing itself: the platform, the generator, the
# subsystems, app/ with its program, platform/webengine with the page helper), directly or through
# the targets it links:
# - links tuftin_platform_testing (or another target of platform/testing) or GoogleTest, by name,
#   by the archive's path or as -l;
# - takes their objects: $<TARGET_OBJECTS:...> of such a target among its sources, or a source
#   of platform/testing compiled again;
# - links or compiles through a generator expression, whose result this check cannot know
#   ($<1:tuftin_platform_testing> would pass it; $<TARGET_OBJECTS:t> is read as t's objects);
# - links a file the build makes by its path, or hands the linker the tests' archive as an option.
# Call it once every library folder was added.
function(tuftin_refuse_test_only_links)
  _tuftin_library_folder_targets(targets)
  foreach(entry IN LISTS targets)
    string(REPLACE "|" ";" entry ${entry})
    list(GET entry 0 target)
    list(GET entry 1 dir)
    _tuftin_reaches_test_only(${target} why)
    if(why)
      message(FATAL_ERROR "${target} (${dir}/) ${why}")
    endif()
  endforeach()
endfunction()

# tuftin_library_programs(OUT): the executables the library folders build (the program, the page
# helper, the generator): what scripts/check-link-layering reads for symbols of the tests' helpers.
function(tuftin_library_programs out)
  _tuftin_library_folder_targets(targets)
  set(programs)
  foreach(entry IN LISTS targets)
    string(REGEX REPLACE "\\|.*" "" target ${entry})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND programs ${target})
    endif()
  endforeach()
  set(${out} ${programs} PARENT_SCOPE)
endfunction()

# OUT: TARGET|FOLDER for every target of a library folder but platform/testing's.
function(_tuftin_library_folder_targets out)
  set(found)
  foreach(dir IN LISTS TUFTIN_LIBRARY_DIRS)
    if(dir STREQUAL "platform/testing" OR NOT EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      continue()
    endif()
    get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(TRANSFORM targets APPEND "|${dir}")
    list(APPEND found ${targets})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(_TUFTIN_TEST_ONLY_ARCHIVES "tuftin_platform_testing|gtest|gtest_main|gmock|gmock_main")

# What a link or an option names of the tests' helpers or GoogleTest, or nothing: "platform/testing"
# or "GoogleTest".
function(_tuftin_test_only_named item out)
  set(${out} "" PARENT_SCOPE)
  if(item MATCHES "^(GTest::.*|gtest|gtest_main|gmock|gmock_main)$"
     OR item MATCHES "(^|[/,])(lib)?(gtest|gtest_main|gmock|gmock_main)\\.(a|so)[.0-9]*$"
     OR item MATCHES "^-l(gtest|gtest_main|gmock|gmock_main)$")
    set(${out} GoogleTest PARENT_SCOPE)
  elseif(item MATCHES "(^|[/,])libtuftin_platform_testing\\.a$" OR item MATCHES "(^|[,:])-ltuftin_platform_testing$")
    set(${out} platform/testing PARENT_SCOPE)
  elseif(NOT TARGET ${item})
    # A path into platform/testing's sources or its objects, alone or in a linker option.
    foreach(tree IN ITEMS ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR})
      string(FIND "${item}" "${tree}/platform/testing/" at)
      if(at GREATER -1)
        set(${out} platform/testing PARENT_SCOPE)
      endif()
    endforeach()
  else()
    get_target_property(imported ${item} IMPORTED)
    if(NOT imported)
      get_target_property(dir ${item} SOURCE_DIR)
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${dir}" in_tree)
      file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir})
      if(in_tree AND dir MATCHES "^platform/testing(/|$)")
        set(${out} platform/testing PARENT_SCOPE)
      endif()
    endif()
  endif()
endfunction()

# WHY: how TARGET, or a target it links, reaches the tests' helpers or GoogleTest (the chain of
# targets on the way, then what is wrong), or nothing.
function(_tuftin_reaches_test_only target why)
  set(${why} "" PARENT_SCOPE)
  set(seen)
  # Each entry: a target (or link item), '|', how it was reached ("links" or "takes the objects
  # of"), '|', the chain of targets that led to it ('^' between them: a generator expression
  # holds '>').
  set(queue "${target}|links|${target}")
  while(queue)
    list(POP_FRONT queue entry)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 item)
    list(GET parts 1 how)
    list(GET parts 2 chain)
    string(REPLACE "^" " -> " shown "${chain}")
    _tuftin_test_only_named("${item}" what)
    if(what)
      set(${why} "${how} ${item} (${shown}): ${what} is for the tests and the benchmarks only" PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${item})
      # A file the build makes, linked by its path: its target is not named, so what it holds
      # goes unseen here.
      if(IS_ABSOLUTE "${item}")
        cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${item}" built)
        if(built)
          set(${why} "links ${item} by its path (${shown}): a library's links name their targets, so that no "
                     "link to platform/testing goes unseen" PARENT_SCOPE)
          return()
        endif()
      endif()
      continue()
    endif()
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue "${aliased}|${how}|${chain}^${aliased}")
      continue()
    endif()
    get_target_property(type ${item} TYPE)
    get_target_property(imported ${item} IMPORTED)
    # What the target links, is made of and hands the linker: an imported target's own are the
    # system's (its interface links aside), an interface library has no own.
    set(read INTERFACE_LINK_LIBRARIES:links)
    if(NOT imported)
      list(APPEND read INTERFACE_SOURCES:sources INTERFACE_LINK_OPTIONS:options)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        list(APPEND read LINK_LIBRARIES:links SOURCES:sources LINK_OPTIONS:options)
      endif()
    endif()
    set(links)
    set(sources)
    set(options)
    foreach(pair IN LISTS read)
      string(REPLACE ":" ";" pair ${pair})
      list(GET pair 0 property)
      list(GET pair 1 into)
      get_target_property(value ${item} ${property})
      if(value)
        list(APPEND ${into} ${value})
      endif()
    endforeach()

    # The objects a target is made of: its own sources, or another target's objects.
    get_target_property(source_dir ${item} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<TARGET_OBJECTS:([^$<>]+)>$")
        list(APPEND queue "${CMAKE_MATCH_1}|takes the objects of|${chain}^${source}")
        continue()
      endif()
      if(source MATCHES "\\$<")
        set(${why} "compiles the generator expression '${source}' (${shown}): a library's sources name "
                   "their files, or $<TARGET_OBJECTS:...> of a target, so that no object of platform/testing "
                   "goes unseen" PARENT_SCOPE)
        return()
      endif()
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR ${source_dir})
      _tuftin_test_only_named("${path}" what)
      if(what)
        set(${why} "compiles ${path} (${shown}): ${what} is for the tests and the benchmarks only" PARENT_SCOPE)
        return()
      endif()
    endforeach()
    foreach(option IN LISTS options)
      _tuftin_test_only_named("${option}" what)
      if(NOT what AND option MATCHES "\\$<TARGET_(LINKER_)?FILE:(${_TUFTIN_TEST_ONLY_ARCHIVES}|GTest::[^>]*)>")
        set(what "the tests' archives")
      endif()
      if(what)
        set(${why} "hands the linker '${option}' (${shown}): ${what} is for the tests and the benchmarks only"
            PARENT_SCOPE)
        return()
      endif()
    endforeach()
    foreach(library IN LISTS links)
      # A link named in another folder carries that folder's marks (::@...).
      if(library MATCHES "^::@")
        continue()
      endif()
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
      # An imported target's own expressions (its configurations) are the system's; ours name
      # their targets.
      if(library MATCHES "\\$<" AND NOT imported)
        set(${why} "links through the generator expression '${library}' (${shown} -> ${library}): a library's "
                   "links must name their targets, so that no link to platform/testing or GoogleTest goes unseen"
            PARENT_SCOPE)
        return()
      endif()
      list(APPEND queue "${library}|links|${chain}^${library}")
    endforeach()
  endwhile()
endfunction()

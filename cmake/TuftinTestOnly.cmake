# platform/testing holds the tests' helpers and links GoogleTest: the tests and the benchmarks use
# them, no library does. scripts/check-layering refuses their headers to the libraries; this
# refuses the link, and scripts/check-link-layering the symbols a link this cannot see brings.
#
# tuftin_refuse_test_only_links(): fails the configure when a target of a library folder (every
# folder of TUFTIN_LIBRARY_DIRS but platform/testing itself: the platform, the generator, the
# subsystems, app/ with its program) brings tuftin_platform_testing or GoogleTest into its links,
# directly or through the libraries it links, or when one of the project's own targets on the way
# links through a generator expression, whose result this check cannot know
# ($<1:tuftin_platform_testing> would pass it). Call it once every library folder was added.
function(tuftin_refuse_test_only_links)
  foreach(dir IN LISTS TUFTIN_LIBRARY_DIRS)
    if(dir STREQUAL "platform/testing" OR NOT EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      continue()
    endif()
    get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      _tuftin_links_test_only(${target} through)
      if(through)
        list(GET through -1 last)
        list(JOIN through " -> " chain)
        if(last MATCHES "\\$<")
          message(FATAL_ERROR "${target} (${dir}/) links through the generator expression '${last}' "
                              "(${chain}): a library's links must name their targets, so that no "
                              "link to platform/testing or GoogleTest goes unseen")
        endif()
        set(what GoogleTest)
        if(last STREQUAL "tuftin_platform_testing")
          set(what platform/testing)
        endif()
        message(FATAL_ERROR "${target} (${dir}/) links ${last} (${chain}): ${what} is for the tests and the "
                            "benchmarks only")
      endif()
    endforeach()
  endforeach()
endfunction()

# Whether a link names the tests' helpers or GoogleTest.
function(_tuftin_is_test_only library out)
  if(library MATCHES "^(tuftin_platform_testing|GTest::.*|gtest|gtest_main|gmock|gmock_main|-lgtest|-lgtest_main|-lgmock|-lgmock_main)$"
     OR library MATCHES "/lib(gtest|gtest_main|gmock|gmock_main)\\.(a|so)[.0-9]*$")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# OUT: the chain of targets from TARGET to tuftin_platform_testing or GoogleTest, or to a
# generator expression one of the project's own targets links through; nothing when its links
# reach none of these.
function(_tuftin_links_test_only target out)
  set(${out} "" PARENT_SCOPE)
  set(seen)
  # Each entry: a target and, after '|', the chain that led to it ('^' between its targets: a
  # generator expression holds '>').
  set(queue "${target}|${target}")
  while(queue)
    list(POP_FRONT queue entry)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 item)
    list(GET parts 1 chain)
    _tuftin_is_test_only("${item}" test_only)
    if(test_only)
      string(REPLACE "^" ";" chain "${chain}")
      set(${out} "${chain}" PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue "${aliased}|${chain}^${aliased}")
      continue()
    endif()
    set(links)
    get_target_property(type ${item} TYPE)
    get_target_property(imported ${item} IMPORTED)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT imported)
      get_target_property(direct ${item} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(library IN LISTS links)
      # A link named in another folder carries that folder's marks (::@...).
      if(library MATCHES "^::@")
        continue()
      endif()
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
      # An imported target's own expressions (its configurations) are the system's; ours name
      # their targets.
      if(library MATCHES "\\$<" AND NOT imported)
        string(REPLACE "^" ";" chain "${chain}^${library}")
        set(${out} "${chain}" PARENT_SCOPE)
        return()
      endif()
      list(APPEND queue "${library}|${chain}^${library}")
    endforeach()
  endwhile()
endfunction()

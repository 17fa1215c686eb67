# platform/testing holds the tests' helpers and links GoogleTest: the tests and the benchmarks use
# it, no library does. scripts/check-layering refuses its headers to the libraries; this refuses
# the link.
#
# tuftin_refuse_test_only_links(): fails the configure when a target of a library folder (every
# folder of TUFTIN_LIBRARY_DIRS but platform/testing itself: the platform, the generator, the
# subsystems, app/ with its program) brings tuftin_platform_testing into its links, directly or
# through the libraries it links. Call it once every library folder was added.
function(tuftin_refuse_test_only_links)
  foreach(dir IN LISTS TUFTIN_LIBRARY_DIRS)
    if(dir STREQUAL "platform/testing" OR NOT EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      continue()
    endif()
    get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR}/${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      _tuftin_links_test_only(${target} through)
      if(through)
        list(JOIN through " -> " chain)
        message(FATAL_ERROR "${target} (${dir}/) links tuftin_platform_testing (${chain}): platform/testing "
                            "is for the tests and the benchmarks only")
      endif()
    endforeach()
  endforeach()
endfunction()

# OUT: the chain of targets from TARGET to tuftin_platform_testing, or nothing when its links do
# not reach it.
function(_tuftin_links_test_only target out)
  set(${out} "" PARENT_SCOPE)
  set(seen)
  # Each entry: a target and, after '|', the chain that led to it.
  set(queue "${target}|${target}")
  while(queue)
    list(POP_FRONT queue entry)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 item)
    list(GET parts 1 chain)
    if(item STREQUAL "tuftin_platform_testing")
      string(REPLACE ">" ";" chain "${chain}")
      set(${out} "${chain}" PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue "${aliased}|${chain}>${aliased}")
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
      list(APPEND queue "${library}|${chain}>${library}")
    endforeach()
  endwhile()
endfunction()

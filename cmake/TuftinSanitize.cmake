# -DTUFTIN_SANITIZE=address,undefined (or thread): every library, program, test and tool is built
# with those sanitizers, so the suites run under them as they are. Undefined behaviour stops the
# test like a crash would; line tables are all a report's stack needs and keep the build small.
set(TUFTIN_SANITIZE "" CACHE STRING "Sanitizers to build everything with, e.g. address,undefined or thread")

if(TUFTIN_SANITIZE)
  if(TUFTIN_FUZZ)
    message(FATAL_ERROR "TUFTIN_FUZZ brings its own sanitizers; configure TUFTIN_SANITIZE in a build of its own")
  endif()
  if(TUFTIN_SANITIZE MATCHES "thread" AND TUFTIN_SANITIZE MATCHES "address")
    message(FATAL_ERROR "ThreadSanitizer and AddressSanitizer cannot share a build")
  endif()
  add_compile_options(-fsanitize=${TUFTIN_SANITIZE} -fno-omit-frame-pointer -g1)
  if(TUFTIN_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
  # Debian's compiler drops its default --as-needed when a sanitizer is on: every library a
  # target names would then load at start, the ones opened on first use among them.
  add_link_options(-fsanitize=${TUFTIN_SANITIZE} -Wl,--as-needed)
  if(TUFTIN_SANITIZE MATCHES "address")
    # A position-independent program carries millions of relocations for these sanitizers'
    # metadata, applied at every start: half a second for each of the suites' short test processes.
    add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
  endif()
  add_compile_definitions(TUFTIN_SANITIZED=1)
endif()

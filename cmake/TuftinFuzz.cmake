# -DTUFTIN_FUZZ=ON (with clang): every library and harness is built with libFuzzer's coverage
# instrumentation, AddressSanitizer and UndefinedBehaviorSanitizer, and tests/fuzz makes one
# libFuzzer program per harness (the target tuftin_fuzzers builds them all). Without it the
# harnesses only replay their seed corpora, as tests under the label "fuzz".
option(TUFTIN_FUZZ "Build the fuzz targets with clang, libFuzzer and the sanitizers" OFF)

if(TUFTIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT CMAKE_C_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TUFTIN_FUZZ needs clang: configure with CC=clang-14 CXX=clang++-14")
  endif()
  # Undefined behaviour stops the run like a crash, so the fuzzer keeps the input. Line tables
  # are all a report's stack needs, and they build much faster than full debug info.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -fsanitize=fuzzer-no-link -gline-tables-only)
  add_link_options(-fsanitize=address,undefined)
endif()

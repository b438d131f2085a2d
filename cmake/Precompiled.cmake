# Precompiled headers for the two heavy sets of system headers, each built
# once and shared by every target that compiles with the same flags:
# - luabind (with the Boost preprocessor code it expands), which the script
#   glue of every layer includes: parsing it is most of a glue file's
#   compile time;
# - GoogleTest, which every test file includes.
# Only system headers go in: a change to the project's own headers never
# rebuilds them. With ccache (see the top CMakeLists.txt) the files that use
# them are cached, the precompiled headers themselves not (kes_pch_owner).
#
# Sharing needs the flags that a precompiled header records to match: the
# optimisation level and the sanitizers (with the fuzzer's coverage). The
# product's glue is compiled with the layers' flags, the tests with the
# test programs' flags, so there is one header per set; include folders
# and added definitions may differ between the sharing targets.

set(KES_PCH_DIR ${CMAKE_BINARY_DIR}/pch)

# An object library that owns a precompiled header: it compiles one empty
# file and links `usage` for the flags and include folders the header needs.
function(kes_pch_owner name)
  cmake_parse_arguments(arg "" "" "HEADERS;USAGE;OPTIONS" ${ARGN})
  set(src ${KES_PCH_DIR}/${name}.cpp)
  file(MAKE_DIRECTORY ${KES_PCH_DIR})
  file(CONFIGURE OUTPUT ${src} CONTENT "// Owner of the precompiled header ${name}.\n")
  add_library(${name} OBJECT ${src})
  target_link_libraries(${name} PRIVATE ${arg_USAGE})
  target_compile_options(${name} PRIVATE ${arg_OPTIONS})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Without the headers' times in it the header is the same bytes at
    # each build in a folder, so ccache finds the files compiled with it.
    target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  # The precompiled header is always made anew, never taken from ccache: it
  # names the headers it was made from by their absolute paths, so one made
  # in another clone fails to load once that clone is gone. The files that
  # use it are cached; they hit the cache in the same build folder, and in a
  # fresh clone they are compiled anew (the precompiled header's bytes,
  # which ccache hashes, name the clone).
  set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "")
  target_precompile_headers(${name} PRIVATE ${arg_HEADERS})
endfunction()

# The script glue of the layers from the timer up: `*Script.cpp` files and
# the script host (framework/script/). The other files of those layers must compile without luabind, so they are
# left out.
function(kes_precompile_glue)
  set(options)
  if(KES_FUZZ)
    list(APPEND options -fsanitize=fuzzer-no-link)
  endif()
  kes_pch_owner(kes_glue_pch USAGE dep::luabind OPTIONS ${options}
    HEADERS <luabind/luabind.hpp> <luabind/adopt_policy.hpp> <lua.hpp> <string> <vector>)
  foreach(layer ${ARGN})
    set_target_properties(${layer} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM kes_glue_pch)
    get_target_property(srcs ${layer} SOURCES)
    foreach(src ${srcs})
      if(NOT src MATCHES "(Script\\.cpp|/framework/script/[^/]+\\.cpp)$")
        set_source_files_properties(${src} TARGET_DIRECTORY ${layer} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# The test programs and their support libraries; luabind stays out (few test files include it, and a
# bigger header slows every other file that loads it). Every test program has SDL's flags (its
# `-D_REENTRANT`) through the test support library, so the header is made with them too: gcc
# refuses a precompiled header made without a macro the file defines.
function(kes_precompile_tests)
  kes_pch_owner(kes_test_pch USAGE GTest::gtest dep::sdl2
    HEADERS <gtest/gtest.h> <algorithm> <cmath> <cstdint> <cstdio> <cstdlib> <functional> <map>
            <memory> <ostream> <string> <utility> <vector>)
  foreach(target ${ARGN})
    if(TARGET ${target})
      set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM kes_test_pch)
    endif()
  endforeach()
endfunction()

# Precompiled headers for the two heavy sets of system headers, each built
# once and shared by every target that compiles with the same flags:
# - luabind (with the Boost preprocessor code it expands), which the script
#   glue of every layer includes: parsing it is most of a glue file's
#   compile time;
# - GoogleTest, which every test file includes.
# Only system headers go in: a change to the project's own headers never
# rebuilds them. With ccache (see the top CMakeLists.txt) the precompiled
# headers and the files that use them are cached like any other compile.
#
# Sharing needs the flags that a precompiled header records to match: the
# optimisation level and the sanitizers (with the fuzzer's coverage). The
# product's glue is compiled with the layers' flags, the tests with the
# test programs' flags, so there is one header per set; include folders
# and added definitions may differ between the sharing targets.

set(KES_PCH_DIR ${CMAKE_BINARY_DIR}/pch)

# ccache rewrites the paths of the clone into relative ones before it hashes
# a command, but only in the options it knows: CMake's clang options
# (`-Xclang -include-pch -Xclang <file>`) would make every compile that uses
# a precompiled header miss the cache in a fresh clone. The compiles that
# use one name the header with `-include`, by which clang finds the
# precompiled header beside it; the one that makes it names the header
# relative to the build folder (kes_pch_create_options).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
endif()

# The options that make the precompiled header of `owner`, set in the
# caller's folder (the variable is read per folder).
macro(kes_pch_create_options owner)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    file(RELATIVE_PATH kes_pch_header ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${owner}.dir/cmake_pch.hxx)
    set(CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH -Xclang -emit-pch -Xclang -include -Xclang ${kes_pch_header} -x c++-header)
  endif()
endmacro()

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
    # Without the headers' times in it the header is the same bytes in
    # every clone, so ccache finds the files compiled with it.
    target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  target_precompile_headers(${name} PRIVATE ${arg_HEADERS})
endfunction()

# The script glue of the layers from the timer up: `*Script.cpp` files, the
# script host (framework/script/) and the holder of scripted entities. The
# other files of those layers must compile without luabind, so they are
# left out.
macro(kes_precompile_glue)
  set(kes_options)
  if(KES_FUZZ)
    list(APPEND kes_options -fsanitize=fuzzer-no-link)
  endif()
  kes_pch_owner(kes_glue_pch USAGE dep::luabind OPTIONS ${kes_options}
    HEADERS <luabind/luabind.hpp> <luabind/adopt_policy.hpp> <lua.hpp> <string> <vector>)
  kes_pch_create_options(kes_glue_pch)
  foreach(kes_layer ${ARGN})
    set_target_properties(${kes_layer} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM kes_glue_pch)
    get_target_property(kes_srcs ${kes_layer} SOURCES)
    foreach(kes_src ${kes_srcs})
      if(NOT kes_src MATCHES "(Script\\.cpp|/framework/script/[^/]+\\.cpp|/framework/ScriptEntityHolder\\.cpp)$")
        set_source_files_properties(${kes_src} TARGET_DIRECTORY ${kes_layer} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()
endmacro()

# The test programs and their support libraries; luabind stays out (few test files include it, and a
# bigger header slows every other file that loads it).
macro(kes_precompile_tests)
  kes_pch_owner(kes_test_pch USAGE GTest::gtest
    HEADERS <gtest/gtest.h> <algorithm> <cmath> <cstdint> <cstdio> <cstdlib> <functional> <map>
            <memory> <ostream> <string> <utility> <vector>)
  kes_pch_create_options(kes_test_pch)
  foreach(kes_target ${ARGN})
    if(TARGET ${kes_target})
      set_target_properties(${kes_target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM kes_test_pch)
    endif()
  endforeach()
endmacro()

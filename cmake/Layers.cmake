# A layer is a static library made of every source file under its folder.
# `dir` is the folder below the source root (game/base, say).
# Globbing lets modules be added without touching the build files.
function(kes_add_layer name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  if(NOT srcs)
    # A layer whose first module is not written yet still links.
    set(srcs ${CMAKE_BINARY_DIR}/empty_${name}.cpp)
    file(WRITE ${srcs} "namespace { [[maybe_unused]] int empty_layer; }\n")
  endif()
  add_library(${name} STATIC ${srcs})
  # The layer exports its own folder alone. Includes are written from the
  # source root ("framework/Engine.h", "game/base/GameManager.h"), so the
  # folder is reached through a link at the same relative path inside an
  # include folder of the layer's own: a layer sees the headers of the
  # layers it links, and no others.
  set(inc ${CMAKE_BINARY_DIR}/layer_include/${name})
  get_filename_component(parent ${inc}/${dir} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${inc}/${dir} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${inc})
  if(KES_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug" AND name MATCHES "^(platform|base|engine)$")
    # The layers that decode pictures, fonts and sound and batch every quad
    # run their pixel and sample loops in every test: optimised a little,
    # they cost the sanitizers' checks without the unoptimised overhead.
    target_compile_options(${name} PRIVATE -O1)
  endif()
  if(KES_FUZZ)
    # Coverage for the fuzzer; the tests' own sources go without it.
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# A test program per layer: every tests/<dir>/*.cpp, linked with the
# shared test main that gives each test a fresh data folder.
function(kes_add_test_suite name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE test_support ${ARGN})
  kes_add_suite_tests(${name})
endfunction()

# Fuzz targets: every fuzz/fuzz_<name>.cpp becomes a libFuzzer program
# (clang with KES_FUZZ=ON) whose seed inputs lie in fuzz/corpus/fuzz_<name>/
# and, for a format the tests already keep fixtures of, in that fixture
# folder too (fuzz/CMakeLists.txt names those; the folders are joined with
# commas).
# The list of targets and corpora is written to fuzz_targets.txt in the
# build folder for test.sh to run.
function(kes_add_fuzz_target name source corpus)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  set_property(GLOBAL APPEND PROPERTY KES_FUZZ_LIST "${name}|${corpus}")
endfunction()

function(kes_write_fuzz_list)
  get_property(list GLOBAL PROPERTY KES_FUZZ_LIST)
  string(REPLACE ";" "\n" text "${list}")
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz_targets.txt "${text}\n")
endfunction()

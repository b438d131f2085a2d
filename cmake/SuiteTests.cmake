# One ctest entry per GoogleTest suite instead of one per test case: each
# entry runs its suite's cases in one process, so the sanitizers' start-up
# and leak check at exit are paid once per suite, not once per case.
# GoogleTest still names every failing case in the entry's output.
#
# kes_add_suite_tests(target
#   [PREFIX text]          added to the entry names ("<target>.<prefix><Suite>")
#   [SUITES regex]         only the suites whose names match
#   [ENVIRONMENT vars...]  environment of every entry
#   [TIMEOUT seconds])
#
# The suites are listed by running the test program whenever it is built
# anew (`--gtest_list_tests`), as CMake's own discovery does for cases.
set(KES_SUITE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/SuiteTestsWrite.cmake)
# The measured time of the entries (tools/entry_costs.py writes it from a
# run): before ctest has timed them itself, as on a fresh clone, it starts
# the long ones first, so that no long entry is left running alone at the
# end on a machine of few cores.
set(KES_ENTRY_COSTS ${CMAKE_CURRENT_LIST_DIR}/../tests/entry_costs.txt)
set(KES_ENTRY_COSTS_DEPENDS)
if(EXISTS ${KES_ENTRY_COSTS})
  set(KES_ENTRY_COSTS_DEPENDS ${KES_ENTRY_COSTS})
endif()

function(kes_add_suite_tests target)
  cmake_parse_arguments(arg "" "PREFIX;SUITES;TIMEOUT" "ENVIRONMENT" ${ARGN})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 900)
  endif()
  if(NOT arg_SUITES)
    set(arg_SUITES ".*")
  endif()
  string(MAKE_C_IDENTIFIER "${target}_${arg_PREFIX}" key)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${key}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${key}_include.cmake)
  # The environment list travels through one -D argument: `;` would split
  # it, so it is joined with `|` and split again by the writer.
  string(REPLACE ";" "|" env "${arg_ENVIRONMENT}")
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND}
      -D "EXE=$<TARGET_FILE:${target}>"
      -D "OUT=${out}"
      -D "PREFIX=${target}.${arg_PREFIX}"
      -D "SUITES=${arg_SUITES}"
      -D "ENV=${env}"
      -D "TIMEOUT=${arg_TIMEOUT}"
      -D "WORKDIR=${CMAKE_CURRENT_BINARY_DIR}"
      -D "COSTS=${KES_ENTRY_COSTS}"
      -P ${KES_SUITE_SCRIPT}
    DEPENDS ${target} ${KES_SUITE_SCRIPT} ${KES_ENTRY_COSTS_DEPENDS}
    COMMENT "Listing the suites of ${target}"
    VERBATIM)
  add_custom_target(${key}_suites ALL DEPENDS ${out})
  # A program that has not been built yet shows as one failing entry rather
  # than as no tests at all.
  file(WRITE ${include_file}
    "if(EXISTS \"${out}\")\n"
    "  include(\"${out}\")\n"
    "else()\n"
    "  add_test(${target}_${arg_PREFIX}NOT_BUILT ${target}_${arg_PREFIX}NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Run by kes_add_suite_tests after a test program is built (cmake -P):
# lists the program's suites and writes one add_test per suite into OUT.
# Inputs: EXE, OUT, PREFIX, SUITES (regex), ENV (`|`-separated), TIMEOUT,
# WORKDIR.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXE} failed (${status}):\n${listing}\n${errors}")
endif()

# Suite lines start in the first column and end with "." (a typed or
# parameterised suite adds a "# ..." comment); case lines are indented.
# The number of cases is the entry's cost, so that before ctest has timed
# the entries once it starts the big suites first.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "${SUITES}" AND NOT suite MATCHES "^DISABLED_")
      list(APPEND suites "${suite}")
      set(cases_${suite} 0)
    else()
      set(suite "")
    endif()
  elseif(suite AND line MATCHES "^  [^ ]")
    math(EXPR cases_${suite} "${cases_${suite}} + 1")
  endif()
endforeach()

# Measured costs ("<entry> <seconds>" per line) replace the case counts,
# whole seconds above 1000 so that any measured entry outranks any
# unmeasured one.
if(COSTS AND EXISTS "${COSTS}")
  file(STRINGS "${COSTS}" cost_lines REGEX "^[^ #]+ [0-9.]+$")
  foreach(cost_line IN LISTS cost_lines)
    string(REGEX MATCH "^([^ ]+) ([0-9]+)" unused "${cost_line}")
    set(measured_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  endforeach()
  foreach(suite IN LISTS suites)
    if(DEFINED "measured_${PREFIX}${suite}")
      math(EXPR cases_${suite} "1000 + ${measured_${PREFIX}${suite}}")
    endif()
  endforeach()
endif()

string(REPLACE "|" ";" env "${ENV}")
set(text "# Generated from `${EXE} --gtest_list_tests`.\n")
foreach(suite IN LISTS suites)
  set(name "${PREFIX}${suite}")
  string(APPEND text
    "add_test([=[${name}]=] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==] --gtest_brief=1)\n"
    "set_tests_properties([=[${name}]=] PROPERTIES TIMEOUT ${TIMEOUT} COST ${cases_${suite}} WORKING_DIRECTORY [==[${WORKDIR}]==]")
  if(env)
    string(APPEND text " ENVIRONMENT [==[${env}]==]")
  endif()
  string(APPEND text ")\n")
endforeach()
file(WRITE "${OUT}" "${text}")

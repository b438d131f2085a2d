# The stages of ./test.sh and the summary printed when it ends, sourced by
# test.sh (and by tools/test_report_test.py, which runs small scripts built
# on it). A script calls begin_stage before each stage and all_stages_ran
# after its last one; "All tests passed." is printed only when the script
# got there and its status is 0. A run that ends any other way (a failing
# command under set -e, or a signal such as a timeout's SIGTERM, after
# which bash still runs the exit trap with the status of the last command
# that finished) prints which stage it stopped in instead.

stages=()
stage_start=$SECONDS
stage_name=""
last_stage=""
every_stage_ran=0

begin_stage() {
  end_stage
  stage_name=$1
  last_stage=$1
  stage_start=$SECONDS
  echo "== $stage_name"
}

end_stage() {
  if [ -n "$stage_name" ]; then
    stages+=("$(printf '%-10s %5d s' "$stage_name" $((SECONDS - stage_start)))")
  fi
  stage_name=""
}

all_stages_ran() {
  end_stage
  every_stage_ran=1
}

report() {
  local status=$?
  # The summary never changes the outcome: no early exit inside it.
  set +e +o pipefail
  end_stage
  echo "== Stage times"
  [ ${#stages[@]} -gt 0 ] && printf '  %s\n' "${stages[@]}"
  if [ -f build-test/ctest.log ]; then
    echo "== Slowest test entries"
    grep -Eo 'Test +#[0-9]+: [^ ]+ [. ]+(Passed|\*\*\*Failed|Failed|\*\*\*Timeout)[^0-9]*[0-9.]+ sec' build-test/ctest.log |
      awk '{print $NF=="sec" ? $(NF-1) : $NF, $3}' | sort -rn |
      awk 'NR <= 10 {printf "  %8.2f s  %s\n", $1, $2}'
  fi
  if [ $status -eq 0 ] && [ "$every_stage_ran" = 1 ]; then
    echo "All tests passed."
  else
    echo "Tests stopped in stage ${last_stage:-(none)} (status $status): not every stage ran and passed."
    [ $status -eq 0 ] && status=1
  fi
  exit $status
}
trap report EXIT

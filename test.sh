#!/usr/bin/env bash
# Checks the include rules of the layers (tools/check_layers.py, with its own
# tests), installs what is missing, builds the test build (clang, AddressSanitizer
# and UndefinedBehaviorSanitizer; the same build holds the fuzz targets) and
# runs every test headless, then runs each fuzz target briefly over its seed
# corpus, all targets at once. Exits non-zero on any failure. Prints how long
# each stage took and the slowest test entries at the end.
set -euo pipefail
cd "$(dirname "$0")"

# Stage times and the summary at the end: tools/test_report.sh.
source tools/test_report.sh

# The include rules and the summary of this script first: a broken layer
# fails before anything is built.
begin_stage layers
python3 tools/check_layers_test.py
python3 tools/test_report_test.py
python3 tools/entry_costs_test.py
python3 tools/check_layers.py

begin_stage install
./tools/setup.sh

jobs=$(nproc)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Compiles hit the cache whatever folder the clone lies in.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}

begin_stage configure
# A German locale (decimal commas) lets the tests prove that numbers are
# always read and written in the C locale. Generated into the build folder.
if command -v localedef >/dev/null && [ -d /usr/share/i18n/locales ]; then
  mkdir -p build-test/locale
  [ -d build-test/locale/de_DE.UTF-8 ] || localedef -i de_DE -f UTF-8 build-test/locale/de_DE.UTF-8 >/dev/null 2>&1 || true
fi
# Line tables are all that the sanitizers' reports need; full debug
# information would double the compile time.
CC=clang CXX=clang++ cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only \
  -DKES_SANITIZE=ON -DKES_FUZZ=ON -DKES_BENCH=OFF >/dev/null

begin_stage build
cmake --build build-test -j "$jobs"

begin_stage ctest
# One entry per test suite, the longest first once ctest has timed them.
[ -d build-test/locale/de_DE.UTF-8 ] && export LOCPATH=$PWD/build-test/locale
(cd build-test && ctest -j "$jobs" --output-on-failure --timeout 900) 2>&1 | tee build-test/ctest.log
unset LOCPATH

# The audio layer mixes on SDL's audio thread: its tests run again in a
# small ThreadSanitizer build of the layer.
if [ "${KES_SKIP_TSAN:-0}" != 1 ]; then
  begin_stage tsan
  CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only \
    -DKES_TSAN=ON -DKES_BENCH=OFF >/dev/null
  cmake --build build-tsan -j "$jobs" --target platform_tests
  TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
    build-tsan/tests/platform_tests --gtest_filter='*Audio*' --gtest_brief=1
fi

# Fuzz targets: each for a few seconds on a copy of its seed corpus, all of
# them at once, one per core.
if [ "${KES_SKIP_FUZZ:-0}" != 1 ]; then
  begin_stage fuzz
  export FUZZ_SECONDS=${KES_FUZZ_SECONDS:-5}
  fuzz_one() {
    local name=${1%%|*} corpus=${1#*|} work folder folders
    work=$(mktemp -d)
    # The seed folders, joined with commas (a folder's name may hold blanks).
    IFS=, read -ra folders <<< "$corpus"
    for folder in "${folders[@]}"; do
      if [ -d "$folder" ]; then cp -r "$folder"/. "$work"/; fi
    done
    if ! "build-test/$name" -max_total_time="$FUZZ_SECONDS" -artifact_prefix="build-test/$name-" "$work" \
      > "build-test/$name.log" 2>&1; then
      tail -50 "build-test/$name.log"
      echo "Fuzz target $name failed"
      rm -rf "$work"
      return 1
    fi
    echo "Fuzzed $name for ${FUZZ_SECONDS}s: $(grep -Eo 'Done [0-9]+ runs' "build-test/$name.log" | tail -1)"
    rm -rf "$work"
  }
  export -f fuzz_one
  grep -v '^$' build-test/fuzz_targets.txt | xargs -d '\n' -P "$jobs" -I{} bash -c 'fuzz_one "$@"' _ {}
fi
all_stages_ran

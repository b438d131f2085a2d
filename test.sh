#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test headless, then runs each
# fuzz target briefly over its seed corpus. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh

jobs=$(nproc)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}

# A German locale (decimal commas) lets the tests prove that numbers are
# always read and written in the C locale. Generated into the build folder.
if command -v localedef >/dev/null && [ -d /usr/share/i18n/locales ]; then
  mkdir -p build-test/locale
  [ -d build-test/locale/de_DE.UTF-8 ] || localedef -i de_DE -f UTF-8 build-test/locale/de_DE.UTF-8 >/dev/null 2>&1 || true
  export LOCPATH=$PWD/build-test/locale
fi

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKES_SANITIZE=ON -DKES_BENCH=OFF >/dev/null
cmake --build build-test -j "$jobs"
(cd build-test && ctest -j "$jobs" --output-on-failure --timeout 300)

# The audio layer mixes on SDL's audio thread: its tests run again in a
# small ThreadSanitizer build of the layer.
if [ "${KES_SKIP_TSAN:-0}" != 1 ]; then
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKES_TSAN=ON -DKES_BENCH=OFF >/dev/null
  cmake --build build-tsan -j "$jobs" --target platform_tests
  TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
    build-tsan/tests/platform_tests --gtest_filter='*Audio*' --gtest_brief=1
fi

# Fuzz targets: a separate clang build, each target for a few seconds.
# The generated locale only serves the unit tests above.
if [ "${KES_SKIP_FUZZ:-0}" != 1 ]; then
  unset LOCPATH
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKES_FUZZ=ON -DKES_TESTS=OFF -DKES_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs" --target fuzzers
  seconds=${KES_FUZZ_SECONDS:-5}
  while IFS='|' read -r name corpus; do
    [ -z "$name" ] && continue
    work=$(mktemp -d)
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
    echo "Fuzzing $name for ${seconds}s"
    if ! "build-fuzz/$name" -max_total_time="$seconds" -artifact_prefix="build-fuzz/$name-" "$work" > "build-fuzz/$name.log" 2>&1; then
      tail -50 "build-fuzz/$name.log"
      echo "Fuzz target $name failed"
      exit 1
    fi
    rm -rf "$work"
  done < build-fuzz/fuzz_targets.txt
fi
echo "All tests passed."

#!/usr/bin/env bash
# Installs what is missing, builds the program (only the program: no tests,
# benchmarks or fuzz targets) and starts it in a window with the bundled
# data/. A display is needed: without one the program says so and exits 1.
#   KES_SANITIZE=1 ./run.sh   builds and runs the AddressSanitizer and
#                             UndefinedBehaviorSanitizer build (build-sanitize/)
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh
build=build
options=(-DKES_TESTS=OFF -DKES_BENCH=OFF -DKES_FUZZ=OFF)
if [ "${KES_SANITIZE:-0}" = 1 ]; then
  build=build-sanitize
  options+=(-DCMAKE_BUILD_TYPE=Debug -DKES_SANITIZE=ON)
  # Memory that system libraries (D-Bus, the OpenGL driver) keep until the
  # process ends is not the program's leak: the tests' suppressions apply.
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  # The sanitizer's tracking of dynamic TLS misreads this glibc's blocks of
  # the OpenGL driver's libraries and can crash the leak check at exit.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-intercept_tls_get_addr=0}
else
  options+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_SANITIZE=OFF)
fi
cmake -S . -B "$build" -G Ninja "${options[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" --target NelaTarrow
exec "$build/program/NelaTarrow" "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in a window
# with the bundled data/.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
game=build/game/NelaTarrow
exec "$game" "$@"

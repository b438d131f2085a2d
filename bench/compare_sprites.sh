#!/usr/bin/env bash
# Runs the engine's sprite benchmark and the hand-written OpenGL reference
# with the same workloads under the offscreen video driver and prints both
# lines and the ratio of their frame rates. Usage:
#   bench/compare_sprites.sh [build folder]   (default build-bench)
# The build folder needs KES_BENCH=ON and an optimised build type, e.g.
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_BENCH=ON -DKES_TESTS=OFF
#   cmake --build build-bench --target bench_sprites bench_sprites_gl bench_render_quad
set -euo pipefail
build=${1:-build-bench}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
fps() { sed -n 's/.*fps=\([0-9.]*\).*/\1/p'; }
for workload in "50000 8" "2000 64"; do
  set -- $workload
  ref=$(BUNNIES=$1 SIZE=$2 "$build/bench/bench_sprites_gl")
  eng=$(BUNNIES=$1 SIZE=$2 "$build/bench/bench_sprites")
  echo "reference: $ref"
  echo "engine:    $eng"
  awk -v e="$(echo "$eng" | fps)" -v r="$(echo "$ref" | fps)" 'BEGIN { printf "ratio:     %.2f\n", e / r }'
done
"$build/bench/bench_render_quad" --benchmark_filter=BM_RenderQuadIntoBatch

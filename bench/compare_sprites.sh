#!/usr/bin/env bash
# Runs the engine's sprite benchmark and the hand-written OpenGL reference
# with the same workloads under the offscreen video driver, one right after
# the other, and prints both lines and the ratio of their frame rates.
# Each workload is run RUNS times (default 3, alternating the two programs);
# the median of the ratios closes each workload, as the figures of a shared
# machine vary from run to run. Usage:
#   bench/compare_sprites.sh [build folder]   (default build-bench)
# The build folder needs KES_BENCH=ON and an optimised build type, e.g.
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_BENCH=ON -DKES_TESTS=OFF
#   cmake --build build-bench --target bench_sprites bench_sprites_gl bench_render_quad
set -euo pipefail
build=${1:-build-bench}
runs=${RUNS:-3}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
fps() { sed -n 's/.*fps=\([0-9.]*\).*/\1/p'; }
for workload in "50000 8" "2000 64"; do
  set -- $workload
  ratios=()
  for ((run = 1; run <= runs; ++run)); do
    ref=$(BUNNIES=$1 SIZE=$2 "$build/bench/bench_sprites_gl")
    eng=$(BUNNIES=$1 SIZE=$2 "$build/bench/bench_sprites")
    echo "reference: $ref"
    echo "engine:    $eng"
    ratio=$(awk -v e="$(echo "$eng" | fps)" -v r="$(echo "$ref" | fps)" 'BEGIN { printf "%.2f", e / r }')
    echo "ratio:     $ratio"
    ratios+=("$ratio")
  done
  printf '%s\n' "${ratios[@]}" | sort -n |
    awk -v n="$1" -v s="$2" '{ r[NR] = $1 } END {
      m = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
      printf "median ratio (bunnies=%s size=%s, %d runs): %.2f\n", n, s, NR, m }'
done
"$build/bench/bench_render_quad" --benchmark_filter=BM_RenderQuadIntoBatch

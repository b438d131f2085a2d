#!/usr/bin/env bash
# Runs the engine's sprite benchmark, the hand-written OpenGL reference and,
# when the `love` program (Debian package love) is installed, the LÖVE 11
# program bench/sprites-love with the same workloads under the offscreen
# video driver, and prints each line and each program's frame rate as a
# ratio to the reference's. A shared machine is noisy, so each workload runs
# ROUNDS rounds (default 5); the order of the programs rotates from round to
# round, and each workload closes with the median of the per-round ratios.
# The script fails (status 1) when the engine's median lies under MIN_RATIO
# (default 0.92) of the reference at either workload. Usage:
#   bench/compare_sprites.sh [build folder]   (default build-bench)
# The build folder needs KES_BENCH=ON and an optimised build type, e.g.
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKES_BENCH=ON -DKES_TESTS=OFF
#   cmake --build build-bench --target bench_sprites bench_sprites_gl bench_render_quad
# (`cmake --build build-bench --target check_sprites` builds them and runs
# this script.) Environment: ROUNDS, FRAMES (frames per run, default 300),
# MIN_RATIO, LOVE_PEER (the LÖVE program's folder; default
# bench/sprites-love), SDL_VIDEODRIVER (default offscreen; under Xvfb, run
# the script inside xvfb-run with SDL_VIDEODRIVER=x11).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-bench}
rounds=${ROUNDS:-${RUNS:-5}}
frames=${FRAMES:-300}
min_ratio=${MIN_RATIO:-0.92}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
peer=${LOVE_PEER:-$here/sprites-love}

programs=(reference engine)
if command -v love >/dev/null && [ -f "$peer/main.lua" ]; then
  programs+=(love)
else
  echo "(no love program or peer folder: LÖVE column left out)"
fi

fps() { sed -n 's/.*fps=\([0-9.]*\).*/\1/p' | tail -1; }
run() {  # program bunnies size -> its output line
  case $1 in
    reference) BUNNIES=$2 SIZE=$3 FRAMES=$frames "$build/bench/bench_sprites_gl" ;;
    engine) BUNNIES=$2 SIZE=$3 FRAMES=$frames "$build/bench/bench_sprites" ;;
    love) BUNNIES=$2 SIZE=$3 FRAMES=$frames love "$peer" 2>/dev/null | grep 'fps=' ;;
  esac
}
median() { sort -n | awk '{ r[NR] = $1 } END { if (NR == 0) { print "-"; exit }
  m = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2; printf "%.2f", m }'; }

failed=0
for workload in "50000 8" "2000 64"; do
  set -- $workload
  declare -A ratios=()
  for ((round = 0; round < rounds; ++round)); do
    declare -A rate=()
    n=${#programs[@]}
    for ((k = 0; k < n; ++k)); do
      program=${programs[$(((round + k) % n))]}
      line=$(run "$program" "$1" "$2" || true)
      echo "round $((round + 1)) $program: $line"
      rate[$program]=$(echo "$line" | fps)
    done
    for program in "${programs[@]}"; do
      [ "$program" = reference ] && continue
      r=$(awk -v e="${rate[$program]:-0}" -v ref="${rate[reference]:-0}" 'BEGIN { if (ref > 0 && e > 0) printf "%.3f", e / ref }')
      [ -n "$r" ] && ratios[$program]+="$r "
      echo "  ratio $program: ${r:-none}"
    done
    unset rate
  done
  for program in "${programs[@]}"; do
    [ "$program" = reference ] && continue
    m=$(printf '%s\n' ${ratios[$program]:-} | median)
    echo "median ratio to the reference, $program (bunnies=$1 size=$2, $rounds rounds): $m"
    if [ "$program" = engine ] && ! awk -v m="$m" -v min="$min_ratio" 'BEGIN { exit !(m != "-" && m + 0 >= min) }'; then
      echo "FAIL: the engine runs at $m of the reference (bunnies=$1 size=$2), under $min_ratio"
      failed=1
    fi
  done
  unset ratios
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -x "$build/bench/bench_render_quad" ]; then
  "$build/bench/bench_render_quad" --benchmark_filter=BM_RenderQuadIntoBatch
fi
exit $failed

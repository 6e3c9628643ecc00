#!/usr/bin/env bash
# Times the automatic count (Count) against its OpenCV anchor (CvPipeline) in interleaved pairs,
# each run a fresh process pinned to one core, so that each figure is the mean of a process's
# first six counts and both see the same load.
# Usage: bench/shape/count_pairs.sh [pairs] [core] [w h gx gy]   (build with the bench preset)
set -euo pipefail
pairs=${1:-5}
core=${2:-5}
grid=${3:-4096}/${4:-3072}/${5:-73}/${6:-69}
IFS=/ read -r w h gx gy <<<"$grid"
bin=$(dirname "$0")/../../build/bench/bin/ZelAutoCountBench
name="w:$w/h:$h/gx:$gx/gy:$gy/"
for ((i = 1; i <= pairs; ++i)); do
  for b in Count CvPipeline; do
    ms=$(taskset -c "$core" "$bin" --benchmark_filter="^$b/$name" 2>/dev/null | awk -v b="$b" '$1 ~ "^"b"/" {print $2}')
    echo "$i $b $ms"
  done
done

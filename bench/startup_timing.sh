#!/usr/bin/env bash
# Times the windowed program's start until its main window is shown, and
# measures the memory the idle program holds a second later (VmRSS), for both
# models, several runs each. Runs under Xvfb when xvfb-run is there, else on
# Qt's offscreen platform. Measured and printed, never asserted.
#
#   BUILD_DIR=build-bench bench/startup_timing.sh
set -euo pipefail

BUILD_DIR=${BUILD_DIR:-build-bench}
RUNS=${RUNS:-5}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A profile of its own: no template hint (a modal box) and no serial port.
printf '[FT-11 Memtrel]\nUseTemplate=0\nCom=0\n[FT-41 Memtrel]\nUseTemplate=0\nCom=0\n' \
  >"$work/memtrel.ini"

if command -v xvfb-run >/dev/null 2>&1 && command -v xauth >/dev/null 2>&1; then
  display="Xvfb"
  runner=(xvfb-run -a -s "-screen 0 1280x1024x24")
else
  display="offscreen"
  runner=(env QT_QPA_PLATFORM=offscreen)
fi

for program in zym11 zym41; do
  exe=$BUILD_DIR/app/$program
  if [[ ! -x $exe ]]; then
    echo "startup_timing: $exe is missing; build first" >&2
    exit 1
  fi
  startup=()
  wall=()
  rss=()
  for _ in $(seq "$RUNS"); do
    begin=$(date +%s%N)
    out=$(TMPDIR=$work MEMTREL_PROFILE=$work/memtrel.ini MEMTREL_EXIT_AFTER_SHOW=1 \
          "${runner[@]}" "$exe" 2>/dev/null || true)
    end=$(date +%s%N)
    startup+=("$(sed -n 's/^startup_ms=//p' <<<"$out")")
    rss+=("$(sed -n 's/^idle_rss_kb=//p' <<<"$out")")
    # The whole run includes the one idle second before the window closes.
    wall+=("$(( (end - begin) / 1000000 - 1000 ))")
  done
  echo "$program on $display, $RUNS runs:"
  echo "  start until the window is shown (ms, in the process): ${startup[*]}"
  echo "  whole run less the idle second (ms, with process start and exit): ${wall[*]}"
  echo "  idle resident memory (kB): ${rss[*]}"
done

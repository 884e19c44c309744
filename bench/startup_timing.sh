#!/usr/bin/env bash
# Times the windowed program's start until its main window is shown, and
# measures the memory the idle program holds a second later (VmRSS), for both
# models, against a bare Qt main window (tools/bare_window: a menu bar and a
# label) measured in the same run, the runs interleaved so that a busy machine
# weighs on all alike. Prints every figure, the medians and the program's
# ratio to the bare window. Runs under Xvfb when it is there, else on
# Qt's offscreen platform. Measured and printed, never asserted.
#
#   BUILD_DIR=build-bench RUNS=9 bench/startup_timing.sh
set -euo pipefail

BUILD_DIR=${BUILD_DIR:-build-bench}
RUNS=${RUNS:-7}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A profile of its own: no template hint (a modal box) and no serial port.
printf '[FT-11 Memtrel]\nUseTemplate=0\nCom=0\n[FT-41 Memtrel]\nUseTemplate=0\nCom=0\n' \
  >"$work/memtrel.ini"

if command -v Xvfb >/dev/null 2>&1; then
  display="Xvfb"
  # One server for the whole run, so that every program meets the same one.
  # -displayfd picks a free display and writes its number.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
    >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
  for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
  runner=(env DISPLAY=":$(head -n1 "$work/display")")
else
  display="offscreen"
  runner=(env QT_QPA_PLATFORM=offscreen)
fi

programs=(bare_window zym11 zym41)
declare -A path=([bare_window]=$BUILD_DIR/tools/bare_window
                 [zym11]=$BUILD_DIR/app/zym11 [zym41]=$BUILD_DIR/app/zym41)
for program in "${programs[@]}"; do
  if [[ ! -x ${path[$program]} ]]; then
    echo "startup_timing: ${path[$program]} is missing; build first" >&2
    exit 1
  fi
done

declare -A startup rss
for _ in $(seq "$RUNS"); do
  for program in "${programs[@]}"; do
    out=$(TMPDIR=$work MEMTREL_PROFILE=$work/memtrel.ini MEMTREL_EXIT_AFTER_SHOW=1 \
          "${runner[@]}" "${path[$program]}" 2>/dev/null || true)
    startup[$program]+="$(sed -n 's/^startup_ms=//p' <<<"$out") "
    rss[$program]+="$(sed -n 's/^idle_rss_kb=//p' <<<"$out") "
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# On a busy machine the fastest start is the one least disturbed.
fastest() { tr ' ' '\n' | grep -v '^$' | sort -n | head -n1; }

echo "on $display, $RUNS runs each, interleaved:"
base_ms=$(median <<<"${startup[bare_window]}")
base_kb=$(median <<<"${rss[bare_window]}")
base_fastest=$(fastest <<<"${startup[bare_window]}")
for program in "${programs[@]}"; do
  ms=$(median <<<"${startup[$program]}")
  kb=$(median <<<"${rss[$program]}")
  quick=$(fastest <<<"${startup[$program]}")
  echo "$program:"
  echo "  start until the window is shown (ms): ${startup[$program]}"
  echo "  idle resident memory (kB): ${rss[$program]}"
  awk -v ms="$ms" -v kb="$kb" -v bms="$base_ms" -v bkb="$base_kb" \
      -v q="$quick" -v bq="$base_fastest" 'BEGIN {
    printf "  median %d ms, %d kB; against the bare window: start %.2f times, memory %.2f times\n",
           ms, kb, ms / bms, kb / bkb
    printf "  fastest start %d ms, %.2f times the bare window'"'"'s fastest\n", q, q / bq }'
done

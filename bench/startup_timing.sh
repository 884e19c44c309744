#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the windowed program's start until its main window appears on the
# display, and measures the memory the idle program holds a second later
# (VmRSS), for both models, against a bare Qt main window (tools/bare_window: a
# menu bar and a label) measured in the same run, the runs interleaved so that
# a busy machine weighs on all alike. Prints every figure, the medians and the
# program's ratio to the bare window. Measured and printed, never asserted.
#
# Everything is measured from outside: each program runs on its own Xvfb
# display, the clock starts before it is started, and stops once xdotool finds
# a visible window of that process; the shipped program carries no measuring
# code. Needs Xvfb and xdotool.
#
#   BUILD_DIR=build-bench RUNS=9 bench/startup_timing.sh
set -euo pipefail

BUILD_DIR=${BUILD_DIR:-build-bench}
RUNS=${RUNS:-7}
# A program whose window has not appeared by then counts as failed.
LIMIT_MS=${LIMIT_MS:-15000}

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "startup_timing: $tool is missing (scripts/install-deps installs it)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A profile of its own: no template hint (a modal box) and no serial port.
printf '[FT-11 Memtrel]\nUseTemplate=0\nCom=0\n[FT-41 Memtrel]\nUseTemplate=0\nCom=0\n' \
  >"$work/memtrel.ini"

# One server for the whole run, so that every program meets the same one.
# -displayfd picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
  >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

programs=(bare_window zym11 zym41)
declare -A path=([bare_window]=$BUILD_DIR/tools/bare_window
                 [zym11]=$BUILD_DIR/app/zym11 [zym41]=$BUILD_DIR/app/zym41)
for program in "${programs[@]}"; do
  if [[ ! -x ${path[$program]} ]]; then
    echo "startup_timing: ${path[$program]} is missing; build first" >&2
    exit 1
  fi
done

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Starts a program, waits for its first visible window and prints
# "<ms until it appeared> <resident kB a second later>", or nothing when it
# did not appear in time; the program is ended either way.
measure() {
  local start appeared="" rss=""
  start=$(now_ms)
  TMPDIR=$work MEMTREL_PROFILE=$work/memtrel.ini "$1" >/dev/null 2>&1 &
  program_pid=$!
  while kill -0 "$program_pid" 2>/dev/null; do
    if xdotool search --onlyvisible --pid "$program_pid" >/dev/null 2>&1; then
      appeared=$(( $(now_ms) - start ))
      break
    fi
    (( $(now_ms) - start > LIMIT_MS )) && break
    sleep 0.005
  done
  if [[ -n $appeared ]]; then
    sleep 1
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$program_pid/status" 2>/dev/null || true)
  fi
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=
  [[ -n $appeared && -n $rss ]] && echo "$appeared $rss"
  return 0
}

declare -A startup rss
for _ in $(seq "$RUNS"); do
  for program in "${programs[@]}"; do
    # A start that ends before its window appears (the display refused a
    # connection on a busy machine) is tried again, twice at most.
    for _ in 1 2 3; do
      read -r ms kb <<<"$(measure "${path[$program]}")" || true
      [[ -n ${ms:-} ]] && break
    done
    startup[$program]+="${ms:-} "
    rss[$program]+="${kb:-} "
    ms= kb=
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# On a busy machine the fastest start is the one least disturbed.
fastest() { tr ' ' '\n' | grep -v '^$' | sort -n | head -n1; }

echo "on Xvfb, $RUNS runs each, interleaved:"
base_ms=$(median <<<"${startup[bare_window]}")
base_kb=$(median <<<"${rss[bare_window]}")
base_fastest=$(fastest <<<"${startup[bare_window]}")
for program in "${programs[@]}"; do
  ms=$(median <<<"${startup[$program]}")
  kb=$(median <<<"${rss[$program]}")
  quick=$(fastest <<<"${startup[$program]}")
  echo "$program:"
  echo "  start until the window appears (ms): ${startup[$program]}"
  echo "  idle resident memory (kB): ${rss[$program]}"
  if [[ -z $ms || -z $base_ms ]]; then
    echo "  no window appeared within ${LIMIT_MS} ms"
    continue
  fi
  awk -v ms="$ms" -v kb="$kb" -v bms="$base_ms" -v bkb="$base_kb" \
      -v q="$quick" -v bq="$base_fastest" 'BEGIN {
    printf "  median %d ms, %d kB; against the bare window: start %.2f times, memory %.2f times\n",
           ms, kb, ms / bms, kb / bkb
    printf "  fastest start %d ms, %.2f times the bare window'"'"'s fastest\n", q, q / bq }'
done

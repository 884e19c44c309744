#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times whole receives between `memtrel receive` and the simulated radio at
# the real line pace (9600 baud, 2 stop bits), also with the other core kept
# busy, and measures the CPU that `memtrel receive` takes while it waits for a
# radio that has not started yet, and the CPU of the simulated radio once a
# send was cancelled under it. Measured and printed, never asserted.
#
#   BUILD_DIR=build-bench bench/transfer_timing.sh
set -euo pipefail

BUILD_DIR=${BUILD_DIR:-build-bench}
MEMTREL=$BUILD_DIR/app/memtrel
RADIO_SIM=$BUILD_DIR/tools/radio_sim
for tool in "$MEMTREL" "$RADIO_SIM"; do
  if [[ ! -x $tool ]]; then
    echo "transfer_timing: $tool is missing; build first" >&2
    exit 1
  fi
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A radio data file for the radio to send: a blank FT-11 document.
"$MEMTREL" new "$work/radio.rdf" >/dev/null 2>&1 || {
  # Without the `new` command: any 9882-byte file will do for the radio.
  head -c 9882 /dev/urandom >"$work/radio.rdf"
}

# The simulated radio runs with --go: it sends once it reads a line on its
# standard input, which `go` writes when the program says it waits for the
# radio (its port is armed then). Descriptor 8 holds the line's pipe open.
start_radio() {  # start_radio ARGS... ; sets radio_pid and device
  rm -f "$work/go" "$work/radio.out"
  mkfifo "$work/go"
  exec 8<>"$work/go"
  "$RADIO_SIM" "$@" --go <"$work/go" >"$work/radio.out" 2>"$work/radio.err" &
  radio_pid=$!
  pids+=("$radio_pid")
  device=""
  for _ in $(seq 100); do
    device=$(head -n 1 "$work/radio.out" 2>/dev/null || true)
    [[ -n $device ]] && return 0
    sleep 0.05
  done
  echo "transfer_timing: the simulated radio named no device" >&2
  exit 1
}

go() { echo go >&8; }

wait_for_line() {  # wait_for_line FILE TEXT PID: until FILE holds TEXT
  until grep -q "$2" "$1" 2>/dev/null; do
    if ! kill -0 "$3" 2>/dev/null; then
      echo "transfer_timing: the program ended before saying: $2" >&2
      exit 1
    fi
    sleep 0.01
  done
}

timed_receive() {  # timed_receive LABEL
  start_radio send "$work/radio.rdf"
  local begin end last
  begin=$(date +%s.%N)
  "$MEMTREL" receive --port "$device" --force "$work/got.rdf" \
    2>"$work/memtrel.err" &
  local memtrel_pid=$!
  wait_for_line "$work/memtrel.err" "Waiting for the radio" "$memtrel_pid"
  go
  wait "$memtrel_pid"
  end=$(date +%s.%N)
  wait "$radio_pid"
  last=$(sed -n 's/.*the last at \([0-9.]*\).*/\1/p' "$work/radio.err")
  awk -v label="$1" -v b="$begin" -v e="$end" -v l="$last" 'BEGIN {
    printf "%-38s whole run %6.3f s, done %5.0f ms after the last byte\n",
           label, e - b, (e - l) * 1000 }'
}

echo "== receive at 9600 baud, 2033 bytes (about 2.33 s on the line)"
timed_receive "idle machine"
timed_receive "idle machine, again"
yes >/dev/null &
busy=$!
pids+=("$busy")
timed_receive "the other core busy (yes > /dev/null)"
kill "$busy"

echo "== CPU of memtrel receive waiting for the radio"
start_radio send "$work/radio.rdf"  # never given its start signal
"$MEMTREL" receive --port "$device" --wait-seconds 90 "$work/idle.rdf" \
  2>"$work/idle.err" &
memtrel_pid=$!
pids+=("$memtrel_pid")
wait_for_line "$work/idle.err" "Waiting for the radio" "$memtrel_pid"
ticks() { awk '{ print $14 + $15 }' "/proc/$memtrel_pid/stat"; }
# The kernel counts in ticks of 1/100 s: a long window keeps one tick more
# or less from swinging the figure.
seconds=20
t0=$(ticks)
sleep "$seconds"
t1=$(ticks)
hz=$(getconf CLK_TCK)
awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$seconds" 'BEGIN {
  printf "%-38s %.2f %% of a core (%d ticks of 1/%d s in %d s)\n",
         "waiting, no data", d * 100 / (hz * s), d, hz, s }'

echo "== CPU of the simulated radio after a send was cancelled"
start_radio receive "$work/sent.rdf" --timeout-ms 60000
"$MEMTREL" send --port "$device" "$work/radio.rdf" 2>"$work/send.err" &
send_pid=$!
wait_for_line "$work/send.err" "Sending" "$send_pid"
kill -TERM "$send_pid"  # (an INT is ignored by a background job)
wait "$send_pid" || true  # once it has ended, the device is closed
sim_ticks() { awk '{ print $14 + $15 }' "/proc/$radio_pid/stat"; }
t0=$(sim_ticks)
sleep "$seconds"
t1=$(sim_ticks)
awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$seconds" 'BEGIN {
  printf "%-38s %.2f %% of a core (%d ticks of 1/%d s in %d s)\n",
         "radio_sim, device closed early", d * 100 / (hz * s), d, hz, s }'

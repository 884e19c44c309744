#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Soaks the transfers: N randomized receives and sends between `memtrel` and
# the simulated radio on this machine's pseudo-terminals, each with a fault
# drawn at random (line noise before the image, a short or a long silence, an
# image cut short, bytes after the checksum, a bad checksum, the device
# vanishing part way), and counts how each one ended:
#
#   intact     the image arrived whole (received file, or the radio's copy)
#   refused    the transfer failed with the message that fault calls for,
#              and the file it would have written is as it was
#   chance     line noise shifted the image and the 8-bit checksum still
#              matched: the program stored exactly the bytes that came (a
#              limit of the radio's protocol, not a fault of the program)
#   wrong      an outcome the fault does not call for (a failure without the
#              right message, a fault-free transfer refused, a success the
#              radio never saw)
#   hung       the program did not end within its time bound (must be 0)
#   corrupted  a file left damaged or holding other bytes than those that
#              came, or the sent file changed (must be 0)
#
#   BUILD_DIR=build bench/transfer_soak.sh [N]     (default N=100)
#   SOAK_SECONDS=S stops starting new transfers after S seconds (default 3600)
# Exit status 1 when anything hung, was corrupted or wrong.
set -uo pipefail

N=${1:-100}
BUILD_DIR=${BUILD_DIR:-build}
SOAK_SECONDS=${SOAK_SECONDS:-3600}
MEMTREL=$BUILD_DIR/app/memtrel
RADIO_SIM=$BUILD_DIR/tools/radio_sim
for tool in "$MEMTREL" "$RADIO_SIM"; do
  if [[ ! -x $tool ]]; then
    echo "transfer_soak: $tool is missing; build first" >&2
    exit 1
  fi
done

work=$(mktemp -d)
radio_pid=""
memtrel_pid=""
cleanup() {
  for pid in $radio_pid $memtrel_pid; do kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Two documents to move: a blank one and one whose image is random bytes.
"$MEMTREL" new --force "$work/blank.rdf" >/dev/null 2>&1
python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
doc = bytearray(open(work + "/blank.rdf", "rb").read())
rnd = random.Random(1)
for i in range(1980, 1980 + 2032):
    doc[i] = rnd.randrange(256)
open(work + "/random.rdf", "wb").write(doc)
PY

# check.py MODE ...: the verdict on one finished transfer, printed as a word.
cat >"$work/check.py" <<'PY'
import sys

IMAGE, SIZE = 1980, 2032

def rev(b):
    return int("{:08b}".format(b)[::-1], 2)

def image(path):
    try:
        data = open(path, "rb").read()
    except OSError:
        return None
    if len(data) != 9882 or data[:4] != b"RDF\0":
        return None
    return data[IMAGE:IMAGE + SIZE]

def noise_image(source, noise):
    # The wire as radio_sim sends it: its noise bytes, then the image
    # bit-reversed; the receiver takes the first 2032 bytes as the image.
    seed, wire = 12345, []
    for _ in range(noise):
        seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
        wire.append((seed >> 16) & 0xFF)
    wire += [rev(b) for b in source]
    return bytes(rev(b) for b in wire[:SIZE])

mode = sys.argv[1]
if mode == "received":           # received SOURCE GOT NOISE
    source, got, noise = image(sys.argv[2]), image(sys.argv[3]), int(sys.argv[4])
    if got is None:
        print("corrupted")
    elif got == source:
        print("intact")
    elif noise and got == noise_image(source, noise):
        print("chance")
    else:
        print("corrupted")
elif mode == "sent":             # sent SOURCE RADIO_COPY
    source, got = image(sys.argv[2]), image(sys.argv[3])
    print("intact" if got is not None and got == source else "lost")
PY

elapsed() { echo $(( $(date +%s) - soak_start )); }

# Starts radio_sim with its arguments, its standard input from $radio_input;
# sets radio_pid and device.
start_radio() {
  rm -f "$work/radio.out" "$work/radio.err"
  "$RADIO_SIM" "$@" >"$work/radio.out" 2>"$work/radio.err" <"$radio_input" &
  radio_pid=$!
  device=""
  for _ in $(seq 200); do
    device=$(head -n 1 "$work/radio.out" 2>/dev/null || true)
    [[ -n $device ]] && return 0
    sleep 0.02
  done
  return 1
}

# Waits for pid at most $2 seconds; 0 when it ended (its status in $status),
# 1 when it did not (it is then killed).
wait_bounded() {
  local pid=$1 limit=$2 t=0
  while kill -0 "$pid" 2>/dev/null; do
    if (( t >= limit * 50 )); then
      kill -9 "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      return 1
    fi
    sleep 0.02
    t=$((t + 1))
  done
  wait "$pid"
  status=$?
  return 0
}

# Starts the radio (a line on descriptor 8) once the program waits for it.
# Before that the port is not armed yet and arming it discards what already
# came, so a radio started early would be a fault of this script, not of the
# program: wait up to 20 seconds (a loaded machine with a sanitizer build can
# take seconds to start the program). 1 when the program never said so.
start_when_ready() {
  local ready=1
  for _ in $(seq 1000); do
    if grep -q "Waiting for the radio" "$work/memtrel.err" 2>/dev/null; then
      ready=0; break
    fi
    kill -0 "$memtrel_pid" 2>/dev/null || break
    sleep 0.02
  done
  echo go >&8
  return $ready
}

declare -A count=([intact]=0 [refused]=0 [chance]=0 [wrong]=0 [hung]=0 [corrupted]=0)
declare -A by_fault=()
notes=()
receive_faults=(none noise silence_short silence_long truncate extra bad_checksum vanish)
send_faults=(none vanish)
soak_start=$(date +%s)
done_count=0
mkfifo "$work/go_pipe"

# A receive stores the radio-wide settings as the window's panel stores them
# (a value the panel cannot show becomes one it can), so the random image is
# first taken through one fault-free receive: what that stored is the image
# every later transfer of it must arrive as, byte for byte.
exec 8<>"$work/go_pipe"
radio_input=$work/go_pipe
if ! start_radio send "$work/random.rdf" --fast --go --timeout-ms 20000; then
  echo "transfer_soak: the simulated radio named no device" >&2
  exit 1
fi
"$MEMTREL" receive --port "$device" --wait-seconds 10 --force \
  "$work/random_received.rdf" >/dev/null 2>"$work/memtrel.err" &
memtrel_pid=$!
start_when_ready
if ! wait_bounded "$memtrel_pid" 30 || (( status != 0 )); then
  echo "transfer_soak: the first, fault-free receive failed:" >&2
  cat "$work/memtrel.err" >&2
  exit 1
fi
exec 8>&-
kill -9 "$radio_pid" 2>/dev/null; wait "$radio_pid" 2>/dev/null
mv "$work/random_received.rdf" "$work/random.rdf"
memtrel_pid=""; radio_pid=""

for ((i = 1; i <= N; i++)); do
  (( $(elapsed) >= SOAK_SECONDS )) && break
  source=$work/blank.rdf
  (( RANDOM % 2 )) && source=$work/random.rdf
  # One send in ten: a send takes about eight seconds at the radio's pace.
  if (( RANDOM % 10 == 0 )); then
    direction=send
    fault=${send_faults[RANDOM % ${#send_faults[@]}]}
  else
    direction=receive
    fault=${receive_faults[RANDOM % ${#receive_faults[@]}]}
  fi
  opts=()
  noise=0
  case $fault in
    noise) noise=$((1 + RANDOM % 8)); opts=(--noise "$noise") ;;
    silence_short) opts=(--pause-ms 150 --pause-at $((RANDOM % 2033))) ;;
    silence_long) opts=(--pause-ms 1500 --pause-at $((1 + RANDOM % 2032))) ;;
    truncate) opts=(--truncate $((RANDOM % 2033))) ;;
    extra) opts=(--extra $((1 + RANDOM % 64))) ;;
    bad_checksum) opts=(--bad-checksum) ;;
    # Before the checksum has gone out: the image never arrives whole.
    vanish) opts=(--vanish-at $((RANDOM % 2033))) ;;
  esac
  if [[ $direction == receive ]]; then
    printf 'old contents\n' >"$work/got.rdf"
    cp "$work/got.rdf" "$work/got.before"
    # The start signal the radio reads once the program is ready; descriptor
    # 8 holds the pipe open for writing.
    exec 8<>"$work/go_pipe"
    radio_input=$work/go_pipe
    if ! start_radio send "$source" --fast --go --timeout-ms 20000 "${opts[@]}"; then
      notes+=("$i: the simulated radio named no device"); count[wrong]=$((count[wrong] + 1)); continue
    fi
    "$MEMTREL" receive --port "$device" --wait-seconds 10 --force "$work/got.rdf" \
      >/dev/null 2>"$work/memtrel.err" &
    memtrel_pid=$!
    start_when_ready || notes+=("$i: the program never said it was waiting for the radio")
    if ! wait_bounded "$memtrel_pid" 30; then
      verdict=hung
    elif (( status == 0 )); then
      verdict=$(python3 "$work/check.py" received "$source" "$work/got.rdf" "$noise")
      case $fault in none|extra|silence_short|noise) ;; *)
        [[ $verdict == intact ]] && verdict=wrong ;;
      esac
    elif (( status == 1 )); then
      if ! cmp -s "$work/got.rdf" "$work/got.before"; then
        verdict=corrupted
      else
        case $fault in
          truncate|silence_long) want="Receive Timeout|did not start sending" ;;
          bad_checksum|noise) want="Receive Checksum Failed" ;;
          vanish) want="went away" ;;
          *) want="^$" ;;
        esac
        if grep -Eq "$want" "$work/memtrel.err"; then verdict=refused; else verdict=wrong; fi
      fi
    else
      verdict=wrong
    fi
    exec 8>&-
    kill -9 "$radio_pid" 2>/dev/null; wait "$radio_pid" 2>/dev/null
  else
    cp "$source" "$work/sent.before"
    radio_input=/dev/null
    rm -f "$work/radio_copy.rdf"
    if ! start_radio receive "$work/radio_copy.rdf" --timeout-ms 20000 "${opts[@]}"; then
      notes+=("$i: the simulated radio named no device"); count[wrong]=$((count[wrong] + 1)); continue
    fi
    "$MEMTREL" send --port "$device" "$source" >/dev/null 2>"$work/memtrel.err" &
    memtrel_pid=$!
    if ! wait_bounded "$memtrel_pid" 30; then
      verdict=hung
    else
      sent_status=$status
      wait_bounded "$radio_pid" 5 || true
      status=$sent_status
      arrived=$(python3 "$work/check.py" sent "$source" "$work/radio_copy.rdf")
      if ! cmp -s "$source" "$work/sent.before"; then
        verdict=corrupted
      elif (( status == 0 )); then
        if [[ $arrived == intact ]]; then verdict=intact; else verdict=wrong; fi
      elif (( status == 1 )) && [[ $fault == vanish ]] &&
           grep -q "went away" "$work/memtrel.err" &&
           grep -Eq "the image was not sent|did not get the whole image" "$work/memtrel.err"; then
        verdict=refused
      else
        verdict=wrong
      fi
    fi
    kill -9 "$radio_pid" 2>/dev/null; wait "$radio_pid" 2>/dev/null
  fi
  memtrel_pid=""; radio_pid=""
  count[$verdict]=$((count[$verdict] + 1))
  key="$direction/$fault/$verdict"
  by_fault[$key]=$(( ${by_fault[$key]:-0} + 1 ))
  if [[ $verdict == wrong || $verdict == hung || $verdict == corrupted ]]; then
    notes+=("$i: $direction ${opts[*]}: $verdict: $(tr '\r\n' '  ' <"$work/memtrel.err" | tail -c 200)")
  fi
  done_count=$i
done

echo "transfer_soak: $done_count transfers in $(elapsed) s"
for k in intact refused chance wrong hung corrupted; do
  printf '  %-10s %d\n' "$k" "${count[$k]}"
done
echo "  by direction/fault/outcome:"
for k in $(printf '%s\n' "${!by_fault[@]}" | sort); do
  printf '    %-40s %d\n' "$k" "${by_fault[$k]}"
done
for n in "${notes[@]:0:20}"; do echo "  $n"; done
(( count[hung] + count[corrupted] + count[wrong] == 0 ))

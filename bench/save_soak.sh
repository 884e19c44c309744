#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Soaks saving: N saves by `memtrel new --force` killed with SIGKILL at
# random moments, and after each one the next save, unkilled. Counts what the
# killed save left in the file's place:
#
#   old        the file as it was before the killed save
#   new        the file the killed save was writing, complete
#   corrupted  anything else: a part of either, a mix, no file (must be 0)
#
# and the temporary files still lying beside it after the next save (must be
# 0). It also counts the kills that left a temporary file behind, that is,
# that came while the file was being written. The kill moments are drawn over the whole run of a save, weighted
# towards its end, where the file is written.
#
#   BUILD_DIR=build bench/save_soak.sh [N]     (default N=200)
# Exit status 1 when anything was corrupted or left over.
set -uo pipefail

N=${1:-200}
BUILD_DIR=${BUILD_DIR:-build}
MEMTREL=$BUILD_DIR/app/memtrel
if [[ ! -x $MEMTREL ]]; then
  echo "save_soak: $MEMTREL is missing; build first" >&2
  exit 1
fi

work=$(mktemp -d)
saver=""
cleanup() {
  [[ -n $saver ]] && kill -9 "$saver" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/folder"
file=$work/folder/data.rdf

# The two contents: a blank FT-11 document is the old file, a blank FT-41
# document the new one; they differ in their header and their image.
"$MEMTREL" new --model ft11 "$work/old.rdf" >/dev/null 2>&1 || exit 1
"$MEMTREL" new --model ft41 "$work/new.rdf" >/dev/null 2>&1 || exit 1
if cmp -s "$work/old.rdf" "$work/new.rdf"; then
  echo "save_soak: the two documents do not differ" >&2
  exit 1
fi

save_old() { "$MEMTREL" new --force --model ft11 "$file" >/dev/null 2>&1; }
start_new() {
  "$MEMTREL" new --force --model ft41 "$file" >/dev/null 2>&1 &
  saver=$!
}

# How long an unkilled save takes, in microseconds (the mean of five).
total=0
for _ in 1 2 3 4 5; do
  save_old
  begin=$(date +%s%N)
  start_new
  wait "$saver"
  total=$((total + ($(date +%s%N) - begin) / 1000))
done
saver=""
run_us=$((total / 5))

old=0 new=0 corrupted=0 leftovers=0 caught_writing=0
notes=()
save_old
for ((i = 1; i <= N; i++)); do
  # A moment between 30 % and 105 % of a save's run.
  delay_us=$(( run_us * 30 / 100 + (RANDOM * 32768 + RANDOM) % (run_us * 75 / 100 + 1) ))
  start_new
  sleep "$(printf '0.%06d' "$delay_us")" 2>/dev/null || sleep 0
  kill -9 "$saver" 2>/dev/null
  wait "$saver" 2>/dev/null
  saver=""
  # A temporary beside the file: the kill came while the save was writing.
  if [[ -n $(find "$work/folder" -mindepth 1 ! -path "$file" -print -quit) ]]; then
    caught_writing=$((caught_writing + 1))
  fi
  if cmp -s "$file" "$work/old.rdf"; then
    old=$((old + 1))
  elif cmp -s "$file" "$work/new.rdf"; then
    new=$((new + 1))
  else
    corrupted=$((corrupted + 1))
    notes+=("$i: killed after ${delay_us} us: $(stat -c %s "$file" 2>/dev/null || echo no) bytes left")
  fi
  # The next save, unkilled, must clear whatever the killed one left.
  if ! save_old || ! cmp -s "$file" "$work/old.rdf"; then
    corrupted=$((corrupted + 1))
    notes+=("$i: the save after the kill failed")
  fi
  left=$(find "$work/folder" -mindepth 1 ! -path "$file" | wc -l)
  if (( left > 0 )); then
    leftovers=$((leftovers + left))
    notes+=("$i: $(find "$work/folder" -mindepth 1 ! -path "$file" -printf '%f ')left over")
  fi
done

echo "save_soak: $N saves killed (a save runs about $run_us us)"
printf '  %-22s %d\n' old "$old" new "$new" corrupted "$corrupted" \
  "temporaries left over" "$leftovers" "killed while writing" "$caught_writing"
for n in "${notes[@]:0:20}"; do echo "  $n"; done
(( corrupted + leftovers == 0 ))

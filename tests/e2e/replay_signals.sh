#!/usr/bin/env bash
# A replay runs in a data directory of its own (TMPDIR/gyrix-replay-*): it
# is gone after the replay, whether the replay ends, is stopped by SIGTERM,
# SIGINT or SIGHUP while it waits for its next line, or is killed outright.
set -euo pipefail
gyrix=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

# How a replay ends: "end" when its script does, else the signal it gets.
for ending in end TERM INT HUP KILL; do
  rm -rf "$work/in"
  mkfifo "$work/in"
  "$gyrix" --headless --script /dev/stdin < "$work/in" > /dev/null 2> "$work/$ending.log" &
  pid=$!
  exec 3> "$work/in"
  printf 'mode headless\nseed 3\nstart\nadvance 1\n' >&3
  # The replay has made its directory once it has played its first second.
  for _ in $(seq 100); do
    [ -n "$(ls -A "$TMPDIR")" ] && break
    sleep 0.05
  done
  [ -n "$(ls -A "$TMPDIR")" ] || { echo "$ending: the replay made no data directory"; cat "$work/$ending.log"; exit 1; }
  sleep 0.3
  if [ "$ending" = end ]; then
    printf 'quit\n' >&3
  else
    kill "-$ending" "$pid"
  fi
  exec 3>&-
  wait "$pid" || true
  # Removal may follow the app's end by a moment.
  for _ in $(seq 100); do
    [ -z "$(ls -A "$TMPDIR")" ] && break
    sleep 0.05
  done
  if [ -n "$(ls -A "$TMPDIR")" ]; then
    echo "$ending: the replay left its data directory behind: $(ls "$TMPDIR")"
    exit 1
  fi
done
echo "replay signals: every ending removes the replay's data directory"

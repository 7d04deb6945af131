#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Picture against sound in the window, measured from outside the game on a
# private X server (Xvfb with openbox) and a private sound server (PulseAudio
# with a 48 kHz mono null sink), by bench_av_sync. Prints one line:
#
#   sync MEDIAN RUNS... exit MEDIAN RUNS... after_refresh MEDIAN RUNS...
#   stressed_gaps EXTRA RUNS...
#
# sync: how long after the "*** READY! ***" box is seen its tune is heard,
# in ms, for each of five runs of a new game. Every tune measured here comes
# after seconds of silence (1.8 s into the run, or 4.2 s), in which the
# sound device rests: the figures include its waking. exit: how long after the
# tune began its first sample was handed to SDL (bench_sound_exit), and
# after_refresh the same from the start of its refresh. stressed_gaps: the
# same new game fifteen times under a full CPU load (a busy loop on every
# core) while the window is resized and toggled to fullscreen and back;
# TUNES of OF had gaps of 2 ms or more in the monitor's recording that the
# speaker's own (VORTELIX_WAV) has not (the device ran dry), and EXTRA are
# those extra gaps, run by run.
#
#   bench/av_sync.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
pids=()
loads=()
cleanup() {
  for p in "${loads[@]}" "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$build"/brick1.dat "$build"/brick2.dat "$build"/brick4.dat "$work"/
# The window opens at its first size wherever it was left before, and plays
# on when the focus moves to the window manager.
export XDG_CONFIG_HOME="$work/config" VORTELIX_FOCUS_PAUSE=off

exec 4> "$work/display"
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/display")
openbox >/dev/null 2>&1 &
pids+=($!)

source "$(dirname "$0")/sound_server.sh"
start_sound_server "$work/pulse"
pids+=("$sound_server_pid")

# New Game at refresh 30; the box and its tune come at refresh 126, the
# tune lasts about 2.5 s.
echo "30 key Return" > "$work/script.txt"
echo "500 quit" >> "$work/script.txt"

# One new game; prints bench_av_sync's line and, with a second argument,
# resizes and toggles the window to fullscreen while the tune plays.
one_run() {
  rm -f "$work/scores.dat" "$work/speaker.wav" "$work/ready"
  "$build/bench_av_sync" "$work/ready" 3.5 > "$work/measured" &
  local measure=$!
  until [ -e "$work/ready" ] || ! kill -0 "$measure" 2>/dev/null; do sleep 0.01; done
  (cd "$work" && exec env VORTELIX_DISPLAY=window VORTELIX_SEED=5 VORTELIX_SCRIPT=script.txt \
    VORTELIX_WAV=speaker.wav SDL_AUDIODRIVER=pulseaudio "$build/vortelix" 2>/dev/null) &
  local game=$!
  local shaker=
  if [ "${1:-}" = shake ]; then
    (window=$(xdotool search --sync --name '^VORTELIX$' | head -1)
     sleep 1.9
     for size in 640x480 1000x700 800x600; do
       xdotool windowsize "$window" "${size%x*}" "${size#*x}"; sleep 0.15
       xdotool key --window "$window" --delay 60 F11; sleep 0.25
       xdotool key --window "$window" --delay 60 F11; sleep 0.15
     done) >/dev/null 2>&1 &
    shaker=$!
  fi
  wait "$measure" || true
  [ -n "$shaker" ] && wait "$shaker" || true
  wait "$game" || true
  local own
  own=$("$build/bench_av_sync" --gaps "$work/speaker.wav" | awk '{ print $2 }')
  echo "$(cat "$work/measured") own_gaps $own"
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

syncs=()
for _ in 1 2 3 4 5; do
  syncs+=("$(one_run | awk '{ print $2 }')")
done

# How soon the tune's first sample is handed to SDL, by bench_sound_exit,
# eleven runs, for the wait on the server's next request varies from run to
# run; New Game at refresh 200, when the sound device surely runs: the
# null sink, idle and unrecorded, has played up to two seconds ahead (its
# longest latency) and cannot take that back when a stream comes, so the
# first stream's sound starts that much later.
printf '200 key Return\n600 quit\n' > "$work/late.txt"
exits=() afters=()
for _ in $(seq 11); do
  rm -f "$work/scores.dat"
  line=$(cd "$work" && VORTELIX_SEED=5 VORTELIX_SCRIPT=late.txt VORTELIX_WAV=speaker.wav \
    SDL_AUDIODRIVER=pulseaudio "$build/bench_sound_exit" 2>/dev/null || true)
  exits+=("$(echo "$line" | awk '{ print $2 }')")
  afters+=("$(echo "$line" | awk '{ print $4 }')")
done

for _ in $(seq "$(nproc)"); do
  (while :; do :; done) &
  loads+=($!)
done
extras=()
for _ in $(seq 15); do
  extras+=("$(one_run shake | awk '{ print $4 - $8 }')")
done
cracked=$(printf '%s\n' "${extras[@]}" | awk '$1 > 0 { n++ } END { print n + 0 }')
for p in "${loads[@]}"; do kill "$p" 2>/dev/null || true; done
loads=()

echo "sync $(median "${syncs[@]}") ${syncs[*]} exit $(median "${exits[@]}") ${exits[*]}" \
  "after_refresh $(median "${afters[@]}") ${afters[*]} stressed_gaps $cracked ${#extras[@]} ${extras[*]}"

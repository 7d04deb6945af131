# SPDX-License-Identifier: GPL-2.0-or-later
# Sourced by the bench scripts: start_sound_server FOLDER starts a private
# PulseAudio server with a 48 kHz mono null sink "vortelix_bench", its
# socket in FOLDER, and exports PULSE_SERVER; its process id is in
# sound_server_pid. Nothing of the machine's own sound set-up is touched.
# The server runs in a session of its own, as a desktop's does: the
# scheduler shares the processor among sessions first, and a server in the
# session of a bench's busy loops would be starved with them.
start_sound_server() {
  local dir=$1
  mkdir -m 700 "$dir"
  HOME=$dir XDG_RUNTIME_DIR=$dir PULSE_RUNTIME_PATH=$dir/run \
    setsid pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
    "--load=module-null-sink sink_name=vortelix_bench rate=48000 channels=1 format=s16le" \
    "--load=module-native-protocol-unix auth-anonymous=1 socket=$dir/native" >/dev/null 2>&1 &
  sound_server_pid=$!
  for _ in $(seq 200); do [ -S "$dir/native" ] && break; sleep 0.05; done
  export PULSE_SERVER=unix:$dir/native
}

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The page's sound latency (bench/page_sound.js) with Chromium playing into a
# private sound server's null sink. Needs the page and its test driver built
# (ctest -R web.page).
#
#   bench/page_sound.sh BUILD_DIR CHROMIUM
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
sound_server_pid=
cleanup() {
  [ -n "$sound_server_pid" ] && kill "$sound_server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/sound_server.sh"
start_sound_server "$work/pulse"
NODE_PATH=$build/web-test/node_modules node "$(dirname "$0")/page_sound.js" "$(dirname "$0")/.." "$build/web" "$2"

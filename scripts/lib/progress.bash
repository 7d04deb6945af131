# SPDX-License-Identifier: GPL-2.0-or-later
# Sourced by scripts/play and scripts/test: a build or a test run shown as
# one line of progress, its whole output kept in a log.

# progress_line LABEL LOG PATTERN COMMAND...
# Runs COMMAND with its output appended to LOG. The line reads "LABEL ..."
# and ends with "done" or "failed". On a terminal it is redrawn with the
# figure PATTERN (an extended regular expression whose one group is a
# number) catches in the output: the highest so far, since a build's
# percentage starts again for each target it makes. Returns COMMAND's status.
progress_line() {
  local label=$1 log=$2 pattern=$3
  shift 3
  printf '%s ...' "$label"
  local status
  if [ -t 1 ]; then
    "$@" 2>&1 | tee -a "$log" | {
      local highest=-1
      while IFS= read -r line; do
        if [[ $line =~ $pattern ]] && ((10#${BASH_REMATCH[1]} > highest)); then
          highest=$((10#${BASH_REMATCH[1]}))
          printf '\r\033[K%s ... %s' "$label" "${BASH_REMATCH[0]}"
        fi
      done
    }
    status=${PIPESTATUS[0]}
    printf '\r\033[K%s ...' "$label"
  else
    "$@" >>"$log" 2>&1
    status=$?
  fi
  if [ "$status" -eq 0 ]; then echo " done"; else echo " failed"; fi
  return "$status"
}

# A build's line shows its percentage.
build_progress() {
  local label=$1 log=$2
  shift 2
  progress_line "$label" "$log" '\[ *([0-9]+)%\]' "$@"
}

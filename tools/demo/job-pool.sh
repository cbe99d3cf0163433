# shellcheck shell=bash
# A bounded pool of background jobs for the demo scripts (sourced, plain bash 5.1+): at most one job
# per core at a time, a progress line as each one ends, and the first failure remembered.
#
#   pool_start <label> <total>
#   pool_run <name> <command> [args...]    # waits for a free slot first
#   pool_finish                            # waits for the rest; fails when any job failed

POOL_SIZE=$(nproc 2>/dev/null || echo 2)
POOL_LABEL=pool
POOL_TOTAL=0
POOL_DONE=0
POOL_FAILED=0
POOL_STARTED=0
declare -A POOL_NAMES=()

pool_start() {
  POOL_LABEL=$1
  POOL_TOTAL=$2
  POOL_DONE=0
  POOL_FAILED=0
  POOL_STARTED=$(date +%s.%N)
  # Jobs still running when the script stops (an error, Ctrl-C) are stopped with it.
  trap 'pool_stop' EXIT
  trap 'exit 130' INT TERM
}

pool_stop() {
  local pid
  # Each job is a subshell running ffmpeg: stop its children, then the job.
  for pid in "${!POOL_NAMES[@]}"; do
    pkill -TERM -P "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
  done
}

pool_reap() {
  local pid="" status=0 name
  wait -n -p pid || status=$?
  [ -n "$pid" ] || return 0
  name=${POOL_NAMES[$pid]:-?}
  unset "POOL_NAMES[$pid]"
  POOL_DONE=$((POOL_DONE + 1))
  if [ "$status" -ne 0 ]; then
    POOL_FAILED=1
    echo "$POOL_LABEL: [$POOL_DONE/$POOL_TOTAL] $name FAILED (exit $status)" >&2
  else
    echo "$POOL_LABEL: [$POOL_DONE/$POOL_TOTAL] $name"
  fi
}

pool_run() {
  local name=$1
  shift
  while [ "${#POOL_NAMES[@]}" -ge "$POOL_SIZE" ]; do pool_reap; done
  "$@" &
  POOL_NAMES[$!]=$name
}

pool_finish() {
  while [ "${#POOL_NAMES[@]}" -gt 0 ]; do pool_reap; done
  trap - EXIT INT TERM
  if [ "$POOL_TOTAL" -gt 0 ]; then
    echo "$POOL_LABEL: $POOL_DONE files in $(awk -v a="$POOL_STARTED" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s"
  fi
  [ "$POOL_FAILED" -eq 0 ]
}

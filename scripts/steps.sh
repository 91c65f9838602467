# Sourced by the README's commands: `step NAME COMMAND...` runs a step,
# says every 30 s that it is still running (a long engine build or test
# suite never looks hung), and records how long it took; at the end the
# script prints every step's time (`steps_summary`, run on exit).
# The notices go to the script's own standard error (kept as descriptor 3),
# also while a step's output is sent elsewhere.
exec 3>&2
STEP_NAMES=()
STEP_SECONDS=()
STEP_TICKER=

# Ends the ticker and its sleep, which would otherwise hold the output open
# for up to 30 s after the script.
stop_ticker() {
  [ -n "$STEP_TICKER" ] || return 0
  pkill -P "$STEP_TICKER" 2>/dev/null || true
  kill "$STEP_TICKER" 2>/dev/null || true
  STEP_TICKER=
}

step() {
  local name=$1
  shift
  local started=$SECONDS
  echo "== $name" >&3
  (
    while sleep 30; do
      echo "   ... $name: still running, $((SECONDS - started)) s so far" >&3
    done
  ) 2>/dev/null &
  STEP_TICKER=$!
  # No "Terminated" line from the shell when it is ended.
  disown "$STEP_TICKER" 2>/dev/null || true
  local status=0
  "$@" || status=$?
  stop_ticker
  STEP_NAMES+=("$name")
  STEP_SECONDS+=($((SECONDS - started)))
  return "$status"
}

steps_summary() {
  local status=$?
  stop_ticker
  [ "${#STEP_NAMES[@]}" -gt 0 ] || return "$status"
  echo "time per step:" >&3
  local i
  for i in "${!STEP_NAMES[@]}"; do
    printf '  %-48s %5d s\n' "${STEP_NAMES[$i]}" "${STEP_SECONDS[$i]}" >&3
  done
  printf '  %-48s %5d s\n' "total" "$SECONDS" >&3
  return "$status"
}
trap steps_summary EXIT

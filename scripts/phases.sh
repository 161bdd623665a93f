# Sourced by scripts/setup, scripts/test and scripts/demo: each phase prints a short line
# when standard output is not a terminal (CI logs, pipes), and its full output only
# when it fails; on a terminal every phase shows its own output as usual.
#   phase NAME COMMAND...           one line: "NAME: done in Ns", or the output's tail
#   configure_preset PRESET [-D...] cmake's configure step without its progress lines
#   build_phase PRESET [TARGET...]  the build, with a progress line at each quarter

phase_log_dir="${TMPDIR:-/tmp}"

if [ -t 1 ]; then phases_quiet=""; else phases_quiet=1; fi

phase() {
  local name=$1; shift
  if [ -z "$phases_quiet" ]; then "$@"; return; fi
  local log start status=0
  log=$(mktemp "$phase_log_dir/morvek-$name-XXXXXX.log")
  start=$SECONDS
  "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    echo "$name: done in $((SECONDS - start))s"
    rm -f "$log"
  else
    echo "$name: failed with status $status; the last lines of its output ($log):"
    tail -n 40 "$log"
  fi
  return "$status"
}

# CMake's configure step, its progress lines left out.
configure_preset() { cmake --preset "$@" >/dev/null; }

build_phase() {
  local preset=$1; shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  if [ -z "$phases_quiet" ]; then
    cmake --build --preset "$preset" -j "$(nproc)" "${targets[@]}"
    return
  fi
  local log start status=0
  log=$(mktemp "$phase_log_dir/morvek-build-XXXXXX.log")
  start=$SECONDS
  echo "build: $preset${*:+ ($*)}"
  # Ninja's "[done/total]" lines: one line at each quarter, and the last.
  { cmake --build --preset "$preset" -j "$(nproc)" "${targets[@]}" 2>&1 || status=$?
    echo "$status" >"$log.status"; } | tee "$log" |
    awk 'match($0, /^\[[0-9]+\/[0-9]+\]/) {
           split(substr($0, 2, RLENGTH - 2), n, "/")
           q = int(4 * n[1] / n[2])
           if (q > shown) { shown = q; printf "build: %d/%d steps\n", n[1], n[2]; fflush() }
         }'
  status=$(cat "$log.status")
  rm -f "$log.status"
  if [ "$status" -eq 0 ]; then
    grep -q '^\[' "$log" || echo "build: nothing to do"
    echo "build: done in $((SECONDS - start))s"
    rm -f "$log"
  else
    echo "build: failed; the errors ($log):"
    grep -E -A5 '^FAILED|error' "$log" | head -n 60
  fi
  return "$status"
}

#!/usr/bin/env bash
# The benchmark under Wine (not a test): builds what it needs, starts its own
# Xvfb and wineserver in a prefix of its own, and prints
#   1. the file operations of one press, per table, from traces of the
#      wineserver (opens, truncations) and of pumo.exe (writes, flush, close);
#   2. start-up to the visible window, pumo.exe against a minimal Win32
#      window, interleaved, medians and their ratio;
#   3. pumo.exe's memory across a soak of presses in one process.
# PUMO_BENCH_RUNS (start-ups of each program, default 21) and
# PUMO_BENCH_PRESSES (default 10000) change the sizes. Exits non-zero only
# when a step could not be run; the figures carry their own verdicts.
set -euo pipefail
source "$(dirname "$0")/env.sh"

RUNS="${PUMO_BENCH_RUNS:-21}"
PRESSES="${PUMO_BENCH_PRESSES:-10000}"

"$ROOT/scripts/install-deps.sh"
echo "== windows build"
configure_windows
cmake --build "$WINDOWS_BUILD" -j"$JOBS" --target pumo pumo_bench_window pumo_bench_driver >/dev/null

PUMO="$WINDOWS_BUILD/app/pumo.exe"
BIN="$WINDOWS_BUILD/bench/wine"
OUT="$WINDOWS_BUILD/bench-wine"
rm -rf "$OUT"
mkdir -p "$OUT"
cd "$OUT"
export WINEPREFIX="$WINDOWS_BUILD/bench-prefix" WINEDEBUG=-all

XVFB_PID=""
STRACE_PIDS=()
cleanup() {
  set +e
  for p in "${STRACE_PIDS[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  wineserver -k 2>/dev/null
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_xvfb
start_wineserver

# The prefix's wineserver: its working directory is named after the prefix's
# device and inode.
server_pid() {
  local name pid
  name="server-$(printf %x "$(stat -c %d "$WINEPREFIX")")-$(printf %x "$(stat -c %i "$WINEPREFIX")")"
  for pid in $(pgrep wineserver); do
    if [ "$(basename "$(readlink "/proc/$pid/cwd" 2>/dev/null)")" = "$name" ]; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}

echo
echo "== 1. file operations of one press, per table"
spid="$(server_pid)" || { echo "the prefix's wineserver was not found" >&2; exit 1; }
work="$OUT/press"
mkdir -p "$work"
calls=openat,ftruncate64,pwrite64,pwritev,write,writev,fsync,fdatasync,close,_llseek
strace -f -y -ttt -qq -p "$spid" -e trace="$calls" -o "$OUT/server.trace" &
STRACE_PIDS+=($!)
traced() { [ "$(awk '/^TracerPid:/ {print $2}' "/proc/$spid/status")" != 0 ]; }
for _ in $(seq 1 100); do traced && break; sleep 0.05; done
traced || { echo "strace could not attach to the wineserver" >&2; exit 1; }
(cd "$work" && exec strace -f -y -ttt -qq -e trace="$calls" -o "$OUT/program.trace" "$ROOT/scripts/wine-run" "$PUMO") &
program=$!
STRACE_PIDS+=("$program")
"$ROOT/scripts/wine-run" "$BIN/pumo_bench_driver.exe" press
wait "$program"
kill -INT "${STRACE_PIDS[0]}"
wait "${STRACE_PIDS[0]}" || true
STRACE_PIDS=()
echo "  (pointer moves: Wine keeps the file pointer after each write at an offset,"
echo "   and SetEndOfFile's position is set and read; none of them reaches the file)"
/usr/bin/python3 "$ROOT/bench/wine/count-file-ops.py" "$OUT/server.trace" "$OUT/program.trace" "$work" ||
  echo "  file operations: DIFFER from the expected ones"

echo
echo "== 2. start-up to the visible window, $RUNS runs each, interleaved (ms)"
"$ROOT/scripts/wine-run" "$BIN/pumo_bench_driver.exe" startup "$RUNS" "$PUMO" "$BIN/pumo_bench_window.exe"

echo
echo "== 3. soak: $PRESSES presses in one pumo.exe (BM_CLICK sent, \"Proceso terminado.\" checked each time)"
mkdir -p "$OUT/soak"
"$ROOT/scripts/wine-run" "$BIN/pumo_bench_driver.exe" soak "$PRESSES" "$PUMO" "$OUT/soak"
echo "  tables left by the last press: qalmovs.dbf $(stat -c %s "$OUT/soak/qalmovs.dbf") bytes," \
  "cliente.dbf $(stat -c %s "$OUT/soak/cliente.dbf") bytes"

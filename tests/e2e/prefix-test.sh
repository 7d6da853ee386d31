#!/usr/bin/env bash
# End-to-end cases that need a set-up around the Wine run.
#   prefix-test.sh MODE BIN_DIR BUILD_DIR WINE_RUN
# MODE: readonly | spanish | dpi120 | dpi144 | order  (a prefix of their own,
#       copied from $PUMO_BASE_PREFIX, with a wineserver started here)
#       fulldisk | screenshot | reader                (the test run's prefix)
# Exit 77 means skipped (the set-up is not possible on this machine).
set -euo pipefail
source "$(dirname "$0")/../../scripts/env.sh"
mode="$1" bin="$2" build="$3" wine_run="$4"
: "${PUMO_BASE_PREFIX:?run through scripts/test.sh, which boots the prefix}"
export WINEDEBUG=-all

work="$build/e2e-$mode"
rm -rf "$work"
mkdir -p "$work"
prefix=""
server_pid=""
mounted=""

cleanup() {
  set +e
  if [ -n "$prefix" ]; then WINEPREFIX="$prefix" wineserver -k 2>/dev/null; fi
  if [ -n "$server_pid" ]; then wait "$server_pid" 2>/dev/null; fi
  if [ -n "$mounted" ]; then umount "$mounted" 2>/dev/null || umount -l "$mounted"; fi
}
trap cleanup EXIT

# A copy of the booted prefix under prefixes/NAME, its server stopped by cleanup.
own_prefix() {
  prefix="$build/prefixes/$1"
  copy_prefix "$prefix"
}

run() {  # run PROGRAM FILTER [env...]
  local program="$1" filter="$2"
  shift 2
  env "$@" "$wine_run" "$bin/$program.exe" --gtest_filter="$filter"
}

case "$mode" in
  readonly)
    own_prefix readonly
    # Without root's override the server's opens fail on a read-only file
    # as they do on Windows.
    setpriv --bounding-set=-dac_override,-dac_read_search \
      --inh-caps=-dac_override,-dac_read_search wineserver -p
    run pumo_e2e_setup 'ReadOnly.*' PUMO_E2E_WORKDIR="$work"
    ;;

  spanish)
    own_prefix spanish
    use_spanish_locale "$build/locales"
    wineserver -p
    run pumo_e2e_setup 'Locale.*' PUMO_E2E_WORKDIR="$work"
    ;;

  dpi120 | dpi144)
    dpi="${mode#dpi}"
    own_prefix "$mode"
    wineserver -p
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
    run pumo_e2e_layout '*' PUMO_E2E_WORKDIR="$work" PUMO_E2E_DPI="$dpi"
    ;;

  order)
    # The wineserver does the creating opens: trace them to see in which
    # order the program creates its tables.
    own_prefix order
    trace="$work/server.trace"
    # Not in the foreground: the server's first process exits once the
    # server is ready, which the trace shows.
    strace -f -q -e trace=openat -o "$trace" wineserver -p &
    server_pid=$!
    for _ in $(seq 1 200); do grep -q '+++ exited with 0' "$trace" 2>/dev/null && break; sleep 0.05; done
    grep -q '+++ exited with 0' "$trace" || { echo "traced wineserver did not come up" >&2; exit 1; }
    run pumo_e2e_press 'NestedRuns.TwoQueuedPressesBothComplete' PUMO_E2E_WORKDIR="$work/queued"
    # The program's first write to qalmovs.dbf is held back for a moment, so
    # that the test can press (or close) while the table is being created.
    for t in PressDuringTheMovementsTableRunsAtTheNextStep \
             WindowClosedDuringTheMovementsTableStillGetsTheCustomers; do
      dir="$work/$t"
      target="$dir/NestedOrder.$t/qalmovs.dbf"
      mkdir -p "$dir"
      strace -f -qq -o /dev/null -P "$target" -e trace=pwrite64,write \
        -e inject=pwrite64,write:delay_enter=1500000:when=1 \
        env PUMO_E2E_WORKDIR="$dir" "$wine_run" "$bin/pumo_e2e_setup.exe" \
        --gtest_filter="NestedOrder.$t"
    done
    WINEPREFIX="$prefix" wineserver -k
    wait "$server_pid" || true
    server_pid=""

    # The creating opens under one directory, in order, by file name.
    creations() {
      grep -F "$1/" "$trace" | grep -F 'O_CREAT' | grep -v ENOENT |
        sed -n 's/.*openat([^"]*"\([^"]*\)".*/\1/p' | xargs -r -n1 basename | tr '\n' ' ' |
        sed 's/ $//'
    }
    status=0
    check() {
      local got
      got="$(creations "$1")"
      if [ "$got" = "$2" ]; then
        echo "order ok: $1: $got"
      else
        echo "order WRONG: $1: got '$got', expected '$2'" >&2
        status=1
      fi
    }
    # The second press runs whole inside the first one's first message step.
    check "$work/queued" "qalmovs.dbf cliente.dbf qalmovs.dbf cliente.dbf"
    # A press during the movements table waits until the next message step.
    check "$work/PressDuringTheMovementsTableRunsAtTheNextStep" \
      "qalmovs.dbf qalmovs.dbf cliente.dbf cliente.dbf"
    check "$work/WindowClosedDuringTheMovementsTableStillGetsTheCustomers" \
      "qalmovs.dbf cliente.dbf"
    exit "$status"
    ;;

  fulldisk)
    disk="$work/disk"
    mkdir -p "$disk"
    if ! mount -t tmpfs -o size=64k tmpfs "$disk" 2>"$work/mount.err"; then
      echo "skipped: cannot mount a small file system here: $(cat "$work/mount.err")"
      exit 77
    fi
    mounted="$disk"
    # An error log from an earlier run holds a page, which its overwrite
    # frees again: the log can be written, the tables cannot.
    head -c 4096 /dev/zero | tr '\0' 'x' >"$disk/Error.log"
    # Fill it up: the program's first write must find no room.
    dd if=/dev/zero of="$disk/filler" bs=4096 2>/dev/null || true
    run pumo_e2e_setup 'FullDisk.Header*' PUMO_E2E_WORKDIR="$disk"
    # Again with no room even for the log.
    umount "$disk" && mounted=""
    mount -t tmpfs -o size=64k tmpfs "$disk" && mounted="$disk"
    dd if=/dev/zero of="$disk/filler" bs=4096 2>/dev/null || true
    run pumo_e2e_setup 'FullDiskNoLog.*' PUMO_E2E_WORKDIR="$disk"
    ;;

  screenshot)
    shots="$build/screenshots"
    mkdir -p "$shots"
    rm -f "$shots/window.geometry" "$shots/taken" "$shots/pumo-window.png"
    run pumo_e2e_setup 'Screenshot.*' PUMO_E2E_WORKDIR="$work" PUMO_E2E_SHOT_DIR="$shots" &
    test_pid=$!
    for _ in $(seq 1 400); do [ -s "$shots/window.geometry" ] && break; sleep 0.05; done
    if [ -s "$shots/window.geometry" ]; then
      geometry="$(tr -d '\r\n' <"$shots/window.geometry")"
      sleep 0.5  # the first paint has been asked for; give it time to reach the screen
      import -window root -crop "$geometry" +repage "$shots/pumo-window.png"
      echo "screenshot: $shots/pumo-window.png ($geometry)"
    fi
    touch "$shots/taken"
    wait "$test_pid"
    [ -s "$shots/pumo-window.png" ]
    ;;

  reader)
    run pumo_e2e_setup 'Reader.*' PUMO_E2E_WORKDIR="$work"
    /usr/bin/python3 "$(dirname "$0")/read-tables.py" "$work/Reader.PressLeavesTablesForTheReader"
    ;;

  *)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac

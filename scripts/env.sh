# Shared by the run and test commands: paths and the Wine set-up.
# shellcheck shell=bash
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# PUMO_BUILD_DIR lets several people (or checkouts) build side by side.
BUILD_DIR="${PUMO_BUILD_DIR:-$ROOT/build}"
NATIVE_BUILD="$BUILD_DIR/native"
WINDOWS_BUILD="$BUILD_DIR/windows"
JOBS="$(nproc 2>/dev/null || echo 4)"

configure_windows() {
  cmake -S "$ROOT" -B "$WINDOWS_BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
}

# boot_prefix DIR: a fresh 32-bit Wine prefix in DIR, once; later calls reuse it.
boot_prefix() {
  local dir="$1"
  if [ -f "$dir/.pumo-ready" ]; then return 0; fi
  rm -rf "$dir"
  mkdir -p "$(dirname "$dir")"
  echo "wine: booting prefix $dir"
  WINEPREFIX="$dir" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    wineboot -i >/dev/null 2>&1
  # Without a window manager Wine would wait for one at each DestroyWindow;
  # unmanaged windows also get Wine's own frames and captions.
  WINEPREFIX="$dir" WINEDEBUG=-all wine reg add 'HKCU\Software\Wine\X11 Driver' \
    /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  WINEPREFIX="$dir" wineserver -w
  touch "$dir/.pumo-ready"
}

# start_xvfb: a private X server (1366x768, the size the layout checks assume)
# on a free display; sets XVFB_PID and exports DISPLAY. The caller stops it.
start_xvfb() {
  local fdfile
  fdfile="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
  [ -s "$fdfile" ] || { rm -f "$fdfile"; echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
}

# start_wineserver: boots $WINEPREFIX if needed and keeps its server running
# (otherwise each program waits for a short-lived one to exit). Wine's helper
# processes (services, explorer) start with the first program and live as
# long as the server: start them here, away from anyone's pipes and timings.
start_wineserver() {
  boot_prefix "$WINEPREFIX"
  wineserver -p
  "$ROOT/scripts/wine-run" cmd /c exit </dev/null >/dev/null 2>&1 || true
}

# copy_prefix DIR: DIR becomes a fresh copy of the test run's booted prefix
# ($PUMO_BASE_PREFIX), and WINEPREFIX names it: for a test that needs a
# prefix and a wineserver of its own (scripts/test.sh stops the servers of
# the copies under its prefixes/ folder at the end).
copy_prefix() {
  : "${PUMO_BASE_PREFIX:?run through scripts/test.sh, which boots the prefix}"
  rm -rf "$1"
  mkdir -p "$(dirname "$1")"
  cp -a "$PUMO_BASE_PREFIX" "$1"
  export WINEPREFIX="$1"
}

# use_spanish_locale DIR: Wine takes its user locale from LANG only where the
# glibc locale exists; makes es_ES.UTF-8 under DIR once and exports what
# selects it.
use_spanish_locale() {
  [ -d "$1/es_ES.UTF-8" ] || { mkdir -p "$1" && localedef -i es_ES -f UTF-8 "$1/es_ES.UTF-8"; }
  export LOCPATH="$1" LANG=es_ES.UTF-8 LC_ALL=es_ES.UTF-8
}

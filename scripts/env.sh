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

#!/usr/bin/env bash
# Builds pumo.exe and starts it under Wine on the user's display, in the
# current directory (where it writes its tables).
set -euo pipefail
source "$(dirname "$0")/env.sh"

if [ -z "${DISPLAY:-}" ]; then
  echo "run: no display (DISPLAY is not set); start an X session or use xvfb-run" >&2
  exit 2
fi

"$ROOT/scripts/install-deps.sh"
configure_windows
cmake --build "$WINDOWS_BUILD" -j"$JOBS" --target pumo

export WINEPREFIX="${WINEPREFIX:-$ROOT/build/run-prefix}"
boot_prefix "$WINEPREFIX"
echo "run: starting pumo.exe in $(pwd)"
WINEDEBUG=-all wine "$WINDOWS_BUILD/app/pumo.exe" "$@"

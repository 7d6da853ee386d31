#!/usr/bin/env bash
# Installs what is missing, builds both flavours and runs every test:
# native (with sanitizers) and Windows (under Wine, on a private Xvfb).
set -euo pipefail
source "$(dirname "$0")/env.sh"

"$ROOT/scripts/install-deps.sh"

# For a quicker loop while developing: PUMO_SKIP_NATIVE=1 skips the native
# flavour, PUMO_SKIP_WINDOWS=1 the Windows one, PUMO_CTEST_ARGS (e.g. "-R Dialog")
# goes to both ctest runs.
read -r -a CTEST_ARGS <<<"${PUMO_CTEST_ARGS:-}"

if [ -z "${PUMO_SKIP_NATIVE:-}" ]; then
  echo "== native build and tests"
  cmake -S "$ROOT" -B "$NATIVE_BUILD" -DPUMO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$NATIVE_BUILD" -j"$JOBS"
  ctest --test-dir "$NATIVE_BUILD" --output-on-failure -j"$JOBS" "${CTEST_ARGS[@]}"
  if [ -x "$ROOT/scripts/fuzz.sh" ] && [ -z "${PUMO_SKIP_FUZZ:-}" ]; then "$ROOT/scripts/fuzz.sh"; fi
fi
[ -n "${PUMO_SKIP_WINDOWS:-}" ] && exit 0

echo "== windows build"
configure_windows
cmake --build "$WINDOWS_BUILD" -j"$JOBS"

XVFB_PID=""
export WINEPREFIX="$WINDOWS_BUILD/wineprefix"
cleanup() {
  set +e
  WINEPREFIX="$WINDOWS_BUILD/wineprefix" wineserver -k 2>/dev/null
  # Prefixes copied for single tests have servers of their own.
  for p in "$WINDOWS_BUILD"/prefixes/*/; do
    [ -d "$p" ] && WINEPREFIX="$p" wineserver -k 2>/dev/null
  done
  # The copies are large and made afresh by the tests that need them.
  rm -rf "$WINDOWS_BUILD/prefixes"
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "== display and wine prefix"
start_xvfb
echo "display $DISPLAY"
start_wineserver
export PUMO_BASE_PREFIX="$WINEPREFIX"

echo "== windows tests (under wine)"
ctest --test-dir "$WINDOWS_BUILD" --output-on-failure -j"$JOBS" "${CTEST_ARGS[@]}"

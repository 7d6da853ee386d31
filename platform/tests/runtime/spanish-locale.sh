#!/usr/bin/env bash
# Runs the error dialog's locale test in a copy of the test prefix whose user
# locale is Spanish (Wine takes it from LANG when the glibc locale exists).
# Usage: spanish-locale.sh runtime_tests.exe BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/../../../scripts/env.sh"
exe="$1"
build="$2"
if [ -z "${PUMO_BASE_PREFIX:-}" ]; then
  echo "PUMO_BASE_PREFIX is not set: run through scripts/test.sh" >&2
  exit 77
fi

copy_prefix "$build/prefixes/runtime-es"
use_spanish_locale "$build/locales"
export WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true' EXIT
wineserver -p
PUMO_EXPECT_LANGUAGE=es wine "$exe" --gtest_filter='ErrorHandlerTest.ButtonTextsFollowTheUserLocale'

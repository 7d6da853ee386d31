#!/usr/bin/env bash
# Runs the error dialog's locale test in a copy of the test prefix whose user
# locale is Spanish (Wine takes it from LANG when the glibc locale exists).
# Usage: spanish-locale.sh runtime_tests.exe BUILD_DIR
set -euo pipefail
exe="$1"
build="$2"
if [ -z "${PUMO_BASE_PREFIX:-}" ]; then
  echo "PUMO_BASE_PREFIX is not set: run through scripts/test.sh" >&2
  exit 77
fi

prefix="$build/prefixes/runtime-es"
locales="$build/locales"
rm -rf "$prefix"
mkdir -p "$build/prefixes" "$locales"
cp -a "$PUMO_BASE_PREFIX" "$prefix"
[ -d "$locales/es_ES.UTF-8" ] || localedef -i es_ES -f UTF-8 "$locales/es_ES.UTF-8"

export WINEPREFIX="$prefix" WINEDEBUG=-all LOCPATH="$locales" LANG=es_ES.UTF-8 LC_ALL=es_ES.UTF-8
trap 'wineserver -k 2>/dev/null || true' EXIT
wineserver -p
PUMO_EXPECT_LANGUAGE=es wine "$exe" --gtest_filter='ErrorHandlerTest.ButtonTextsFollowTheUserLocale'

#!/usr/bin/env bash
# dpi-test.sh NAME DPI PROGRAM FILTER PREFIXES: runs the Windows test PROGRAM
# (gtest FILTER) in a copy of the test run's booted prefix whose screen has
# DPI dots per inch, with a wine server of its own; both go afterwards.
set -euo pipefail
source "$(dirname "$0")/../../scripts/env.sh"
name="$1" dpi="$2" program="$3" filter="$4" prefixes="$5"

prefix="$prefixes/$name"
copy_prefix "$prefix"
export WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT

# A server started by wine would hold the test's output open after the end.
wineserver -p </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1

PUMO_EXPECT_DPI="$dpi" wine "$program" --gtest_filter="$filter" </dev/null

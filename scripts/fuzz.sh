#!/usr/bin/env bash
# Builds the DBCREATE fuzzer (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for about a minute from the
# committed seeds. Exits non-zero on a finding; the input that found it is
# left in the fuzz build dir. PUMO_FUZZ_SECONDS changes the time.
set -euo pipefail
source "$(dirname "$0")/env.sh"

FUZZ_BUILD="$BUILD_DIR/fuzz"
mkdir -p "$FUZZ_BUILD"
sources=(
  "$ROOT/fuzz/DbCreateFuzz.cpp"
  "$ROOT/tables/DbCreate.cpp"
  "$ROOT/tables/DbfWriter.cpp"
  "$ROOT/tables/WorkArea.cpp"
  "$ROOT/tables/RuntimeError.cpp"
)
echo "== fuzz: building"
clang++ -std=c++17 -g -O1 -Wall -Wextra \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$ROOT/tables" "${sources[@]}" -o "$FUZZ_BUILD/dbcreate_fuzz"

# The run adds inputs to its corpus: work on a copy, never on the repository.
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
cp "$ROOT"/fuzz/corpus/* "$corpus"/

echo "== fuzz: running ${PUMO_FUZZ_SECONDS:-60} s"
"$FUZZ_BUILD/dbcreate_fuzz" -max_total_time="${PUMO_FUZZ_SECONDS:-60}" -timeout=10 \
  -rss_limit_mb=2048 -max_len=512 -print_final_stats=1 \
  -artifact_prefix="$FUZZ_BUILD/" "$corpus" 2>"$FUZZ_BUILD/fuzz.log" || {
  tail -n 60 "$FUZZ_BUILD/fuzz.log" >&2
  echo "fuzz: a finding; see $FUZZ_BUILD/fuzz.log and the crash-* input there" >&2
  exit 1
}
grep -E "^stat::number_of_executed_units|^Done" "$FUZZ_BUILD/fuzz.log" || true
echo "== fuzz: nothing found"

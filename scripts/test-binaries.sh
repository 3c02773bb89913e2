#!/usr/bin/env bash
# Runs each test binary of a build once as one process, all its tests in a
# row (ctest runs every test in a process of its own), so that a test that
# leaves the process otherwise than it found it fails the ones after it.
# Up to $jobs binaries at a time, each bounded by $HALL_BINARY_SECONDS (600
# by default); prints one line per binary and, for a failed one, its failed
# tests and the end of its output. Exits 1 when any binary failed.
# Usage: scripts/test-binaries.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-${BUILD_DIR:-build}}
export JAVA_HOME=${JAVA_HOME:-/usr/lib/jvm/default-java}
jobs=${HALL_BINARY_JOBS:-$(nproc)}
seconds=${HALL_BINARY_SECONDS:-600}

binaries=()
while IFS= read -r binary; do
  binaries+=("$binary")
done < <(find "$BUILD_DIR/tests" -maxdepth 4 -type f -name 'test_*' -perm -u+x | sort)
if [ ${#binaries[@]} -eq 0 ]; then
  echo "no test binaries below $BUILD_DIR/tests" >&2
  exit 1
fi

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export logs seconds

# One binary: run from the folder ctest runs it from (its own), with a bound.
run_one() {
  local binary=$1 name log started
  name=$(basename "$binary")
  log="$logs/$name.log"
  started=$SECONDS
  if (cd "$(dirname "$binary")" && timeout --kill-after=10 "$seconds" "./$name" --gtest_brief=1) >"$log" 2>&1; then
    echo "ok   $name ($((SECONDS - started)) s)"
  else
    echo "FAIL $name ($((SECONDS - started)) s)"
    touch "$logs/$name.failed"
  fi
}
export -f run_one

printf '%s\n' "${binaries[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}

failed=0
for marker in "$logs"/*.failed; do
  [ -e "$marker" ] || continue
  failed=1
  name=$(basename "$marker" .failed)
  echo "== $name as one process:"
  grep -E '^\[  FAILED  \]' "$logs/$name.log" | sort -u || true
  tail -n 40 "$logs/$name.log"
done
if [ "$failed" -ne 0 ]; then
  echo "some test binaries failed as one process" >&2
  exit 1
fi
echo "all ${#binaries[@]} test binaries passed as one process each"

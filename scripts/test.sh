#!/usr/bin/env bash
# Builds everything and runs the whole test suite; prints CTest's summary.
# Pass CTest arguments after the script name, e.g. ./scripts/test.sh -L net
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
export JAVA_HOME=${JAVA_HOME:-/usr/lib/jvm/default-java}
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 600 "$@"

#!/usr/bin/env bash
# Builds the hall and runs it on its embedded defaults (bundled local servers,
# sample data). Arguments go to the runner; see `build/app/hall_runner --help`.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
export JAVA_HOME=${JAVA_HOME:-/usr/lib/jvm/default-java}
exec "$BUILD_DIR/app/hall_runner" "$@"

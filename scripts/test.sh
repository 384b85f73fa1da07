#!/usr/bin/env bash
# Installs what is needed, builds, runs every test against a throwaway PostgreSQL and stops it again.
# Exits non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

bash "$root/scripts/deps.sh"
BUILD_DIR=$build bash "$root/scripts/build.sh"

# Whatever happens, the test server does not outlive the run.
trap 'bash "$root/scripts/test-pg.sh" down "$build/testpg" || true' EXIT
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@"

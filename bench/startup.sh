#!/usr/bin/env bash
# kalvoro from start to a connected main window, offscreen, against the demo database.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
QT_QPA_PLATFORM=offscreen exec "$root/build/bin/kalvoro" --check

#!/usr/bin/env bash
# The radiosity progress dialog half-way through the Cornell box, on a real
# X display (Xvfb), written to a PNG: ./tools/progress-screenshot.sh [out.png]
# Needs a build (build/tests/windows_tests) and xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/progress-halfway.png}")
rm -f "$out"
ORV_SCREENSHOT="$out" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  build/tests/windows_tests --gtest_filter=ProgressWindowCalculation.HalfWayPictureShowsTheRunningCalculation
[ -f "$out" ] || { echo "no picture was written" >&2; exit 1; }
echo "written: $out"

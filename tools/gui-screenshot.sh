#!/usr/bin/env bash
# The desktop application on a real X display (Xvfb): the main window with
# the Cornell box, the global illumination light selected and its panels,
# the progress dialog while it calculates, the main window with the
# solution's vertex colours, and the rendered frame window,
# written as PNGs: ./tools/gui-screenshot.sh [folder] (default build/).
# Needs a build (build/tests/windows_tests) and xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(realpath -m "${1:-build}")
mkdir -p "$dir"
rm -f "$dir/gui-main.png" "$dir/gui-progress.png" "$dir/gui-main-solved.png" "$dir/gui-frame.png"
ORV_SCREENSHOT_DIR="$dir" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  build/tests/windows_tests --gtest_filter=DesktopWindow.ShowsTheCornellBoxItsPanelsAndTheRenderedFrame
for f in gui-main.png gui-progress.png gui-main-solved.png gui-frame.png; do
  [ -f "$dir/$f" ] || { echo "no picture $f was written" >&2; exit 1; }
  echo "written: $dir/$f"
done

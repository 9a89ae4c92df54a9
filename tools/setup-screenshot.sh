#!/usr/bin/env bash
# The setup program's pages on a real X display (Xvfb), answered as an
# unattended setup would be, each page's screen written to a PNG:
# ./tools/setup-screenshot.sh [folder]   (default build/setup-screens)
# page-107.png is the welcome page with the splash, page-121.png the licence,
# page-122.png the destination, page-105.png the copy, page-121-2.png the
# readme. Needs a build
# (build/installer/orvane-setup, build/installer/orvane-pack) and xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
out=$(realpath -m "${1:-build/setup-screens}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
rm -f "$out"/page-*.png
# A loose archive in the working folder, as the setup program reads it when
# nothing is appended to it.
sed -n '1,12p' README.md >"$work/readme.txt"
printf 'Orvane is free to use, change and pass on.\n' >"$work/license.txt"
cp data/orvane-splash.jpg "$work/setup.dat"
build/installer/orvane-pack -o "$work/setup.arch" "0:$work/setup.dat:%p/orvane/setup.dat" \
  "0:$work/license.txt:%p/orvane/license.txt" "0:$work/readme.txt:%p/orvane/readme.txt" \
  "0:$repo/data/orvane-macros.json:%p/ui/macroscripts/orvane-macros.json"
cd "$work"
ORVANE_REGISTRY="$work/registry" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$repo/build/installer/orvane-setup" --screenshots "$out" --dest "$work/host" --accept-license
for page in 107 122; do
  [ -f "$out/page-$page.png" ] || { echo "no picture of page $page was written" >&2; exit 1; }
done
echo "written: $out/page-*.png"

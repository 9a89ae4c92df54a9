#!/usr/bin/env bash
# Packs the setup program with the files of installer/setup-files.txt taken
# from an installed tree:
#   tools/pack-setup.sh TREE OUTPUT
# TREE is a cmake --install prefix; its bin/orvane-setup is the program and
# its bin/orvane-pack packs it. OUTPUT is written whole or not at all.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: tools/pack-setup.sh TREE OUTPUT" >&2
  exit 2
fi
tree=$1 output=$2
list="$(dirname "$0")/../installer/setup-files.txt"
entries=()
while IFS=: read -r flags file destination; do
  case "$flags" in '#'* | '') continue ;; esac
  if [ ! -f "$tree/$file" ]; then
    echo "pack-setup: $tree has no $file" >&2
    exit 1
  fi
  entries+=("$flags:$tree/$file:$destination")
done <"$list"
"$tree/bin/orvane-pack" --program "$tree/bin/orvane-setup" -o "$output" "${entries[@]}"
echo "pack-setup: $output with ${#entries[@]} files"

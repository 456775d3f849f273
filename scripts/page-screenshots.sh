#!/usr/bin/env bash
# Remakes the README's screenshots of the two kinds of page from the sample
# workbook: doc/page-classic.png and doc/page-full.png.
#   bash scripts/page-screenshots.sh [QUILLON]      (default build/quillon)
# Needs chromium and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")/.."
quillon=${1:-build/quillon}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shoot() { # KIND WIDTH HEIGHT
  mkdir -p "$work/$1"
  "$quillon" --page="$1" examples/sample.xls "$work/$1/sample.htm"
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$work/profile" --hide-scrollbars \
    --window-size=800,600 --screenshot="$work/$1.png" "file://$work/$1/sample.htm" 2>/dev/null
  convert "$work/$1.png" -crop "$2x$3+0+0" +repage -strip -colors 64 "PNG8:doc/page-$1.png"
}
shoot classic 380 150
shoot full 520 200
ls -l doc/page-classic.png doc/page-full.png

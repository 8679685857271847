#!/usr/bin/env bash
# Draws the backup window's clip (src/maintenance/working.gif, installed as working.avi): a sheet
# flying from one folder to the other, looping. Needs ImageMagick; the drawn file is kept in the
# repository, so building never needs this script.
set -euo pipefail
out="${1:-$(dirname "$0")/../src/maintenance/working.gif}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
frames=12
for i in $(seq 0 $((frames - 1))); do
  x=$((84 + i * (288 - 84) / (frames - 1)))
  y=$((22 - (i * (frames - 1 - i)) / 2))
  args=(-size 432x72 xc:'#f4f4f4' -fill '#e8b84a' -stroke '#9a7420')
  for fx in 20 356; do
    args+=(-draw "rectangle $fx,16 $((fx + 22)),26" -draw "roundrectangle $fx,22 $((fx + 56)),62 4,4")
  done
  args+=(-fill white -stroke '#5070a0' -draw "rectangle $x,$y $((x + 30)),$((y + 38))" -stroke '#90a8c8')
  for line in 9 17 25; do
    args+=(-draw "line $((x + 5)),$((y + line)) $((x + 25)),$((y + line))")
  done
  convert "${args[@]}" "$tmp/f$(printf %02d "$i").gif"
done
convert -delay 10 -loop 0 "$tmp"/f*.gif -layers Optimize "$out"

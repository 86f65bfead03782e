#!/usr/bin/env bash
# Draws the setup wizard's pictures (our own simple drawings) with
# ImageMagick. Run from anywhere; writes next to this script. @2x files are
# twice the point size.
set -euo pipefail
cd "$(dirname "$0")"

. ./draw-helpers.sh

blue='#0a78c2'
pale='#7cc4f0'

# The two turning rings of the status page: open arcs, so the turn shows.
convert -size 300x300 xc:none -fill none -stroke "$blue" -strokewidth 10 \
  -draw "$(arc 150 150 130 -60 160)" -draw "$(arc 150 150 130 200 270)" \
  -stroke "$pale" -strokewidth 6 -draw "$(arc 150 150 112 100 220)" \
  init_setting_status_big@2x.png
convert -size 172x172 xc:none -fill none -stroke "$pale" -strokewidth 9 \
  -draw "$(arc 86 86 70 20 250)" -stroke "$blue" -strokewidth 5 \
  -draw "$(arc 86 86 52 200 330)" -stroke none -fill "$blue" -draw "circle 86,86 86,66" \
  init_setting_status_small@2x.png

# The failed setting: a ring with a cross in the warning orange.
convert -size 300x300 xc:none -fill none -stroke '#f5871e' -strokewidth 10 \
  -draw "circle 150,150 150,22" -strokewidth 14 \
  -draw "stroke-linecap round line 105,105 195,195" \
  -draw "stroke-linecap round line 195,105 105,195" \
  init_setting_status_fail@2x.png

# The guides: a router whose WAN cable is out, and a line that answers.
guide() {
  local name=$1
  shift
  convert -size 192x192 xc:none -fill "$blue" -stroke none \
    -draw "roundrectangle 24,92 168,140 12,12" -fill white -draw "circle 52,116 52,121" \
    -draw "circle 72,116 72,121" -draw "circle 92,116 92,121" "$@" "$name@2x.png"
}
guide init_setting_guide_cable -fill none -stroke "$blue" -strokewidth 6 \
  -draw "stroke-linecap round line 140,92 140,70" -stroke '#f5871e' -strokewidth 6 \
  -draw "stroke-linecap round line 140,56 140,30" -draw "stroke-linecap round line 124,52 156,38"
guide init_setting_guide_line -fill none -stroke "$blue" -strokewidth 6 \
  -draw "stroke-linecap round line 140,92 140,40" -stroke "$pale" -strokewidth 7 \
  -draw "$(arc 96 92 44 225 315)" -draw "$(arc 96 92 68 230 310)" \
  -stroke '#34b36b' -strokewidth 9 \
  -draw "stroke-linecap round stroke-linejoin round polyline 30,40 48,58 78,26"

#!/usr/bin/env bash
# Draws the pictures of the feedback screen (our own simple drawings) with
# ImageMagick. Run from anywhere; writes next to this script. @2x files are
# twice the point size.
set -euo pipefail
cd "$(dirname "$0")"

. ./draw-helpers.sh

# Tab icons, 22 x 22 points: a note with a pencil line (report) and a list of
# speech lines (history), blue on the tab shown, grey on the other.
report() {
  convert -size 44x44 xc:none -fill none -stroke "$2" -strokewidth 3 \
    -draw "roundrectangle 6,5 34,39 4,4" \
    -draw "stroke-linecap round line 12,15 28,15" -draw "stroke-linecap round line 12,23 24,23" \
    -strokewidth 4 -draw "stroke-linecap round line 24,36 40,18" "$1@2x.png"
}
history() {
  convert -size 44x44 xc:none -fill none -stroke "$2" -strokewidth 3 \
    -draw "circle 22,22 22,5" -draw "stroke-linecap round line 22,12 22,23" \
    -draw "stroke-linecap round line 22,23 30,28" "$1@2x.png"
}
history settint_user_faceback_1 '#9aa5b1'
history settint_user_faceback_2 '#007aff'
report settint_user_faceback_3 '#9aa5b1'
report settint_user_faceback_4 '#007aff'

# A category header's arrow: closed (8 x 16 points, pointing right) and open
# (16 x 8 points, pointing down).
convert -size 16x32 xc:none -fill none -stroke '#b0b7c0' -strokewidth 3 \
  -draw "stroke-linecap round stroke-linejoin round polyline 4,4 12,16 4,28" \
  settint_user_faceback_7@2x.png
convert -size 32x16 xc:none -fill none -stroke '#00a0e9' -strokewidth 3 \
  -draw "stroke-linecap round stroke-linejoin round polyline 4,4 16,12 28,4" \
  settint_user_faceback_15@2x.png

# Category icons, 26 x 26 points: a round tile in the category's colour with a
# white glyph.
tile() {
  local name=$1 colour=$2
  shift 2
  convert -size 52x52 xc:none -fill "$colour" -draw "circle 26,26 26,1" \
    -fill white -stroke white "$@" "$name@2x.png"
}
tile settint_user_faceback_8 '#00a0e9' -fill none -strokewidth 3 -draw "circle 26,26 26,40" \
  -draw "ellipse 26,26 6,14 0,360" -draw "line 12,26 40,26"
tile settint_user_faceback_9 '#f5a623' -strokewidth 0 -draw "circle 26,20 26,27" \
  -draw "ellipse 26,41 12,9 180,360"
tile settint_user_faceback_10 '#34b36b' -strokewidth 0 -draw "roundrectangle 13,16 39,38 3,3" \
  -draw "roundrectangle 13,13 24,18 2,2"
tile settint_user_faceback_11 '#8e6cd8' -strokewidth 0 -draw "roundrectangle 14,14 24,24 2,2" \
  -draw "roundrectangle 28,14 38,24 2,2" -draw "roundrectangle 14,28 24,38 2,2" \
  -draw "roundrectangle 28,28 38,38 2,2"
tile settint_user_faceback_12 '#1fb5b0' -fill none -strokewidth 3 \
  -draw "roundrectangle 18,12 34,40 3,3" -fill white -strokewidth 0 -draw "circle 26,35 26,36.5"
tile settint_user_faceback_13 '#5c7cfa' -strokewidth 0 -draw "roundrectangle 12,28 40,38 3,3" \
  -fill none -stroke white -strokewidth 3 -draw "stroke-linecap round line 18,28 14,15" \
  -draw "stroke-linecap round line 34,28 38,15"
tile settint_user_faceback_14 '#ff8a3d' -strokewidth 0 -draw "circle 16,26 16,29" \
  -draw "circle 26,26 26,29" -draw "circle 36,26 36,29"

# The bullet of a history row: 10 x 10 points, a blue ring.
convert -size 20x20 xc:none -fill none -stroke '#00a0e9' -strokewidth 2.5 \
  -draw "circle 10,10 10,3" 圆圈@2x.png

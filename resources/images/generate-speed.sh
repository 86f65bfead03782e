#!/usr/bin/env bash
# Draws the pictures of the router information page and the speed test (our
# own simple drawings) with ImageMagick. Run from anywhere; writes next to
# this script. @2x files are twice the point size.
set -euo pipefail
cd "$(dirname "$0")"

BLUE='#2ca2e9'
GREEN='#21db55'
RED='#ff6b4a'
TRACK='#e6ebf0'
RING='#cfd8e2'

. ./draw-helpers.sh

# ---- router information ----------------------------------------------------

# The name's edit button: a pencil, 22 x 22 points.
convert -size 44x44 xc:none -fill none -stroke "$BLUE" -strokewidth 3.5 \
  -draw "stroke-linejoin round polygon 10,34 12,26 30,8 36,14 18,32" \
  -draw "line 26,12 32,18" -draw "stroke-linecap round line 8,38 36,38" router_name_edit@2x.png

# The name field's background (222 x 36 points) and the save button (64 x 34).
convert -size 444x72 xc:none -fill white -stroke "$BLUE" -strokewidth 2 \
  -draw "roundrectangle 1,1 442,70 12,12" router_name_input_bg@2x.png
convert -size 128x68 xc:none -fill "$BLUE" -draw "roundrectangle 0,0 127,67 14,14" \
  router_name_save_btn@2x.png

# ---- the speed dial (240 x 240 points) ---------------------------------------

# A point on a circle: at CX CY R DEGREES (clockwise from three o'clock).
at() {
  awk -v cx="$1" -v cy="$2" -v r="$3" -v a="$4" \
    'BEGIN { a = a * 3.14159265 / 180; printf "%.1f,%.1f", cx + r * cos(a), cy + r * sin(a) }'
}

# The outer ring, still and (with a bright stretch to show it turning) spinning.
convert -size 480x480 xc:none -fill none -stroke "$RING" -strokewidth 4 \
  -draw "circle 240,240 240,6" -stroke "rgba(207,216,226,0.5)" -strokewidth 2 \
  -draw "circle 240,240 240,20" checkspeed_ring@2x.png
convert -size 480x480 xc:none -fill none -stroke "$RING" -strokewidth 4 \
  -draw "circle 240,240 240,6" -stroke "rgba(207,216,226,0.5)" -strokewidth 2 \
  -draw "circle 240,240 240,20" \
  -stroke "rgba(33,219,85,0.35)" -strokewidth 6 -draw "$(arc 240 240 234 200 260)" \
  -stroke "rgba(33,219,85,0.7)" -draw "$(arc 240 240 234 250 290)" \
  -stroke "$GREEN" -draw "$(arc 240 240 234 285 300)" checkspeed_ring_spin@2x.png

# The scale: the arc's track (radius 240 / 2.268 points, 149 to 391 degrees)
# and a tick at each mark (0, 60, 90 ... 240 degrees into the sweep).
ticks=""
for a in 0 60 90 120 150 180 210 240; do
  ticks="$ticks -draw \"line $(at 240 240 176 $((149 + a))) $(at 240 240 190 $((149 + a)))\""
done
eval convert -size 480x480 xc:none -fill none -stroke "'$TRACK'" -strokewidth 22 \
  -draw "'$(arc 240 240 211.6 149 391)'" -stroke "'#b9c4cf'" -strokewidth 3 $ticks \
  checkspeed_scale@2x.png

# The needle: from the centre towards 134 degrees, so that its turn of 15
# degrees at rest points it at the scale's start; it ends short of the mark
# labels (at 0.76 of the arc's radius), so the "0" shows beside it at rest.
tip=$(at 240 240 140 134)
left=$(at 240 240 11 224)
right=$(at 240 240 11 44)
convert -size 480x480 xc:none -fill '#3a4a5a' -draw "polygon $tip $left $right" \
  -draw "circle 240,240 240,222" -fill white -draw "circle 240,240 240,233" \
  checkspeed_hand@2x.png

# ---- the start and stop buttons (240 x 44 points) ----------------------------

convert -size 480x88 xc:none -fill "$GREEN" -draw "roundrectangle 0,0 479,87 44,44" \
  checkspeed_btn_start@2x.png
convert -size 480x88 xc:none -fill "$RED" -draw "roundrectangle 0,0 479,87 44,44" \
  checkspeed_btn_stop@2x.png

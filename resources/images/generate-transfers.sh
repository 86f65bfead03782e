#!/usr/bin/env bash
# Draws the pictures of the transfer list (page tabs, row buttons, the closed
# section arrow) with ImageMagick: our own simple drawings. Run from anywhere;
# writes next to this script. @2x files are twice the point size.
set -euo pipefail
cd "$(dirname "$0")"

BLUE='#00a0e9'
PALE='#89c9e6'
GREEN='#00a73c'
AMBER='#f8b500'
RED='#e53935'
GREY='#8e8e93'

# ---- page tabs, 22 x 22 points: an arrow over a tray ----------------------------
tab() { # tab OUT COLOUR up|down
  local arrow
  if [ "$3" = up ]; then
    arrow="stroke-linecap round stroke-linejoin round polyline 12,16 22,6 32,16"
  else
    arrow="stroke-linecap round stroke-linejoin round polyline 12,18 22,28 32,18"
  fi
  convert -size 44x44 xc:none -fill none -stroke "$2" -strokewidth 4 \
    -draw "$arrow" -draw "stroke-linecap round line 22,6 22,28" \
    -draw "stroke-linecap round stroke-linejoin round polyline 6,28 6,38 38,38 38,28" "$1"
}
tab transport_list_up_on@2x.png "$BLUE" up
tab transport_list_up_off@2x.png "$PALE" up
tab transport_list_down_on@2x.png "$BLUE" down
tab transport_list_down_off@2x.png "$PALE" down

# ---- row buttons, 26 x 26 points: a ring with the action's mark ---------------------
ring() { # ring OUT COLOUR
  convert -size 52x52 xc:none -fill none -stroke "$2" -strokewidth 3 -draw "circle 26,26 26,3" "$1"
}
ring transport_list_pause@2x.png "$GREEN"
convert transport_list_pause@2x.png -fill "$GREEN" -stroke none \
  -draw "roundrectangle 18,16 23,36 2,2" -draw "roundrectangle 29,16 34,36 2,2" \
  transport_list_pause@2x.png
ring transport_list_start@2x.png "$AMBER"
convert transport_list_start@2x.png -fill "$AMBER" -stroke "$AMBER" -strokewidth 2 \
  -draw "stroke-linejoin round polygon 21,15 37,26 21,37" transport_list_start@2x.png
ring transport_list_restart@2x.png "$RED"
convert transport_list_restart@2x.png -fill none -stroke "$RED" -strokewidth 3 \
  -draw "stroke-linecap round arc 15,15 37,37 -40,230" \
  -stroke none -fill "$RED" -draw "polygon 33,9 41,19 30,21" transport_list_restart@2x.png

# ---- section arrow of a closed section, 20 x 20 points (the open one is the
# devices list's "terminal_turn_down") -------------------------------------------
convert -size 40x40 xc:none -fill none -stroke "$GREY" -strokewidth 3.5 \
  -draw "stroke-linecap round stroke-linejoin round polyline 10,25 20,15 30,25" \
  terminal_turn_up@2x.png

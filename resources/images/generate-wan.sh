#!/usr/bin/env bash
# Draws the page selector pictures of the WAN settings screen (our own simple
# drawings) with ImageMagick: 40 x 40 points, a disc with the connection
# type's glyph, blue and white for the chosen page, light with a grey glyph
# for the others. Run from anywhere; writes next to this script.
set -euo pipefail
cd "$(dirname "$0")"

. ./draw-helpers.sh

# selector NAME STATE GLYPH-DRAWING-ARGUMENTS...
selector() {
  local name=$1 state=$2
  shift 2
  local disc glyph rim
  if [ "$state" = on ]; then
    disc='#00a0e9' glyph=white rim='#00a0e9'
  else
    disc=white glyph='#a8b3c2' rim='#d6e2ec'
  fi
  convert -size 80x80 xc:none -fill "$disc" -stroke "$rim" -strokewidth 2 \
    -draw "circle 40,40 40,2" -fill none -stroke "$glyph" -strokewidth 4 "$@" \
    "${name}_${state}@2x.png"
}

for state in on off; do
  # Dial-up: a globe.
  selector broadband_connection "$state" -draw "circle 40,40 40,20" \
    -draw "ellipse 40,40 8,20 0,360" -draw "line 20,40 60,40"
  # Dynamic address: two arrows chasing each other round.
  selector dynamic_ip_selected "$state" -draw "$(arc 40 40 17 200 340)" \
    -draw "$(arc 40 40 17 20 160)" \
    -draw "stroke-linecap round stroke-linejoin round polyline 49,16 57,26 46,30" \
    -draw "stroke-linecap round stroke-linejoin round polyline 31,64 23,54 34,50"
  # Fixed address: a map pin.
  selector static_ip_selected "$state" -draw "circle 40,33 40,44" \
    -draw "stroke-linecap round stroke-linejoin round polyline 30,40 40,61 50,40"
done

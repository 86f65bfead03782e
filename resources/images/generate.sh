#!/usr/bin/env bash
# Draws the kit's pictures (our own simple drawings) with ImageMagick.
# Run from anywhere; writes next to this script. Sizes are in pixels: @2x
# files are twice the point size.
set -euo pipefail
cd "$(dirname "$0")"

# Back chevron of the title bar: 12 x 20 points, white.
convert -size 24x40 xc:none -fill none -stroke white -strokewidth 4.5 \
  -draw "stroke-linecap round stroke-linejoin round polyline 19,4 5,20 19,36" nav_back@2x.png

# Password eye, open and crossed out: 22 x 22 points, grey.
convert -size 44x44 xc:none -fill none -stroke '#8e8e93' -strokewidth 3 \
  -draw "ellipse 22,22 17,10 0,360" -fill '#8e8e93' -stroke none -draw "circle 22,22 22,27" \
  eye_on@2x.png
convert -size 44x44 xc:none -fill none -stroke '#8e8e93' -strokewidth 3 \
  -draw "ellipse 22,22 17,10 0,360" -fill '#8e8e93' -stroke none -draw "circle 22,22 22,27" \
  -stroke '#8e8e93' -strokewidth 3 -draw "stroke-linecap round line 8,36 36,8" eye_off@2x.png

# Clear button of a text field: 40 x 50 points, a grey disc with a white cross.
convert -size 80x100 xc:none -fill '#c7c7cc' -draw "circle 40,50 40,66" \
  -stroke white -strokewidth 4 -draw "stroke-linecap round line 33,43 47,57" \
  -draw "stroke-linecap round line 47,43 33,57" delete_button@2x.png

# Placeholder picture: 60 x 60 points, a soft tile with a simple device glyph.
convert -size 60x60 xc:none -fill '#e5e9ef' -draw "roundrectangle 0,0 59,59 10,10" \
  -fill none -stroke '#a8b3c2' -strokewidth 2 -draw "roundrectangle 18,14 42,46 4,4" \
  -fill '#a8b3c2' -stroke none -draw "circle 30,41 30,43" default.png
convert -size 120x120 xc:none -fill '#e5e9ef' -draw "roundrectangle 0,0 119,119 20,20" \
  -fill none -stroke '#a8b3c2' -strokewidth 4 -draw "roundrectangle 36,28 84,92 8,8" \
  -fill '#a8b3c2' -stroke none -draw "circle 60,82 60,86" default@2x.png

# Router glyph for lists: 29 x 29 points, the app's blue.
convert -size 58x58 xc:none -fill '#00a0e9' -draw "roundrectangle 0,0 57,57 12,12" \
  -fill white -draw "roundrectangle 12,30 46,42 4,4" \
  -stroke white -strokewidth 3 -draw "line 18,30 14,14" -draw "line 40,30 44,14" \
  -fill '#00a0e9' -stroke none -draw "circle 20,36 20,38" router@2x.png

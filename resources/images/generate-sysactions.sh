#!/usr/bin/env bash
# Draws the pictures of the router action screen and its buttons (our own
# simple drawings) with ImageMagick. Run from anywhere; writes next to this
# script. @2x files are twice the point size.
set -euo pipefail
cd "$(dirname "$0")"

. ./draw-helpers.sh

# A big action picture: 120 x 120 points, a soft disc in the action's colour
# with a white glyph (the drawing arguments that follow).
big() {
  local name=$1 colour=$2
  shift 2
  convert -size 240x240 xc:none -fill "$colour" -draw "circle 120,120 120,6" \
    -fill none -stroke white -strokewidth 14 "$@" "$name@2x.png"
}

big set_big_shutdown '#e5534b' -draw "$(arc 120 128 58 -50 230)" \
  -draw "stroke-linecap round line 120,52 120,120"
big set_big_reset '#f29b38' -draw "$(arc 120 124 58 -60 220)" -stroke none -fill white \
  -draw "polygon 40,88 92,84 60,128"
big set_big_restart '#1f9ede' -draw "$(arc 120 124 58 -40 250)" -stroke none -fill white \
  -draw "polygon 150,40 178,86 128,90"
big set_big_standby '#5c6bc0' -stroke none -fill white -draw "circle 110,128 110,62" \
  -fill '#5c6bc0' -draw "circle 146,100 146,48"
big set_big_wakeup '#f5b400' -stroke none -fill white -draw "circle 120,120 120,82" \
  -fill none -stroke white -strokewidth 12 \
  -draw "stroke-linecap round line 120,30 120,54" -draw "stroke-linecap round line 120,186 120,210" \
  -draw "stroke-linecap round line 30,120 54,120" -draw "stroke-linecap round line 186,120 210,120" \
  -draw "stroke-linecap round line 56,56 73,73" -draw "stroke-linecap round line 167,167 184,184" \
  -draw "stroke-linecap round line 184,56 167,73" -draw "stroke-linecap round line 56,184 73,167"
big set_big_format '#26a69a' -draw "roundrectangle 62,70 178,170 14,14" \
  -draw "stroke-linecap round line 84,140 156,140" -stroke none -fill white \
  -draw "circle 150,100 150,108"

# The action buttons, 280 x 44 points: red for the actions that stop or
# erase the router, blue for sleep and wake.
convert -size 560x88 xc:none -fill '#e5534b' -draw "roundrectangle 0,0 559,87 12,12" '按钮1@2x.png'
convert -size 560x88 xc:none -fill '#1f9ede' -draw "roundrectangle 0,0 559,87 12,12" '按钮2@2x.png'

#!/usr/bin/env bash
# Draws the pictures of the device screens (our own simple drawings) with
# ImageMagick. Run from anywhere; writes next to this script. @2x files are
# twice the point size.
set -euo pipefail
cd "$(dirname "$0")"

BLUE='#1e9be6'
GREEN='#2fbf71'
ORANGE='#ff9326'
GREY='#9aa7b4'
LIGHT='#d5dbe1'

# The own-phone mark (20 x 20 points): a blue badge with a white phone.
convert -size 40x40 xc:none -fill "$BLUE" -stroke white -strokewidth 2 -draw "circle 20,20 20,2" \
  -stroke none -fill white -draw "roundrectangle 14,9 26,31 2,2" \
  -fill "$BLUE" -draw "rectangle 16,12 24,26" -fill white -draw "circle 20,28.5 20,29.5" \
  mine@2x.png

# Section arrows (20 x 20 points): closed points right, open points down.
convert -size 40x40 xc:none -fill none -stroke "$GREY" -strokewidth 3.5 \
  -draw "stroke-linecap round stroke-linejoin round polyline 15,10 25,20 15,30" \
  terminal_turn_right@2x.png
convert -size 40x40 xc:none -fill none -stroke "$BLUE" -strokewidth 3.5 \
  -draw "stroke-linecap round stroke-linejoin round polyline 10,15 20,25 30,15" \
  terminal_turn_down@2x.png

# Speed arrows (17 x 17 points).
speed() {
  local colour=$1 points=$2 out=$3
  convert -size 34x34 xc:none -fill "$colour" -draw "circle 17,17 17,1" \
    -fill white -draw "polygon $points" "$out"
}
speed "$ORANGE" "17,8 25,17 20,17 20,26 14,26 14,17 9,17" terminal_up@2x.png
speed "$GREEN" "17,26 25,17 20,17 20,8 14,8 14,17 9,17" terminal_down@2x.png

# Wi-Fi signal (28 x 28 points): bars 1 to 4 of four, lit in blue.
for lit in 1 2 3 4; do
  args=()
  for bar in 1 2 3 4; do
    colour=$LIGHT
    [ "$bar" -le "$lit" ] && colour=$BLUE
    x=$((8 + (bar - 1) * 11))
    top=$((46 - bar * 8))
    args+=(-fill "$colour" -draw "roundrectangle $x,$top $((x + 7)),48 2,2")
  done
  convert -size 56x56 xc:none "${args[@]}" "terminal_wifi${lit}@2x.png"
done

# A wired connection (28 x 28 points): a network plug.
convert -size 56x56 xc:none -fill "$BLUE" -draw "roundrectangle 14,12 42,36 4,4" \
  -fill white -draw "rectangle 19,17 22,24" -draw "rectangle 26,17 29,24" -draw "rectangle 33,17 36,24" \
  -fill "$BLUE" -draw "rectangle 24,36 32,48" \
  terminal_wan@2x.png

# The access row's background (stretched to the row): a faint band.
convert -size 4x4 xc:'#e9edf1' 开启关闭背景@2x.png

# The block list's title-bar button (22 x 22 points, white): a barred circle.
convert -size 44x44 xc:none -fill none -stroke white -strokewidth 4 -draw "circle 22,22 22,5" \
  -draw "stroke-linecap round line 10,10 34,34" \
  terminal_blacklist_icon@2x.png

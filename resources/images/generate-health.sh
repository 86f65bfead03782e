#!/usr/bin/env bash
# Draws the pictures of the Wi-Fi health screens (our own simple drawings)
# with ImageMagick. Run from anywhere; writes next to this script. @2x files
# are twice the point size.
set -euo pipefail
cd "$(dirname "$0")"

ACTIVE='rgb(0,160,233)'
IDLE='rgb(161,212,241)'
GREEN='rgb(47,191,113)'
BLUE='rgb(30,155,230)'
ORANGE='rgb(255,147,38)'

. ./draw-helpers.sh

# A Wi-Fi glyph: wifi SIZE CX CY SCALE COLOUR WIDTH OUT (three arcs over a dot).
wifi() {
  local size=$1 cx=$2 cy=$3 s=$4 colour=$5 width=$6 out=$7
  convert -size "${size}x${size}" xc:none -fill none -stroke "$colour" -strokewidth "$width" \
    -draw "$(arc "$cx" "$cy" "$(echo "$s * 10" | bc)" 225 315)" \
    -draw "$(arc "$cx" "$cy" "$(echo "$s * 20" | bc)" 225 315)" \
    -draw "$(arc "$cx" "$cy" "$(echo "$s * 30" | bc)" 225 315)" \
    -stroke none -fill "$colour" -draw "circle $cx,$cy $cx,$(echo "$cy + $s * 3.5" | bc)" \
    "$out"
}

# ---- tab icons (26 x 26 points) -------------------------------------------------
wifi 52 26 40 1.05 "$ACTIVE" 5 health_icon_wifi_on@2x.png
wifi 52 26 40 1.05 "$IDLE" 5 health_icon_wifi_off@2x.png
moon() {
  convert -size 52x52 xc:none -fill "$1" -draw "circle 26,26 26,6" \
    -fill none -draw "" -alpha set \
    \( -size 52x52 xc:none -fill black -draw "circle 36,18 36,0" \) \
    -compose DstOut -composite \
    -fill "$1" -draw "circle 38,38 38,35" "$2"
}
moon "$ACTIVE" health_icon_sleep_on@2x.png
moon "$IDLE" health_icon_sleep_off@2x.png

# ---- the mode picture (200 x 200 points) ------------------------------------------
# The Wi-Fi disc in the middle (84 points).
convert -size 168x168 xc:none -fill "$BLUE" -draw "circle 84,84 84,2" \
  -fill none -stroke 'rgba(255,255,255,0.35)' -strokewidth 3 -draw "circle 84,84 84,12" \
  health_circle_wifi_disc.png
wifi 168 84 112 2.0 white 9 health_circle_wifi_glyph.png
convert health_circle_wifi_disc.png health_circle_wifi_glyph.png -composite \
  health_circle_wifi@2x.png
rm health_circle_wifi_disc.png health_circle_wifi_glyph.png

# Wave rings: ring COLOUR N OUT, N = 1 innermost .. 4, fading outwards.
ring() {
  local r=$((84 + 26 * $2)) alpha
  alpha=$(echo "scale=2; 1.0 - 0.18 * ($2 - 1)" | bc)
  convert -size 400x400 xc:none -fill none \
    -stroke "$(echo "$1" | sed "s/rgb(\(.*\))/rgba(\1,$alpha)/")" -strokewidth 6 \
    -draw "circle 200,200 200,$((200 - r))" "$3"
}
ring "$GREEN" 1 health_circle_bottom11@2x.png
ring "$GREEN" 2 health_circle_bottom12@2x.png
ring "$BLUE" 1 health_circle_bottom21@2x.png
ring "$BLUE" 2 health_circle_bottom22@2x.png
ring "$BLUE" 3 health_circle_bottom23@2x.png
ring "$ORANGE" 1 health_circle_bottom31@2x.png
ring "$ORANGE" 2 health_circle_bottom32@2x.png
ring "$ORANGE" 3 health_circle_bottom33@2x.png
ring "$ORANGE" 4 health_circle_bottom34@2x.png

# Centre badges (30 points): a leaf for the health mode, bricks for through-wall.
convert -size 60x60 xc:none -fill "$GREEN" -stroke white -strokewidth 3 -draw "circle 30,30 30,3" \
  -stroke none -fill white -draw "ellipse 30,30 9,16 0,360" \
  -stroke "$GREEN" -strokewidth 2 -draw "line 30,18 30,44" health_circle_icon1@2x.png
convert -size 60x60 xc:none -fill "$ORANGE" -stroke white -strokewidth 3 -draw "circle 30,30 30,3" \
  -stroke none -fill white \
  -draw "rectangle 15,17 28,25" -draw "rectangle 32,17 45,25" \
  -draw "rectangle 15,28 21,36" -draw "rectangle 24,28 36,36" -draw "rectangle 39,28 45,36" \
  -draw "rectangle 15,39 28,45" -draw "rectangle 32,39 45,45" health_circle_icon3@2x.png

# ---- choice marks (24 points) -------------------------------------------------------
convert -size 48x48 xc:none -fill none -stroke 'rgb(200,199,204)' -strokewidth 3 \
  -draw "circle 24,24 24,4" health_radio_off@2x.png
convert -size 48x48 xc:none -fill "$ACTIVE" -draw "circle 24,24 24,3" \
  -fill none -stroke white -strokewidth 4 \
  -draw "stroke-linecap round stroke-linejoin round polyline 14,25 21,32 34,17" \
  health_radio_on@2x.png

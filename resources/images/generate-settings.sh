#!/usr/bin/env bash
# Draws the pictures of the settings menu, the about screens and the update
# screen (our own simple drawings) with ImageMagick. Run from anywhere; writes
# next to this script. @2x files are twice the point size.
set -euo pipefail
cd "$(dirname "$0")"

. ./draw-helpers.sh

# A row icon: 24 x 24 points, a rounded tile in the row's colour; the glyph
# follows as drawing arguments in white.
tile() {
  local name=$1 colour=$2
  shift 2
  convert -size 48x48 xc:none -fill "$colour" -draw "roundrectangle 0,0 47,47 11,11" \
    -fill white -stroke white "$@" "$name@2x.png"
}

tile router_set_wifi '#00a0e9' -strokewidth 0 -draw "circle 24,34 24,37.5" \
  -fill none -strokewidth 4 -draw "$(arc 24 34 10 225 315)" \
  -draw "$(arc 24 34 18 225 315)"
tile router_set_internet '#34b36b' -fill none -strokewidth 3 -draw "circle 24,24 24,38" \
  -draw "ellipse 24,24 6,14 0,360" -draw "line 10,24 38,24" -draw "line 13,17 35,17" \
  -draw "line 13,31 35,31"
tile router_set_account '#f5a623' -strokewidth 0 -draw "circle 24,18 24,26" \
  -draw "ellipse 24,40 13,10 180,360"
tile router_set_modify_adminpwd '#8e6cd8' -strokewidth 0 \
  -draw "roundrectangle 13,22 35,38 3,3" -fill none -strokewidth 3.5 \
  -draw "roundrectangle 17,10 31,26 7,7" -fill '#8e6cd8' -stroke none \
  -draw "circle 24,29 24,31.5" -draw "rectangle 23,30 25,34"
tile router_set_sys_upgrade '#1fb5b0' -fill none -strokewidth 4 \
  -draw "stroke-linecap round stroke-linejoin round polyline 14,22 24,12 34,22" \
  -draw "stroke-linecap round line 24,13 24,36"
tile router_set_feeback '#ff8a3d' -strokewidth 0 -draw "roundrectangle 10,11 38,32 6,6" \
  -draw "polygon 16,30 16,39 25,31" -fill '#ff8a3d' -stroke none \
  -draw "circle 17,21.5 17,23.5" -draw "circle 24,21.5 24,23.5" -draw "circle 31,21.5 31,23.5"
tile router_set_clear_cache '#ef5350' -strokewidth 0 -draw "roundrectangle 12,14 36,18 1.5,1.5" \
  -draw "rectangle 20,10 28,14" -draw "polygon 14,19 34,19 32,38 16,38" \
  -fill '#ef5350' -stroke none -draw "rectangle 19.5,23 21.5,34" -draw "rectangle 26.5,23 28.5,34"
tile router_set_about '#5c7cfa' -strokewidth 0 -draw "circle 24,14 24,17" \
  -draw "roundrectangle 21,21 27,37 2,2"

# The badge behind a row's count or "new": 20 x 20 points, a red disc.
convert -size 40x40 xc:none -fill '#ff3b30' -draw "circle 20,20 20,1" count_tips@2x.png

# The application's emblem on the about and update screens: 80 x 80 points.
convert -size 160x160 xc:none -fill '#0a78c2' -draw "roundrectangle 4,8 156,158 34,34" \
  -fill '#00a0e9' -draw "roundrectangle 4,2 156,152 34,34" \
  -fill white -draw "roundrectangle 58,46 102,126 18,18" \
  -fill '#00a0e9' -draw "roundrectangle 70,82 90,86 2,2" -draw "roundrectangle 70,94 90,98 2,2" \
  -draw "roundrectangle 70,106 90,110 2,2" -draw "circle 80,64 80,69" \
  -fill none -stroke white -strokewidth 6 -draw "$(arc 80 64 16 225 315)" \
  -draw "$(arc 80 64 28 225 315)" \
  about_logo@2x.png

# The chevron at the end of the update screen's version row: 8 x 14 points.
convert -size 16x28 xc:none -fill none -stroke '#c7c7cc' -strokewidth 3 \
  -draw "stroke-linecap round stroke-linejoin round polyline 3,3 13,14 3,25" arrow_right@2x.png

# The update screen's button, 280 x 44 points: green while an update waits,
# white with a grey rim otherwise.
convert -size 560x88 xc:none -fill '#34b36b' -draw "roundrectangle 0,0 559,87 12,12" \
  green_btn_bg@2x.png
convert -size 560x88 xc:none -fill '#c7c7cc' -draw "roundrectangle 0,0 559,87 12,12" \
  -fill white -draw "roundrectangle 2,2 557,85 10,10" white_btn_bg@2x.png

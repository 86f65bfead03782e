#!/usr/bin/env bash
# Draws the pictures of the router app store (our own simple drawings) with
# ImageMagick. Run from anywhere; writes next to this script. @2x files are
# twice the point size.
set -euo pipefail
cd "$(dirname "$0")"

BLUE='#007aff'
LIGHT='#00a0e9'
GREY='#b4bcc6'
GREEN='#2fbf71'
RED='#e5484d'
GOLD='#ffb400'

# Tab glyphs, 22 points: a box (installed) and a box with a plus (available).
tab_box() {
  local colour=$1 out=$2 plus=$3
  local cmd=(-fill none -stroke "$colour" -strokewidth 3 -draw "roundrectangle 6,10 38,38 4,4"
    -draw "line 6,18 38,18")
  if [ "$plus" = 1 ]; then
    cmd+=(-draw "line 22,22 22,34" -draw "line 16,28 28,28")
  fi
  convert -size 44x44 xc:none "${cmd[@]}" "$out"
}
tab_box "$BLUE" app_install_on@2x.png 0
tab_box "$GREY" app_install_off@2x.png 0
tab_box "$BLUE" app_not_install_on@2x.png 1
tab_box "$GREY" app_not_install_off@2x.png 1

# Start/stop buttons, 44 points: a ring with a play triangle or a stop square.
convert -size 88x88 xc:none -fill none -stroke "$GREEN" -strokewidth 4 \
  -draw "circle 44,44 44,8" -stroke none -fill "$GREEN" -draw "polygon 36,28 62,44 36,60" \
  app_manage_start@2x.png
convert -size 88x88 xc:none -fill none -stroke "$RED" -strokewidth 4 \
  -draw "circle 44,44 44,8" -stroke none -fill "$RED" -draw "rectangle 32,32 56,56" \
  app_manage_stop@2x.png
convert -size 88x88 xc:none -fill none -stroke "$GREY" -strokewidth 4 \
  -draw "circle 44,44 44,8" -stroke none -fill "$GREY" -draw "rectangle 32,32 56,56" \
  app_manage_gray@2x.png

# Logo placeholders, 45 points: a rounded tile with a cube, or with a person.
convert -size 90x90 xc:none -fill "$LIGHT" -draw "roundrectangle 0,0 89,89 18,18" \
  -fill none -stroke white -strokewidth 4 \
  -draw "polygon 45,20 68,32 68,58 45,70 22,58 22,32" -draw "line 45,44 45,70" \
  -draw "line 22,32 45,44" -draw "line 68,32 45,44" app_default_icon@2x.png
convert -size 90x90 xc:none -fill "$GREY" -draw "roundrectangle 0,0 89,89 18,18" \
  -fill white -draw "circle 45,34 45,20" -draw "ellipse 45,74 24,18 180,360" \
  app_user_icon@2x.png

# Stars, 12 points.
star() {
  awk -v c=12 'BEGIN {
    printf "polygon"
    for (i = 0; i < 10; i++) {
      a = (i * 36 - 90) * 3.14159265 / 180
      r = (i % 2 == 0) ? 11.5 : 4.8
      printf " %.1f,%.1f", c + r * cos(a), c + 0.5 + r * sin(a)
    }
  }'
}
convert -size 24x24 xc:none -fill "$GOLD" -draw "$(star)" app_star_on@2x.png
convert -size 24x24 xc:none -fill '#dde2e8' -draw "$(star)" app_star_off@2x.png

# New-version mark, 18 points: a red dot with an up arrow.
convert -size 36x36 xc:none -fill "$RED" -draw "circle 18,18 18,2" \
  -fill white -draw "polygon 18,8 26,18 21,18 21,27 15,27 15,18 10,18" app_new_mark@2x.png

#!/usr/bin/env bash
# Draws the pictures of the viewers (picture viewer, media player) with
# ImageMagick: our own simple drawings. Run from anywhere; writes next to this
# script. @2x files are twice the point size.
set -euo pipefail
cd "$(dirname "$0")"
. ./draw-helpers.sh

# Back button of the picture viewer: 52 x 40 points, a white chevron on a dark disc.
convert -size 104x80 xc:none -fill 'rgba(0,0,0,0.45)' -draw "circle 52,40 52,66" \
  -fill none -stroke white -strokewidth 5 \
  -draw "stroke-linecap round stroke-linejoin round polyline 58,26 44,40 58,54" player_back@2x.png

# Quarter-turn buttons: 24 x 30 points, a white arc with an arrow head.
convert -size 48x60 xc:none -fill none -stroke white -strokewidth 4 \
  -draw "$(arc 24 34 14 -200 20)" \
  -fill white -stroke none -draw "polygon 3,22 17,24 6,34" rotate_left@2x.png
convert rotate_left@2x.png -flop rotate_right@2x.png

# Play and pause of the player: 40 x 40 points, white.
convert -size 80x80 xc:none -fill white -draw "polygon 28,20 60,40 28,60" player_play@2x.png
convert -size 80x80 xc:none -fill white -draw "roundrectangle 24,20 35,60 3,3" \
  -draw "roundrectangle 45,20 56,60 3,3" player_pause@2x.png

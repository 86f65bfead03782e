#!/usr/bin/env bash
# Draws the pictures of the account screens (our own simple drawings) with
# ImageMagick. Run from anywhere; writes next to this script. @2x files are
# twice the point size.
set -euo pipefail
cd "$(dirname "$0")"

BLUE='#00a0e9'
DEEP='#0a78c2'
PALE='#e3f4fd'
MIST='#bfe6fa'

# The administrator's login: the router under a padlock on a pale disc,
# 140 x 140 points.
convert -size 280x280 xc:none -fill "$PALE" -draw "circle 140,144 140,14" \
  -fill "$MIST" -draw "circle 36,70 36,62" -draw "circle 248,214 248,205" \
  -stroke "$BLUE" -strokewidth 9 -fill none \
  -draw "stroke-linecap round line 92,176 80,140" -draw "stroke-linecap round line 188,176 200,140" \
  -stroke none -fill "$DEEP" -draw "roundrectangle 60,180 220,228 18,18" \
  -fill "$BLUE" -draw "roundrectangle 60,172 220,220 18,18" \
  -fill white -draw "circle 92,196 92,201" -draw "circle 112,196 112,201" \
  -draw "circle 132,196 132,201" -fill "$MIST" -draw "roundrectangle 160,192 196,200 4,4" \
  -fill none -stroke "$DEEP" -strokewidth 10 -draw "roundrectangle 118,52 162,118 22,22" \
  -stroke none -fill white -draw "roundrectangle 102,86 178,150 12,12" \
  -fill "$DEEP" -draw "roundrectangle 108,92 172,144 10,10" \
  -fill white -draw "circle 140,112 140,119" -draw "roundrectangle 136,114 144,132 3,3" \
  admin_login_emblem@2x.png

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

GREY='#8e8e93'

# The cloud login's drop-down toggle: a chevron pointing down, 14 x 8 points.
convert -size 28x16 xc:none -fill none -stroke "$GREY" -strokewidth 3.5 \
  -draw "stroke-linecap round stroke-linejoin round polyline 3,3 14,13 25,3" \
  login_account_arrow@2x.png

# The chevron after the administrator's entry: 8 x 14 points, the app's blue.
convert -size 16x28 xc:none -fill none -stroke "$BLUE" -strokewidth 3.5 \
  -draw "stroke-linecap round stroke-linejoin round polyline 4,4 12,14 4,24" \
  login_admin_arrow@2x.png

# A remembered account's delete button: a small grey cross, 12 x 12 points.
convert -size 24x24 xc:none -fill none -stroke "$GREY" -strokewidth 3 \
  -draw "stroke-linecap round line 4,4 20,20" -draw "stroke-linecap round line 20,4 4,20" \
  login_account_delete@2x.png

# Stand-in for a verification picture that did not come: 90 x 34 points, a
# pale tile with a circular arrow (tap for another picture).
convert -size 180x68 xc:none -fill '#eef2f6' -stroke '#d6e2ec' -strokewidth 2 \
  -draw "roundrectangle 1,1 178,66 10,10" -fill none -stroke "$GREY" -strokewidth 4 \
  -draw "stroke-linecap round arc 74,18 106,50 -60,240" -fill "$GREY" -stroke none \
  -draw "polygon 99,14 107,26 94,27" code_default@2x.png

# The personal page's portrait before one is chosen: a pale disc with a head
# and shoulders, 100 x 100 points (drawn as a square; the page rounds it).
convert -size 200x200 xc:"$PALE" -fill "$MIST" -draw "circle 100,86 100,44" \
  -draw "ellipse 100,200 66,60 180,360" -fill "$BLUE" -draw "circle 100,86 100,52" \
  -draw "ellipse 100,204 56,54 180,360" personal_head_default@2x.png

# A bound account without a portrait: a grey head on a light disc, 36 x 36 points.
convert -size 72x72 xc:none -fill '#e6e8ec' -draw "circle 36,36 36,0" \
  -fill '#b4b9c2' -draw "circle 36,29 36,15" -draw "ellipse 36,70 22,20 180,360" \
  icon_head@2x.png

# A router of the account, online (the app's blue) or offline (grey): 30 x 30 points.
router_icon() {
  convert -size 60x60 xc:none -stroke "$1" -strokewidth 4 -fill none \
    -draw "stroke-linecap round line 18,24 12,8" -draw "stroke-linecap round line 42,24 48,8" \
    -stroke none -fill "$1" -draw "roundrectangle 6,26 54,50 8,8" \
    -fill white -draw "circle 18,38 18,41" -draw "circle 28,38 28,41" -draw "circle 38,38 38,41" \
    "$2"
}
router_icon "$BLUE" personal_router_on_line@2x.png
router_icon '#9a9a9a' personal_router_off_line@2x.png

# The radio button of a router row, on and off: 22 x 22 points.
convert -size 44x44 xc:none -fill none -stroke "$BLUE" -strokewidth 3 -draw "circle 22,22 22,4" \
  -stroke none -fill "$BLUE" -draw "circle 22,22 22,12" personal_radio_btn_on@2x.png
convert -size 44x44 xc:none -fill none -stroke '#c4c4c8' -strokewidth 3 -draw "circle 22,22 22,4" \
  personal_radio_btn_off@2x.png

# The mark of the signed-in account's own row: a blue stripe along the row's
# left edge, 3 x 56 points.
convert -size 6x112 xc:"$BLUE" bind_user_own_mark@2x.png

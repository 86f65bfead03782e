#!/usr/bin/env bash
# Draws the pictures of the common widgets (our own simple drawings) with
# ImageMagick. Run from anywhere; writes next to this script. Sizes are in
# pixels: the @2x files are twice the point size.
set -euo pipefail
cd "$(dirname "$0")"

# Check box, 20 x 20 points: a blue rounded square with a white tick when
# checked, a white one with a grey rim when not.
convert -size 40x40 xc:none -fill '#00a0e9' -draw "roundrectangle 3,3 36,36 8,8" \
  -fill none -stroke white -strokewidth 4 \
  -draw "stroke-linecap round stroke-linejoin round polyline 11,20 17,26 29,13" \
  "选择（选中@2x.png"
convert -size 40x40 xc:none -fill white -stroke '#b2b2b2' -strokewidth 2.4 \
  -draw "roundrectangle 4,4 35,35 7,7" "选择（非选中@2x.png"

# Message box background, 30 x 30 points: dark, translucent, rounded; drawn
# stretched between its 10-point corners.
convert -size 60x60 xc:none -fill 'rgba(20,20,20,0.78)' -draw "roundrectangle 0,0 59,59 16,16" \
  popmsg_bg@2x.png

# Cancel button of the task overlay, 50 x 30 points: the app's blue, rounded.
convert -size 100x60 xc:none -fill '#00a0e9' -draw "roundrectangle 1,1 98,58 8,8" "按钮@2x.png"

# Hair line of the confirm-or-cancel dialog.
convert -size 4x4 xc:'#dbdbdf' splite_line@2x.png

# Faces of the confirm-or-cancel dialog's buttons: flat, a little darker while pressed.
convert -size 8x8 xc:'#f8f8f8' "ic_确定@2x.png"
convert -size 8x8 xc:'#f8f8f8' "ic_取消@2x.png"
convert -size 8x8 xc:'#e2e2e6' ic_queding_pressed@2x.png
convert -size 8x8 xc:'#e2e2e6' ic_quxiao_pressed@2x.png

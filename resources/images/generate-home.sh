#!/usr/bin/env bash
# Draws the pictures of the home page and the tools page (our own simple
# drawings) with ImageMagick. Run from anywhere; writes next to this script.
# @2x files are twice the point size.
set -euo pipefail
cd "$(dirname "$0")"

BLUE='#1e9be6'
DEEP='#0a78c2'
GREEN='#2fbf71'
ORANGE='#ff9326'
GREY='#9aa7b4'

. ./draw-helpers.sh

# A gear outline as a polygon: gear CX CY OUTER INNER TEETH.
gear() {
  awk -v cx="$1" -v cy="$2" -v ro="$3" -v ri="$4" -v n="$5" 'BEGIN {
    printf "polygon"
    for (i = 0; i < n * 4; i++) {
      a = (i * 360 / (n * 4) + 360 / (n * 8)) * 3.14159265 / 180
      r = (int(i / 2) % 2 == 0) ? ro : ri
      printf " %.1f,%.1f", cx + r * cos(a), cy + r * sin(a)
    }
  }'
}

# ---- the status circle (150 x 150 points): rings around a tinted disc --------

circle_bg() {
  local fill=$1 ring=$2 out=$3
  convert -size 300x300 xc:none \
    -fill none -stroke "$ring" -strokewidth 3 -draw "circle 150,150 150,4" \
    -strokewidth 2 -stroke "rgba(255,255,255,0.25)" -draw "circle 150,150 150,20" \
    -stroke none -fill "$fill" -draw "circle 150,150 150,32" \
    -fill none -stroke "rgba(255,255,255,0.35)" -strokewidth 2 -draw "circle 150,150 150,40" \
    "$out"
}
circle_bg 'rgba(255,255,255,0.16)' 'rgba(255,255,255,0.45)' main_circle_bg_blue@2x.png
circle_bg 'rgba(47,191,113,0.85)' 'rgba(120,230,160,0.8)' main_circle_bg_green@2x.png
circle_bg 'rgba(255,147,38,0.88)' 'rgba(255,200,140,0.85)' main_circle_bg_orange@2x.png

# ---- routers (92 x 92 points, white) -----------------------------------------

# The usual router: a flat body with two antennas and its signal.
convert -size 184x184 xc:none \
  -stroke white -strokewidth 8 -fill none \
  -draw "stroke-linecap round line 58,104 46,52" -draw "stroke-linecap round line 126,104 138,52" \
  -strokewidth 7 -draw "$(arc 92 64 18 230 310)" -draw "$(arc 92 64 34 230 310)" \
  -stroke none -fill 'rgba(0,0,0,0.12)' -draw "roundrectangle 26,112 158,150 16,16" \
  -fill white -draw "roundrectangle 26,104 158,144 16,16" \
  -fill "$BLUE" -draw "circle 52,124 52,129" -draw "circle 70,124 70,129" -draw "circle 88,124 88,129" \
  -fill "rgba(30,155,230,0.35)" -draw "roundrectangle 108,120 140,128 4,4" \
  main_circle_router@2x.png

# The tower model: an upright body with its signal on top.
convert -size 184x184 xc:none \
  -stroke white -strokewidth 7 -fill none \
  -draw "$(arc 92 52 16 225 315)" -draw "$(arc 92 52 30 225 315)" \
  -stroke none -fill 'rgba(0,0,0,0.12)' -draw "roundrectangle 64,66 128,168 22,22" \
  -fill white -draw "roundrectangle 62,60 122,162 22,22" \
  -fill "$BLUE" -draw "circle 92,88 92,93" \
  -fill "rgba(30,155,230,0.35)" -draw "roundrectangle 80,110 104,116 3,3" \
  -draw "roundrectangle 80,124 104,130 3,3" -draw "roundrectangle 80,138 104,144 3,3" \
  router_ZT1@2x.png

# ---- the internet (38 x 38 points) and the line to the router (40 x 4) -------

globe() {
  convert -size 76x76 xc:none -fill "$1" -draw "circle 38,38 38,2" \
    -fill none -stroke white -strokewidth 3 -draw "circle 38,38 38,16" \
    -draw "ellipse 38,38 9,22 0,360" -draw "line 16,38 60,38" \
    -strokewidth 2.5 -draw "line 20,27 56,27" -draw "line 20,49 56,49" "$2"
}
globe "$GREEN" main_circle_net_green@2x.png
globe "$ORANGE" main_circle_net_orange@2x.png

dashes() {
  convert -size 80x8 xc:none -fill "$1" \
    -draw "roundrectangle 0,2 12,6 2,2" -draw "roundrectangle 22,2 34,6 2,2" \
    -draw "roundrectangle 44,2 56,6 2,2" -draw "roundrectangle 66,2 78,6 2,2" "$2"
}
dashes 'rgba(255,255,255,0.85)' main_circle_line@2x.png
dashes "$ORANGE" main_circle_line_orange@2x.png

# ---- scene icons (28 x 28 points) ---------------------------------------------

convert -size 56x56 xc:none -fill white -draw "circle 28,28 28,2" -fill "$ORANGE" \
  -draw "circle 28,28 28,6" -fill white -draw "roundrectangle 25,14 31,34 3,3" \
  -draw "circle 28,41 28,44.5" main_circle_icon_error@2x.png
convert -size 56x56 xc:none -fill white -draw "circle 28,28 28,2" -fill "$GREEN" \
  -draw "circle 28,28 28,6" -fill white -draw "circle 26,29 26,13" \
  -fill "$GREEN" -draw "circle 33,23 33,10" main_circle_icon_sleep@2x.png

# ---- the user's head (34 x 34 points) -------------------------------------------

head() {
  convert -size 68x68 xc:none -fill "$1" -draw "circle 34,34 34,0" \
    -fill white -draw "circle 34,27 34,15" -draw "ellipse 34,60 20,16 180,360" "$2"
}
head '#b8c2cc' main_top_head_gray@2x.png
head '#5cc0f5' main_top_head_blue@2x.png

# ---- speeds (16 x 16 points), remote mark (28 x 20), settings (24 x 24) --------

convert -size 32x32 xc:none -stroke white -strokewidth 4 -fill none \
  -draw "stroke-linecap round line 16,28 16,6" \
  -draw "stroke-linecap round stroke-linejoin round polyline 7,14 16,5 25,14" main_speed_up@2x.png
convert -size 32x32 xc:none -stroke white -strokewidth 4 -fill none \
  -draw "stroke-linecap round line 16,4 16,26" \
  -draw "stroke-linecap round stroke-linejoin round polyline 7,18 16,27 25,18" main_speed_down@2x.png
convert -size 56x40 xc:none -fill white -draw "circle 20,24 20,13" -draw "circle 34,18 34,4" \
  -draw "circle 44,26 44,16" -draw "roundrectangle 9,24 53,36 6,6" main_remote@2x.png
convert -size 48x48 xc:none -fill white -draw "$(gear 24 24 21 16 8)" \
  \( -size 48x48 xc:none -fill black -draw "circle 24,24 24,17" \) -compose DstOut -composite \
  main_setting@2x.png

# The chevron of the devices card: 8 x 14 points.
convert -size 16x28 xc:none -stroke "$GREY" -strokewidth 3.5 -fill none \
  -draw "stroke-linecap round stroke-linejoin round polyline 4,4 12,14 4,24" main_chevron@2x.png

# ---- entry glyphs (30 x 30 points, blue) -----------------------------------------

G="-fill none -stroke $BLUE -strokewidth 4.5"
convert -size 60x60 xc:none $G -draw "roundrectangle 6,12 40,38 4,4" \
  -draw "stroke-linecap round line 2,46 44,46" -draw "roundrectangle 40,20 56,50 4,4" \
  -stroke none -fill "$BLUE" -draw "circle 48,44 48,45.5" main_entry_devices@2x.png
convert -size 60x60 xc:none $G -draw "ellipse 30,14 22,8 0,360" \
  -draw "line 8,14 8,46" -draw "line 52,14 52,46" -draw "ellipse 30,46 22,8 0,180" \
  -draw "ellipse 30,30 22,8 0,180" main_entry_storage@2x.png
convert -size 60x60 xc:none -fill "$BLUE" -draw "roundrectangle 6,6 26,26 6,6" \
  -draw "roundrectangle 34,6 54,26 6,6" -draw "roundrectangle 6,34 26,54 6,6" \
  $G -draw "roundrectangle 36,36 52,52 5,5" main_entry_apps@2x.png
convert -size 60x60 xc:none $G -draw "$(arc 30 40 6 200 340)" -draw "$(arc 30 40 16 215 325)" \
  -draw "$(arc 30 40 26 220 320)" -stroke none -fill "$BLUE" -draw "circle 30,44 30,48" \
  main_entry_health@2x.png
convert -size 60x60 xc:none $G -draw "$(arc 30 36 24 150 390)" \
  -draw "stroke-linecap round line 30,36 42,22" -stroke none -fill "$BLUE" \
  -draw "circle 30,36 30,41" main_entry_speed@2x.png
convert -size 60x60 xc:none $G -draw "circle 30,30 30,5" -stroke none -fill "$BLUE" \
  -draw "circle 30,18 30,21.5" -draw "roundrectangle 27,25 33,44 3,3" main_entry_info@2x.png
convert -size 60x60 xc:none $G -draw "roundrectangle 4,20 56,52 6,6" \
  -draw "roundrectangle 20,10 40,20 3,3" -draw "line 4,34 56,34" \
  -stroke none -fill "$BLUE" -draw "roundrectangle 25,30 35,38 2,2" main_entry_tools@2x.png

# ---- tools page glyphs (30 x 30 points, blue) --------------------------------------

convert -size 60x60 xc:none $G -draw "circle 22,20 22,11" -draw "$(arc 22 50 16 200 340)" \
  -strokewidth 4 -draw "$(arc 46 38 6 220 320)" -draw "$(arc 46 38 12 220 320)" \
  -stroke none -fill "$BLUE" -draw "circle 46,40 46,43" tool_guest_wifi@2x.png
convert -size 60x60 xc:none $G -draw "roundrectangle 6,14 54,50 6,6" \
  -stroke none -fill "$BLUE" -draw "polygon 10,46 24,28 34,40 40,34 50,46" \
  -draw "circle 42,24 42,28" tool_album_backup@2x.png
convert -size 60x60 xc:none $G -draw "$(arc 30 24 16 150 390)" \
  -draw "line 22,38 22,44" -draw "line 38,38 38,44" -draw "stroke-linecap round line 22,46 38,46" \
  -draw "stroke-linecap round line 25,53 35,53" tool_lamp@2x.png
convert -size 60x60 xc:none -fill "$BLUE" -draw "circle 28,32 28,8" \
  -fill white -draw "circle 38,24 38,6" -fill none -stroke "$BLUE" -strokewidth 3.5 \
  -draw "line 44,40 54,40" -draw "line 54,40 44,50" -draw "line 44,50 54,50" tool_sleep@2x.png
convert -size 60x60 xc:none $G -draw "$(arc 30 32 20 -60 220)" -stroke none -fill "$BLUE" \
  -draw "polygon 2,22 20,20 8,36" tool_reset@2x.png
convert -size 60x60 xc:none $G -draw "$(arc 30 32 20 -50 230)" \
  -draw "stroke-linecap round line 30,6 30,30" tool_restart@2x.png

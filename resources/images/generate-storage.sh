#!/usr/bin/env bash
# Draws the pictures of the storage screens (partition list, folder browser,
# file rows, action pop-up) with ImageMagick: our own simple drawings. Run
# from anywhere; writes next to this script. @2x files are twice the point size.
set -euo pipefail
cd "$(dirname "$0")"

FONT_BOLD="DejaVu-Sans-Bold"
BLUE='#00a0e9'
DEEP='#0a78c2'
GREY='#8e8e93'
INK='#4a4a4f'

# ---- file type icons, 36 x 36 points ----------------------------------------

# A sheet of paper with a folded corner; the band at its foot carries the kind.
sheet() { # sheet OUT BAND_COLOUR [LABEL]
  local out=$1 band=$2 label=${3:-}
  convert -size 72x72 xc:none \
    -fill 'rgba(0,0,0,0.10)' -draw "polygon 14,6 46,6 62,22 62,70 14,70" \
    -fill white -stroke '#c9ced6' -strokewidth 2 -draw "polygon 12,4 44,4 60,20 60,68 12,68 12,4" \
    -fill '#e6e9ee' -draw "polygon 44,4 44,20 60,20" \
    -stroke none -fill "$band" -draw "roundrectangle 6,40 52,60 4,4" \
    "$out"
  if [ -n "$label" ]; then
    convert -size 46x20 xc:none -font "$FONT_BOLD" -pointsize 12 -fill white -gravity center \
      -annotate +0+0 "$label" /tmp/vuz_label.png
    convert "$out" /tmp/vuz_label.png -geometry +6+40 -composite "$out"
    rm -f /tmp/vuz_label.png
  fi
}
sheet file_icon_mp3@2x.png '#f08a24' MP3
sheet file_icon_wma@2x.png '#e0702a' WMA
sheet file_icon_wav@2x.png '#d9a21b' WAV
sheet file_icon_mid@2x.png '#c1781c' MID
sheet file_icon_zip@2x.png '#8a6bd1' ZIP
sheet file_icon_rar@2x.png '#6e55b8' RAR
sheet file_icon_txt@2x.png '#7d8b99' TXT
sheet file_icon_office@2x.png '#2f7fd6' DOC
sheet file_icon_pdf@2x.png '#e0463c' PDF
sheet file_icon_theme@2x.png '#2fb59a' MTZ
# A plain sheet with a few lines of text.
convert -size 72x72 xc:none \
  -fill 'rgba(0,0,0,0.10)' -draw "polygon 14,6 46,6 62,22 62,70 14,70" \
  -fill white -stroke '#c9ced6' -strokewidth 2 -draw "polygon 12,4 44,4 60,20 60,68 12,68 12,4" \
  -fill '#e6e9ee' -draw "polygon 44,4 44,20 60,20" \
  -stroke '#c9ced6' -strokewidth 3 -draw "line 20,32 52,32" -draw "line 20,42 52,42" \
  -draw "line 20,52 42,52" file_icon_default@2x.png
# Pictures: a sky tile with a sun and two hills.
convert -size 72x72 xc:none -fill '#5bb8f0' -draw "roundrectangle 4,10 68,62 8,8" \
  -fill '#ffd54a' -draw "circle 50,24 50,30" \
  -fill '#3d9b5c' -draw "polygon 4,56 26,30 44,52 52,44 68,58 68,62 4,62" \
  -fill '#2e7d48' -draw "polygon 30,62 52,42 68,56 68,62" file_icon_picture@2x.png
# Videos: a film frame with a play mark.
convert -size 72x72 xc:none -fill '#3b4656' -draw "roundrectangle 4,12 68,60 8,8" \
  -fill '#5e6b7d' -draw "rectangle 10,16 14,20" -draw "rectangle 10,52 14,56" \
  -draw "rectangle 58,16 62,20" -draw "rectangle 58,52 62,56" \
  -fill white -draw "polygon 30,24 50,36 30,48" file_icon_video@2x.png

# Folder: 36 x 36 points, a warm yellow folder.
convert -size 72x72 xc:none -fill '#e9a825' -draw "roundrectangle 4,12 32,24 4,4" \
  -draw "roundrectangle 4,16 68,62 6,6" -fill '#ffc940' -draw "roundrectangle 4,22 68,62 6,6" \
  -fill '#ffd86b' -draw "rectangle 4,22 68,26" folder@2x.png

# ---- partition list -----------------------------------------------------------

# Row pictures, 36 x 36 points: the router's disk (private: a lock; public: a
# globe-like mark) and a USB stick.
disk() { # disk OUT COLOUR
  convert -size 72x72 xc:none -fill "$2" -draw "roundrectangle 6,14 66,58 10,10" \
    -fill 'rgba(255,255,255,0.25)' -draw "roundrectangle 6,14 66,30 10,10" \
    -fill white -draw "circle 54,48 54,51" "$1"
}
disk /tmp/vuz_disk_private.png '#5a6cd6'
convert /tmp/vuz_disk_private.png -fill none -stroke white -strokewidth 3 \
  -draw "arc 18,28 32,44 180,360" -stroke none -fill white -draw "roundrectangle 15,36 35,52 3,3" \
  -fill '#5a6cd6' -draw "circle 25,44 25,46" private_store_icon@2x.png
disk /tmp/vuz_disk_public.png "$BLUE"
convert /tmp/vuz_disk_public.png -fill none -stroke white -strokewidth 3 \
  -draw "circle 26,42 26,52" -draw "ellipse 26,42 4,10 0,360" -draw "line 16,42 36,42" \
  public_store_icon@2x.png
rm -f /tmp/vuz_disk_private.png /tmp/vuz_disk_public.png
convert -size 72x72 xc:none -fill '#c5ccd6' -draw "roundrectangle 24,4 48,22 3,3" \
  -fill '#8f9aab' -draw "rectangle 29,9 33,13" -draw "rectangle 39,9 43,13" \
  -fill '#2fb59a' -draw "roundrectangle 18,20 54,68 8,8" \
  -fill 'rgba(255,255,255,0.3)' -draw "roundrectangle 24,28 48,44 4,4" u_file_partion_img@2x.png

# Section header background, stretched across the table: 4 x 46 points.
convert -size 8x92 gradient:'#f7f8fa'-'#eef0f3' -fill '#dcdfe4' -draw "rectangle 0,91 7,91" \
  "背景-1@2x.png"
# A selected partition row.
convert -size 8x8 xc:'#e4f3fc' "标题@2x.png"
# Eject button, 28 x 28 points: a blue disc with the eject mark.
convert -size 56x56 xc:none -fill "$BLUE" -draw "circle 28,28 28,3" \
  -fill white -draw "polygon 28,14 41,30 15,30" -draw "roundrectangle 15,35 41,40 2,2" \
  "卸载U盘图标@2x.png"
# Empty partition list, 96 x 96 points.
convert -size 192x192 xc:none -fill '#eef1f5' -draw "circle 96,96 96,6" \
  -fill '#c9d0da' -draw "roundrectangle 40,66 152,130 16,16" \
  -fill '#dde2e9' -draw "roundrectangle 40,66 152,92 16,16" \
  -fill white -draw "circle 130,114 130,120" file_no_disk@2x.png

# ---- folder browser -----------------------------------------------------------

# Path bar: a white strip with its bottom hair line (4 x 44 points), the lead
# button's disk mark (22 x 22), and the separators after the levels (15 x 43):
# a grey chevron, lighter after the folder shown.
convert -size 8x88 xc:white -fill '#dcdfe4' -draw "rectangle 0,86 7,87" file_path_bg@2x.png
convert -size 44x44 xc:none -fill '#6d7785' -draw "roundrectangle 4,10 40,34 6,6" \
  -fill '#9aa3af' -draw "roundrectangle 4,10 40,20 6,6" \
  -fill white -draw "circle 32,28 32,30" file_path_disk@2x.png
convert -size 30x86 xc:none -fill none -stroke '#b4bac4' -strokewidth 3 \
  -draw "stroke-linecap round stroke-linejoin round polyline 11,33 19,43 11,53" file_splite2@2x.png
convert -size 30x86 xc:none -fill none -stroke '#dde1e6' -strokewidth 3 \
  -draw "stroke-linecap round stroke-linejoin round polyline 11,33 19,43 11,53" file_splite3@2x.png

# Reload button of the title bar, 22 x 22 points, white.
convert -size 44x44 xc:none -fill none -stroke white -strokewidth 4 \
  -draw "stroke-linecap round arc 8,8 36,36 -60,250" \
  -stroke none -fill white -draw "polygon 27,4 38,12 26,18" file_refresh@2x.png

# Bottom bar, 22 x 22 points each: new folder, upload, more, download.
convert -size 44x44 xc:none -fill none -stroke "$INK" -strokewidth 3 \
  -draw "stroke-linejoin round polyline 4,12 4,36 40,36 40,14 20,14 16,9 4,9 4,12" \
  -draw "stroke-linecap round line 22,19 22,31" -draw "stroke-linecap round line 16,25 28,25" \
  file_add@2x.png
convert -size 44x44 xc:none -fill none -stroke "$INK" -strokewidth 3 \
  -draw "stroke-linecap round line 22,6 22,30" \
  -draw "stroke-linecap round stroke-linejoin round polyline 12,16 22,6 32,16" \
  -draw "stroke-linecap round stroke-linejoin round polyline 6,28 6,38 38,38 38,28" file_up@2x.png
convert -size 44x44 xc:none -fill "$INK" -draw "circle 10,22 10,25.5" -draw "circle 22,22 22,25.5" \
  -draw "circle 34,22 34,25.5" file_more@2x.png
convert -size 44x44 xc:none -fill none -stroke "$INK" -strokewidth 3 \
  -draw "stroke-linecap round line 22,6 22,30" \
  -draw "stroke-linecap round stroke-linejoin round polyline 12,20 22,30 32,20" \
  -draw "stroke-linecap round stroke-linejoin round polyline 6,28 6,38 38,38 38,28" file_down@2x.png

# Empty folder, 96 x 96 points.
convert -size 192x192 xc:none -fill '#eef1f5' -draw "circle 96,96 96,6" \
  -fill '#d3d9e1' -draw "roundrectangle 44,58 92,76 6,6" -draw "roundrectangle 44,66 148,136 10,10" \
  -fill '#e2e7ee' -draw "polygon 52,88 156,88 144,136 40,136" file_empty_folder@2x.png

# ---- action pop-up, 35 x 35 points: a coloured disc with a white mark ---------

tile() { # tile OUT COLOUR DRAW...
  local out=$1 colour=$2
  shift 2
  convert -size 70x70 xc:none -fill "$colour" -draw "circle 35,35 35,2" \
    -fill none -stroke white -strokewidth 4 "$@" "$out"
}
tile file_copy@2x.png "$BLUE" -draw "roundrectangle 18,24 42,52 4,4" \
  -draw "stroke-linejoin round polyline 28,18 52,18 52,44"
tile file_rename@2x.png '#2fb59a' -draw "stroke-linecap round stroke-linejoin round polyline 20,50 22,42 44,20 50,26 28,48 20,50" \
  -draw "stroke-linecap round line 40,24 46,30"
tile file_move@2x.png '#f08a24' -draw "stroke-linecap round line 18,35 50,35" \
  -draw "stroke-linecap round stroke-linejoin round polyline 40,25 50,35 40,45"
tile file_delete@2x.png '#e0463c' -draw "stroke-linecap round line 18,22 52,22" \
  -draw "stroke-linejoin round polyline 22,24 25,52 45,52 48,24" -draw "line 29,18 41,18" \
  -draw "stroke-linecap round line 31,30 31,46" -draw "stroke-linecap round line 39,30 39,46"
tile file_attribute@2x.png '#7d8b99' -draw "circle 35,35 35,18" \
  -stroke none -fill white -draw "circle 35,27 35,29.5" -draw "roundrectangle 33,32 37,45 2,2"

# Transfer list button of the title bar, 22 x 22 points, white: two opposed arrows.
convert -size 44x44 xc:none -fill none -stroke white -strokewidth 4 \
  -draw "stroke-linecap round line 14,8 14,36" \
  -draw "stroke-linecap round stroke-linejoin round polyline 6,16 14,8 22,16" \
  -draw "stroke-linecap round line 30,8 30,36" \
  -draw "stroke-linecap round stroke-linejoin round polyline 22,28 30,36 38,28" \
  file_transfer_list@2x.png

# Transfer indicators over the list, 36 x 36 points: a disc with a white arrow.
indicator() { # indicator OUT COLOUR up|down
  local out=$1 colour=$2 dir=$3 head
  if [ "$dir" = up ]; then head="polyline 24,34 36,22 48,34"; else head="polyline 24,38 36,50 48,38"; fi
  convert -size 72x72 xc:none -fill 'rgba(0,0,0,0.18)' -draw "circle 36,38 36,4" \
    -fill "$colour" -draw "circle 36,36 36,3" \
    -fill none -stroke white -strokewidth 5 -draw "stroke-linecap round line 36,21 36,51" \
    -draw "stroke-linecap round stroke-linejoin round $head" "$out"
}
indicator file_upload_status@2x.png "$BLUE" up
indicator file_download_status@2x.png '#2fb36b' down

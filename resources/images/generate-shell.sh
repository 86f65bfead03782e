#!/usr/bin/env bash
# Draws the pictures of the launch screen, the first-run guides and the setup
# welcome screen (our own simple drawings) with ImageMagick. Run from anywhere;
# writes next to this script. @2x files are twice the point size.
set -euo pipefail
cd "$(dirname "$0")"

FONT="Noto-Sans-CJK-SC"
FONT_BOLD="Noto-Sans-CJK-SC-Bold"
if ! convert -list font | grep -qw "Font: ${FONT_BOLD}"; then
  FONT_BOLD="$FONT"
fi
BLUE='#00a0e9'
DEEP='#0a78c2'
PALE='#e3f4fd'
MIST='#bfe6fa'

. ./draw-helpers.sh

# ---- launch screen ---------------------------------------------------------

# Emblem: a white tile holding a blue router with its signal, 220 x 132 points
# together with the wordmark below it.
emblem() {
  convert -size 440x264 xc:none \
    -fill 'rgba(0,0,0,0.18)' -draw "roundrectangle 164,10 280,126 30,30" -blur 0x6 \
    -fill white -draw "roundrectangle 160,4 276,120 30,30" \
    -fill "$BLUE" -draw "roundrectangle 186,70 250,92 8,8" \
    -stroke "$BLUE" -strokewidth 6 -fill none \
    -draw "stroke-linecap round line 198,70 192,52" -draw "stroke-linecap round line 238,70 244,52" \
    -draw "$(arc 218 54 16 225 315)" -draw "$(arc 218 54 28 225 315)" \
    -stroke none -fill white -draw "circle 200,81 200,84" -draw "circle 212,81 212,84" \
    "$1"
}
emblem /tmp/vuz_emblem.png
convert /tmp/vuz_emblem.png -font "$FONT_BOLD" -pointsize 52 -fill white -gravity north \
  -annotate +0+140 'VuzAvuruz' launch_title_en@2x.png
convert /tmp/vuz_emblem.png -font "$FONT_BOLD" -pointsize 48 -fill white -gravity north \
  -annotate +0+134 'VuzAvuruz' -font "$FONT" -pointsize 26 -fill 'rgba(255,255,255,0.85)' \
  -annotate +0+210 '家 庭 路 由 助 手' launch_title_cn@2x.png
rm -f /tmp/vuz_emblem.png

# Tips line at the bottom: 260 x 40 points.
convert -size 520x80 xc:none -font "$FONT" -pointsize 26 -fill 'rgba(255,255,255,0.88)' \
  -gravity center -annotate +0+0 'Your home network, in your pocket' launch_tips_en@2x.png
convert -size 520x80 xc:none -font "$FONT" -pointsize 28 -fill 'rgba(255,255,255,0.88)' \
  -gravity center -annotate +0+0 '随时随地，掌控家中网络' launch_tips_cn@2x.png

# One blinking dot: 8 x 8 points.
convert -size 16x16 xc:none -fill white -draw "circle 8,8 8,1" launch_dot@2x.png

# ---- first-run guide artwork (240 x 240 points each) -------------------------

backdrop() {
  convert -size 480x480 xc:none -fill "$PALE" -draw "circle 240,250 240,40" \
    -fill "$MIST" -draw "circle 92,108 92,96" -draw "circle 404,150 404,141" \
    -draw "circle 390,402 390,388" "$1"
}

# 1: the router and its signal.
backdrop /tmp/vuz_bg.png
convert /tmp/vuz_bg.png \
  -stroke "$BLUE" -strokewidth 14 -fill none \
  -draw "stroke-linecap round line 168,290 146,214" -draw "stroke-linecap round line 312,290 334,214" \
  -strokewidth 13 -draw "$(arc 240 214 40 228 312)" -draw "$(arc 240 214 75 228 312)" \
  -draw "$(arc 240 214 110 228 312)" \
  -stroke none -fill "$DEEP" -draw "roundrectangle 112,296 368,374 26,26" \
  -fill "$BLUE" -draw "roundrectangle 112,286 368,362 26,26" \
  -fill white -draw "circle 164,324 164,332" -draw "circle 196,324 196,332" \
  -draw "circle 228,324 228,332" -fill "$MIST" -draw "roundrectangle 268,318 336,330 6,6" \
  guide_page1@2x.png

# 2: the phone with the router's state.
backdrop /tmp/vuz_bg.png
convert /tmp/vuz_bg.png \
  -fill 'rgba(0,0,0,0.12)' -draw "roundrectangle 170,70 322,430 30,30" \
  -fill white -stroke "$DEEP" -strokewidth 8 -draw "roundrectangle 160,60 320,420 30,30" \
  -stroke none -fill "$DEEP" -draw "roundrectangle 214,78 266,86 4,4" \
  -fill none -stroke "$MIST" -strokewidth 16 -draw "circle 240,196 240,138" \
  -stroke "$BLUE" -draw "$(arc 240 196 58 -90 170)" \
  -stroke none -fill "$BLUE" -font "$FONT_BOLD" -pointsize 34 -gravity center \
  -annotate +0-46 'OK' -gravity northwest \
  -fill "$PALE" -draw "roundrectangle 186,288 294,312 10,10" -draw "roundrectangle 186,326 294,350 10,10" \
  -fill "$BLUE" -draw "circle 200,300 200,306" -draw "circle 200,338 200,344" \
  -fill "$MIST" -draw "roundrectangle 214,296 270,304 4,4" -draw "roundrectangle 214,334 258,342 4,4" \
  -draw "circle 240,392 240,404" \
  guide_page2@2x.png

# 3: the router's disk, reachable from anywhere.
backdrop /tmp/vuz_bg.png
convert /tmp/vuz_bg.png \
  -fill white -draw "circle 200,150 200,96" -draw "circle 280,140 280,74" -draw "circle 340,176 340,132" \
  -draw "roundrectangle 150,150 380,218 34,34" \
  -fill "$DEEP" -draw "polygon 120,238 210,238 232,262 360,262 360,398 120,398" \
  -fill "$BLUE" -draw "roundrectangle 120,270 360,398 14,14" \
  -stroke white -strokewidth 12 -fill none \
  -draw "stroke-linecap round line 210,360 210,300" -draw "stroke-linecap round stroke-linejoin round polyline 188,322 210,300 232,322" \
  -draw "stroke-linecap round line 270,300 270,360" -draw "stroke-linecap round stroke-linejoin round polyline 248,338 270,360 292,338" \
  guide_page3@2x.png

# 4: photos backed up.
backdrop /tmp/vuz_bg.png
convert /tmp/vuz_bg.png \
  -fill 'rgba(0,0,0,0.10)' -draw "translate 232,252 rotate -10 roundrectangle -118,-92 118,92 16,16" \
  -fill white -stroke "$MIST" -strokewidth 4 \
  -draw "translate 226,244 rotate -10 roundrectangle -118,-92 118,92 16,16" \
  -draw "translate 254,236 rotate 6 roundrectangle -118,-92 118,92 16,16" \
  -stroke none -fill "$MIST" -draw "translate 254,236 rotate 6 roundrectangle -100,-74 100,74 8,8" \
  -fill "$BLUE" -draw "translate 254,236 rotate 6 polygon -100,74 -40,-4 4,44 40,10 100,74" \
  -fill white -draw "translate 254,236 rotate 6 circle 52,-36 52,-20" \
  -fill '#34c759' -draw "circle 346,340 346,298" \
  -stroke white -strokewidth 12 -fill none -draw "stroke-linecap round stroke-linejoin round polyline 326,340 342,356 368,326" \
  guide_page4@2x.png

# The line above the start button on the last page: 200 x 1 points.
convert -size 400x2 gradient:'rgba(10,120,194,0)'-'rgba(10,120,194,0.6)' \
  \( -size 400x2 gradient:'rgba(10,120,194,0.6)'-'rgba(10,120,194,0)' \) \
  -rotate 90 -append -rotate -90 -resize 400x2\! guide_line@2x.png

# The picture guide: whole pages with their texts in Chinese (320 x 568 points).
picture_page() {
  local art=$1 title=$2 text=$3 out=$4
  convert \( -size 640x182 gradient:'#12b2f2'-'#b0e2fa' \) \( -size 640x295 gradient:'#b0e2fa'-'#ffffff' \) \
    \( -size 640x659 gradient:'#ffffff'-'#eaf6fd' \) -append \
    \( "$art" -resize 560x560 \) -gravity north -geometry +0+170 -composite \
    -font "$FONT_BOLD" -pointsize 44 -fill "$DEEP" -annotate +0+780 "$title" \
    -font "$FONT" -pointsize 28 -fill '#5b6b7a' -annotate +0+856 "$text" \
    "$out"
}
picture_page guide_page1@2x.png '发现你的路由器' '连上家中 Wi-Fi，自动找到路由器' guide_cn_page1@2x.png
picture_page guide_page2@2x.png '状态一目了然' '网络、设备与速度，随时查看' guide_cn_page2@2x.png
picture_page guide_page3@2x.png '随身的网络硬盘' '在外也能存取路由器上的文件' guide_cn_page3@2x.png
picture_page guide_page4@2x.png '照片自动备份' '手机照片，悄悄存进路由器' guide_cn_page4@2x.png

# ---- setup welcome screen (240 x 240 points) ---------------------------------

backdrop /tmp/vuz_bg.png
gear_teeth=""
for a in 0 45 90 135 180 225 270 315; do
  gear_teeth+=" -draw \"translate 344,150 rotate $a roundrectangle -11,-56 11,56 5,5\""
done
eval convert /tmp/vuz_bg.png -fill "'$DEEP'" $gear_teeth \
  -fill "'$DEEP'" -draw "'circle 344,150 344,104'" -fill "'$PALE'" -draw "'circle 344,150 344,130'" \
  -stroke "'$BLUE'" -strokewidth 14 -fill none \
  -draw "'stroke-linecap round line 150,300 132,236'" -draw "'stroke-linecap round line 290,300 308,236'" \
  -stroke none -fill "'$DEEP'" -draw "'roundrectangle 96,306 344,382 26,26'" \
  -fill "'$BLUE'" -draw "'roundrectangle 96,296 344,370 26,26'" \
  -fill white -draw "'circle 148,333 148,341'" -draw "'circle 180,333 180,341'" \
  -draw "'circle 212,333 212,341'" init_setting_welcome@2x.png
rm -f /tmp/vuz_bg.png

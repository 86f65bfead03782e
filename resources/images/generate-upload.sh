#!/usr/bin/env bash
# Draws the pictures of the upload sheet and pickers with ImageMagick: our own
# simple drawings. Run from anywhere; writes next to this script. @2x files are
# twice the point size.
set -euo pipefail
cd "$(dirname "$0")"

# ---- upload-type sheet: three round tiles of 54 x 54 points -------------------

# An album: two stacked pictures with a sun and hills.
convert -size 108x108 xc:none -fill '#f5a623' -draw "circle 54,54 54,2" \
  -fill 'rgba(255,255,255,0.55)' -draw "roundrectangle 34,28 80,66 5,5" \
  -fill white -draw "roundrectangle 26,36 74,78 5,5" \
  -fill '#5bb8f0' -draw "rectangle 31,41 69,73" \
  -fill '#ffd54a' -draw "circle 60,50 60,54" \
  -fill '#3d9b5c' -draw "polygon 31,73 44,56 54,67 60,61 69,70 69,73" \
  file_upload_album@2x.png

# Videos: a film frame with a play mark.
convert -size 108x108 xc:none -fill '#e0463c' -draw "circle 54,54 54,2" \
  -fill white -draw "roundrectangle 24,34 84,74 6,6" \
  -fill '#e0463c' -draw "rectangle 29,38 33,42" -draw "rectangle 29,66 33,70" \
  -draw "rectangle 75,38 79,42" -draw "rectangle 75,66 79,70" \
  -draw "polygon 47,43 65,54 47,65" \
  file_upload_video@2x.png

# The app's own files: a sheet of paper with lines and a folded corner.
convert -size 108x108 xc:none -fill '#00a0e9' -draw "circle 54,54 54,2" \
  -fill white -draw "polygon 34,26 62,26 76,40 76,82 34,82" \
  -fill '#b8e3f7' -draw "polygon 62,26 62,40 76,40" \
  -stroke '#00a0e9' -strokewidth 3 -draw "line 42,52 68,52" -draw "line 42,61 68,61" \
  -draw "line 42,70 60,70" \
  file_uoload_other@2x.png

# Cancel: a wide grey-blue bar with round ends, stretched to the button.
convert -size 540x80 xc:none -fill '#8a96a8' -draw "roundrectangle 0,0 539,79 10,10" \
  file_upload_cancel@2x.png

# ---- pickers' empty states: 96 x 96 points ------------------------------------

# No album: an empty picture frame.
convert -size 192x192 xc:none -fill none -stroke '#c9ced6' -strokewidth 6 \
  -draw "roundrectangle 28,44 164,148 12,12" \
  -stroke none -fill '#dfe3e9' -draw "circle 118,78 118,90" \
  -draw "polygon 34,142 78,92 108,124 124,110 158,142" \
  file_upload_album_empty@2x.png

# No video: an empty film frame.
convert -size 192x192 xc:none -fill none -stroke '#c9ced6' -strokewidth 6 \
  -draw "roundrectangle 28,50 164,142 12,12" \
  -stroke none -fill '#dfe3e9' -draw "polygon 82,70 122,96 82,122" \
  -draw "rectangle 38,58 48,68" -draw "rectangle 38,124 48,134" \
  -draw "rectangle 144,58 154,68" -draw "rectangle 144,124 154,134" \
  file_upload_video_empty@2x.png

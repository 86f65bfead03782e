#!/usr/bin/env bash
# Draws the pictures of the album backup screen (our own simple drawings) with
# ImageMagick. Run from anywhere; writes next to this script. @2x files are
# twice the point size.
set -euo pipefail
cd "$(dirname "$0")"

BLUE='#73d0ec'

# A progress dot of the backup state, 8 x 8 points.
convert -size 16x16 xc:none -fill "$BLUE" -draw "circle 8,8 8,1" album_backup_point@2x.png

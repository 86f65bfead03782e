#!/usr/bin/env bash
# Makes the simulator's demo clip with the ffmpeg command line: 2 s of a test
# pattern at 160 x 120 with a 440 Hz tone, H.264 and AAC in MP4. Run from
# anywhere; writes clip.mp4 next to this script.
set -euo pipefail
cd "$(dirname "$0")"
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "testsrc=duration=2:size=160x120:rate=15" \
  -f lavfi -i "sine=frequency=440:duration=2" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 15 \
  -c:a aac -b:a 48k -shortest -movflags +faststart -map_metadata -1 -fflags +bitexact clip.mp4

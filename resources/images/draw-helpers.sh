# Drawing helpers the picture scripts share (sourced, not run).

# An open arc as a round-capped polyline: arc CX CY R FROM TO (degrees,
# clockwise from three o'clock).
arc() {
  local pts
  pts=$(awk -v cx="$1" -v cy="$2" -v r="$3" -v a0="$4" -v a1="$5" 'BEGIN {
    for (i = 0; i <= 32; i++) {
      a = (a0 + (a1 - a0) * i / 32) * 3.14159265 / 180
      printf "%.1f,%.1f ", cx + r * cos(a), cy + r * sin(a)
    }
  }')
  echo "stroke-linecap round stroke-linejoin round polyline $pts"
}

#!/usr/bin/env bash
# Renders the UI's raster images from the SVG sources in ui/art/ at their exact pixel sizes.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's identify; the PNGs are committed, so
# this only runs when the artwork changes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
art="$root/ui/art"

render() { # source width height destination
  local src="$art/$1" w="$2" h="$3" out="$root/ui/$4"
  rsvg-convert --width "$w" --height "$h" --keep-aspect-ratio --format png "$src" --output "$out"
  local size
  size="$(identify -format '%wx%h' "$out")"
  [[ "$size" == "${w}x${h}" ]] || { echo "$out is $size, wanted ${w}x${h}" >&2; exit 1; }
  echo "$4 ${size}"
}

render mascot.svg 800 800 public/logo_tessarin.png
render logo.svg 1024 1024 public/logo.png
render logo.svg 256 256 public/logo_medium.png
render tessarin-card.svg 1436 1110 assets/tessarin-card.png
render logotipo_light.svg 1024 238 assets/logotipo_light.png
render logotipo_dark.svg 1024 238 assets/logotipo_dark.png
render repository.svg 512 512 assets/github.png

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders Zelmar's application icon into the PNGs kept beside it in resources/desktop/png/: the
# small drawing (zelmar-small.svg, a chip on whole pixels) for 16 to 24 pixels, the full one
# (zelmar.svg, a page and a chip) from 32 pixels up. Run it after changing either drawing and
# commit the PNGs with it; a build only copies them, so it needs no SVG renderer.
set -euo pipefail
dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../resources/desktop" && pwd)"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing (Debian: librsvg2-bin)" >&2; exit 1; }
mkdir -p "$dir/png"
for size in 16 22 24 32 48 64 128 256; do
    source="$dir/zelmar.svg"
    [ "$size" -le 24 ] && source="$dir/zelmar-small.svg"
    rsvg-convert --width "$size" --height "$size" --output "$dir/png/zelmar-$size.png" "$source"
done
echo "icons written to $dir/png"

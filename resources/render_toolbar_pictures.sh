#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the toolbar pictures from their SVGs at both button sizes (16 and 20
# pixels) for screens of scale 1 and 2; run after changing an SVG (needs
# rsvg-convert, Debian package librsvg2-bin). The PNGs are committed so that a
# build needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")/toolbar"
for svg in *.svg; do
  for side in 16 20 32 40; do
    mkdir -p "$side"
    rsvg-convert -w "$side" -h "$side" "$svg" -o "$side/${svg%.svg}.png"
  done
done

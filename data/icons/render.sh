#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the hicolor PNGs from the scalable icon; run after changing the SVG
# (needs rsvg-convert, Debian package librsvg2-bin). The PNGs are committed so
# that a build needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")/hicolor"
svg=scalable/apps/io.github.tabquill.Tabquill.svg
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" "$svg" -o "${size}x${size}/apps/io.github.tabquill.Tabquill.png"
done

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Tabquill needs to build, test and run, when missing.
set -euo pipefail
packages=(cmake g++ make pkg-config qt6-base-dev libgl-dev
          libgtest-dev xvfb xauth xdotool fonts-liberation qt6-wayland)   # qt6-wayland: runs natively on Wayland desktops
packages+=(dpkg-dev patch xz-utils)   # the editor control is built from Debian's source package of QScintilla (scripts/qscintilla-source.sh)
packages+=(at-spi2-core dbus-daemon dbus-bin)   # X11 tests and bench_display: a session bus and the accessibility bus, read with dbus-send
packages+=(libacl1-dev acl attr)   # saves keep ACLs and extended attributes; tests use setfacl/getfacl, setfattr/getfattr
packages+=(desktop-file-utils appstream mandoc man-db xdg-utils file dpkg-dev lintian)   # desktop tests: validate the entry, metainfo and manual page, open files through xdg-open, build the .deb and check it
packages+=(libfile-mimeinfo-perl shared-mime-info)   # xdg-open test: file types told by mimetype and by file, over a MIME database of its own
packages+=(poppler-utils)   # print tests read their PDFs back with pdftotext
packages+=(libxcb1-dev)   # X11 tests ask the X server which window has the focus and ping the program's window; bench_feel times its answers to clipboard requests
packages+=(weston)   # Wayland test: the program under a Weston of its own
packages+=(fonts-noto-mono)   # font dialog tests: fontconfig's "Monospace" alias then stands for Noto Sans Mono, which Qt does not count as fixed-pitch
packages+=(libpcre2-dev)   # regular expressions in find and replace
packages+=(qt6-tools-dev qt6-l10n-tools)   # the translation catalogues: CMake's LinguistTools, lupdate and lrelease
packages+=(qt6-translations-l10n)   # Qt's own words (standard buttons, file dialogs) in the user's language
packages+=(xclip)   # X11 text tools test: another program owns the clipboard while Shift and Sort run
packages+=(xkb-data x11-xkb-utils)   # X11 key test: German and French keymaps, set with setxkbmap in the test's X server
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

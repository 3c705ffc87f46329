#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lays out Debian's source package of QScintilla in DEST/src with the given
# patches applied, for the build (third_party/qscintilla). Fetched once into
# DEST/download through apt-get, from the Debian archive this system's apt
# already uses, as deb-src lines of its own (nothing of the system's apt
# setup is changed); laid out again only when the version or a patch changes.
#   qscintilla-source.sh VERSION DEST [PATCH...]
set -euo pipefail
version=$1 dest=$2
shift 2
patches=("$@")

stamp="$version $(sha256sum "$0" | cut -d' ' -f1)"
for p in "${patches[@]}"; do
  stamp+=" $(sha256sum "$p" | cut -d' ' -f1)"
done
if [ -d "$dest/src" ] && [ "$(cat "$dest/stamp" 2>/dev/null)" = "$stamp" ]; then
  exit 0
fi

dsc="$dest/download/qscintilla2_${version}.dsc"
if [ ! -f "$dsc" ]; then
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || { echo "qscintilla-source: no Debian release name in /etc/os-release" >&2; exit 1; }
  apt_dir="$dest/apt"
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$dest/download"
  # The system's entries for this release, as source entries.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v rel="$codename" '
      function flush() {
        if (stanza != "" && keep) { sub(/Types:[^\n]*/, "Types: deb-src", stanza); printf "%s\n", stanza }
        stanza = ""; keep = 0
      }
      /^[[:space:]]*$/ { flush(); next }
      /^[[:space:]]*#/ { next }
      {
        stanza = stanza $0 "\n"
        if ($1 == "Suites:") for (i = 2; i <= NF; i++) if ($i == rel || index($i, rel "-") == 1) keep = 1
      }
      END { flush() }' "$f"
  done > "$apt_dir/parts/release.sources"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v rel="$codename" '
      $1 == "deb" {
        i = 2
        if ($i ~ /^\[/) while ($i !~ /\]$/) i++
        if ($(i + 2) == rel || index($(i + 2), rel "-") == 1) { $1 = "deb-src"; print }
      }' "$f"
  done > "$apt_dir/sources.list"
  [ -s "$apt_dir/sources.list" ] || [ -s "$apt_dir/parts/release.sources" ] || { echo "qscintilla-source: apt has no entry for $codename" >&2; exit 1; }
  apt_opts=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts="$apt_dir/parts"
            -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
            -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)")
  echo "qscintilla-source: fetching Debian's source package of QScintilla $version"
  apt-get -qq "${apt_opts[@]}" update
  (cd "$dest/download" && apt-get -qq "${apt_opts[@]}" source --download-only "qscintilla2=$version")
  rm -rf "$apt_dir"
fi

rm -rf "$dest/src" "$dest/src.new" "$dest/stamp"
dpkg-source --no-check --no-copy -x "$dsc" "$dest/src.new" >/dev/null
# The package's own dates are older than what a build made before: new dates,
# so that the build compiles every file of a source laid out anew.
find "$dest/src.new" -type f -exec touch {} +
for p in "${patches[@]}"; do
  patch -d "$dest/src.new" -p1 --batch --forward --quiet < "$p"
done
mv "$dest/src.new" "$dest/src"
echo "$stamp" > "$dest/stamp"

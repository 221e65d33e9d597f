#!/usr/bin/env bash
# Checks what an install put into PREFIX: the game and its data, the manual page and its
# HTML twin, the desktop entry, the metainfo, the icon in every size, the changelog and
# the copyright file, and that they name each other and the version rightly.
#   installed_tree.sh PREFIX SOURCE_DIR
set -u
prefix="$1"
source="$2"
id=com.quellen.Zarvik
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -x "$prefix/bin/zarvik" ] || fail "bin/zarvik is missing or not executable"

# Every data file of the game, as shipped.
for f in "$source"/resources/*; do
  name="$(basename "$f")"
  cmp -s "$f" "$prefix/share/zarvik/$name" || fail "share/zarvik/$name differs from the shipped file or is missing"
done

# The manual page reads cleanly, and the HTML page has each of its sections.
man="$prefix/share/man/man6/zarvik.6"
if [ -f "$man" ]; then
  warnings="$(groff -man -ww -z "$man" 2>&1)"
  [ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
else
  fail "share/man/man6/zarvik.6 is missing"
fi
html="$prefix/share/doc/zarvik/zarvik.html"
if [ -f "$html" ] && [ -f "$man" ]; then
  sections=0
  while IFS= read -r section; do
    sections=$((sections + 1))
    grep -q "<h2>$section" "$html" || fail "the HTML manual has no section $section"
  done < <(sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$man")
  [ "$sections" -ge 5 ] || fail "the manual page has only $sections sections"
else
  fail "share/doc/zarvik/zarvik.html is missing"
fi

# The desktop entry starts the installed program, shows the installed icon and files the
# game where menus look for games.
desktop="$prefix/share/applications/$id.desktop"
if [ -f "$desktop" ]; then
  exec_name="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
  [ -n "$exec_name" ] && [ -x "$prefix/bin/$exec_name" ] || fail "Exec=$exec_name is not an installed program"
  grep -qx 'Icon='"$id" "$desktop" || fail "the desktop entry's icon is not $id"
  grep -qx 'Categories=Game;ArcadeGame;' "$desktop" || fail "the desktop entry is not filed under Game;ArcadeGame;"
else
  fail "share/applications/$id.desktop is missing"
fi

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
if [ -f "$metainfo" ]; then
  grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
else
  fail "share/metainfo/$id.metainfo.xml is missing"
fi

# One version throughout, with one release date: the metainfo's newest release, the
# manual page's header and the changelog's newest entry.
doc="$prefix/share/doc/zarvik"
meta_release="$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' "$metainfo" 2>/dev/null | head -1)"
man_release="$(sed -n 's/^\.TH ZARVIK 6 "\([^"]*\)" "Zarvik \([^"]*\)".*/\2 \1/p' "$man" 2>/dev/null)"
changelog_version="$(sed -n '1s/^zarvik (\([^)]*\)) .*/\1/p' "$doc/changelog" 2>/dev/null)"
changelog_time="$(sed -n 's/^ -- .*>  //p' "$doc/changelog" 2>/dev/null | head -1)"
changelog_release="$changelog_version $(date -u -d "$changelog_time" +%F 2>/dev/null)"
echo "release: metainfo $meta_release, manual page $man_release, changelog $changelog_release"
[[ "$meta_release" =~ ^[0-9]+\.[0-9]+\.[0-9]+\ [0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] ||
  fail "the metainfo names no release with a version and a date"
[ "$man_release" = "$meta_release" ] || fail "the manual page names release \"$man_release\", not \"$meta_release\""
[ "$changelog_release" = "$meta_release" ] || fail "the changelog names release \"$changelog_release\", not \"$meta_release\""
head -1 "$doc/copyright" 2>/dev/null | grep -q '^Format: .*copyright-format/1.0/$' ||
  fail "share/doc/zarvik/copyright is missing or not in the machine-readable format"

# Each PNG is as large as the folder it is in says: width and height are the big-endian
# words at bytes 16 and 20 of its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'; }
for size in 48 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  if [ -f "$icon" ]; then
    [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
    [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon"), not ${size}x${size}"
  else
    fail "the ${size}x${size} icon is missing"
  fi
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$id.svg" 2>/dev/null || fail "the scalable icon is missing"

[ "$failures" -eq 0 ] || exit 1
echo "installed tree complete"

#!/usr/bin/env bash
# The Debian package as a player meets it, one step at a time; FOLDER keeps what the
# steps hand on to each other (the package, the player's files).
#   package_test.sh build FOLDER SOURCE_DIR      tools/make-deb builds it; lintian checks it
#   package_test.sh install FOLDER               apt installs it into this machine
#   package_test.sh play FOLDER SCREEN_PROBE     the menu's command starts it (under with-display)
#   package_test.sh remove FOLDER                dpkg -r removes it, the player's files stay
# Installing into the machine needs root, as CI runs the tests; without it the last three
# steps say so and end with status 77, which ctest reports as skipped.
set -u
step="$1"
folder="$2"
id=com.quellen.Zarvik
desktop="/usr/share/applications/$id.desktop"
manual=/usr/share/doc/zarvik/zarvik.html
# The high-score table the game keeps for the player, under the player's folder.
scores="data/com.Quellen.Zarvik/Zarvik High Scores"
# Debian's path for a user's login: where a desktop's menu finds the game.
player_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
# Set while the package these steps installed is on the machine, so that removal never
# touches a zarvik the machine had before.
mark="$folder/installed-by-the-tests"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
finish() {
  [ "$failures" -eq 0 ] || exit 1
  echo "$1"
  exit 0
}
needs_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: the package is installed into this machine only when the tests run as root (as in CI)"
    exit 77
  fi
}
package_status() { dpkg-query -W -f='${db:Status-Abbrev}' zarvik 2>/dev/null | tr -d ' '; }

case "$step" in
build)
  source_dir="$3"
  mkdir -p "$folder"
  rm -f "$folder"/zarvik_*.deb
  "$source_dir/tools/make-deb" --build "$folder/build" --out "$folder" --jobs 2 || { echo "FAIL: make-deb failed"; exit 1; }
  shopt -s nullglob
  packages=("$folder"/zarvik_*_*.deb)
  [ "${#packages[@]}" -eq 1 ] || { echo "FAIL: make-deb left ${#packages[@]} packages in $folder"; exit 1; }
  package="${packages[0]}"

  # Warnings count as much as errors: each is mended or overridden with its reason.
  lintian -I --fail-on error,warning "$package" || fail "lintian finds errors or warnings"

  # The layout of Debian's games, and nothing outside it.
  mapfile -t listing < <(dpkg-deb -c "$package" | awk '{ print $1, $6 }')
  has() {
    local mode="$1" path="$2" line
    for line in "${listing[@]}"; do [[ "$line" == "$mode ./$path" ]] && return 0; done
    fail "the package has no $path with mode $mode"
  }
  has -rwxr-xr-x usr/games/zarvik
  for f in "$source_dir"/resources/*; do has -rw-r--r-- "usr/share/games/zarvik/$(basename "$f")"; done
  for f in usr/share/man/man6/zarvik.6.gz usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
           usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/doc/zarvik/zarvik.html \
           usr/share/doc/zarvik/copyright usr/share/doc/zarvik/changelog.gz usr/share/doc-base/zarvik \
           usr/share/lintian/overrides/zarvik; do
    has -rw-r--r-- "$f"
  done
  for size in 48 64 128 256; do has -rw-r--r-- "usr/share/icons/hicolor/${size}x${size}/apps/$id.png"; done
  for line in "${listing[@]}"; do
    path="${line#* ./}"
    case "$path" in
      "" | usr/ | usr/games/* | usr/share/ | usr/share/games/* | usr/share/man/* | usr/share/doc/* | \
      usr/share/doc-base/* | usr/share/applications/* | usr/share/metainfo/* | usr/share/icons/* | \
      usr/share/lintian/*) ;;
      *) fail "the package puts $path outside the game's places" ;;
    esac
  done

  # The package's version is the one the metainfo's release list and the changelog name.
  version="$(dpkg-deb -f "$package" Version)"
  release="$(dpkg-deb --fsys-tarfile "$package" | tar -xO "./usr/share/metainfo/$id.metainfo.xml" |
    sed -n 's/.*<release version="\([^"]*\)".*/\1/p' | head -1)"
  logged="$(dpkg-deb --fsys-tarfile "$package" | tar -xO ./usr/share/doc/zarvik/changelog.gz | gzip -dc |
    sed -n '1s/^zarvik (\([^)]*\)).*/\1/p')"
  [ -n "$version" ] && [ "$version" = "$release" ] && [ "$version" = "$logged" ] ||
    fail "the package's version \"$version\" is not the metainfo's \"$release\" and the changelog's \"$logged\""
  [ "$(basename "$package")" = "zarvik_${version}_$(dpkg --print-architecture).deb" ] ||
    fail "the package is named $(basename "$package")"

  # What the game needs, found by dpkg-shlibdeps and named by hand.
  depends="$(dpkg-deb -f "$package" Depends)"
  echo "Depends: $depends"
  for needed in libc6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfluidsynth3 libgl1 timgm6mb-soundfont fonts-dejavu-core \
                xdg-utils; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "the package does not depend on $needed"
  done
  [ "$(dpkg-deb -f "$package" Section)" = games ] || fail "the package is not in the games section"
  finish "the package $(basename "$package") is built, laid out as Debian's games are, and clean by lintian"
  ;;

install)
  needs_root
  shopt -s nullglob
  packages=("$folder"/zarvik_*_*.deb)
  [ "${#packages[@]}" -eq 1 ] || { echo "FAIL: no package in $folder to install"; exit 1; }
  package="${packages[0]}"
  if [ ! -e "$mark" ] && [ -n "$(package_status)" ] && [ "$(package_status)" != un ]; then
    echo "FAIL: a zarvik package is already on this machine ($(package_status)); the tests install and remove"
    echo "their own, so remove it first: dpkg -r zarvik"
    exit 1
  fi
  touch "$mark"
  # Another install on the machine may hold dpkg's lock for a while.
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "$package" ||
    fail "apt could not install $package"
  version="$(dpkg-deb -f "$package" Version)"
  [ "$(dpkg-query -W -f='${Status} ${Version}' zarvik 2>/dev/null)" = "install ok installed $version" ] ||
    fail "dpkg does not list zarvik $version as installed"
  # Every installed file is as the package shipped it.
  changed="$(dpkg --verify zarvik 2>&1)"
  [ -z "$changed" ] || fail "installed files differ from the package: $changed"
  [ -x /usr/games/zarvik ] || fail "/usr/games/zarvik is not installed"
  finish "apt installed zarvik $version and everything it depends on"
  ;;

play)
  needs_root
  probe="$3"
  [ "$(package_status)" = ii ] || { echo "FAIL: the package is not installed"; exit 1; }
  # The applications menu runs the desktop entry's command on the player's path.
  command="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop" 2>/dev/null)"
  found="$(PATH="$player_path" command -v "$command")"
  [ "$found" = /usr/games/zarvik ] || { echo "FAIL: the menu's command \"$command\" finds \"$found\", not /usr/games/zarvik"; exit 1; }
  player="$folder/player"
  rm -rf "$player"
  mkdir -p "$player"
  PATH="$player_path" "$(dirname "$0")/../install/installed_game_starts.sh" "$command" "$manual" "$probe" "$player" ||
    fail "the installed game did not show its menu and manual"
  # Leaving, the game keeps its high-score table in the player's data folder.
  [ "$(stat -c %s "$player/$scores" 2>/dev/null)" = 80 ] || fail "the game wrote no high-score file of 80 bytes"
  finish "the installed game started from the menu's command \"$command\", showed its menu and opened its manual"
  ;;

remove)
  needs_root
  if [ ! -e "$mark" ]; then
    echo "SKIPPED: the tests installed no package here, so there is none of theirs to remove"
    exit 77
  fi
  mapfile -t installed < <(dpkg-query -L zarvik 2>/dev/null)
  player="$folder/player"
  written="$(md5sum <"$player/$scores" 2>/dev/null)"
  # Another install on the machine may hold dpkg's lock for a while.
  for _ in $(seq 1 120); do
    output="$(dpkg -r zarvik 2>&1)"
    removed=$?
    [ "$removed" -ne 0 ] && grep -q 'lock' <<<"$output" || break
    sleep 5
  done
  echo "$output"
  [ "$removed" -eq 0 ] || fail "dpkg -r zarvik failed"
  # Without conffiles nothing of the package is kept, not even its name in dpkg's list.
  if [ -z "$(package_status)" ] || [ "$(package_status)" = un ]; then
    rm -f "$mark"
  else
    fail "dpkg still lists zarvik as $(package_status)"
  fi
  [ "${#installed[@]}" -gt 10 ] || fail "dpkg listed only ${#installed[@]} installed paths"
  # Every file is gone; a folder stays only while it holds other files or belongs to
  # another package too.
  for path in "${installed[@]}"; do
    [ "$path" = /. ] && continue
    if [ -d "$path" ] && [ ! -L "$path" ]; then
      [ -n "$(ls -A "$path")" ] || dpkg-query -S "$path" >/dev/null 2>&1 || fail "the empty folder $path is left behind"
    elif [ -e "$path" ] || [ -L "$path" ]; then
      fail "$path is left behind"
    fi
  done
  # The player's own high scores stay as the installed game left them.
  if [ -z "$written" ]; then
    fail "the installed game had written no high-score file to keep"
  elif [ "$(md5sum <"$player/$scores" 2>/dev/null)" != "$written" ]; then
    fail "the player's high-score file did not outlast the package"
  fi
  finish "dpkg removed every file of the package; the player's high scores stay"
  ;;

*)
  echo "usage: $0 build|install|play|remove FOLDER ..." >&2
  exit 2
  ;;
esac

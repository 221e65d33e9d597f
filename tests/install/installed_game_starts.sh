#!/usr/bin/env bash
# Starts the installed game from a folder that has nothing to do with it, with no
# ZARVIK_DATA_DIR, so it must find its data through its own place in the tree. Passes when
# the main menu is seen in the window (five green items down the main view, the green
# panel frames on its right), the Help menu's item hands the installed manual to the
# desktop's opener, and the game then ends by itself with status 0.
#   installed_game_starts.sh PROGRAM MANUAL SCREEN_PROBE [PLAYER_FOLDER]
# PROGRAM is a path, or a command found on the path as a desktop's menu finds it. The
# player's settings and scores go into PLAYER_FOLDER (its config/ and data/), which is
# kept, or else into a scratch folder. Needs a display: run it under with-display.
set -u
program="$1"
manual="$2"
probe="$3"
work="$(mktemp -d)"
player="${4:-$work}"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

# The desktop's opener, as SDL finds it on the path: it only notes the address.
mkdir "$work/bin"
printf '#!/bin/sh\necho "$1" >> "%s/opened.txt"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

# The game's own settings and scores go into the player's folder, not the user's.
env -u ZARVIK_DATA_DIR PATH="$work/bin:$PATH" HOME="$player" XDG_CONFIG_HOME="$player/config" \
  XDG_DATA_HOME="$player/data" ZARVIK_QUIT_AFTER=12 "$program" >"$work/output.txt" 2>&1 &
pid=$!

# The main view is 700 x 700 under the menu bar, the panels 200 wide beside it. Each fifth
# of the view (inside its frame) holds one menu item: antialiased strokes of pure green.
green=0,200,0/60
top=0
menu_seen() {
  local shot="$1"
  read -r width height < <("$probe" "$shot" size) || return 1
  [ "$width" -ge 900 ] && [ "$height" -ge 700 ] || return 1
  top=$((height - 700))
  local band=136 questions=()
  for k in 0 1 2 3 4; do questions+=(count 8 $((top + 8 + k * band)) 684 "$band" "$green"); done
  questions+=(count 696 "$top" 8 700 "$green" count 700 "$top" 200 700 "$green" count 0 "$top" 700 700 dark)
  mapfile -t answers < <("$probe" "$shot" "${questions[@]}")
  [ "${#answers[@]}" -eq 8 ] || return 1
  echo "menu bands ${answers[*]:0:5}, frame ${answers[5]}, panels ${answers[6]}, dark ${answers[7]}"
  for k in 0 1 2 3 4; do [ "${answers[$k]}" -ge 150 ] || return 1; done
  # The frame between view and panels runs most of the height; the view is mostly space.
  [ "${answers[5]}" -ge 500 ] && [ "${answers[6]}" -ge 1500 ] && [ "${answers[7]}" -ge 400000 ]
}

seen=0
window=""
for _ in $(seq 1 40); do
  kill -0 "$pid" 2>/dev/null || break
  window="$(xdotool search --pid "$pid" --name '^Zarvik$' 2>/dev/null | head -1)"
  if [ -n "$window" ] && xwd -display "$DISPLAY" -silent -id "$window" -out "$work/shot.xwd" 2>/dev/null &&
     menu_seen "$work/shot.xwd"; then
    seen=1
    break
  fi
  sleep 0.25
done

# Help is the third title of the bar, its manual the first item of the menu it drops.
opened=""
if [ "$seen" -eq 1 ]; then
  xdotool mousemove --window "$window" 142 $((top / 2)) click 1
  # The item is clicked once the menu shows its white title under the bar.
  for _ in $(seq 1 20); do
    sleep 0.2
    xwd -display "$DISPLAY" -silent -id "$window" -out "$work/menu.xwd" 2>/dev/null || continue
    [ "$("$probe" "$work/menu.xwd" count 120 "$top" 130 30 255,255,255/60)" -ge 30 ] && break
  done
  xdotool mousemove --window "$window" 170 $((top + 14)) click 1
  for _ in $(seq 1 20); do
    [ -s "$work/opened.txt" ] && break
    sleep 0.25
  done
  opened="$(head -1 "$work/opened.txt" 2>/dev/null)"
fi

wait "$pid"
status=$?
pid=""
cat "$work/output.txt"
if [ -z "${window:-}" ]; then
  echo "FAIL: the installed game showed no window (status $status)"
  exit 1
fi
if [ "$seen" -ne 1 ]; then
  echo "FAIL: the installed game's main menu was not seen"
  exit 1
fi
# The address, its %XX escapes undone, must name the installed page.
manual="$(realpath "$manual")"
if [ "$(printf '%b' "${opened//%/\\x}")" != "file://$manual" ]; then
  echo "FAIL: Help opened \"$opened\", not the installed manual $manual"
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "FAIL: the installed game ended with status $status"
  exit 1
fi
echo "the installed game drew its main menu, opened its manual and ended by itself"

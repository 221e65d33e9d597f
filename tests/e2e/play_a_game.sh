#!/usr/bin/env bash
# Plays Zarvik the way a player does, on an X display, and judges every screen from
# screenshots of the game window: the main menu, the high-score table, the opening page,
# the level pages, flying (turning with the mouse, thrust on W), the pause screen, ending
# the game from the menu bar, the name entry and the table; then starts the game again
# with the same home folder and finds the name still in the table.
#
#   play_a_game.sh ZARVIK SCREEN_PROBE RESOURCES FIXTURES OUT
#
# RESOURCES is the game's data folder, FIXTURES the folder of this test's two levels, OUT
# a folder for the screenshots: one PNG per step, kept after a failure for a look.
# Needs a display of its own (tools/with-display starts one), xdotool, xwd and the small
# window manager jwm, which gives the game's window its full-screen state as a desktop does.
set -u

game=$1
probe=$2
resources=$3
fixtures=$4
out=$5

for tool in xdotool xwd xwininfo jwm; do
    command -v $tool >/dev/null || { echo "FAILED: $tool is missing (tools/install-deps installs it)"; exit 1; }
done
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d /tmp/zarvik-e2e-XXXXXX)
game_pid=""
wm_pid=""
step="setting up"
shot=""
top=0
win=""
seen=""

finish() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    if [ -n "$wm_pid" ]; then
        kill "$wm_pid" 2>/dev/null
        sleep 0.2
        kill -9 "$wm_pid" 2>/dev/null
        wait "$wm_pid" 2>/dev/null
    fi
    # The pictures as PNGs, small enough to keep.
    for f in "$out"/*.xwd; do
        [ -e "$f" ] || continue
        "$probe" "$f" png "${f%.xwd}.png" >/dev/null 2>&1 && rm -f "$f"
    done
    rm -rf "$work"
}
trap finish EXIT

fail() {
    echo "FAILED at step \"$step\": $*"
    [ -n "$seen" ] && echo "  last seen: $seen"
    for log in "$work"/run*.err; do
        [ -s "$log" ] || continue
        echo "  --- game's error output ($(basename "$log")), last lines:"
        tail -n 15 "$log" | sed 's/^/  /'
    done
    echo "  screenshots: $out"
    exit 1
}

# --- The game's data and home --------------------------------------------------------

# The shipped opening, about and controls pages and menu bar, and two levels of this
# test's own: one with a gate straight ahead, so thrust alone finishes it and the game
# has a score, and one with its gate behind the ship, so the pause box and the end-of-game
# texts stand on a view of bare stars.
mkdir -p "$work/data"
for f in main.ui about.txt keys.txt level0.txt; do
    ln -s "$resources/$f" "$work/data/$f" || fail "cannot link $resources/$f"
done
ln -s "$fixtures/level1_one_gate_ahead.txt" "$work/data/level1.txt"
ln -s "$fixtures/level2_gate_behind.txt" "$work/data/level2.txt"

home="$work/home"
scores_folder="$home/.local/share/com.Quellen.Zarvik"
mkdir -p "$scores_folder" "$home/.config"
# A fresh table holds 10000 points in every row, more than two short levels earn, so the
# home starts with a table of ten blank names and no points: any score enters it, and the
# new name is the only one on the table screen.
head -c 80 /dev/zero >"$scores_folder/Zarvik High Scores"

# A window manager, as on a desktop: full screen is a state the manager gives a window.
# Its own configuration keeps it plain: no panel or menus of its own, and the focus stays
# with the window it was given to (the test gives it to the game's), so no click is taken
# for moving the focus.
cat >"$work/jwmrc" <<'CONFIG'
<?xml version="1.0"?>
<JWM>
    <FocusModel>click</FocusModel>
</JWM>
CONFIG
jwm -f "$work/jwmrc" >"$work/wm.log" 2>&1 &
wm_pid=$!

run=0
start_game() {
    run=$((run + 1))
    # The dummy audio driver keeps the synthesiser running without sounding anywhere.
    HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
        ZARVIK_DATA_DIR="$work/data" SDL_AUDIODRIVER=dummy \
        "$game" >"$work/run$run.out" 2>"$work/run$run.err" &
    game_pid=$!
    step="run $run: the window opens"
    local deadline=$((SECONDS + 30))
    win=""
    while [ -z "$win" ]; do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window opened"
        [ $SECONDS -ge $deadline ] && fail "no window titled Zarvik within 30 s"
        # The game's own window, not a frame the window manager put around it.
        win=$(xdotool search --pid "$game_pid" --name '^Zarvik$' 2>/dev/null | head -n 1)
        [ -z "$win" ] && sleep 0.2
    done
    # The window manager may still be taking the new window in: the window is raised and
    # given the focus once it has it, and stands wholly on the screen, where a screenshot
    # sees all of it.
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win" 2>/dev/null
    xdotool windowmove --sync "$win" 0 0 2>/dev/null
}

# Waits for the game to end by itself, then checks how it ended.
expect_exit() {
    local deadline=$((SECONDS + 20))
    while kill -0 "$game_pid" 2>/dev/null; do
        [ $SECONDS -ge $deadline ] && fail "the game did not end within 20 s"
        sleep 0.2
    done
    wait "$game_pid"
    local status=$?
    game_pid=""
    [ $status -eq 0 ] || fail "the game ended with status $status"
    # In a sanitized build the game's error output must hold no report.
    if grep -E -q 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: [A-Za-z]*Sanitizer' \
        "$work/run$run.err"; then
        fail "the sanitizers reported a fault"
    fi
}

# --- Screenshots and what they show ---------------------------------------------------

snap() {
    shot="$out/$step_name.xwd"
    xwd -id "$win" -silent >"$shot" 2>/dev/null || return 1
    local size
    size=$("$probe" "$shot" size 2>/dev/null) || return 1
    local height=${size#* }
    # The game area is 700 pixels high under the menu bar.
    top=$((height - 700))
    [ $top -ge 0 ]
}

# Counts pixels of classes in rectangles of the game area (game-area coordinates), all
# of one picture at once, into n[NAME]:
#   measure NAME X Y W H CLASS [NAME X Y W H CLASS...]
declare -A n
measure() {
    local names=() questions=() i=0 answer
    while [ $# -ge 6 ]; do
        names+=("$1")
        questions+=(count "$2" $(($3 + top)) "$4" "$5" "$6")
        shift 6
    done
    n=()
    while read -r answer; do
        n[${names[$i]}]=$answer
        i=$((i + 1))
    done < <("$probe" "$shot" "${questions[@]}")
    [ $i -eq ${#names[@]} ]
}
# Pixels of a class in only one of the latest picture and an earlier one.
differ() { "$probe" "$shot" classdiff "$1" "$2" $(($3 + top)) "$4" "$5" "$6"; }
centroid_y() { "$probe" "$shot" centroid "$1" $(($2 + top)) "$3" "$4" "$5" | cut -d' ' -f3; }

# Takes pictures until the check passes; fails after the given seconds.
#   await SECONDS NAME DESCRIPTION CHECK [ARGS...]
await() {
    local limit=$1
    step_name=$2
    step=$3
    shift 3
    local deadline=$((SECONDS + limit))
    while :; do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
        seen=""
        if snap && "$@"; then
            return 0
        fi
        [ $SECONDS -ge $deadline ] && fail "not seen within $limit s"
        sleep 0.25
    done
}

# Compares numbers for the checks, recording what was measured.
at_least() {
    seen="$seen $1=$2"
    [ "$2" -ge "$3" ]
}
below() {
    seen="$seen $1=$2"
    [ "$2" -lt "$3" ]
}

# Places of the game's screens, in game-area pixels (700 x 700 main view at the left,
# 200-pixel panel column at the right).
main_view=(5 5 690 690)
pause_box=(150 10 400 65)
shots_gauge=(725 236 40 150)
mines_gauge=(780 236 40 150)
speed_gauge=(833 230 44 140)
score_label=(705 505 190 40)
time_label=(705 553 190 40)
click_to_begin=(200 552 300 50)
name_label=(300 574 120 32)
page_foot=(5 620 690 75)
screen_head=(5 5 690 140)

# The high-score table: fifteen cells to a line, the heading on the first line, the
# entries from the third; a name takes the last three cells of its line.
table_left=175
cell_width_x3=70
line_height_x3=140
table_top=35
cell_x() { echo $((table_left + $1 * cell_width_x3 / 3)); }
line_y() { echo $((table_top + $1 * line_height_x3 / 3)); }

menu_shows() {
    measure item0 100 45 500 50 green item1 100 185 500 50 green item2 100 325 500 50 green \
        item3 100 465 500 50 green item4 100 605 500 50 green \
        frame 697 5 6 690 green gauges "${shots_gauge[@]}" red || return 1
    local k
    for k in 0 1 2 3 4; do at_least "item$k" "${n[item$k]}" 150 || return 1; done
    # The panel column stands beside the main view, its gauges empty between games.
    at_least frame "${n[frame]}" 600 && below gauges "${n[gauges]}" 10
}

table_shows() {
    measure heading 175 35 350 47 green first 175 "$(line_y 2)" 165 47 green \
        last 175 "$(line_y 11)" 165 47 green quit 100 610 500 60 green || return 1
    at_least heading "${n[heading]}" 300 && at_least first_row "${n[first]}" 300 &&
        at_least last_row "${n[last]}" 300 && below menu_quit "${n[quit]}" 20
}

opening_page_shows() {
    measure head "${screen_head[@]}" green text 5 350 690 345 green gauges "${shots_gauge[@]}" red || return 1
    below head "${n[head]}" 30 && at_least text "${n[text]}" 1500 && below gauges "${n[gauges]}" 10
}

level_page_shows() {
    measure prompt "${click_to_begin[@]}" green foot "${page_foot[@]}" green head "${screen_head[@]}" green \
        gauges "${shots_gauge[@]}" red || return 1
    at_least prompt "${n[prompt]}" 300 && below foot "${n[foot]}" 20 && below head "${n[head]}" 20 &&
        below gauges "${n[gauges]}" 10
}

# Flying: the gauges show, and the main view holds this much green (at least or below).
flying() {
    measure shots "${shots_gauge[@]}" red mines "${mines_gauge[@]}" blue view "${main_view[@]}" green \
        speed "${speed_gauge[@]}" green box "${pause_box[@]}" green || return 1
    at_least shots "${n[shots]}" 150 && at_least mines "${n[mines]}" 150 || return 1
    case $1 in
        at_least) at_least view "${n[view]}" "$2" ;;
        below) below view "${n[view]}" "$2" ;;
    esac
}

# Turns the ship with the mouse, in small motions as a hand makes them: pairs of 9 and
# 11 pixels, 20 a pair (SDL drops a raw motion equal to the one before within the same
# millisecond, which a loaded machine may well give two motions).
turn() {
    local sign=$1 pairs=$2 args=() i
    for ((i = 0; i < pairs; i++)); do
        args+=(mousemove_relative -- $((sign * 9)) 0 sleep 0.005 mousemove_relative -- $((sign * 11)) 0 sleep 0.005)
    done
    xdotool "${args[@]}"
}

# Clicks at a point of the game area. The pointer moves there first and rests a moment,
# as a hand's does: the menu bar looks where the pointer is at its frames, and a click
# that comes with the move could still find it over the bar.
click_at() {
    xdotool mousemove --window "$win" "$1" $(($2 + top))
    sleep 0.2
    xdotool click 1
}

# --- One game -----------------------------------------------------------------------

start_game

await 30 01-menu "the main menu shows its five items beside the panels" menu_shows
menu_shot=$shot

# F11 fills the screen: the game area grows, and the panel column with it (200 pixels at
# 700 high); F11 again brings back the window of 900 x 700 under its menu bar.
read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
window_size() { xwininfo -id "$win" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}'; }
full_screen() {
    read -r w h < <(window_size)
    seen="$seen size=${w}x$h"
    [ "$w" -eq "$screen_w" ] && [ "$h" -eq "$screen_h" ] || return 1
    xwd -id "$win" -silent >"$out/$step_name.xwd" 2>/dev/null || return 1
    shot="$out/$step_name.xwd"
    # The game area is the screen less a menu bar a little taller than at 700 high; its
    # panel column is 200 pixels for every 700 of that height.
    local bar=$((19 * screen_h / 719)) column
    column=$(( (200 * (screen_h - bar) + 350) / 700 ))
    # The column's left edge stands where the scaled column begins, nothing green runs
    # down the main view beside it, and the status panel's top edge lies two scaled
    # panels below the menu bar.
    local answers
    mapfile -t answers < <("$probe" "$shot" count $((screen_w - column - 3)) $((bar + 20)) 7 $((screen_h - bar - 40)) green \
        count $((screen_w - column - 60)) $((bar + 20)) 20 $((screen_h - bar - 40)) green \
        count $((screen_w - column + 10)) $((bar + 2 * column - 2)) $((column - 20)) 5 green)
    seen="$seen column_edge=${answers[0]} beside=${answers[1]} status_top=${answers[2]}"
    at_least column_edge "${answers[0]}" 400 && below beside "${answers[1]}" 30 &&
        at_least status_top "${answers[2]}" $((column * 3 / 4))
}
# The key goes to the window with the focus: the game's, made sure of first. A window
# manager that is still taking a new window in could lose the request for the full screen:
# the window is first seen in the manager's frame.
root_id=$(xwininfo -root | awk '/Window id:/ {print $4}')
framed() { [ "$(xwininfo -id "$win" -tree | awk '/Parent window id:/ {print $4}')" != "$root_id" ]; }
step="the window manager frames the game's window"
for _ in $(seq 1 50); do framed && break; sleep 0.1; done
framed || fail "the window is not framed within 5 s"
sleep 0.5
xdotool windowactivate --sync "$win" 2>/dev/null
xdotool key --window "$win" F11
await 10 01b-full-screen "F11 fills the screen with the game, its panels scaled" full_screen
xdotool key --window "$win" F11
back_in_window() {
    read -r w h < <(window_size)
    seen="$seen size=${w}x$h"
    [ "$w" -eq 900 ] && menu_shows
}
await 10 01c-window-again "F11 again gives back the 900 x 700 window" back_in_window

click_at 350 490
await 10 02-table-before "HIGH SCORES shows the blank table" table_shows
table_before=$shot
step="the blank table has no names"
measure names "$(cell_x 12)" "$(line_y 2)" 70 467 green && below names "${n[names]}" 10 || fail "names in a blank table"

xdotool click 1
await 10 03-menu-again "a click on the table leads back to the main menu" menu_shows

click_at 350 70
await 10 04-opening "NEW GAME shows the opening page, rising from the middle" opening_page_shows
first_rise=$(centroid_y "${main_view[@]}" green)
sleep 1.5
await 5 05-opening-later "the opening page scrolls up" opening_page_shows
step="the opening page scrolls up"
later_rise=$(centroid_y "${main_view[@]}" green)
awk -v a="$first_rise" -v b="$later_rise" 'BEGIN { exit !(b < a - 3) }' ||
    fail "the text's middle moved from y $first_rise to $later_rise"

# The cursor is hidden from here on: clicks go where it stands.
xdotool click 1
await 10 06-level1-page "a click shows level 1's page with CLICK TO BEGIN" level_page_shows

xdotool click 1
flying_with_gate_ahead() { flying at_least 3000 && below speed "${n[speed]}" 10; }
await 10 07-level1 "a click starts level 1: gauges, the gate ahead, the ship at rest" flying_with_gate_ahead

# A quarter turn to the right (540 pixels at a sixth of a degree) takes the gate out of sight.
turn 1 27
await 10 08-turned-away "the mouse turns the ship away from the gate" flying below 50

xdotool key Escape
paused() { measure box "${pause_box[@]}" green && at_least box "${n[box]}" 800; }
await 10 09-paused "Escape shows GAME PAUSED" paused
paused_shot=$shot
sleep 1.2
await 5 10-still-paused "the pause holds the level's clock" paused
step="the pause holds the level's clock"
d=$(differ "$paused_shot" "${time_label[@]}" green)
[ "$d" -eq 0 ] || fail "the clock changed by $d pixels while paused"

xdotool key Escape
resumed() {
    flying below 50 && below box "${n[box]}" 30 &&
        at_least clock_moved "$(differ "$paused_shot" "${time_label[@]}" green)" 20
}
await 10 11-resumed "Escape again resumes: the box goes, the clock runs" resumed

turn -1 27
await 10 12-turned-back "turning back brings the gate into sight again" flying at_least 3000

xdotool keydown w
thrusting() { flying at_least 0 && at_least speed "${n[speed]}" 60; }
await 10 13-thrust "holding W fills the speed gauge" thrusting
await 25 14-level2-page "the ship flies through the gate: level 2's page" level_page_shows
xdotool keyup w

xdotool click 1
level2_flying() { flying below 50 && at_least score "$(differ "$menu_shot" "${score_label[@]}" green)" 100; }
await 10 15-level2 "a click starts level 2, with level 1's score on the panel" level2_flying

xdotool key Escape
await 10 16-level2-paused "Escape pauses level 2" paused

# Where "End Game" stands in the Game menu: the menus are drawn from main.ui, an item
# 17 pixels under the one before, a separator 4.
end_game_y=$(awk '
    /^menu / { in_game = ($0 ~ /"Game"/) ; next }
    /^(menubar|window) / { in_game = 0 }
    in_game && /^item / { if ($0 ~ /'"'"'endg'"'"'/) { print 15 + 17 * items + 4 * separators; exit } items++ }
    in_game && /^separator/ { separators++ }' "$resources/main.ui")
[ -n "$end_game_y" ] || { step="finding End Game"; fail "no item 'endg' in the Game menu of main.ui"; }

xdotool mousemove --window "$win" 25 $((top / 2)) click 1
# The menu's items are written in white over the game, whose own strokes are coloured.
white=230,230,230/25
menu_open() {
    measure popup 5 5 120 160 $white item 8 $((end_game_y - 6)) 90 12 $white || return 1
    at_least popup "${n[popup]}" 300 && at_least end_game "${n[item]}" 30
}
await 10 17-game-menu "a click on Game opens its menu" menu_open

xdotool mousemove --window "$win" 40 $((top + end_game_y)) click 1
game_over() {
    measure box "${pause_box[@]}" green destroyed 150 320 400 55 green continue 150 520 400 45 green || return 1
    below box "${n[box]}" 30 && at_least destroyed "${n[destroyed]}" 400 && at_least continue "${n[continue]}" 400
}
await 15 18-game-over "End Game destroys the ship: SHIP DESTROYED, CLICK TO CONTINUE" game_over

xdotool click 1
entry_shows() {
    measure heading 40 160 560 60 green rub_ok 400 478 260 55 green name "${name_label[@]}" green || return 1
    at_least heading "${n[heading]}" 600 && at_least rub_ok "${n[rub_ok]}" 300 && below name "${n[name]}" 10
}
await 10 19-name-entry "a click shows YOU GOT A HIGH SCORE and the letter grid" entry_shows

# The grid: eight places of 0.225 across from -0.9, rows of 0.15 down from 0.225, in
# the view's coordinates of -1 to 1 over 700 pixels.
click_place() {
    local column=$1 row=$2
    click_at $((35 + 7875 * (2 * column + 1) / 200)) $((271 + 5250 * (2 * row + 1) / 200))
}
name_grew() { measure name "${name_label[@]}" green && at_least name "${n[name]}" "$1"; }
name_pixels=0
for place in "7 0 H" "0 1 I" "6 0 G"; do
    set -- $place
    click_place "$1" "$2"
    await 10 "20-letter-$3" "clicking $3 adds it to the name" name_grew $((name_pixels + 30))
    name_pixels=${n[name]}
done

# Each letter of the name, drawn in the table's own cells, must look like the same
# letter of the heading "  HIGH SCORES": H, I and G are its third to fifth cells.
name_matches_heading() {
    local line=$1 k own best pair
    for k in 0 1 2; do
        pair=$("$probe" "$shot" match "$(cell_x $((12 + k)))" $(($(line_y "$line") + top)) 23 46 \
            "$(cell_x $((2 + k)))" $(($(line_y 0) + top)) 2 green)
        best=${pair% *}
        own=${pair#* }
        seen="$seen letter$k=$best/$own"
        [ "$own" -ge 40 ] && [ $((best * 4)) -lt "$own" ] || return 1
    done
}
name_in_table() {
    table_shows || return 1
    measure name "$(cell_x 12)" "$(line_y 2)" 70 47 green others "$(cell_x 12)" "$(line_y 3)" 70 420 green ||
        return 1
    at_least name "${n[name]}" 150 && below other_names "${n[others]}" 10 && name_matches_heading 2
}
click_place 7 4
await 10 21-table-after "OK puts HIG at the top of the table" name_in_table
table_after=$shot
step="only the top row changed"
d=$(differ "$table_before" 175 "$(line_y 3)" 350 420 green)
[ "$d" -lt 60 ] || fail "the rows below the top one differ by $d pixels from the blank table"
d=$(differ "$table_before" 175 "$(line_y 2)" 165 47 green)
[ "$d" -ge 100 ] || fail "the top row's score is unchanged (differs by $d pixels)"
# The letter check must be able to tell letters apart: H is not G.
pair=$("$probe" "$shot" match "$(cell_x 12)" $(($(line_y 2) + top)) 23 46 "$(cell_x 4)" $(($(line_y 0) + top)) 2 green)
[ $((${pair% *} * 3)) -gt "${pair#* }" ] || fail "the letter check took H for G ($pair)"

xdotool click 1
await 10 22-menu-after-table "a click leads back to the main menu" menu_shows
click_at 350 630
step="QUIT ends the game"
expect_exit

# --- The same home, a new start -------------------------------------------------------

start_game
await 30 23-menu-restarted "the game starts again with its main menu" menu_shows
click_at 350 490
await 10 24-table-restarted "HIGH SCORES still shows HIG at the top" name_in_table
step="the table is the one left by the first game"
d=$(differ "$table_after" 175 35 350 560 green)
[ "$d" -lt 60 ] || fail "the table differs by $d pixels from the one after the name entry"
xdotool click 1
await 10 25-menu-last "a click leads back to the main menu" menu_shows
click_at 350 630
step="QUIT ends the restarted game"
expect_exit

echo "played a whole game: menu, table, pages, flight, pause, End Game, name entry, table kept"
exit 0

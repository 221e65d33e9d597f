#!/usr/bin/env bash
# Makes the tests' recordings and proves every one with replay_check, then shows that
# replay_check refuses what it must: a tick changed, a file cut short, an edited level.
#
#   prove_recordings.sh AUTOPILOT UNIT_TESTS REPLAY_CHECK RESOURCES OUT
#
# OUT is left holding the recordings (autopilot/levelN.zrun and the unit tests' own).
set -u

autopilot=$1
unit_tests=$2
replay_check=$3
resources=$4
out=$5

fail() {
    echo "FAILED: $*"
    exit 1
}

rm -rf "$out"
mkdir -p "$out/autopilot" "$out/unit"
export ZARVIK_DATA_DIR="$resources"
work=$(mktemp -d /tmp/zarvik-replays-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"

"$autopilot" --record "$out/autopilot" || fail "the autopilot could not fly and record every level"
ZARVIK_TEST_RECORDINGS="$out/unit" "$unit_tests" --gtest_brief=1 \
    --gtest_filter='ReplayTest.*:TimeTrialTest.AFlightWithTheGhostBesideItReplaysExactlyWithoutOne' \
    >"$work/unit.log" 2>&1 || { cat "$work/unit.log"; fail "the unit tests that keep recordings failed"; }

shopt -s nullglob
recordings=("$out"/autopilot/*.zrun "$out"/unit/*.zrun)
levels=$(ls "$resources"/level*.txt | wc -l)
[ ${#recordings[@]} -ge $((levels - 1 + 3)) ] || fail "only ${#recordings[@]} recordings were made"

# Every one replays exactly as recorded, and says what it came to.
"$replay_check" "${recordings[@]}" >"$work/proven.txt"
status=$?
cat "$work/proven.txt"
[ $status -eq 0 ] || fail "replay_check did not prove every recording"
[ "$(grep -c ': level [0-9]* \(finished\|lost\) in [0-9.]* s' "$work/proven.txt")" -eq ${#recordings[@]} ] ||
    fail "not every recording said how its flight ended"
grep -q '^.*lost_with_shots_mines_and_a_pause.zrun: level 3 lost in ' "$work/proven.txt" ||
    fail "the lost flight was not proven lost"

# Recordings with a byte of one tick changed, which the unit tests leave as
# diverges_at_tick_N: each is refused at its tick N.
spoilt=("$out"/unit/spoilt/diverges_at_tick_*.zrun)
[ ${#spoilt[@]} -ge 3 ] || fail "only ${#spoilt[@]} recordings with a changed tick were made"
for f in "${spoilt[@]}"; do
    tick=${f##*_at_tick_}
    tick=${tick%.zrun}
    "$replay_check" "$f" >"$work/changed.txt" && fail "$f was proven"
    cat "$work/changed.txt"
    grep -q "diverged at tick $tick: the flight goes otherwise than recorded at tick $tick of " "$work/changed.txt" ||
        fail "$f was not refused at tick $tick"
done

# Cut short, and of a level file that has since been edited.
flight="$out/autopilot/level1.zrun"
head -c 500 "$flight" >"$work/cut.zrun"
"$replay_check" "$work/cut.zrun" >"$work/cut.txt" && fail "a cut recording was proven"
grep -q 'refused: the recording \(ends inside tick\|counts [0-9]* ticks, more than\)' "$work/cut.txt" || { cat "$work/cut.txt"; fail "the cut was not named"; }
mkdir -p "$work/edited"
cp "$resources"/*.txt "$resources"/main.ui "$work/edited/"
echo '# edited' >>"$work/edited/level1.txt"
ZARVIK_DATA_DIR="$work/edited" "$replay_check" "$flight" >"$work/edited.txt" && fail "a flight of an edited level was proven"
grep -q 'refused: the file of level 1 has changed since the flight was recorded' "$work/edited.txt" ||
    { cat "$work/edited.txt"; fail "the edited level was not named"; }
"$replay_check" >/dev/null 2>&1
[ $? -eq 2 ] || fail "replay_check without a file did not say how it is used"
echo "every recording proven; a changed tick, a cut file and an edited level refused"

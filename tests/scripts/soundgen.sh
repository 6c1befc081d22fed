#!/usr/bin/env bash
# The sound generator writes into a folder it is given only when none of its files are there:
# a folder of someone's own keeps their files, and nothing of ours is added beside them.
set -uo pipefail
soundgen="$1"
dir="$(mktemp -d /tmp/soundgen-test.XXXXXX)"
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir "$dir/theirs"
echo "my own click" > "$dir/theirs/click.wav"
if "$soundgen" "$dir/theirs" >/dev/null 2>"$dir/err"; then fail "a folder holding click.wav was written into"; fi
grep -q "already holds click.wav; nothing was written" "$dir/err" || fail "no reason given: $(cat "$dir/err")"
[ "$(cat "$dir/theirs/click.wav")" = "my own click" ] || fail "their click.wav was replaced"
[ "$(ls "$dir/theirs")" = "click.wav" ] || fail "files were added beside theirs: $(ls "$dir/theirs")"

"$soundgen" "$dir/new/sounds" >/dev/null 2>"$dir/err" || fail "a new folder was refused: $(cat "$dir/err")"
ls "$dir/new/sounds/click.wav" >/dev/null 2>&1 || fail "no click.wav in a new folder"
exit $((failures > 0))

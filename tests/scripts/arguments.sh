#!/usr/bin/env bash
# The helper scripts refuse arguments they cannot use, with their usage and exit code 2, before
# they build or run anything.
set -uo pipefail
root="$1"
failures=0
expect() {
  local want="$1"; shift
  "$@" >/dev/null 2>&1
  local got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL: $* exited $got, expected $want"
    failures=$((failures + 1))
  fi
}
expect 2 "$root/scripts/store-crash-test" abc
expect 2 "$root/scripts/store-crash-test" 0
expect 2 "$root/scripts/store-crash-test" -5
expect 2 "$root/scripts/store-crash-test" 12 34
expect 0 "$root/scripts/store-crash-test" --help
expect 2 "$root/scripts/make-sounds" one two
expect 0 "$root/scripts/make-sounds" --help
expect 2 "$root/scripts/fuzz" abc
expect 2 "$root/scripts/fuzz" 0
expect 2 "$root/scripts/fuzz" 1 2
expect 2 env FUZZ_WORKERS=0 "$root/scripts/fuzz" 1
expect 2 env FUZZ_WORKERS=many "$root/scripts/fuzz" 1
expect 0 "$root/scripts/fuzz" --help
expect 2 "$root/scripts/soak" 0
expect 2 "$root/scripts/soak" -5
expect 2 "$root/scripts/soak" 10 x
expect 0 "$root/scripts/soak" --help
expect 2 "$root/scripts/rerecord" --seed
expect 2 "$root/scripts/rerecord" nothing.rec
expect 2 "$root/scripts/rerecord" notarecording.txt
expect 0 "$root/scripts/rerecord" --help
exit $((failures > 0))

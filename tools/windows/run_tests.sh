#!/usr/bin/env bash
# Runs the Windows build's tests under Wine: the unit tests (one process, all cases) and the round
# trip of corvalith-bank.exe against Python's Fernet. Prints the skipped cases with their reasons
# and the summary; the whole output is kept in BUILD_DIR/unit_tests.log.
#   tools/windows/run_tests.sh BUILD_DIR
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "$1" && pwd)
# shellcheck source=tools/windows/wine_env.sh
. "$HERE/wine_env.sh"

wine_start "$BUILD"
trap wine_stop EXIT

log=$BUILD/unit_tests.log
status=0
wine "$BUILD/unit_tests.exe" --gtest_color=no >"$log" 2>&1 || status=$?
sed -i 's/\r$//' "$log"  # the Windows console ends lines with CR LF
if [ $status -ne 0 ]; then
  cat "$log"
  echo "Windows unit tests failed under Wine (status $status)"
  exit 1
fi
# Each skipped case with its reason, then the totals.
awk '/: Skipped$/ { getline reason }
     /^\[  SKIPPED \] [^ ]+ \(/ { print "  skipped " $4 ": " reason; reason = "" }' "$log"
grep -E '^\[==========\]|^\[  PASSED  \]|^\[  SKIPPED \] [0-9]+ test' "$log"

"$HERE/bank_round_trip.sh" "$BUILD/corvalith-bank.exe"

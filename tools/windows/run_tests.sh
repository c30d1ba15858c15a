#!/usr/bin/env bash
# Runs the Windows build's tests under Wine: the unit tests (one process, all cases), the round
# trip of corvalith-bank.exe against Python's Fernet, and, when the Linux build's end-to-end tests
# are there, the local server's end-to-end tests and the two-player test of the real client with
# corvalith-server.exe serving the Linux clients.
# Prints the skipped cases with their reasons and the summary; the whole output of the unit tests
# is kept in BUILD_DIR/unit_tests.log.
#   tools/windows/run_tests.sh BUILD_DIR [LINUX_BUILD_DIR]
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "$1" && pwd)
LINUX_BUILD=${2:-}
ROOT=$(cd "$HERE/../.." && pwd)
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

if [ -x "$BUILD/corvalith-server.exe" ]; then
  if [ -n "$LINUX_BUILD" ] && [ -x "$LINUX_BUILD/e2e_tests" ]; then
    CORVALITH_SERVER_EXE="$BUILD/corvalith-server.exe" CORVALITH_BINARY_DIR="$LINUX_BUILD" \
      CORVALITH_SOURCE_DIR="$ROOT" "$LINUX_BUILD/e2e_tests" --gtest_filter='ServerEndToEnd.*:TwoPlayersEndToEnd.*' \
      --gtest_brief=1
    echo "corvalith-server.exe under Wine served the scripted clients of the server's end-to-end tests"
    echo "and two real Linux clients that logged in, walked, chatted, teleported and parted"
  else
    echo "corvalith-server.exe end-to-end skipped: no Linux build of e2e_tests"
  fi
fi

#!/usr/bin/env bash
# corvalith developer entry point.
#   ./dev.sh deps    install every Debian package the project needs (skips what is present)
#   ./dev.sh build   configure and build into build/
#   ./dev.sh test    deps + every test, unit and end to end, on a build with AddressSanitizer and
#                    UBSan in build-asan/ (starts its own Xvfb when no display is given), then the
#                    Windows build's tests under Wine (CORVALITH_SKIP_WINDOWS=1 leaves them out)
#   ./dev.sh windows deps + the Windows build (mingw-w64) into build-windows/
#   ./dev.sh windows-test  the Windows build and its tests under Wine
#   ./dev.sh play    deps + build + a local game folder and sound bank, the local server in the
#                    background (stopped when the client ends), then the client
#   ./dev.sh bench   deps + build + the benchmarks (figures printed, nothing asserted)
#   ./dev.sh format  check the formatting of every source file against .clang-format
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
BUILD=${CORVALITH_BUILD_DIR:-$ROOT/build}
TEST_BUILD=${CORVALITH_TEST_BUILD_DIR:-$ROOT/build-asan}
JOBS=${CORVALITH_JOBS:-2}
WINDOWS_BUILD=${CORVALITH_WINDOWS_BUILD_DIR:-$ROOT/build-windows}

PACKAGES=(
  build-essential cmake pkg-config git clang clang-format libclang-rt-14-dev
  libsdl2-dev libspeechd-dev speech-dispatcher libespeak-ng-dev espeak-ng
  libopenal-dev libopenal-data libsndfile1-dev libmpg123-dev
  libenet-dev libprotobuf-dev protobuf-compiler libssl-dev libcurl4-openssl-dev
  libspdlog-dev libfmt-dev nlohmann-json3-dev libicu-dev libboost-stacktrace-dev libexpected-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth xdotool sox libsox-fmt-mp3 lame python3 python3-cryptography python3-protobuf
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix wine wine64
)

sudo_if_needed() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

cmd_deps() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_if_needed apt-get update -qq
    sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

configure() {
  local flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  # Only a caller that asks changes the warnings setting, so switching commands never rebuilds all.
  [ -n "${CORVALITH_WERROR:-}" ] && flags+=(-DCORVALITH_WERROR="$CORVALITH_WERROR")
  cmake -S "$ROOT" -B "$BUILD" "${flags[@]}" >/dev/null
}

cmd_build() {
  configure
  cmake --build "$BUILD" -j"$JOBS"
}

# Only what a game needs: the client, the bank tool and the local server.
build_game() {
  configure
  cmake --build "$BUILD" -j"$JOBS" --target corvalith corvalith-bank corvalith-server
}

# Runs "$@" with a private Xvfb display, unless one is given already.
with_display() {
  if [ -n "${DISPLAY:-}" ] && [ -z "${CORVALITH_PRIVATE_XVFB:-}" ]; then
    "$@"
    return
  fi
  local num=99
  while [ -e "/tmp/.X${num}-lock" ]; do num=$((num + 1)); done
  Xvfb ":$num" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$num" ] && break; sleep 0.1; done
  local status=0
  DISPLAY=":$num" "$@" || status=$?
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  return $status
}

# The whole suite runs on one build with AddressSanitizer and UndefinedBehaviorSanitizer, in its
# own folder (build-asan/): the unit tests and the end-to-end tests of the real binaries, so any
# report fails the test that caused it (undefined behaviour does not recover, leaks count). The
# benchmarks are built there too, not run. -O0 keeps the build as quick as the plain one; build/,
# which play and bench use, stays an optimised build.
cmd_test() {
  cmd_deps
  "$ROOT/tools/check_layers.sh" | tail -n 1
  export CORVALITH_WERROR=${CORVALITH_WERROR:-ON}
  sanitized_build
  export CORVALITH_SPEECH=none ALSOFT_DRIVERS=null CORVALITH_NO_DIALOGS=1
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_stack_use_after_return=1:strict_string_checks=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
  with_display ctest --test-dir "$TEST_BUILD" --output-on-failure -j"$JOBS" --timeout 600
  if [ -n "${CORVALITH_SKIP_WINDOWS:-}" ]; then
    echo "Windows build and tests skipped (CORVALITH_SKIP_WINDOWS is set)"
  else
    with_display windows_test
  fi
}

sanitized_build() {
  local sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  local flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_C_FLAGS=-O0 $sanitizers"
    "-DCMAKE_CXX_FLAGS=-O0 $sanitizers" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined")
  [ -n "${CORVALITH_WERROR:-}" ] && flags+=(-DCORVALITH_WERROR="$CORVALITH_WERROR")
  local started=$SECONDS
  cmake -S "$ROOT" -B "$TEST_BUILD" "${flags[@]}" >/dev/null
  cmake --build "$TEST_BUILD" -j"$JOBS"
  echo "Sanitized build: $((SECONDS - started)) s"
}

# The Windows build: ENet and protobuf cross-built once into build-windows/prefix, then the layers
# below the screens, the tools and their unit tests.
windows_build() {
  "$ROOT/tools/windows/build_deps.sh" "$WINDOWS_BUILD/prefix" "$WINDOWS_BUILD/deps" "$JOBS" || return 1
  local flags=(-DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release
    -DCORVALITH_WINDOWS_PREFIX="$WINDOWS_BUILD/prefix")
  [ -n "${CORVALITH_WERROR:-}" ] && flags+=(-DCORVALITH_WERROR="$CORVALITH_WERROR")
  cmake -S "$ROOT" -B "$WINDOWS_BUILD" "${flags[@]}" >/dev/null || return 1
  cmake --build "$WINDOWS_BUILD" -j"$JOBS"
}

cmd_windows() {
  cmd_deps
  windows_build
}

# Run through with_display, that is in a context where `set -e` does not act: each step's failure
# is passed on by hand.
windows_test() {
  local started=$SECONDS
  windows_build || return 1
  "$ROOT/tools/windows/run_tests.sh" "$WINDOWS_BUILD" "$TEST_BUILD" || return 1
  echo "Windows part (build and tests under Wine): $((SECONDS - started)) s"
}

cmd_bench() {
  cmd_deps
  cmd_build
  export CORVALITH_SPEECH=${CORVALITH_SPEECH:-none} ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null} CORVALITH_NO_DIALOGS=1
  with_display cmake --build "$BUILD" --target bench
}

# Every C++ source of ours, checked against the checked-in .clang-format without changing it.
cmd_format() {
  git -C "$ROOT" ls-files -z '*.cpp' '*.hpp' | (cd "$ROOT" && xargs -0 clang-format --dry-run --Werror)
  echo "Formatting: every file matches .clang-format"
}

new_key() {
  head -c 32 /dev/urandom | base64 | tr '+/' '-_'
}

# The local game folder: deployment configuration with fresh keys, kept between runs.
prepare_game() {
  local game=$ROOT/game
  mkdir -p "$game"
  if [ ! -f "$game/corvalith.json" ]; then
    umask 077
    cat > "$game/corvalith.json" <<JSON
{
  "server_host": "127.0.0.1",
  "server_port": 18832,
  "network_key": "$(new_key)",
  "settings_key": "$(new_key)",
  "sound_bank_key": "$(new_key)"
}
JSON
  fi
  # The marker holds the checksum of the script that made the bank: a changed script remakes it.
  local script=$ROOT/tools/demo/make_bank.sh
  if [ -x "$script" ] && [ "$(cat "$game/sounds/.demo-bank" 2>/dev/null)" != "$(sha256sum < "$script")" ]; then
    "$script" "$BUILD/corvalith-bank" "$game"
  fi
}

# Starts the local server in the game folder (log: game/corvalith-server.log) and waits until it
# listens. CORVALITH_BOTS (default 2) is the number of bots that walk the demo world.
start_server() {
  local log=$ROOT/game/corvalith-server.log
  local lines
  lines=$(wc -l < "$log" 2>/dev/null || echo 0)
  "$BUILD/corvalith-server" --bots "${CORVALITH_BOTS:-2}" 2>/dev/null &
  SERVER_PID=$!
  for _ in $(seq 100); do
    if tail -n +"$((lines + 1))" "$log" 2>/dev/null | grep -q 'Listening on port'; then return 0; fi
    if ! kill -0 "$SERVER_PID" 2>/dev/null; then
      echo "The local server did not start:" >&2
      tail -n +"$((lines + 1))" "$log" >&2 2>/dev/null || true
      return 1
    fi
    sleep 0.05
  done
  echo "The local server is slow to start; see $log" >&2
}

stop_server() {
  if [ -n "${SERVER_PID:-}" ]; then
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
    SERVER_PID=""
  fi
}

cmd_play() {
  cmd_deps
  build_game
  prepare_game
  cd "$ROOT/game"
  SERVER_PID=""
  trap stop_server EXIT
  start_server
  local status=0
  "$BUILD/corvalith" || status=$?
  stop_server
  return $status
}

case "${1:-}" in
  deps) cmd_deps ;;
  build) cmd_deps; cmd_build ;;
  test) cmd_test ;;
  windows) cmd_windows ;;
  windows-test) cmd_deps; CORVALITH_WERROR=${CORVALITH_WERROR:-ON} with_display windows_test ;;
  play) cmd_play ;;
  bench) cmd_bench ;;
  format) cmd_deps; cmd_format ;;
  *) echo "usage: $0 {deps|build|test|windows|windows-test|play|bench|format}" >&2; exit 2 ;;
esac

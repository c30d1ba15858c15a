#!/usr/bin/env bash
# Cross-builds the libraries the Windows build links (ENet, protobuf's runtime library) from the
# source archives in third_party/ into one prefix, once: a library whose stamp is present is
# skipped, so only a clean build folder pays the few minutes this takes.
#   tools/windows/build_deps.sh PREFIX SCRATCH JOBS
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
PREFIX=$1
SCRATCH=$2
JOBS=${3:-2}
TOOLCHAIN=$ROOT/cmake/mingw-w64.cmake

# build NAME CMAKE_SOURCE_SUBDIR CMAKE_FLAGS...: unpacks third_party/NAME.tar.gz, builds and
# installs it, and leaves a stamp naming the archive's checksum.
build() {
  local name=$1 subdir=$2
  shift 2
  local archive=$ROOT/third_party/$name.tar.gz
  local stamp=$PREFIX/stamps/$name
  local sum
  sum=$(sha256sum "$archive" | cut -d' ' -f1)
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$sum" ]; then return; fi
  echo "Cross-building $name for Windows (once)"
  local started=$SECONDS
  rm -rf "${SCRATCH:?}/$name"
  mkdir -p "$SCRATCH/$name" "$PREFIX/stamps"
  tar xzf "$archive" -C "$SCRATCH/$name" --strip-components=1
  # Their own warnings are theirs: the output is shown only when the build fails.
  local log=$SCRATCH/$name.log
  if ! {
    cmake -S "$SCRATCH/$name/$subdir" -B "$SCRATCH/$name/build" \
      -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_CROSSCOMPILING_EMULATOR= "$@" &&
      cmake --build "$SCRATCH/$name/build" -j"$JOBS" &&
      cmake --install "$SCRATCH/$name/build"
  } >"$log" 2>&1; then
    cat "$log"
    echo "Cross-building $name failed" >&2
    exit 1
  fi
  rm -rf "${SCRATCH:?}/$name" "$log"
  echo "$sum" >"$stamp"
  echo "  $name built in $((SECONDS - started)) s"
}

build enet-1.3.18 .
build protobuf-21.12 . -Dprotobuf_BUILD_TESTS=OFF -Dprotobuf_BUILD_PROTOC_BINARIES=OFF \
  -Dprotobuf_BUILD_LIBPROTOC=OFF -Dprotobuf_BUILD_SHARED_LIBS=OFF -Dprotobuf_WITH_ZLIB=OFF \
  -Dprotobuf_BUILD_EXAMPLES=OFF

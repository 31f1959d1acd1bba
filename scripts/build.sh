#!/bin/sh
# Builds zuv and pellmar into build/ (or the directory given as $BUILD_DIR).
set -e
cd "$(dirname "$0")/.."
sh scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja $CMAKE_ARGS >/dev/null
cmake --build "$BUILD_DIR"

#!/bin/sh
# Builds and starts Pellmar.
set -e
cd "$(dirname "$0")/.."
sh scripts/build.sh
exec ./build/pellmar "$@"

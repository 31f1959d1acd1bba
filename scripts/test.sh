#!/bin/sh
# Builds and runs every test twice: a normal build, then one with
# AddressSanitizer and UndefinedBehaviorSanitizer.
#
# Nothing here may wait for ever: every test has a deadline (its own
# TIMEOUT, or the default below), the package step and the fuzz step run
# under `timeout`.
set -e
cd "$(dirname "$0")/.."
timeout -k 30 1800 sh scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
# Seconds a test without a deadline of its own may take.
test_deadline=600
# One locale with a decimal comma, so that the tests can show numbers keep
# their "." whatever the user's locale is.
if ! locale -a 2>/dev/null | grep -qi '^de_DE.utf-\?8$' && [ "$(id -u)" -eq 0 ] && [ -f /etc/locale.gen ]; then
  sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi
BUILD_DIR=build sh scripts/build.sh
(cd build && ctest --output-on-failure --timeout "$test_deadline" -j "$jobs")
BUILD_DIR=build-asan CMAKE_ARGS="-DZUV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug" sh scripts/build.sh
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure --timeout "$test_deadline" -j "$jobs")
# Fuzz targets: a short fixed number of runs each, so that they stay built
# and their seeds stay clean (skipped without clang). Each target has its
# own deadline inside; this one also covers building them.
FUZZ_RUNS=500 timeout -k 30 3600 sh scripts/fuzz.sh

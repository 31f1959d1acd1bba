#!/bin/sh
# Builds the libFuzzer targets (clang, AddressSanitizer and UBSan) into
# build-fuzz/ and runs each one.
#
#   sh scripts/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS is the time per target (default 600). Targets: fuzz_parse
# (scanner and parser), fuzz_run (compile and run with a step budget),
# fuzz_format (formatting, base conversion, functions, token/split);
# default all three.
#
# Environment:
#   FUZZ_RUNS=N       run each target for N inputs instead of a time (CI)
#   FUZZ_JOBS=N       parallel fuzzing processes per target (default 1)
#   FUZZ_BUILD_DIR    build folder (default build-fuzz)
#   ZUV_FUZZ_STEPS    commands one run may execute (default 20000)
#   ZUV_FUZZ_SECONDS  wall-clock limit of one run (default 10)
#   ZUV_FUZZ_LEAKS=1  leak-check every run (slow)
#
# The corpus grows in $FUZZ_BUILD_DIR/corpus/TARGET (seeded from the test
# programs), crashes land in $FUZZ_BUILD_DIR/artifacts/. Without clang or
# its libFuzzer runtime the script says so and exits 0.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-600}
[ $# -gt 0 ] && shift
targets=${*:-"fuzz_parse fuzz_run fuzz_format"}
build=${FUZZ_BUILD_DIR:-build-fuzz}   # relative to the repository
# The run targets work in a scratch folder of their own: every path they
# are given is absolute.
jobs=${FUZZ_JOBS:-1}

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang++ not found, skipping"
    exit 0
fi
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char *, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer,address -o /dev/null - >/dev/null 2>&1; then
    echo "fuzz: clang's libFuzzer runtime is missing (libclang-rt-dev), skipping"
    exit 0
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DZUV_FUZZ=ON -DZUV_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target $targets

mkdir -p "$build/artifacts"
failed=""
for t in $targets; do
    corpus="$build/corpus/$t"
    mkdir -p "$corpus"
    case $t in
    fuzz_format) cp tests/fuzz/seeds/format/* "$corpus/" ;;
    *) find tests/basic tests/fuzz/seeds/run bench app -name '*.zuv' | while read -r f; do
           cp "$f" "$corpus/$(echo "$f" | tr '/' '_')"
       done
       dict="-dict=$root/tests/fuzz/zuv.dict" ;;
    esac
    limit="-max_total_time=$seconds"
    [ -n "$FUZZ_RUNS" ] && limit="-runs=$FUZZ_RUNS"
    log="$build/artifacts/$t.log"
    echo "fuzz: $t ($limit, $jobs job(s))"
    set +e
    if [ "$jobs" -gt 1 ]; then
        (cd "$build/artifacts" && "$root/$build/fuzz/$t" $limit ${dict:-} -jobs="$jobs" -workers="$jobs" \
            -print_final_stats=1 -artifact_prefix="$root/$build/artifacts/$t-" "$root/$corpus") >"$log" 2>&1
        status=$?
        cat "$build/artifacts"/fuzz-*.log >>"$log" 2>/dev/null
        rm -f "$build/artifacts"/fuzz-*.log
    else
        "$root/$build/fuzz/$t" $limit ${dict:-} -print_final_stats=1 \
            -artifact_prefix="$root/$build/artifacts/$t-" "$root/$corpus" >"$log" 2>&1
        status=$?
    fi
    set -e
    dict=""
    execs=$(grep -h 'stat::number_of_executed_units' "$log" | awk '{s += $2} END {print s + 0}')
    rate=$(grep -h 'stat::average_exec_per_sec' "$log" | awk '{s += $2} END {print s + 0}')
    size=$(ls "$corpus" | wc -l)
    echo "fuzz: $t: $execs runs, $rate runs/s, corpus $size inputs, status $status"
    if [ $status -ne 0 ] || grep -q 'ERROR: \|runtime error:\|sandbox:' "$log"; then
        grep -h -A30 'ERROR: \|runtime error:\|sandbox:' "$log" | head -60
        failed="$failed $t"
    fi
done
if [ -n "$failed" ]; then
    echo "fuzz: FAILED:$failed (inputs in $build/artifacts/)"
    exit 1
fi
echo "fuzz: no crash, leak or sanitizer report"

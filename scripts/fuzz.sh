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
#   ZUV_FUZZ_SECONDS  wall-clock limit of one run (default 10); a run past
#                     it is killed and tried once more, then kept as a hang
#   FUZZ_DEADLINE     seconds a whole target may take before it is stopped
#                     (default: SECONDS + 300, or 900 with FUZZ_RUNS)
#   ZUV_FUZZ_LEAKS=1  leak-check every run (slow)
#
# The corpus grows in $FUZZ_BUILD_DIR/corpus/TARGET (seeded from the test
# programs), crashes land in $FUZZ_BUILD_DIR/artifacts/, and each run's logs
# in a folder of its own under $FUZZ_BUILD_DIR/logs/ (so that two runs at
# once keep theirs apart). Without clang or its libFuzzer runtime the script
# says so and exits 0.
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
cmake --build "$build" --target $targets fuzz_sandbox_check

# libFuzzer's own limit per input lies past the sandbox's two tries.
run_seconds=${ZUV_FUZZ_SECONDS:-10}
unit_timeout=$((3 * run_seconds + 15))
if [ -n "$FUZZ_RUNS" ]; then
    deadline=${FUZZ_DEADLINE:-900}
else
    deadline=${FUZZ_DEADLINE:-$((seconds + 300))}
fi

mkdir -p "$build/artifacts" "$build/logs"
logs=$(mktemp -d "$root/$build/logs/run.XXXXXX")
echo "fuzz: logs in $logs"
failed=""

# The sandbox first: its children must stay sound and its hangs be caught.
if ! timeout -k 10 400 "$root/$build/fuzz/fuzz_sandbox_check" >"$logs/sandbox_check.log" 2>&1; then
    cat "$logs/sandbox_check.log"
    failed=" fuzz_sandbox_check"
fi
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
    log="$logs/$t.log"
    echo "fuzz: $t ($limit, $jobs job(s))"
    set +e
    if [ "$jobs" -gt 1 ]; then
        # The workers write fuzz-N.log into the folder they start in; the
        # first process copies each into its own output as the worker ends.
        mkdir -p "$logs/$t"
        (cd "$logs/$t" && timeout -k 10 "$deadline" "$root/$build/fuzz/$t" $limit ${dict:-} \
            -timeout=$unit_timeout -jobs="$jobs" -workers="$jobs" \
            -print_final_stats=1 -artifact_prefix="$root/$build/artifacts/$t-" "$root/$corpus") >"$log" 2>&1
        status=$?
        # Stopped before the workers ended: their logs were not copied.
        [ $status -eq 124 ] && cat "$logs/$t"/fuzz-*.log >>"$log" 2>/dev/null
        rm -rf "$logs/$t"
    else
        timeout -k 10 "$deadline" "$root/$build/fuzz/$t" $limit ${dict:-} -timeout=$unit_timeout \
            -print_final_stats=1 -artifact_prefix="$root/$build/artifacts/$t-" "$root/$corpus" >"$log" 2>&1
        status=$?
    fi
    set -e
    [ $status -eq 124 ] && echo "fuzz: $t did not end within $deadline seconds, stopped"
    dict=""
    # Each process states its totals once; the sums are the target's.
    execs=$(grep -a 'stat::number_of_executed_units' "$log" | awk '{s += $2} END {print s + 0}')
    rate=$(grep -a 'stat::average_exec_per_sec' "$log" | awk '{s += $2} END {print s + 0}')
    size=$(ls "$corpus" | wc -l)
    echo "fuzz: $t: $execs runs, $rate runs/s, corpus $size inputs, status $status"
    if [ $status -ne 0 ] || grep -aq 'ERROR: \|runtime error:\|sandbox:' "$log"; then
        grep -a -A30 'ERROR: \|runtime error:\|sandbox:' "$log" | head -60
        failed="$failed $t"
    fi
done
if [ -n "$failed" ]; then
    echo "fuzz: FAILED:$failed (inputs in $build/artifacts/)"
    exit 1
fi
echo "fuzz: no crash, leak or sanitizer report"

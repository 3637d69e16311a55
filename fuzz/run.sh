#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while.
#   fuzz/run.sh [seconds-per-target] [target...]
# Defaults: 150 s each for all five targets. Working corpora, crash inputs and logs go to
# build-fuzz/ (BUILD_DIR overrides); the committed seeds in fuzz/corpus/ are read only.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
seconds=${1:-150}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(fuzz_frame fuzz_message fuzz_table fuzz_record fuzz_coded)
build=${BUILD_DIR:-$repo/build-fuzz}
jobs=${JOBS:-2}

# Debian packages: clang with its sanitizer and libFuzzer runtimes, plus the project's own.
wanted=(clang libclang-rt-14-dev cmake ninja-build qt6-base-dev)
missing=()
for p in "${wanted[@]}"; do
    [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true) == "install ok installed" ]] || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
"$repo/scripts/install-deps.sh"

mkdir -p "$build"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTRELVAN_FUZZ=ON -DTRELVAN_TESTS=OFF -DTRELVAN_BENCH=OFF >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# Largest input per target: frames need room for a few headers and payloads; the
# decoders get whole messages and record texts.
declare -A maxlen=([fuzz_frame]=4096 [fuzz_message]=16384 [fuzz_table]=16384 [fuzz_record]=16384 [fuzz_coded]=16384)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
summary=()
failed=0
for t in "${targets[@]}"; do
    work="$build/fuzz-work/$t"
    mkdir -p "$work/corpus" "$work/artifacts"
    dict=()
    [[ -f "$here/dict/$t.dict" ]] && dict=(-dict="$here/dict/$t.dict")
    echo "== $t: ${seconds}s"
    set +e
    "$build/fuzz/$t" "$work/corpus" "$here/corpus/$t" "${dict[@]}" \
        -max_total_time="$seconds" -max_len="${maxlen[$t]:-16384}" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/artifacts/" >"$work/log" 2>&1
    rc=$?
    set -e
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o "[0-9]*$" | tail -n 1 || echo 0)
    speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$work/log" | grep -o "[0-9]*$" | tail -n 1 || echo 0)
    last=$(grep -E '^#[0-9]+' "$work/log" | tail -n 1 || true)
    cov=$(grep -o 'cov: [0-9]*' <<<"$last" | grep -o '[0-9]*' || echo '?')
    ft=$(grep -o 'ft: [0-9]*' <<<"$last" | grep -o '[0-9]*' || echo '?')
    corpus=$(ls "$work/corpus" | wc -l)
    findings=$(ls "$work/artifacts" | wc -l)
    if ((rc != 0 || findings > 0)); then
        failed=1
        grep -E 'ERROR|FINDING|runtime error|SUMMARY|Test unit written' "$work/log" | head -n 20 || true
    fi
    summary+=("$(printf '%-13s %6ss %10s runs %7s/s  cov %5s  ft %6s  corpus %5s  findings %s (exit %s)' \
        "$t" "$seconds" "$runs" "$speed" "$cov" "$ft" "$corpus" "$findings" "$rc")")
done
echo
printf '%s\n' "${summary[@]}"
echo "Logs, corpora and crash inputs: $build/fuzz-work/<target>/"
exit $failed

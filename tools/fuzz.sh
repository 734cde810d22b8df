#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each for SECONDS (default 60).
#   tools/fuzz.sh [SECONDS] [TARGET...]     e.g. tools/fuzz.sh 3600 fuzz_ini
# New findings land in build-fuzz/findings/<target>/; the corpus grows in build-fuzz/corpus/<reader>/,
# seeded from tests/fuzz/<reader>/ and the fixtures in tests/data/ of the kinds the reader reads.
# Minimise findings into tests/fuzz/<reader>/ to keep them fixed.
# FUZZ_TIMEOUT (seconds, default 60) is the wall time after which one input counts as a hang.
# libFuzzer measures wall time, so a fuzzer run at low priority beside a build can wait seconds
# for the processor on an input that takes milliseconds; 60 s still catches every endless loop.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
dir="${FUZZ_BUILD_DIR:-build-fuzz}"
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMORA_CORE_ONLY=ON -DVELMORA_SANITIZE=ON -DVELMORA_FUZZ=ON >/dev/null
# The fixture kinds in tests/data that make seeds for each reader.
seed_kinds() {
    case "$1" in
    namefile | textcodec | prizefile) echo txt csv ;;
    csv) echo csv ;;
    xlsworkbook) echo xls xlsx ;;
    xlsx) echo xlsx ;;
    docx) echo docx ;;
    worddocument) echo doc ;;
    compoundfile) echo doc xls ;;
    esac
}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
cmake --build "$dir" --target "${targets[@]}"
for t in "${targets[@]}"; do
    reader="${t#fuzz_}"
    corpus="$dir/corpus/$reader"
    findings="$dir/findings/$t"
    mkdir -p "$corpus" "$findings"
    [ -d "tests/fuzz/$reader" ] && cp -rn "tests/fuzz/$reader/." "$corpus/" 2>/dev/null || true
    # The test fixtures of the kinds this reader reads seed it too; others would only slow it down.
    for ext in $(seed_kinds "$reader"); do
        cp -n tests/data/*."$ext" "$corpus/" 2>/dev/null || true
    done
    echo "== $t for ${seconds}s"
    ASAN_OPTIONS=detect_leaks=0 "$dir/fuzz/$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout="${FUZZ_TIMEOUT:-60}" \
        -artifact_prefix="$findings/" "$corpus" 2>&1 | grep -E "^(#[0-9]+[[:space:]]+DONE|Done [0-9]+ runs|==[0-9]+==ERROR|SUMMARY)" || true
    ls "$findings" | sed "s|^|  finding: $findings/|"
done

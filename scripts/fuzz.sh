#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs each one, as many at once as there
# are cores.
#   scripts/fuzz.sh         each target for ${FUZZ_SECONDS:-600} seconds
#   scripts/fuzz.sh smoke   each target over its seed corpus, then about 20 seconds (CI)
# New inputs go to build/fuzz/corpus/<target>, so the committed seeds stay small; a finding is
# saved as build/fuzz/artifacts/<target>-crash-... and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-full}
case "$mode" in
  full) seconds=${FUZZ_SECONDS:-600} ;;
  smoke) seconds=20 ;;
  *) echo "usage: $0 [smoke]" >&2; exit 2 ;;
esac

CC=clang CXX=clang++ cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j "$(nproc)"

# target:seed corpus folder under fuzz/corpus
targets=(binary_reader_fuzz:binary xml_reader_fuzz:xml decrypting_reader_fuzz:decrypt content_file_fuzz:content import_fuzz:import video_decoder_fuzz:video)
mkdir -p build/fuzz/artifacts build/fuzz/logs

# One target over its seeds and then for $seconds; its output is printed in one piece when it ends.
fuzz_one() {
  local target=${1%%:*} seeds=fuzz/corpus/${1#*:}
  local work=build/fuzz/corpus/$target log=build/fuzz/logs/$target.log status=0
  mkdir -p "$work"
  {
    echo "fuzz: $target for ${seconds}s over $seeds"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "./build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 \
      -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$target-" "$work" "$seeds"
  } >"$log" 2>&1 || status=$?
  flock build/fuzz/logs/.print cat "$log"
  [ "$status" -eq 0 ] || echo "fuzz: $target failed (status $status)" >&2
  return "$status"
}

# Each target runs on one core, so as many run at once as there are cores: the smoke takes about
# its 20 seconds a target divided by the cores, instead of 20 seconds a target.
parallel=$(nproc)
running=0
failed=0
for entry in "${targets[@]}"; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  fuzz_one "$entry" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"

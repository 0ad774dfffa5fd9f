#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a bounded time, all five at
# once, on a corpus seeded from the test programs. Fails if any target finds
# a crash, a sanitizer report, a hang or an out-of-memory; the
# input that did it is kept under $FUZZ_OUT and is what to add to
# regressions/ and to the program tests once fixed.
#
#   tests/fuzz/run.sh [SECONDS]     (default 45 per target, all five at once)
#
# Environment: FUZZ_BUILD (build directory, default build-fuzz), FUZZ_OUT
# (where corpora and findings go, default a new temporary directory),
# FUZZ_JOBS (parallel compile jobs, default all processors).
#
# A finding is replayed with the target and the file alone
# (build-fuzz/tests/fuzz/fuzz_interpreter FILE), and then with the plain
# jov of a sanitizer build (make sanitize).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
seconds=${1:-45}
build=${FUZZ_BUILD:-build-fuzz}
out=${FUZZ_OUT:-$(mktemp -d /tmp/jov-fuzz.XXXXXX)}
here=$root/tests/fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJOV_FUZZ=ON >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" --target fuzz

# The interpreter keeps what it compiled until exit, and so does every input
# here: leaks are not findings (the program tests run under LeakSanitizer).
# A smaller quarantine of freed blocks than the default 256 MB keeps a child
# that runs thousands of inputs under the memory limit.
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1:quarantine_size_mb=64
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Seeds. Program texts for the front end and the interpreter; for the
# trailer reader, the same texts bound the way -bind binds them.
mkdir -p "$out/seeds/programs" "$out/seeds/trailer" "$out/seeds/gui"
# (Not the limit tests: a million lines or a 256 MB string make slow seeds.)
find tests/programs examples -path tests/programs/limits -prune -o -name '*.jov' -size -64k \
  -exec cp -t "$out/seeds/programs" {} + 2>/dev/null || true
# For the GUI target, the GUI programs and the examples, and a few inputs
# for its generator (a first byte 1, then the generator's choices).
find tests/programs/gui examples -name '*.jov' -size -64k -exec cp -t "$out/seeds/gui" {} + 2>/dev/null || true
python3 - "$out/seeds/gui" <<'PY'
import hashlib, os, sys
for n in range(16):
    choices = b''.join(hashlib.sha256(b'%d-%d' % (n, k)).digest() for k in range(8 + 8 * n))
    open(os.path.join(sys.argv[1], 'generated-%02d' % n), 'wb').write(b'\x01' + choices)
PY
python3 - "$out/seeds/programs" "$out/seeds/trailer" <<'PY'
import os, sys
src, dst = sys.argv[1], sys.argv[2]
for name in sorted(os.listdir(src)):
    text = open(os.path.join(src, name), 'rb').read()
    body = b"\nimport main\n\nimport __END_OF_IMPORT\n" + text
    tail = b"\nend\nrem %08d\nrem __QuInTeL_MaGiC_CoOkIe__\n" % len(body)
    open(os.path.join(dst, name), 'wb').write(b"\x7fELF....\n" + body + tail)
PY

status=0
# Every input that once failed runs first, as a test of its own.
for target in frontend interpreter builtins trailer gui; do
  shopt -s nullglob
  inputs=("$here/regressions/$target"/*)
  shopt -u nullglob
  if ((${#inputs[@]})); then
    if ! "$build/tests/fuzz/fuzz_$target" -close_fd_mask=3 -timeout=20 "${inputs[@]}" >"$out/$target.regressions.log" 2>&1; then
      echo "fuzz_$target: a regression input fails again (see $out/$target.regressions.log)"
      status=1
    fi
  fi
done

# Fork mode: the inputs run in child processes that are replaced every few
# seconds, so that what each input keeps until exit does not add up. The
# jobs of one session grow longer as it goes on, so a long run is cut into
# sessions of at most a minute on the same corpus. Out-of-memory and
# timeouts count as findings too; the memory limit leaves room for what a
# child's inputs keep (15-30 KB each, tens of thousands of inputs in a long
# job), as a single input is held far below it by the allocation ceiling and
# the steps its allocations cost. Prints the executions and seconds done.
fuzz_target() {  # target
  local target=$1 corpus=$out/corpus/$1 seeds=() dict=() left=$seconds runs=0 took=0
  mkdir -p "$corpus" "$out/findings"
  case $target in
    frontend|interpreter) seeds=("$out/seeds/programs"); dict=(-dict="$here/jov.dict") ;;
    trailer) seeds=("$out/seeds/trailer") ;;
    gui) seeds=("$out/seeds/gui"); dict=(-dict="$here/jov.dict") ;;
  esac
  : >"$out/$target.log"
  while ((left > 0)); do
    local now=$((left < 60 ? left : 60)) code=0
    "$build/tests/fuzz/fuzz_$target" -fork=1 -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 \
      -max_total_time="$now" -timeout=10 -rss_limit_mb=4096 \
      -close_fd_mask=3 -artifact_prefix="$out/findings/$target-" "${dict[@]}" \
      "$corpus" "${seeds[@]}" >>"$out/$target.log" 2>&1 || code=$?
    # The last progress line: "#RUNS: cov: ... time: SECONDSs job: ...".
    local last
    last=$(grep -E '^#[0-9]+: ' "$out/$target.log" | tail -1 || true)
    runs=$((runs + $(sed -E 's/^#([0-9]+):.*/\1/' <<<"${last:-#0:}")))
    took=$((took + now))
    left=$((left - now))
    if ((code != 0)); then
      echo "$runs $took"
      return 1
    fi
  done
  echo "$runs $took"
}

targets=(frontend interpreter builtins trailer gui)
pids=()
for target in "${targets[@]}"; do
  fuzz_target "$target" >"$out/$target.result" &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
  read -r runs took <"$out/$target.result" || true
  echo "fuzz_$target: $result, ${runs:-?} executions in ${took:-?}s"
  if [[ $result == FAILED ]]; then
    grep -E '(==[0-9]+==ERROR|SUMMARY|runtime error|CRASH|TIMEOUT|OOM)' "$out/$target.log" | head -5 || true
    ls "$out/findings/$target-"* 2>/dev/null || true
  fi
done
echo "fuzz output in $out"
exit $status

#!/usr/bin/env bash
# Runs each test program of a build whole, every test of it in one process, as ctest
# (which starts one process a test) never does: a test that leaves something behind for
# the next one shows up here. Run it before calling a piece of work done.
#
#   run_whole_tests.sh [-j JOBS] [BUILD_DIR]
#
# BUILD_DIR defaults to build/asan; JOBS (programs at once) to the number of processors.
# The programs run headless under the environment test.sh sets, each in the folder ctest
# runs its tests in. One line per program as it ends: "pass", or "FAIL" with the tests
# that failed (or where the program stopped) and its log. Exits 1 when any fails.
set -uo pipefail

usage() {
  echo "usage: $0 [-j JOBS] [BUILD_DIR]" >&2
  exit 2
}

jobs=$(nproc)
while getopts "j:h" option; do
  case $option in
    j) jobs=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -le 1 ] || usage
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "$0: -j needs a whole number above 0, not \"$jobs\"" >&2; exit 2; }

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/asan}
[ -d "$build/bin" ] || { echo "$0: $build: no bin folder (is it a build folder?)" >&2; exit 2; }
build=$(cd "$build" && pwd)
shopt -s nullglob
programs=("$build"/bin/tests_*)
[ ${#programs[@]} -gt 0 ] || { echo "$0: $build/bin: no test programs (tests_*)" >&2; exit 2; }

logs="$build/whole-tests"
mkdir -p "$logs"
rm -f "$logs"/*.log "$logs"/*.result

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1

# Runs one program and writes its line to $logs/NAME.result.
run_one() {
  local program=$1 name
  name=$(basename "$program")
  local log="$logs/$name.log" folder="$build/tests/${name#tests_}"
  [ -d "$folder" ] || folder=$build
  local started=$SECONDS status
  (cd "$folder" && "$program") >"$log" 2>&1
  status=$?
  local took=$((SECONDS - started)) line
  if [ $status -eq 0 ]; then
    line="pass  $name (${took} s)"
  else
    # GoogleTest lists the failed tests at its end; a program that stopped early has no
    # list, and the last test it started is where it stopped.
    local failed
    failed=$(sed -n 's/^\[  FAILED  \] \([^ ,]*\.[^ ,]*\).*/\1/p' "$log" | sort -u | paste -sd ' ' -)
    if [ -n "$failed" ]; then
      line="FAIL  $name (status $status, ${took} s): $failed"
    else
      local last
      last=$(sed -n 's/^\[ RUN      \] //p' "$log" | tail -n 1)
      if grep -q '^\[  PASSED  \]' "$log"; then
        line="FAIL  $name (status $status, ${took} s): every test passed, then the program failed at its exit"
      elif [ -n "$last" ]; then
        line="FAIL  $name (status $status, ${took} s): stopped in $last"
      else
        line="FAIL  $name (status $status, ${took} s): stopped before its first test"
      fi
    fi
    line+="; log $log"
  fi
  echo "$line" >"$logs/$name.result"
  echo "$line"
}

running=0
for program in "${programs[@]}"; do
  if [ $running -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  run_one "$program" &
  running=$((running + 1))
done
wait

failures=$(cat "$logs"/*.result | grep -c '^FAIL' || true)
echo "$((${#programs[@]} - failures)) of ${#programs[@]} test programs passed whole"
[ "$failures" -eq 0 ]

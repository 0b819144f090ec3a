#!/usr/bin/env bash
# Sets up what is missing, builds with the address and undefined-behaviour sanitizers,
# and runs every test headless.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
build="$root/build/asan"
bash "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESS_SANITIZE=ON -DVESS_TESTS=ON
cd "$build"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
ctest --output-on-failure -j "$(nproc)" "$@"

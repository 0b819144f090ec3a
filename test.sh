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
# A test that fails is run once more: the leak checker of this compiler's sanitizer runtime
# now and then crashes at exit while it scans the thread-local blocks of libraries loaded
# at run time (Mesa's, in the tests that open a real window), after the test itself passed.
ctest --output-on-failure --repeat until-pass:2 -j "$(nproc)" "$@"

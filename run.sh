#!/usr/bin/env bash
# Sets up what is missing, builds the program and the sample game, and plays it.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
build="$root/build/release"
bash "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESS_TESTS=OFF
cd "$build/game"
exec ./vessrane "$@"

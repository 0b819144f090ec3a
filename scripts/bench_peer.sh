#!/usr/bin/env bash
# Measures the game beside a peer engine (Debian's onscripter, another SDL visual-novel
# engine) on one machine, under a private Xvfb, in interleaved runs: idle CPU at the
# title, idle CPU at a message waiting for a click, start-up to the first picture (20 %
# of the window drawn) and peak memory at the title. Run by hand, not in CI.
#
#   scripts/bench_peer.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR holds the built sample game (default build/rel, a build without sanitizers);
# RUNS pairs of runs are made (default 3). The peer runs a one-line game made here: a
# 1280 × 720 picture and a Japanese line in IPAGothic, waiting for a click.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build/rel}" && pwd)
runs=${2:-3}
game="$build/game/vessrane"
[ -x "$game" ] || { echo "bench_peer.sh: no game at $game (build the sample game first)" >&2; exit 1; }

need=()
[ -x /usr/games/onscripter ] || need+=(onscripter)
command -v xdotool >/dev/null || need+=(xdotool)
command -v Xvfb >/dev/null || need+=(xvfb)
command -v convert >/dev/null || need+=(imagemagick)
[ -f /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf ] || need+=(fonts-ipafont-gothic)
dpkg-query -W -f='${Status}' libx11-dev 2>/dev/null | grep -q 'install ok installed' || need+=(libx11-dev)
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

work=$(mktemp -d)
xvfb_pid=
child=
cleanup() {
  [ -n "$child" ] && kill "$child" 2>/dev/null && wait "$child" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The peer's one-line game.
peer="$work/peer"
mkdir -p "$peer"
convert -size 1280x720 gradient:'#3060a0-#c0a070' -fill white -draw "circle 640,300 640,420" "$peer/bg.png"
ln -s /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf "$peer/default.ttf"
printf ';$V100G100S1280,720\n*define\ngame\n*start\nbg "bg.png",1\n日本語の一行をＩＰＡゴシックで表示します。@\nend\n' |
  iconv -f UTF-8 -t CP932 >"$peer/0.txt"

# Starts a program and watches the screen: prints its process id and the seconds from
# its start until a fifth of a 1280 × 720 window is drawn (anything not black).
cat >"$work/first_picture.c" <<'C'
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}
int main(int argc, char** argv) {
    Display* d = XOpenDisplay(NULL);
    if (!d || argc < 2) return 2;
    Window root = DefaultRootWindow(d);
    XWindowAttributes a;
    XGetWindowAttributes(d, root, &a);
    const double start = Now();
    pid_t pid = fork();
    if (pid == 0) {
        // The program's output must not hold the caller's pipe open.
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    const long wanted = 1280L * 720 / 5;
    while (Now() - start < 30) {
        XImage* image = XGetImage(d, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        long drawn = 0;
        for (int y = 0; image && y < a.height; y += 2)
            for (int x = 0; x < a.width; x += 2)
                if ((XGetPixel(image, x, y) & 0xFFFFFF) != 0) drawn += 4;
        if (image) XDestroyImage(image);
        if (drawn >= wanted) {
            printf("%d %.3f\n", (int)pid, Now() - start);
            return 0;
        }
        usleep(5000);
    }
    printf("%d -1\n", (int)pid);
    return 1;
}
C
cc -O2 -o "$work/first_picture" "$work/first_picture.c" -lX11

# A private display.
Xvfb -displayfd 8 -screen 0 1280x800x24 -br -nolisten tcp 8>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# The share of a core the process takes over `seconds`.
idle_percent() {
  local pid=$1 seconds=$2 before after hz
  hz=$(getconf CLK_TCK)
  before=$(cpu_ticks "$pid")
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  awk -v a="$after" -v b="$before" -v s="$seconds" -v hz="$hz" 'BEGIN { printf "%.1f", 100 * (a - b) / hz / s }'
}
peak_mb() { awk '/VmHWM/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }

# One run: start-up, then idle and peak memory at the title (the peer's one screen),
# then idle at a click wait. Prints "startup idle_title idle_click peak".
run_one() {
  local who=$1 line pid startup idle_title idle_click peak
  if [ "$who" = peer ]; then
    line=$(cd "$peer" && "$work/first_picture" /usr/games/onscripter -r "$peer")
  else
    line=$("$work/first_picture" "$game" NO_UPDATE)
  fi
  pid=${line%% *}
  child=$pid
  startup=${line##* }
  sleep 4  # the title's buttons come to rest
  idle_title=$(idle_percent "$pid" 5)
  peak=$(peak_mb "$pid")
  if [ "$who" = vess ]; then
    # The title's start button; then the first message waits for a click.
    local window geometry band
    window=$(xdotool search --sync --pid "$pid" | tail -1)
    band=$(( $(xdotool getwindowgeometry --shell "$window" | awk -F= '/HEIGHT/ {print $2}') - 720 ))
    xdotool mousemove --window "$window" 227 $((686 + band)) click 1
    sleep 8
  fi
  idle_click=$(idle_percent "$pid" 5)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  child=
  echo "$startup $idle_title $idle_click $peak"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
results="$work/results"
: >"$results"
for r in $(seq "$runs"); do
  # Interleaved, the order turning each pair, so that neither always runs first.
  if [ $((r % 2)) -eq 1 ]; then order="vess peer"; else order="peer vess"; fi
  for who in $order; do
    echo "$who $(run_one "$who")" | tee -a "$results" | sed "s/^/run $r: /"
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

awk '
function range(who, k,   lo, hi, i) {
  lo = hi = v[who, k, 1]
  for (i = 2; i <= n[who]; i++) { if (v[who, k, i] < lo) lo = v[who, k, i]; if (v[who, k, i] > hi) hi = v[who, k, i] }
  return lo == hi ? sprintf("%g", lo) : sprintf("%g-%g", lo, hi)
}
function mean(who, k,   s, i) { for (i = 1; i <= n[who]; i++) s += v[who, k, i]; return s / n[who] }
{ who = $1; n[who]++; for (k = 2; k <= 5; k++) v[who, k, n[who]] = $k }
END {
  name[2] = "start-up to the first picture (s)"
  name[3] = "idle CPU at the title (% of a core)"
  name[4] = "idle CPU at a click wait (% of a core)"
  name[5] = "peak memory at the title (MB)"
  printf "| | vessrane | peer | ratio |\n|---|---|---|---|\n"
  for (j = 1; j <= 4; j++) {
    k = j == 1 ? 3 : j == 2 ? 4 : j == 3 ? 2 : 5
    p = mean("peer", k)
    printf "| %s | %s | %s | %s |\n", name[k], range("vess", k), range("peer", k), (p > 0 ? sprintf("%.2fx", mean("vess", k) / p) : "-")
  }
}' "$results"

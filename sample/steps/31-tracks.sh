#!/usr/bin/env bash
# Adds the music room's tracks to the music archive: the first track is a short tune
# that ends by itself, the third a tune that loops (the scripts unlock them with byte
# flags 3051 and 3052).
#   VEL_01.WAV  0.8 s, once
#   VEL_02.WAV  a loop of 2.4 s
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/new" "$work/old"

E4=329.63 G4=392.00 A4=440.00 C5=523.25 D5=587.33 E5=659.25
"$TOOLS/wavtool" write "$work/new/VEL_01.WAV" --volume 0.3 --note-seconds 0.2 --notes $C5,$E5,$D5,$C5
"$TOOLS/wavtool" write "$work/new/VEL_02.WAV" --volume 0.3 --note-seconds 0.4 --loop-all \
  --notes $A4,$C5,$E5,$C5,$G4,$E4

while IFS=$'\t' read -r member _; do
  "$TOOLS/arctool" cat "$GAME/music.arc" "$member" >"$work/old/$member"
done < <("$TOOLS/arctool" list "$GAME/music.arc")
mapfile -t files < <(find "$work/old" "$work/new" -maxdepth 1 -type f | LC_ALL=C sort)
"$TOOLS/arctool" pack "$GAME/music.arc" "${files[@]}"

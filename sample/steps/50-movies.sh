#!/usr/bin/env bash
# Makes the sample's movies and cue files with the movie maker and packs them,
# uncompressed as FileInfo.xml asks, into the movie archive together with the files of
# movie/, which 10-archives.sh packed alone. Member names are upper case, as the game
# asks for members.
#   SAMPLE.MPG  2 s of 640 x 480 at 30 frames a second, each frame coloured by its
#               index, with a 440 Hz tone; behind a "VSD1" header of 16 bytes
#   SECOND.MPG  the same length and size, coloured by the indexes 100 on, with a quieter
#               tone, so that a cross-fade between the two shows as a blend
#   SAMPLE.CUE  list 0 over SAMPLE.MPG: the effect SEG_001.WAV as a sound cue, frames
#               0-59, loop (the cue sounds again with every round)
#   SECOND.CUE  list 0 over SECOND.MPG: frames 0-59, loop
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$TOOLS/movtool" write "$work/SAMPLE.MPG" --frames 60 --size 640x480 --tone 440 --volume 0.3 --vsd1 16
"$TOOLS/movtool" write "$work/SECOND.MPG" --frames 60 --size 640x480 --tone 330 --volume 0.1 --first 100
"$TOOLS/movtool" cue "$work/SAMPLE.CUE" --movie SAMPLE.MPG "sound:SEG_001.WAV,0-59,loop"
"$TOOLS/movtool" cue "$work/SECOND.CUE" --movie SECOND.MPG "0-59,loop"

mapfile -t files < <(find "$SAMPLE/movie" "$work" -maxdepth 1 -type f | LC_ALL=C sort)
"$TOOLS/arctool" pack "$GAME/movie.arc" "${files[@]}"

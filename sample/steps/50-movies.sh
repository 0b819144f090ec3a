#!/usr/bin/env bash
# Makes the sample's movie with the movie maker and packs it, uncompressed as
# FileInfo.xml asks, into the movie archive together with the files of movie/, which
# 10-archives.sh packed alone. Member names are upper case, as the game asks for members.
#   SAMPLE.MPG  2 s of 640 x 480 at 30 frames a second, each frame coloured by its
#               index, with a 440 Hz tone; behind a "VSD1" header of 16 bytes
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$TOOLS/movtool" write "$work/SAMPLE.MPG" --frames 60 --size 640x480 --tone 440 --volume 0.3 --vsd1 16

mapfile -t files < <(find "$SAMPLE/movie" "$work" -maxdepth 1 -type f | LC_ALL=C sort)
"$TOOLS/arctool" pack "$GAME/movie.arc" "${files[@]}"

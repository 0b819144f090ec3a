#!/usr/bin/env bash
# Packs the game's archives from the folders of the sample: one archive for each that
# FileInfo.xml names, LZSS-encoded where FileInfo.xml switches Encode on (the script
# and data archives). Each regular file of a folder becomes a member under its own
# name, which is upper case as the game asks for members.
set -euo pipefail

# folder, archive, packing
archives=(
  "script script.arc --encode"
  "layer layer.arc"
  "data data.arc --encode"
  "movie movie.arc"
  "music music.arc"
  "effect effect.arc"
  "voice voice.arc"
  "update update.arc"
)

for line in "${archives[@]}"; do
  read -r folder archive packing <<<"$line"
  if ! grep -q "<File>$archive</File>" "$SAMPLE/FileInfo.xml"; then
    echo "10-archives.sh: FileInfo.xml does not name $archive" >&2
    exit 1
  fi
  mapfile -t files < <(find "$SAMPLE/$folder" -maxdepth 1 -type f | LC_ALL=C sort)
  "$TOOLS/arctool" pack ${packing:+"$packing"} "$GAME/$archive" "${files[@]}"
done

#!/usr/bin/env bash
# Assembles the sample's scripts (mestool sources in script/source/) and packs them into
# the script archive together with the files of script/, which 10-archives.sh packed
# alone. Each source NAME.txt becomes the member NAME.MES, upper case as the game asks
# for members.
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for source in "$SAMPLE"/script/source/*.txt; do
  name=$(basename "$source" .txt)
  "$TOOLS/mestool" asm "$source" "$work/${name^^}.MES"
done

mapfile -t files < <(find "$SAMPLE/script" "$work" -maxdepth 1 -type f | LC_ALL=C sort)
"$TOOLS/arctool" pack --encode "$GAME/script.arc" "${files[@]}"

#!/usr/bin/env bash
# Makes the sample's face sequences (text sources in faces/) with facetool and adds them
# to the data archive that 20-areas.sh packed. Each source NAME.txt becomes the member
# NAME.DAT, upper case as the game asks for members.
#   FACE_SMILE.DAT  the speaker's face cross-fades to a smile half a second in
#   EVENING.DAT     the evening comes over the background
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/new" "$work/old"
for source in "$SAMPLE"/faces/*.txt; do
  name=$(basename "$source" .txt)
  "$TOOLS/facetool" make "$source" "$work/new/${name^^}.DAT"
done

# The archive is packed anew with what it held and the sequences.
while IFS=$'\t' read -r member _; do
  "$TOOLS/arctool" cat --encode "$GAME/data.arc" "$member" >"$work/old/$member"
done < <("$TOOLS/arctool" list --encode "$GAME/data.arc")
mapfile -t files < <(find "$work/old" "$work/new" -maxdepth 1 -type f | LC_ALL=C sort)
"$TOOLS/arctool" pack --encode "$GAME/data.arc" "${files[@]}"

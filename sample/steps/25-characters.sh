#!/usr/bin/env bash
# Encodes the sample's two standing characters (PNG sources in pictures/, made by
# make_characters.sh) as AKB files on 2048-wide canvases and adds them to the layer
# archive that 20-pictures.sh packed. Only each picture's extent is stored; the rest of
# its canvas is filled transparent when the game loads it. The first letter of a name is
# the character's size class.
#   A_SAMPLE.AKB     class a, a girl       A_SAMPLE_F1.AKB  her smiling face
#   A_SAMPLE_X1.AKB  a ribbon for her hair
#   B_SAMPLE.AKB     class b, a boy        B_SAMPLE_F1.AKB  his surprised face
#   B_SAMPLE_X1.AKB  a blush for him
set -euo pipefail

pictures="$SAMPLE/pictures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name and stored rectangle L,T,R,B
characters=(
  "a_sample 858,300,1191,1100"
  "a_sample_f1 946,387,1103,484"
  "a_sample_x1 1068,327,1133,364"
  "b_sample 848,290,1201,1100"
  "b_sample_f1 950,396,1099,485"
  "b_sample_x1 960,445,1089,460"
)
mkdir "$work/new" "$work/old"
for line in "${characters[@]}"; do
  read -r name rect <<<"$line"
  "$TOOLS/akbtool" encode "$pictures/$name.png" "$work/new/${name^^}.AKB" --rect "$rect" --fill 00000000
done

# The archive is packed anew with what it held and the characters.
while IFS=$'\t' read -r member _; do
  "$TOOLS/arctool" cat "$GAME/layer.arc" "$member" >"$work/old/$member"
done < <("$TOOLS/arctool" list "$GAME/layer.arc")
mapfile -t files < <(find "$work/old" "$work/new" -maxdepth 1 -type f | LC_ALL=C sort)
"$TOOLS/arctool" pack "$GAME/layer.arc" "${files[@]}"

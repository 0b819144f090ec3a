#!/usr/bin/env bash
# Encodes the sample's pictures (PNG sources in pictures/) as AKB files and packs them
# into the layer archive together with the files of layer/, which 10-archives.sh packed
# alone. Member names are upper case, as the game asks for members.
#   BG_SAMPLE.AKB          the 1280 x 720 background, three-byte pixels (opaque)
#   BG_SAMPLE_EVENING.AKB  a difference picture over it (pure green keeps the background)
#   CHARA_SAMPLE.AKB       a figure with alpha: only its extent is stored, the rest is
#                          filled transparent
#   MESSAGE_P.AKB          the message window's parts sheet (shape, frame, bar buttons,
#                          hide button, tooltip frame, click-wait icons), with alpha
# and the coded pictures of pictures/coded/, painted from their recipes (NAME.txt becomes
# NAME.AKB): flat colours, one for each part and state, that tests can tell apart (among
# them the save and load pages' sheet SAVE_P.AKB and their covers SAVE_COVER.AKB and
# LOAD_COVER.AKB, the ending's letter LETTER.AKB, and the staff roll's title cards
# STAFF00_T.AKB-STAFF02_T.AKB and its 2800-high credits STAFF_T.AKB). The system pages'
# pictures get their labels, pictures/labels/NAME.png (made by make_labels.py), laid over
# the painted rectangles.
set -euo pipefail

pictures="$SAMPLE/pictures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$TOOLS/akbtool" encode "$pictures/bg_sample.png" "$work/BG_SAMPLE.AKB" --rgb
"$TOOLS/akbtool" encode "$pictures/bg_sample_evening.png" "$work/BG_SAMPLE_EVENING.AKB" --rgb --base bg_sample.akb
"$TOOLS/akbtool" encode "$pictures/chara_sample.png" "$work/CHARA_SAMPLE.AKB" --rect 112,62,289,589 --fill 00000000
"$TOOLS/akbtool" encode "$pictures/message_p.png" "$work/MESSAGE_P.AKB"

for recipe in "$pictures"/coded/*.txt; do
  name=$(basename "$recipe" .txt)
  labels=()
  [ -e "$pictures/labels/$name.png" ] && labels=(--over "$pictures/labels/$name.png")
  "$TOOLS/akbtool" paint "$recipe" "$work/${name^^}.AKB" "${labels[@]}"
done

mapfile -t files < <(find "$SAMPLE/layer" "$work" -maxdepth 1 -type f | LC_ALL=C sort)
"$TOOLS/arctool" pack "$GAME/layer.arc" "${files[@]}"

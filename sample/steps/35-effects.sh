#!/usr/bin/env bash
# Encodes the screen effects' pictures (PNG sources in pictures/effects/, made by
# make_effect_pictures.sh) as AKB files and adds them to the layer archive, and their
# rule masks as raw grey bytes to the data archive, each archive packed anew with what
# it held. Member names are upper case, as the game asks for members.
#   EFF00.AKB-EFF05.AKB   the effects' own pictures (with alpha)
#   EV50_04.AKB           the blinking picture      EV67_01.AKB-EV67_04.AKB  event scene 67
#   WAIT.AKB              the wait marks' sheet
#   BG*.AKB, EV*_01.AKB   the random backgrounds and event pictures
#   03.BIN, 08.BIN, 18.BIN, 35.BIN, 45.BIN, 61.BIN, 300.BIN-304.BIN  rule masks, a byte
#                         per pixel of the screen
# and the pop-up picture's definition (popuptool) to the data archive:
#   POP_NOTE.DAT          POP_NOTE.AKB (a coded picture) puffing over the girl's head
set -euo pipefail

pictures="$SAMPLE/pictures/effects"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/layer" "$work/data"

for png in "$pictures"/*.png; do
  name=$(basename "$png" .png)
  case "$name" in
    rule_*) "$TOOLS/akbtool" rule "$png" "$work/data/${name#rule_}.BIN" >/dev/null ;;
    eff0*) "$TOOLS/akbtool" encode "$png" "$work/layer/${name^^}.AKB" ;;
    *) "$TOOLS/akbtool" encode "$png" "$work/layer/${name^^}.AKB" --rgb ;;
  esac
done

# The pop-up rises from (300, 140), growing about its middle.
"$TOOLS/popuptool" make "$work/data/POP_NOTE.DAT" 300 140 40 40 pop_note.akb

# Adds the new members to an archive, keeping the members it holds.
repack() {  # archive folder [--encode]
  local archive=$1 folder=$2 encode=${3:-}
  mkdir "$work/old"
  while IFS=$'\t' read -r member _; do
    "$TOOLS/arctool" cat $encode "$GAME/$archive" "$member" >"$work/old/$member"
  done < <("$TOOLS/arctool" list $encode "$GAME/$archive")
  mapfile -t files < <(find "$work/old" "$folder" -maxdepth 1 -type f | LC_ALL=C sort)
  "$TOOLS/arctool" pack $encode "$GAME/$archive" "${files[@]}"
  rm -rf "$work/old"
}
repack layer.arc "$work/layer"
repack data.arc "$work/data" --encode

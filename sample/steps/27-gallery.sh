#!/usr/bin/env bash
# Adds the event-picture gallery's pictures to the layer archive: its parts sheet, its
# background, the seven page sheets of thumbnails, the own sheets of the groups the
# sample knows, and event picture 7-1 with its overlay, whose pure green lets the picture
# show through (67-1 comes with the screen effects' pictures).
set -euo pipefail

pictures="$SAMPLE/pictures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/new" "$work/old"

"$TOOLS/akbtool" encode "$pictures/cgmode_p.png" "$work/new/CGMODE_P.AKB"
"$TOOLS/akbtool" encode "$pictures/cgmode_bg.png" "$work/new/CGMODE_BG.AKB" --rgb
for p in 0 1 2 3 4 5 6; do
  "$TOOLS/akbtool" encode "$pictures/cgmode_thm0$p.png" "$work/new/CGMODE_THM0$p.AKB" --rgb
done
for sheet in cg_ev07_01a cg_ev06_01 cg_ev67_01 cg_ev12_01 cg_ev27_01; do
  "$TOOLS/akbtool" encode "$pictures/$sheet.png" "$work/new/${sheet^^}.AKB" --rgb
done
"$TOOLS/akbtool" encode "$pictures/ev07_01.png" "$work/new/EV07_01.AKB" --rgb
"$TOOLS/akbtool" encode "$pictures/ev07_01_h01.png" "$work/new/EV07_01_H01.AKB" --rgb

while IFS=$'\t' read -r member _; do
  "$TOOLS/arctool" cat "$GAME/layer.arc" "$member" >"$work/old/$member"
done < <("$TOOLS/arctool" list "$GAME/layer.arc")
mapfile -t files < <(find "$work/old" "$work/new" -maxdepth 1 -type f | LC_ALL=C sort)
"$TOOLS/arctool" pack "$GAME/layer.arc" "${files[@]}"

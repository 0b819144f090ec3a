#!/usr/bin/env bash
# Makes the sample's area files (the hit areas of screen parts, text sources in areas/)
# with areatool and packs them, LZSS-encoded as FileInfo.xml says, into the data archive
# together with the files of data/, which 10-archives.sh packed alone. Each source
# NAME.txt becomes the member NAME.AREA, upper case as the game asks for members.
#   DIALOG.AREA  the yes/no dialog's buttons and check box
#   MES_O.AREA   the message window's bar with its menu open
#   MES_C.AREA   the same with the menu closed
#   TITLE.AREA   the title's main page, TITLE2.AREA its extras page
#   SAVELOAD.AREA the save and load pages' cells, panels, buttons and tabs
#   SAVENOTE.AREA the save-comment dialog's buttons, check box and clear button
#   CONFIG00.AREA the configuration page's controls and tabs
#   CONFIG01.AREA the sound page's controls and tabs
#   BACKLOG00.AREA the backlog page's rows, marks, jump, scroll and page buttons and tabs
#   SCMODE.AREA   the scene replay's slots, page buttons, back and tabs
#   SOUNDMODE.AREA the music room's list rows, scroll bar, volume slider, back and tabs
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for source in "$SAMPLE"/areas/*.txt; do
  name=$(basename "$source" .txt)
  "$TOOLS/areatool" make "$source" "$work/${name^^}.AREA"
done

mapfile -t files < <(find "$SAMPLE/data" "$work" -maxdepth 1 -type f | LC_ALL=C sort)
"$TOOLS/arctool" pack --encode "$GAME/data.arc" "${files[@]}"

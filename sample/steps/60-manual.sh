#!/usr/bin/env bash
# Copies the manual page (manual/man_01.html, the how-to-play page that the help menu
# opens, string 109 of the program's string table) into the game folder's manual folder.
set -euo pipefail

mkdir -p "$GAME/manual"
cp -f "$SAMPLE/manual/man_01.html" "$GAME/manual/man_01.html"

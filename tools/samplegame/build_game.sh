#!/usr/bin/env bash
# Builds the sample game folder: the program, its data-version file, the archives made
# from the sources in sample/, and the save folder with its installation record.
#
#   build_game.sh GAME_DIR SAMPLE_DIR TOOLS_BIN_DIR PROGRAM
set -euo pipefail

game=$1
sample=$2
tools=$3
program=$4

save_name=savedata   # the save-folder name of the program's string table

mkdir -p "$game" "$game/$save_name"
# A copy, not a link: the program finds its data beside its own file.
cp -f "$program" "$game/vessrane.tmp" && mv -f "$game/vessrane.tmp" "$game/vessrane"
cp -f "$sample/FileInfo.xml" "$game/FileInfo.xml"

# The installation record names the folder in the program's own path form: Shift-JIS
# with backslashes and a trailing backslash; links resolved, as the program sees its own
# folder.
install_path=$(cd "$game" && pwd -P)
install_path=${install_path//\//\\}\\
{
  printf '<?xml version="1.0" encoding="Shift_JIS"?>\r\n'
  printf '<InstallSetting>\r\n'
  printf '\t<InstallPath>%s</InstallPath>\r\n' "$install_path"
  printf '\t<RunExe>%s</RunExe>\r\n' "${install_path}vessrane"
  printf '</InstallSetting>\r\n'
} | iconv -f UTF-8 -t CP932 > "$game/$save_name/${save_name}_inst.xml"

# Each further piece of the game adds its archives here.
for step in "$sample"/steps/*.sh; do
  [ -e "$step" ] || continue
  GAME="$game" SAMPLE="$sample" TOOLS="$tools" bash "$step"
done

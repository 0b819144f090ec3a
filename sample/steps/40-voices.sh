#!/usr/bin/env bash
# Makes the sample's voices with the Ogg writer and packs them into the voice archive
# together with the files of voice/, which 10-archives.sh packed alone. Member names
# are upper case, as the game asks for members; the fourth letter names the speaker.
#   V01A0001.OGG  speaker a, 2.5 s
#   V01B0001.OGG  speaker b, exactly 3 s
#   V01C0001.OGG  speaker c, 1.2 s
#   V01A0002.OGG  speaker a, 3 s, looping from 1 s to its end (the loop comments)
#   V01B0002.OGG  speaker b, 4 s, low: the murmur behind her voice in the epilogue
#   VO_Y9999.OGG  the sound page's test voice for all voices, and VO_A9999.OGG to
#   VO_F9999.OGG  those of its six characters (speakers a, c, b, d, e, f), 1 s each
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$TOOLS/oggtool" voice "$work/V01A0001.OGG" --seconds 2.5 --pitch 220
"$TOOLS/oggtool" voice "$work/V01B0001.OGG" --seconds 3 --pitch 140
"$TOOLS/oggtool" voice "$work/V01C0001.OGG" --seconds 1.2 --pitch 260
"$TOOLS/oggtool" voice "$work/V01A0002.OGG" --seconds 3 --pitch 200 --loop 44100:132300
"$TOOLS/oggtool" voice "$work/V01B0002.OGG" --seconds 4 --pitch 110
pitch=180
for letter in Y A B C D E F; do
  "$TOOLS/oggtool" voice "$work/VO_${letter}9999.OGG" --seconds 1 --pitch $pitch
  pitch=$((pitch + 15))
done

mapfile -t files < <(find "$SAMPLE/voice" "$work" -maxdepth 1 -type f | LC_ALL=C sort)
"$TOOLS/arctool" pack "$GAME/voice.arc" "${files[@]}"

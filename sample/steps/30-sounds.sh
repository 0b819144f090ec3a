#!/usr/bin/env bash
# Writes the sample's music and sound effects with wavtool and packs them, uncompressed,
# into the music and effect archives together with the files of music/ and effect/,
# which 10-archives.sh packed alone. Member names are upper case, as the game asks for
# members; they are the names the game's screens play.
#   OP_INST.WAV        title and music-room theme, looping
#   OP_INST_SHORT.WAV  a short form of it, looping
#   BGM_SAMPLE.WAV     the story's background music, looping
#   ED_SHORT.WAV       the ending song under the staff roll, looping
#   SES_001.WAV        decide          SES_002.WAV  cancel
#   SES_003.WAV        quick save      SES_004.WAV  quick load
#   SEG_001.WAV        the sound page's test effect
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/music" "$work/effect"

# Frequencies of the notes used (equal temperament, A4 = 440 Hz).
A3=220.00 C4=261.63 D4=293.66 E4=329.63 F4=349.23 G4=392.00 A4=440.00 B4=493.88
C5=523.25 E5=659.25 G5=783.99 A5=880.00 C6=1046.50 E6=1318.51

"$TOOLS/wavtool" write "$work/music/OP_INST.WAV" --volume 0.3 --note-seconds 0.4 --loop-all \
  --notes $C4,$E4,$G4,$C5,$G4,$E4,$A3,$C4,$E4,$A4,$E4,$C4,$F4,$A4,$C5,$A4,$G4,$B4,$D4,$G4
"$TOOLS/wavtool" write "$work/music/OP_INST_SHORT.WAV" --volume 0.3 --note-seconds 0.4 --loop-all \
  --notes $C4,$E4,$G4,$C5,$G4,$E4,$G4,$B4,$D4,$G4
"$TOOLS/wavtool" write "$work/music/BGM_SAMPLE.WAV" --volume 0.25 --note-seconds 0.5 --loop-all \
  --notes $A3,$C4,$E4,$A4,$F4,$A4,$C5,$A4,$C4,$E4,$G4,$C5,$G4,$B4,$D4,$G4
"$TOOLS/wavtool" write "$work/music/ED_SHORT.WAV" --volume 0.25 --note-seconds 0.6 --loop-all \
  --notes $F4,$A4,$C5,$A4,$E4,$G4,$C5,$G4,$D4,$F4,$A4,$F4,$C4,$E4,$G4,$C5

"$TOOLS/wavtool" write "$work/effect/SES_001.WAV" --volume 0.4 --note-seconds 0.06 --notes $A5,$E6
"$TOOLS/wavtool" write "$work/effect/SES_002.WAV" --volume 0.4 --note-seconds 0.08 --notes $E5,$A4
"$TOOLS/wavtool" write "$work/effect/SES_003.WAV" --volume 0.4 --note-seconds 0.08 --notes $C5,$E5,$G5
"$TOOLS/wavtool" write "$work/effect/SES_004.WAV" --volume 0.4 --note-seconds 0.08 --notes $G5,$E5,$C5
"$TOOLS/wavtool" write "$work/effect/SEG_001.WAV" --volume 0.4 --note-seconds 0.15 --notes $C6,$E6,$C6

for kind in music effect; do
  mapfile -t files < <(find "$SAMPLE/$kind" "$work/$kind" -maxdepth 1 -type f | LC_ALL=C sort)
  "$TOOLS/arctool" pack "$GAME/$kind.arc" "${files[@]}"
done

#!/usr/bin/env bash
# Remakes the PNG sources of the sample's pictures with ImageMagick. The PNG files are
# kept in the repository, so the game build needs only the picture tool; run this by
# hand after changing a recipe, then update the rectangle in ../steps/20-pictures.sh
# if the figure's extent changed (`convert chara_sample.png -format %@ info:`).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
IM=${IM:-/usr/bin/convert}

# The background: a sky and a field in gradients, a sun and a house.
"$IM" -size 1280x470 gradient:'#5b8fd6-#cfe2f3' \( -size 1280x250 gradient:'#6aa84f-#274e13' \) -append \
  -fill '#ffd966' -draw 'circle 1000,150 1060,150' \
  -fill '#b45f06' -draw 'rectangle 200,340 420,560' \
  -fill '#7f2704' -draw 'polygon 180,340 310,250 440,340' \
  -fill '#fff2cc' -draw 'rectangle 260,420 320,480' \
  -strip PNG24:bg_sample.png

# The evening over it: pure green keeps the background, the rest replaces its colour.
"$IM" -size 1280x720 xc:'#00ff00' +antialias \
  -fill '#e69138' -draw 'rectangle 0,0 1279,120' \
  -fill '#f6b26b' -draw 'rectangle 0,121 1279,240' \
  -fill '#ffe599' -draw 'rectangle 260,420 320,480' \
  -strip PNG24:bg_sample_evening.png

# A figure on a transparent ground, with soft edges.
"$IM" -size 400x600 xc:none \
  -fill '#f4cccc' -draw 'circle 200,140 200,62' \
  -fill '#3d85c6' -draw 'roundrectangle 112,232 288,588 40,40' \
  -fill '#1c4587' -draw 'rectangle 150,300 250,320' \
  -strip PNG32:chara_sample.png

# The message window's parts sheet, 1420 x 870, transparent where nothing is drawn. Where
# each part lies is the message window's layout (scene/mes_button.h):
#   (0, 0)-(1280, 225)       the window's shape: only its alpha is used (opaque inside)
#   (0, 225)-(1280, 450)     the frame decoration laid over the coloured shape
#   (0, 450 + 70 s)          choice rows 690 x 70 in states 0-2
#   (690 + 50 i, 450 + 60 s) bar buttons 0-10 and (1240, ...) the menu button, 50 x 60,
#                            in states 0 normal, 1 hovered, 2 lit, 3 disabled
#   (780, 690 + 44 s)        the hide button, 44 x 44
#   (690, 690)-(780, 780)    the tooltip frame (30-pixel corners, 18-pixel tiles at 720); the
#                            top and bottom rows are empty in their outer 15 pixels, where
#                            the balloon reaches over its button and its tail hangs
#   (720, 780), (720, 840)   the tooltip's tails, up and down, in those outer 15 pixels
#   (1280, 69 f)             click-wait icon with a voice: a speaker with f sound waves, 4 frames
#   (1350, 69 f)             click-wait icon: 8 dots round a circle, dot f lit, 8 frames
FONT=${FONT:-/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf}
state_fill=('rgba(34,48,74,0.92)' 'rgba(62,96,150,0.95)' 'rgba(201,162,39,0.95)' 'rgba(70,70,70,0.55)')
state_text=('#e8eefc' '#ffffff' '#2a1e00' '#9a9a9a')
labels=(Save Load Q.Save Q.Load Loop Scene Log Auto Read Skip Config)
args=(-size 1420x870 xc:none
  -fill white -draw 'roundrectangle 12,8 1267,216 22,22'
  -fill none -stroke 'rgba(220,232,255,0.85)' -strokewidth 2 -draw 'roundrectangle 20,241 1259,433 16,16'
  -stroke 'rgba(255,214,120,0.9)' -strokewidth 1 -draw 'line 250,284 560,284'
  -stroke none -font "$FONT" -pointsize 10)
for s in 0 1 2 3; do
  y=$((450 + 60 * s))
  for i in $(seq 0 10); do
    x=$((690 + 50 * i))
    label=${labels[$i]}
    args+=(-fill "${state_fill[$s]}" -stroke 'rgba(220,232,255,0.7)' -strokewidth 1
      -draw "roundrectangle $((x + 3)),$((y + 8)) $((x + 46)),$((y + 51)) 8,8"
      -stroke none -fill "${state_text[$s]}" -annotate "+$((x + 25 - 3 * ${#label}))+$((y + 34))" "$label")
  done
  args+=(-fill "${state_fill[$s]}" -stroke 'rgba(220,232,255,0.7)' -draw "roundrectangle 1243,$((y + 8)) 1286,$((y + 51)) 8,8"
    -stroke "${state_text[$s]}" -strokewidth 3
    -draw "line 1253,$((y + 20)) 1276,$((y + 20))" -draw "line 1253,$((y + 29)) 1276,$((y + 29))"
    -draw "line 1253,$((y + 38)) 1276,$((y + 38))" -stroke none -strokewidth 1)
  hy=$((690 + 44 * s))
  args+=(-fill "${state_fill[$s]}" -stroke 'rgba(220,232,255,0.7)' -draw "circle 802,$((hy + 22)) 802,$((hy + 3))"
    -stroke "${state_text[$s]}" -strokewidth 3
    -draw "line 794,$((hy + 14)) 810,$((hy + 30))" -draw "line 810,$((hy + 14)) 794,$((hy + 30))"
    -stroke none -strokewidth 1)
done
for s in 0 1 2; do
  y=$((450 + 70 * s))
  args+=(-fill "${state_fill[$s]}" -stroke 'rgba(220,232,255,0.7)' -draw "roundrectangle 8,$((y + 6)) 681,$((y + 63)) 14,14" -stroke none)
done
args+=(-fill 'rgba(20,30,50,0.92)' -stroke 'rgba(220,232,255,0.9)' -strokewidth 2
  -draw 'roundrectangle 691,706 778,764 12,12' -stroke none -strokewidth 1
  -draw 'polygon 720,852 750,852 735,869' -draw 'polygon 735,781 720,797 750,797')
for f in 0 1 2 3 4 5 6 7; do
  y=$((69 * f))
  for d in 0 1 2 3 4 5 6 7; do
    read -r dx dy < <(awk -v d="$d" 'BEGIN { a = d * 3.14159265 / 4; printf "%d %d\n", 35 + 20 * sin(a), 34 - 20 * cos(a) }')
    if [ "$d" -eq "$f" ]; then
      args+=(-fill '#ffd54a' -draw "circle $((1350 + dx)),$((y + dy)) $((1350 + dx + 5)),$((y + dy))")
    else
      args+=(-fill 'rgba(255,255,255,0.45)' -draw "circle $((1350 + dx)),$((y + dy)) $((1350 + dx + 3)),$((y + dy))")
    fi
  done
done
for f in 0 1 2 3; do
  y=$((69 * f))
  args+=(-fill '#e8eefc' -draw "rectangle 1296,$((y + 27)) 1305,$((y + 41))"
    -draw "polygon 1305,$((y + 27)) 1317,$((y + 17)) 1317,$((y + 51)) 1305,$((y + 41))"
    -fill none -stroke '#ffd54a' -strokewidth 3)
  for w in $(seq 1 "$f"); do
    r=$((6 + 8 * w))
    args+=(-draw "arc $((1317 - r)),$((y + 34 - r)) $((1317 + r)),$((y + 34 + r)) -50,50")
  done
  args+=(-stroke none -strokewidth 1)
done
"$IM" "${args[@]}" -strip PNG32:message_p.png

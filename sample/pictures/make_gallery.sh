#!/usr/bin/env bash
# Remakes the PNG sources of the event-picture gallery with ImageMagick (run by hand after
# changing a recipe; the PNG files are kept in the repository).
#
# Every piece that a test looks for has a colour of its own, so that a probe of the
# composed frame tells which piece lies where: the percent digit d is drawn in
# rgb(255,240,16d), its sign in rgb(255,240,200); the large digit d in rgb(240,255,16d),
# the slash in rgb(240,255,200); the small digit d in rgb(220,220,16d+8). Thumbnail b of
# page sheet p is filled with rgb(32p+16,20b+10,192), variation v of a group's own sheet
# with rgb(32,128+16v,64+g) (g a number per group; the green stops at 255).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
IM=${IM:-/usr/bin/convert}
FONT=${FONT:-/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf}

# The parts sheet "CGmode_p.akb", 1465 x 920, transparent where nothing is drawn; the
# rectangles are the gallery's layout (screens/cg_sheet.h).
args=(-size 1465x920 xc:none +antialias -font "$FONT")
for d in 0 1 2 3 4 5 6 7 8 9; do
  args+=(-fill "rgb(255,240,$((16 * d)))" -pointsize 80 -annotate +$((474 + 72 * d + 12))+70 "$d")
  args+=(-fill "rgb(240,255,$((16 * d)))" -pointsize 28 -annotate +$((474 + 28 * d + 6))+101 "$d")
  args+=(-fill "rgb(220,220,$((16 * d + 8)))" -pointsize 22 -annotate +$((782 + 23 * d + 5))+97 "$d")
done
args+=(-fill 'rgb(255,240,200)' -pointsize 70 -annotate +1198+68 '%')
args+=(-fill 'rgb(240,255,200)' -pointsize 28 -annotate +760+101 '/')
# The cell frames: seen (a light rim round an open window), the cursors (hovered, pressed)
# and the locked frame (closed, with a lock).
args+=(-fill none -stroke 'rgb(230,230,240)' -strokewidth 3 -draw 'rectangle 475,105 706,236')
args+=(-stroke 'rgb(255,220,60)' -strokewidth 5 -draw 'rectangle 476,240 705,369')
args+=(-stroke 'rgb(255,140,30)' -strokewidth 5 -draw 'rectangle 476,374 705,503' -stroke none)
args+=(-fill 'rgb(60,60,70)' -draw 'rectangle 474,506 707,639' -fill 'rgb(120,120,130)'
  -draw 'roundrectangle 571,560 611,600 6,6' -fill none -stroke 'rgb(120,120,130)' -strokewidth 6
  -draw 'arc 576,535 606,575 180,360' -stroke none)
# Gallery page buttons 1-7 in rows normal, hovered, shown (pressed), disabled.
rowfill=('rgba(40,60,100,0.9)' 'rgba(70,110,170,0.95)' 'rgba(200,160,40,0.95)' 'rgba(70,70,70,0.6)')
for b in 0 1 2 3 4 5 6; do
  for r in 0 1 2 3; do
    x=$(((b % 5) * 80 + 708)); y=$(((b / 5) * 168 + 104 + 42 * r))
    args+=(-fill "${rowfill[$r]}" -draw "roundrectangle $((x + 2)),$((y + 2)) $((x + 77)),$((y + 39)) 8,8")
    args+=(-fill white -pointsize 26 -annotate +$((x + 32))+$((y + 31)) "$((b + 1))")
  done
done
for r in 0 1 2 3; do
  # Gallery arrows (80 x 56), back (48 x 48), viewer arrows (55 x 58).
  y=$((104 + 56 * r))
  args+=(-fill "${rowfill[$r]}" -draw "polygon 1148,$((y + 6)) 1118,$((y + 50)) 1178,$((y + 50))")
  args+=(-fill "${rowfill[$r]}" -draw "polygon 1228,$((y + 50)) 1198,$((y + 6)) 1258,$((y + 6))")
  y=$((104 + 48 * r))
  args+=(-fill "${rowfill[$r]}" -draw "circle 1292,$((y + 24)) 1292,$((y + 3))" -fill white -pointsize 30
    -annotate +1281+$((y + 35)) "×")
  y=$((104 + 58 * r))
  args+=(-fill "${rowfill[$r]}" -draw "polygon 1320,$((y + 29)) 1366,$((y + 4)) 1366,$((y + 54))")
  args+=(-fill "${rowfill[$r]}" -draw "polygon 1420,$((y + 29)) 1374,$((y + 4)) 1374,$((y + 54))")
  # The scene-replay and music tabs (158 x 129).
  y=$((129 * r))
  args+=(-fill "${rowfill[$r]}" -draw "roundrectangle 162,$((y + 4)) 311,$((y + 124)) 12,12"
    -fill white -pointsize 28 -annotate +180+$((y + 74)) "SCENE")
  args+=(-fill "${rowfill[$r]}" -draw "roundrectangle 320,$((y + 4)) 469,$((y + 124)) 12,12"
    -fill white -pointsize 28 -annotate +345+$((y + 74)) "MUSIC")
done
# The gallery's own tab, shown as the current one.
args+=(-fill 'rgba(200,160,40,0.95)' -draw 'roundrectangle 4,262 153,382 12,12' -fill 'rgb(40,30,0)'
  -pointsize 40 -annotate +50+336 'CG')
# The viewer's page indicator, its bottom band and the gallery's.
args+=(-fill 'rgba(255,255,255,0.5)' -draw 'rectangle 1433,320 1464,357')
args+=(-fill 'rgba(10,20,40,0.75)' -draw 'rectangle 0,661 1279,725')
args+=(-fill 'rgba(20,30,60,0.8)' -draw 'rectangle 0,855 1279,919')
"$IM" "${args[@]}" -strip PNG32:cgmode_p.png

# The gallery's background.
"$IM" -size 1280x720 gradient:'#1d2b44-#3d5a80' -fill 'rgba(255,255,255,0.08)' \
  -draw 'circle 1040,160 1040,20' -draw 'circle 200,620 200,540' \
  -fill 'rgb(230,236,255)' -font "$FONT" -pointsize 44 -annotate +172+150 'EVENT GALLERY' \
  -strip PNG24:cgmode_bg.png

# The page sheets: the first variation of each group of the page.
for p in 0 1 2 3 4 5 6; do
  args=(-size 912x384 xc:black -font "$FONT" -pointsize 24)
  for b in $(seq 0 11); do
    x=$((228 * (b % 4))); y=$((128 * (b / 4)))
    args+=(-fill "rgb($((32 * p + 16)),$((20 * b + 10)),192)" -draw "rectangle $x,$y $((x + 227)),$((y + 127))"
      -fill white -annotate +$((x + 8))+$((y + 120)) "$((12 * p + b))")
  done
  "$IM" "${args[@]}" -strip "PNG24:cgmode_thm0$p.png"
done

# The groups' own sheets, every variation of the group.
group_sheet() {  # name, variations, g
  local rows=$((($2 + 3) / 4)) args=()
  args=(-size 912x$((128 * rows)) xc:black -font "$FONT" -pointsize 24)
  for v in $(seq 0 $(($2 - 1))); do
    x=$((228 * (v % 4))); y=$((128 * (v / 4)))
    args+=(-fill "rgb(32,$((128 + 16 * v)),$((64 + $3)))" -draw "rectangle $x,$y $((x + 227)),$((y + 127))"
      -fill white -annotate +$((x + 8))+$((y + 120)) "$1 $v")
  done
  "$IM" "${args[@]}" -strip "PNG24:$1.png"
}
group_sheet cg_ev07_01a 5 0
group_sheet cg_ev06_01 34 2
group_sheet cg_ev67_01 4 3
group_sheet cg_ev27_01 7 27
group_sheet cg_ev12_01 1 12

# Event picture 7-1: a room at dusk; its overlay lays a lamp's glow and a figure over
# it, with pure green where the room shows through.
"$IM" -size 1280x720 gradient:'#3b2f4a-#c98a5b' \
  -fill 'rgb(90,60,40)' -draw 'rectangle 0,560 1279,719' \
  -fill 'rgb(250,210,120)' -draw 'rectangle 880,140 1100,380' \
  -strip PNG24:ev07_01.png
"$IM" -size 1280x720 xc:'#00ff00' +antialias \
  -fill 'rgb(255,236,170)' -draw 'circle 300,300 300,220' \
  -fill 'rgb(200,40,60)' -draw 'rectangle 560,300 700,700' \
  -strip PNG24:ev07_01_h01.png

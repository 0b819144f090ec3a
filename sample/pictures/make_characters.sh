#!/usr/bin/env bash
# Remakes the PNG sources of the sample's two standing characters with ImageMagick. Every
# picture lies on a canvas 2048 pixels wide whose middle column (x 1024) is the figure's
# centre line, so that a body, its faces and its extra parts line up at their own
# coordinates. The PNG files are kept in the repository, so the game build needs only
# the picture tool; run this by hand after changing a recipe, then update the rectangles
# in ../steps/25-characters.sh if an extent changed (`convert F.png -format %@ info:`).
#
#   a_sample     class a (the first letter): a girl in blue, 2048 x 1100
#   a_sample_f1  her smiling face, 2048 x 520
#   a_sample_x1  a red ribbon for her hair, 2048 x 520
#   b_sample     class b: a boy in green, 2048 x 1100
#   b_sample_f1  his surprised face, 2048 x 520
#   b_sample_x1  a blush over his cheeks, half transparent, 2048 x 520
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
IM=${IM:-/usr/bin/convert}

skin='#f9d9c4'
ink='#3b2a20'

# A face covers the old one with a patch of skin and draws the new features on it.
"$IM" -size 2048x1100 xc:none \
  -fill '#5b3a29' -draw 'roundrectangle 900,300 1148,760 90,90' \
  -fill '#3d85c6' -draw 'polygon 934,540 1114,540 1190,1099 858,1099' \
  -fill '#ffffff' -draw 'polygon 984,540 1064,540 1024,600' \
  -fill "$skin" -draw 'rectangle 1004,470 1044,545' \
  -fill "$skin" -draw 'circle 1024,400 1024,305' \
  -fill '#5b3a29' -draw 'polygon 929,400 940,330 1000,300 1048,300 1108,330 1119,400 1092,352 1024,338 956,352' \
  -fill "$ink" -draw 'ellipse 990,418 10,14 0,360' -draw 'ellipse 1058,418 10,14 0,360' \
  -fill none -stroke "$ink" -strokewidth 3 -draw 'line 1014,458 1034,458' \
  -strip PNG32:a_sample.png

"$IM" -size 2048x520 xc:none \
  -fill "$skin" -draw 'ellipse 1024,435 78,48 0,360' \
  -fill none -stroke "$ink" -strokewidth 4 \
  -draw 'polyline 978,422 990,408 1002,422' -draw 'polyline 1046,422 1058,408 1070,422' \
  -stroke none -fill '#c0504d' -draw 'ellipse 1024,452 16,11 0,180' \
  -strip PNG32:a_sample_f1.png

"$IM" -size 2048x520 xc:none \
  -fill '#cc0000' -draw 'polygon 1100,345 1068,327 1068,363' -draw 'polygon 1100,345 1132,327 1132,363' \
  -fill '#990000' -draw 'circle 1100,345 1100,337' \
  -strip PNG32:a_sample_x1.png

"$IM" -size 2048x1100 xc:none \
  -fill '#1c2841' -draw 'circle 1024,395 1024,290' \
  -fill '#38761d' -draw 'polygon 924,540 1124,540 1200,1099 848,1099' \
  -fill '#ffffff' -draw 'polygon 994,540 1054,540 1024,620' \
  -fill "$skin" -draw 'rectangle 1002,480 1046,545' \
  -fill "$skin" -draw 'circle 1024,410 1024,318' \
  -fill '#1c2841' -draw 'polygon 932,410 936,340 990,306 1058,306 1112,340 1116,410 1096,360 1040,346 990,350 950,366' \
  -fill "$ink" -draw 'ellipse 992,424 8,11 0,360' -draw 'ellipse 1056,424 8,11 0,360' \
  -fill none -stroke "$ink" -strokewidth 4 -draw 'line 976,400 1004,396' -draw 'line 1044,396 1072,400' \
  -strokewidth 3 -draw 'line 1010,466 1038,466' \
  -strip PNG32:b_sample.png

"$IM" -size 2048x520 xc:none \
  -fill "$skin" -draw 'ellipse 1024,440 74,44 0,360' \
  -fill '#ffffff' -stroke "$ink" -strokewidth 2 -draw 'circle 992,424 992,410' -draw 'circle 1056,424 1056,410' \
  -stroke none -fill "$ink" -draw 'circle 992,424 992,418' -draw 'circle 1056,424 1056,418' \
  -fill '#8e2b2b' -draw 'ellipse 1024,466 9,11 0,360' \
  -strip PNG32:b_sample_f1.png

"$IM" -size 2048x520 xc:none \
  -fill '#ff6f8f80' -draw 'ellipse 976,452 16,7 0,360' -draw 'ellipse 1072,452 16,7 0,360' \
  -strip PNG32:b_sample_x1.png

for f in a_sample a_sample_f1 a_sample_x1 b_sample b_sample_f1 b_sample_x1; do
  printf '%s %s\n' "$f" "$("$IM" "$f.png" -format %@ info:)"
done

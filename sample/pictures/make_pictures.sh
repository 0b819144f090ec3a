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

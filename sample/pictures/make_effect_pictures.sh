#!/usr/bin/env bash
# Remakes the PNG sources of the screen effects' pictures and rule masks (in effects/)
# with ImageMagick. The PNG files are kept in the repository, so the game build needs
# only the picture tool; run this by hand after changing a recipe.
#   eff00        the colour rasters' picture (only its alpha counts): soft bars
#   eff01        the alarm light: red at the edges of the screen
#   eff02        the turning tiles (its top-left 64 x 64)
#   eff03        a ring, grown from the centre
#   eff04        the aurora, drawn additively
#   eff05        the random pictures' mask: opaque in the middle, soft to the edges
#   ev50_04      the blinking picture           ev67_01-04  event scene 67 in turn
#   wait         the wait marks: three marks, the growing end, the complete end
#   bg*, ev*     the random backgrounds and event pictures
#   rule_NN      rule masks in grey, white last
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/effects"
IM=${IM:-convert}

"$IM" -size 1328x720 xc:white -alpha set -channel A -fx '0.55+0.45*sin(i/9)' +channel \
  -strip PNG32:eff00.png
"$IM" -size 1280x720 radial-gradient:'rgba(255,40,20,0)-rgba(255,40,20,0.85)' -strip PNG32:eff01.png
"$IM" -size 64x64 xc:none -fill '#f4c2ff' -draw 'polygon 32,1 63,32 32,63 1,32' \
  -fill '#8e7cc3' -draw 'circle 32,32 32,20' -strip PNG32:eff02.png
"$IM" -size 512x512 xc:none -fill none -stroke '#cfe2f3' -strokewidth 10 -draw 'circle 256,256 256,40' \
  -channel A -blur 0x4 +channel -strip PNG32:eff03.png
"$IM" -size 1280x720 xc:'rgb(60,220,160)' \( -size 1280x720 xc:black -fx 'exp(-((j-420-50*sin(i/110))/60)^2)' \) \
  -alpha off -compose CopyOpacity -composite -strip PNG32:eff04.png
"$IM" -size 1280x720 radial-gradient:'white-rgba(255,255,255,0)' -strip PNG32:eff05.png

# A picture of a scene: sky, ground and a figure, coloured by its arguments.
scene() {  # name sky1 sky2 ground figure x
  "$IM" -size 1280x460 gradient:"$2-$3" \( -size 1280x260 gradient:"$4-#1e1e1e" \) -append \
    -fill "$5" -draw "ellipse $6,430 70,150 0,360" -draw "circle $6,250 $6,205" -strip PNG24:"$1.png"
}
scene ev50_04 '#20124d' '#674ea7' '#3d3d6b' '#f3f3f3' 640
scene ev67_01 '#f6b26b' '#ffe599' '#6aa84f' '#990000' 300
scene ev67_02 '#e69138' '#f9cb9c' '#38761d' '#990000' 520
scene ev67_03 '#b45f06' '#e6b8af' '#274e13' '#990000' 760
scene ev67_04 '#20124d' '#a64d79' '#0c343d' '#990000' 980

"$IM" -size 540x108 xc:'#202020' -fill '#ffd966' \
  -draw 'circle 54,54 54,24' -draw 'circle 162,54 162,24' -draw 'circle 270,54 270,24' \
  -fill '#7f6000' -draw 'circle 378,54 378,34' \
  -fill '#ffffff' -draw 'polygon 486,14 497,44 528,44 503,62 512,94 486,75 460,94 469,62 444,44 475,44' \
  -strip PNG24:wait.png

# The random backgrounds and event pictures: the same scene in many colours.
skies=('#5b8fd6' '#cfe2f3' '#f6b26b' '#ffe599' '#8e7cc3' '#d9d2e9' '#6fa8dc' '#fce5cd' '#76a5af' '#d0e0e3'
       '#e06666' '#f4cccc' '#93c47d' '#d9ead3' '#c27ba0' '#ead1dc')
grounds=('#6aa84f' '#38761d' '#b45f06' '#783f04' '#45818e' '#0b5394' '#7f6000' '#274e13')
i=0
for name in bg01_06 bg03 bg04c bg02 bg21d bg22_01 bg16c bg24c bg08 bg18 bg05c bg23_01 bg11 bg19 bg15a bg13; do
  scene "$name" "${skies[i % 16]}" "${skies[(i + 5) % 16]}" "${grounds[i % 8]}" "${grounds[(i + 3) % 8]}" $((100 + 70 * i))
  i=$((i + 1))
done
for name in ev02_01 ev03_01 ev05_01 ev09_01 ev10_01 ev12_01 ev13_01 ev14_01 ev16_01 ev17_01 ev18_01 ev19_01 \
            ev21_01 ev22_01 ev29_01 ev32_01 ev45_01 ev46_01 ev47_01 ev50_01 ev53_01 ev54_01 ev56_01 ev60_01 \
            ev64_01 ev65_01 ev66_01; do
  scene "$name" "${skies[(i * 3) % 16]}" "${skies[(i + 7) % 16]}" "${grounds[(i * 5) % 8]}" '#f3f3f3' $((80 + 43 * (i % 27)))
  i=$((i + 1))
done

# Rule masks: 18 a diagonal, 61 from the centre out, 302-304 wipes from the left, the
# top and the right; 03 blinds from the left of each 64-pixel band (the full-screen
# text's rule fade), 08 a diagonal from the bottom left (the opening's full screen), 45
# from the middle row out (the switch-off wipe), 300 and 301 from the left (the opening's
# lines; only their first 40 or 48 rows count), 35 from the bottom up (the letter's clear).
"$IM" -size 1280x720 -define gradient:angle=135 gradient:black-white -colorspace Gray -depth 8 -strip PNG8:rule_18.png
"$IM" -size 1280x720 radial-gradient:black-white -colorspace Gray -depth 8 -strip PNG8:rule_61.png
"$IM" -size 720x1280 gradient:black-white -rotate -90 -colorspace Gray -depth 8 -strip PNG8:rule_302.png
"$IM" -size 1280x720 gradient:black-white -colorspace Gray -depth 8 -strip PNG8:rule_303.png
"$IM" -size 720x1280 gradient:black-white -rotate 90 -colorspace Gray -depth 8 -strip PNG8:rule_304.png
"$IM" -size 1280x720 xc:black -fx 'mod(i,64)/63' -colorspace Gray -depth 8 -strip PNG8:rule_03.png
"$IM" -size 1280x720 -define gradient:angle=45 gradient:black-white -colorspace Gray -depth 8 -strip PNG8:rule_08.png
"$IM" -size 1280x720 xc:black -fx 'abs(j-360)/360' -colorspace Gray -depth 8 -strip PNG8:rule_45.png
"$IM" -size 720x1280 gradient:black-white -rotate -90 -colorspace Gray -depth 8 -strip PNG8:rule_300.png
"$IM" -size 720x1280 gradient:black-white -rotate -90 -colorspace Gray -depth 8 -strip PNG8:rule_301.png
"$IM" -size 1280x720 gradient:white-black -colorspace Gray -depth 8 -strip PNG8:rule_35.png

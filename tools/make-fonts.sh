#!/bin/sh
# Rebuilds the built-in font tables from Debian's console fonts (package
# console-setup-linux) and this project's own glyphs.
set -e
cd "$(dirname "$0")/.."
F=/usr/share/consolefonts
OUT=runtime/graphics/fonts
# The VGA shapes of console-setup, with the faces of codes 1 and 2 from its
# VGA-shaped Terminus (the VGA font draws their mouths otherwise) and four
# accented letters from a second VGA font.
python3 tools/psf2table.py font16 16 $OUT/font16.cpp $F/FullGreek-TerminusBoldVGA16.psf.gz:01-02 \
  $F/FullGreek-VGA16.psf.gz $F/Uni2-VGA16.psf.gz
python3 tools/psf2table.py font14 14 $OUT/font14.cpp \
  $F/FullGreek-Terminus14.psf.gz $F/Vietnamese-Terminus14.psf.gz
# Box drawing, shades and blocks made by rule, so that their lines meet,
# single and double; the triangles, Greek letters and signs drawn for this
# project, as the unicode tables of the VGA8 fonts give arrows and wrong
# glyphs for them or lack them; the round letters from another VGA8 font.
python3 tools/psf2table.py font8 8 $OUT/font8.cpp box8:b0-df tools/glyphs8.txt \
  $F/Hebrew-VGA8.psf.gz $F/Uni2-VGA8.psf.gz

#!/bin/sh
# Rebuilds the built-in font tables from Debian's console fonts
# (packages console-data and console-setup-linux).
set -e
cd "$(dirname "$0")/.."
F=/usr/share/consolefonts
OUT=runtime/graphics/fonts
python3 tools/psf2table.py font16 16 $OUT/font16.cpp $F/default8x16.psf.gz
python3 tools/psf2table.py font14 14 $OUT/font14.cpp \
  $F/FullGreek-Terminus14.psf.gz $F/Vietnamese-Terminus14.psf.gz
# Box drawing and blocks from one font so that their lines meet; the round
# letters from another; the few signs both lack from a code-page font.
python3 tools/psf2table.py font8 8 $OUT/font8.cpp \
  $F/Uni2-VGA8.psf.gz:b0-df $F/Hebrew-VGA8.psf.gz $F/Uni2-VGA8.psf.gz $F/cp865-8x8.psf.gz@cp865

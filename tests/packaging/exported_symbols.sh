#!/bin/sh
# Fails when the library exports a name that a program of its own could
# also choose. Allowed are the application interface (docs/interface.md:
# the intrinsics, sdivx, mkarrayv, dseg, heaplo, heapptr and main), names in
# the namespace rt or starting with rt_, and the C++ library's templates and
# personality routine that every C++ program shares (std::, __gnu_cxx::,
# placement new).
#   exported_symbols.sh NM LIBRARY
set -eu
nm=$1
library=$2
# AddressSanitizer adds an indicator __odr_asan.NAME beside each global NAME.
names=$("$nm" -g --defined-only "$library" | awk 'NF == 3 { sub(/^__odr_asan\./, "", $3); print $3 }' |
  sort -u)
count=$(echo "$names" | grep -c .) || true
if [ "$count" -eq 0 ]; then
  echo "$library: no exported names"
  exit 1
fi
# Special names (typeinfo, vtables, guards, local statics) come before the
# nested name: _ZTIN2rt..., _ZGVZN2rt..., _ZZN2rt...
special='_Z(T[HISTVW]|GV)?Z?'
foreign=$(echo "$names" | grep -Ev \
  -e '^(intr[0-9]+[ab]?|sdivx|mkarrayv|dseg|heaplo|heapptr|main)$' \
  -e '^rt_' \
  -e "^${special}N[rVKRO]*2rt[0-9]" \
  -e "^${special}N?[rVK]*(S[abdiost]|9__gnu_cxx)" -e '^_Zn[wa][jm]Pv$' \
  -e '^DW\.ref\.(__gxx_personality_v0|_ZTIN2rt)') || true
if [ -n "$foreign" ]; then
  echo "$library exports names outside the application interface and rt:"
  echo "$foreign" | while read -r name; do
    printf '  %s' "$name"
    demangled=$(echo "$name" | c++filt)
    [ "$demangled" = "$name" ] || printf '  (%s)' "$demangled"
    echo
  done
  exit 1
fi
echo "$count exported names, all in the application interface or rt"

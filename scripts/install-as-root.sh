#!/bin/sh
# sudo make install in a user's tree: installs what the user built and
# gives back to the tree's owner the one file that root writes in the tree,
# the install manifest. Running a tree's build code as root trusts the
# tree (README); what this script does itself follows no link of the
# user's.
#   install-as-root.sh BUILD PREFIX
set -eu
build=$1
prefix=$2
manifest=$build/install_manifest.txt
# Whatever the user left at the manifest's name, a link above all, goes
# (rm removes a link, not what it leads to): cmake then writes a file of
# root's own there.
rm -f "$manifest"
since=$(date +%s)
cmake --install "$build" --prefix "$prefix"
exec perl "$(dirname "$0")/give-back.pl" "$build" "$since" "$manifest"

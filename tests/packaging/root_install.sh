#!/bin/sh
# sudo make install in a tree of another user's, who has put a link to a
# file of root's where the install manifest goes: the file keeps its bytes
# and its owner, and the manifest root writes is the user's afterwards.
# Then the hand-back itself, given what is not the file root has just
# written. Needs root and a second user (useradd); exits 77, skipped, with
# the reason when it cannot have them.
#   root_install.sh SOURCE_TREE
set -eu
source=$1
if [ "$(id -u)" != 0 ]; then
  echo "skipped: a second user's tree needs root"
  exit 77
fi
user=rt-test-other
id "$user" >/dev/null 2>&1 ||
  useradd --system --no-create-home --shell /usr/sbin/nologin "$user" >/dev/null 2>&1 ||
  id "$user" >/dev/null 2>&1 || { echo "skipped: useradd could not make $user"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
owner() { stat -c %U "$1"; }

# The user's tree: the Makefile and its install scripts, and a build whose
# install script writes the manifest where cmake's own does.
tree=$work/tree
mkdir -p "$tree/scripts" "$tree/build/release"
cp "$source/Makefile" "$tree/"
cp "$source/scripts/install-as-root.sh" "$source/scripts/give-back.pl" "$tree/scripts/"
cat > "$tree/build/release/cmake_install.cmake" <<END
file(WRITE "\${CMAKE_INSTALL_PREFIX}/installed" "installed")
file(WRITE "$tree/build/release/install_manifest.txt" "\${CMAKE_INSTALL_PREFIX}/installed")
END
mkdir "$work/root-only"
chmod 700 "$work/root-only"
victim=$work/root-only/victim
echo "root's" > "$victim"
chown -R "$user:" "$tree"
ln -s "$victim" "$tree/build/release/install_manifest.txt"
chown -h "$user:" "$tree/build/release/install_manifest.txt"

make -s -C "$tree" install PREFIX="$work/prefix" >"$work/said" 2>&1 || fail "make install: $(cat "$work/said")"
[ "$(cat "$victim")" = "root's" ] || fail "the link was written through: $(cat "$victim")"
[ "$(owner "$victim")" = root ] || fail "the link was followed to give root's file to $(owner "$victim")"
manifest=$tree/build/release/install_manifest.txt
[ -f "$manifest" ] && [ ! -L "$manifest" ] || fail "no manifest of its own"
[ "$(owner "$manifest")" = "$user" ] || fail "the manifest is $(owner "$manifest")'s"
[ "$(cat "$work/prefix/installed")" = installed ] || fail "nothing installed"

# The hand-back alone: a link, a file with a second name, a file root wrote
# before the install and a file of the user's are all left as they are.
since=$(date +%s)
given=$work/given
mkdir "$given"
echo new > "$given/new"
ln -s "$victim" "$given/link"
echo two > "$given/two"
ln "$given/two" "$work/root-only/second-name"
echo old > "$given/old"
touch -d '2000-01-01' "$given/old"
echo theirs > "$given/theirs"
chown "$user:" "$given/theirs"
chown "$user:" "$given"
perl "$source/scripts/give-back.pl" "$given" "$since" "$given/new" "$given/link" "$given/two" \
  "$given/old" "$given/theirs" 2>"$work/said" && fail "give-back.pl said all was given back"
[ "$(owner "$given/new")" = "$user" ] || fail "the new file was not given back"
for left in "$victim" "$given/two" "$given/old"; do
  [ "$(owner "$left")" = root ] || fail "$left was given away"
done
[ "$(grep -c 'not given back' "$work/said")" = 4 ] || fail "warnings: $(cat "$work/said")"

[ "$failures" = 0 ]

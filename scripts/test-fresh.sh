#!/bin/sh
# make test-fresh: the README's first commands on a fresh Debian 12, as an
# ordinary user, with nothing on the machine but what they install.
#
# Makes a minimal Debian 12 root with mmdebstrap from Debian's registry
# (variant minbase, with sudo), adds the user ada in the group sudo, puts a
# copy of this checkout in ~ada/pirt, and runs there, in order, every block
# of README.md whose fence reads ```sh fresh, each as ada in a login shell
# with standard input at end of file. A block that fails printing "Run these
# once, then make again:" (make demo on a machine without its packages) gets
# the sudo lines it printed run as printed, once, and then runs again. Then:
# build/demo.png is there, the first program's picture equals
# docs/first-program.png, the checkout's git status is what it was, a new
# login finds the installed vscreen on PATH, and make test, before its
# set-up, ends with an error that names every command of it.
#
# The root lets ada use sudo without a password and tells apt to assume
# "yes": the two answers a person types. Root only (a chroot, mounts); where
# no root can be made the suite is NOT RUN with the reason. Every package
# downloaded is kept in build/fresh/debs for the next run; the root itself
# is removed when the suite passed and kept for a look when it failed.
#   test-fresh.sh            (JOBS=N: the root sees N processors)
set -u
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$repo/build/fresh
root=$work/root
debs=$work/debs
log=$work/log
blocks=/opt/readme-blocks # in the root: the blocks, root's own
user=ada
start=$(date +%s)

finish() { # STATUS TEXT
  mkdir -p "$repo/build/summary"
  printf '%-12s %s\n' fresh "$2" | tee "$repo/build/summary/fresh"
  exit "$1"
}
not_run() { finish 0 "NOT RUN: $*"; }
failed() { finish 1 "FAILED: $* (logs in build/fresh/log)"; }

# In the root: the mounts that the commands need, then the blocks in order.
# Runs in a mount namespace of its own, so nothing is left mounted.
if [ "${1:-}" = "--inside" ]; then
  set -e
  mount --rbind /dev "$root/dev"
  mount -t proc proc "$root/proc"
  # apt-get keeps what it downloads: the cache for the next run.
  mount --bind "$debs" "$root/var/cache/apt/archives"
  cpus=$(nproc)
  pin=""
  [ "${JOBS:-$cpus}" -ge "$cpus" ] || pin="taskset -c 0-$((JOBS - 1))"
  as_user() { # LOG COMMAND: in ~/pirt, as after a login
    timeout --kill-after=10 1200 $pin chroot "$root" runuser -l "$user" -c "cd ~/pirt && $2" \
      </dev/null >"$1" 2>&1
  }
  set +e
  for block in $(ls "$root$blocks"); do
    first=$(sed -n 1p "$root$blocks/$block")
    echo "fresh: $first"
    if as_user "$log/$block.log" "sh -e $blocks/$block"; then continue; fi
    # Only make demo may ask for packages: every later block must run
    # with what the blocks before it brought.
    case $first in make\ demo*) ;; *) echo "$block" >"$log/failed"; exit 0 ;; esac
    grep -q '^Run these once, then make again:' "$log/$block.log" ||
      { echo "$block" >"$log/failed"; exit 0; }
    sed -n 's/^  \(sudo .*\)/\1/p' "$log/$block.log" >"$work/setup.sh"
    # Handed to ada through a file of root's in the root.
    cp "$work/setup.sh" "$root$blocks/setup-$block"
    chmod 644 "$root$blocks/setup-$block"
    as_user "$log/$block-setup.log" "sh -e $blocks/setup-$block" &&
      as_user "$log/$block-again.log" "sh -e $blocks/$block" ||
      { echo "$block" >"$log/failed"; exit 0; }
    echo "$first" | sed 's/ *#.*//' >>"$log/set-up"
  done
  # make test before its set-up: it ends at once, naming every command
  # (the whole toolchain is not installed here: that would take long).
  as_user "$log/make-test.log" "make test" && touch "$work/make-test-passed"
  # What the blocks left, read as ada (who owns it) and kept here.
  chroot "$root" runuser -u "$user" -- cat "/home/$user/first/first.png" >"$work/first.png" || true
  chroot "$root" runuser -u "$user" -- test -s "/home/$user/pirt/build/demo.png" && touch "$work/demo-png"
  chroot "$root" runuser -u "$user" -- git -C "/home/$user/pirt" status --porcelain >"$work/status-after"
  # The README: a new login finds the installed tools on PATH.
  chroot "$root" runuser -l "$user" -c 'command -v vscreen' >"$work/vscreen-path" </dev/null || true
  exit 0
fi

[ "$(id -u)" -eq 0 ] || not_run "a Debian root is made as root (sudo make test-fresh)"
command -v mmdebstrap >/dev/null || not_run "mmdebstrap is not installed"
unshare --mount true 2>/dev/null || not_run "no mount namespace can be made here"

# A new root every run. The last run's mounts were in a namespace that has
# gone, so this removes files only.
rm -rf --one-file-system "$root" "$log" "$work/first.png" "$work/demo-png" "$work/status-"* "$work/vscreen-path" "$work/make-test-passed" \
  "$work/setup.sh"
mkdir -p "$debs" "$log"
echo "fresh: making a minimal Debian 12 root"
mmdebstrap --variant=minbase --include=sudo --skip=essential/unlink,cleanup/apt/lists \
  --setup-hook='mkdir -p "$1/var/cache/apt/archives"' \
  --setup-hook="sync-in '$debs' /var/cache/apt/archives/" \
  --customize-hook="sync-out /var/cache/apt/archives '$debs'" \
  bookworm "$root" </dev/null >"$log/root.log" 2>&1 ||
  not_run "mmdebstrap made no Debian 12 root: $(grep -m1 '^E:' "$log/root.log" || tail -n1 "$log/root.log")"

chroot "$root" useradd --create-home --shell /bin/bash --groups sudo "$user"
echo "$user ALL=(ALL:ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user"
chmod 440 "$root/etc/sudoers.d/$user"
echo 'APT::Get::Assume-Yes "true";' >"$root/etc/apt/apt.conf.d/90assume-yes"

# The checkout: a clone, then the working tree's own changes over it.
checkout=$root/home/$user/pirt
git clone -q --no-hardlinks "$repo" "$checkout"
(cd "$repo" && git ls-files -z -m -o --exclude-standard | tar --null -T - -cf -) | tar -xf - -C "$checkout"
(cd "$repo" && git ls-files -z -d) | (cd "$checkout" && xargs -0 rm -f)
git -C "$checkout" status --porcelain >"$work/status-before"
chroot "$root" sh -c "chown -R $user: /home/$user/pirt"

# The blocks, numbered in the README's order.
mkdir -p "$root$blocks"
awk -v dir="$root$blocks" '
  /^```/ {
    if (inside) { inside = 0; taken = 0; next }
    inside = 1; n = split(substr($0, 4), word, " ")
    for (i = 2; i <= n; i++) if (word[i] == "fresh") { taken = 1; file = sprintf("%s/%02d.sh", dir, ++count) }
    next
  }
  inside && taken { print > file }' "$checkout/README.md"
chmod -R a+rX "$root$blocks"
[ -n "$(ls "$root$blocks")" ] || failed "README.md has no block marked fresh"

JOBS=${JOBS:-} unshare --mount --propagation private "$0" --inside ||
  failed "the root could not be entered (its mounts, see above)"
[ ! -f "$log/failed" ] || failed "the README's block $(cat "$log/failed") failed: $(sed -n 1p "$root$blocks/$(cat "$log/failed")")"
[ -f "$work/demo-png" ] || failed "make demo wrote no build/demo.png"
[ -s "$work/first.png" ] || failed "the first program drew no first.png"
difference=$(python3 "$repo/scripts/same-picture.py" "$work/first.png" "$repo/docs/first-program.png") ||
  failed "the first program's picture is not docs/first-program.png: $difference"
[ "$(cat "$work/vscreen-path")" = "/home/$user/.local/bin/vscreen" ] ||
  failed "a new login of $user finds no vscreen in ~/.local/bin on PATH"
[ ! -f "$work/make-test-passed" ] || failed "make test passed before its set-up"
for command in "sudo dpkg --add-architecture armhf" "sudo dpkg --add-architecture arm64" \
  "sudo apt-get update" "sudo apt-get install"; do
  grep -q "^  $command" "$log/make-test.log" || failed "make test before its set-up does not say: $command"
done
cmp -s "$work/status-before" "$work/status-after" ||
  failed "the README's commands changed the checkout: $(diff "$work/status-before" "$work/status-after" | grep '^>' | head -3 | tr '\n' ' ')"

count=$(ls "$root$blocks" | grep -c '^[0-9]')
# A root that passed is of no more use (a failed one stays, to look into).
rm -rf --one-file-system "$root"
seconds=$(($(date +%s) - start))
set_up=$(paste -sd, "$log/set-up" 2>/dev/null)
finish 0 "passed: $count README blocks as $user in a new Debian 12 root in $((seconds / 60))m$(printf %02d $((seconds % 60)))s (the set-up they printed run for ${set_up:-none}), build/demo.png, the first program's picture, a clean checkout, vscreen on PATH, make test's set-up named"

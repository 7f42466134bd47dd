#!/usr/bin/perl
# Gives files that root has just written in a user's tree to the owner of
# FOLDER (the tree's build folder), and nothing else: each file is opened
# without following a link and changed through that descriptor, and only a
# plain file of root's with one name, written since SINCE (seconds of the
# epoch), is given back. Anything else is left as it is, with a warning.
#   give-back.pl FOLDER SINCE FILE...
use strict;
use warnings;
use Fcntl qw(O_RDONLY O_NOFOLLOW O_NONBLOCK S_ISDIR S_ISREG);

my ($folder, $since, @files) = @ARGV;
my @tree = lstat($folder) or die "give-back: $folder: $!\n";
S_ISDIR($tree[2]) or die "give-back: $folder is no folder\n";
my ($uid, $gid) = @tree[4, 5];
my $status = 0;
for my $file (@files) {
  my $handle;
  unless (sysopen($handle, $file, O_RDONLY | O_NOFOLLOW | O_NONBLOCK)) {
    warn "give-back: $file not given back: $!\n";
    $status = 1;
    next;
  }
  my @st = stat($handle);
  if (!(S_ISREG($st[2]) && $st[4] == 0 && $st[3] == 1 && $st[9] >= $since)) {
    warn "give-back: $file is not the file root has just written: not given back\n";
    $status = 1;
  } elsif (!chown($uid, $gid, $handle)) {
    warn "give-back: $file: $!\n";
    $status = 1;
  }
  close($handle);
}
exit $status;

#!/bin/sh
# The summary line of a suite that this machine does not run, with the
# reason, kept for the summary at the end of make test.
#   suite-not-run.sh NAME REASON
summary_dir="$(cd "$(dirname "$0")/.." && pwd)/build/summary"
mkdir -p "$summary_dir"
printf '%-12s NOT RUN: %s\n' "$1" "$2" | tee "$summary_dir/$1"

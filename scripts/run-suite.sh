#!/bin/sh
# Runs one test suite with ctest: progress on one line (on a terminal), the
# output of failed tests in full, then one summary line, also kept in build/summary/NAME for
# the summary at the end of make test.
#   run-suite.sh NAME BUILD_DIR [ctest arguments...]
set -u
name=$1
dir=$2
shift 2
summary_dir="$(cd "$(dirname "$0")/.." && pwd)/build/summary"
mkdir -p "$summary_dir"
results="$dir/ctest-results.xml"
rm -f "$results"
start=$(date +%s)
status=0
(cd "$dir" && ctest --output-on-failure --progress --output-junit "$PWD/ctest-results.xml" "$@") ||
  status=$?
seconds=$(($(date +%s) - start))
# A suite whose tests wait for set-up fails, though ctest passed.
line=$(python3 "$(dirname "$0")/suite-summary.py" "$name" "$results" "$seconds" "$status") ||
  [ "$status" -ne 0 ] || status=1
echo "$line" | tee "$summary_dir/$name"
exit "$status"

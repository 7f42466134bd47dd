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
# The JUnit report opens with <testsuite ... tests="258" failures="0" ...>.
count() { grep -m1 -o "$1=\"[0-9]*\"" "$results" 2>/dev/null | tr -dc 0-9; }
total=$(count tests)
failed=$(count failures)
if [ "$status" -eq 0 ] && [ -n "$total" ]; then
  line=$(printf '%-12s passed: %s tests in %dm%02ds' "$name" "$total" $((seconds / 60)) $((seconds % 60)))
else
  line=$(printf '%-12s FAILED: %s of %s tests failed (ctest status %s)' "$name" "${failed:-?}" \
    "${total:-?}" "$status")
fi
echo "$line" | tee "$summary_dir/$name"
exit "$status"

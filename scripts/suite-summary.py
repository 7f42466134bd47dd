#!/usr/bin/env python3
"""The summary line of one test suite, from ctest's JUnit report.

   suite-summary.py NAME RESULTS.xml SECONDS CTEST_STATUS

Skipped tests are counted and their reasons named: a suite in which no test
ran never reads "passed". A test skipped for a reason that starts with
"needs set-up: " waits for commands that an ordinary user can run (with
sudo): the suite fails, naming them, until they are done. Exits 1 when the
line reads FAILED.
"""
import collections
import re
import sys
import xml.etree.ElementTree as ET

SET_UP = "needs set-up: "


def skip_reason(testcase):
    """The text GoogleTest printed after "Skipped", or ctest's own reason."""
    out = testcase.findtext("system-out") or ""
    found = re.search(r": Skipped\n(.*?)\n\[  SKIPPED \]", out, re.S)
    if found and found.group(1).strip():
        return " ".join(found.group(1).split())
    skipped = testcase.find("skipped")
    message = skipped.get("message") if skipped is not None else ""
    return message or "no reason given"


def main():
    name, results, seconds, status = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    took = f"{seconds // 60}m{seconds % 60:02d}s"
    try:
        cases = list(ET.parse(results).getroot().iter("testcase"))
    except (OSError, ET.ParseError):
        print(f"{name:<12} FAILED: no test report (ctest status {status})")
        return 1
    total = len(cases)
    failed = sum(1 for c in cases if c.get("status") == "fail")
    skipped = [c for c in cases if c.get("status") == "notrun"]
    reasons = collections.Counter(skip_reason(c) for c in skipped)
    set_up = {r[len(SET_UP) :]: n for r, n in reasons.items() if r.startswith(SET_UP)}
    for r in list(reasons):
        if r.startswith(SET_UP):
            del reasons[r]
    waiting = sum(set_up.values())
    ran = total - len(skipped)
    why = "; ".join(f"{r} ({n})" if len(reasons) > 1 else r for r, n in reasons.most_common())
    if set_up:
        # New architectures first: the lists' update follows them.
        ordered = sorted(set_up, key=lambda c: (not c.startswith("sudo dpkg"), c))
        line = f"FAILED: {waiting} of {total} tests wait for set-up: run " + "; ".join(ordered)
        line += ", then make test again"
        if failed:
            line += f"; {failed} failed"
    elif status != 0 or failed:
        line = f"FAILED: {failed} of {total} tests failed (ctest status {status})"
        if skipped:
            line += f", {len(skipped)} skipped: {why}"
    elif total == 0:
        line = "NOT RUN: the suite holds no tests"
    elif ran == 0:
        line = f"NOT RUN: 0 of {total} ran, {total} skipped: {why}"
    elif skipped:
        line = f"passed: {ran} of {total} tests ran in {took}, {len(skipped)} skipped: {why}"
    else:
        line = f"passed: {total} tests in {took}"
    print(f"{name:<12} {line}")
    return 1 if line.startswith("FAILED") else 0


if __name__ == "__main__":
    sys.exit(main())

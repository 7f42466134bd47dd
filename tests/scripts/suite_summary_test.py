#!/usr/bin/env python3
"""suite-summary.py: what a suite's line says, and whether it fails the run.

   suite_summary_test.py SCRIPTS_DIR
"""
import os
import subprocess
import sys
import tempfile
import unittest
from xml.sax.saxutils import escape

SCRIPT = os.path.join(sys.argv.pop(1), "suite-summary.py")


def junit(cases):
    """A ctest JUnit report: (status, skip message) per test."""
    out = ['<testsuite name="x">']
    for n, (status, why) in enumerate(cases):
        out.append(f'<testcase name="t{n}" status="{status}">')
        if why is not None:
            out.append(f"<system-out>x.cpp:1: Skipped\n{escape(why)}\n\n[  SKIPPED ] t{n}</system-out>")
        out.append("</testcase>")
    return "\n".join(out + ["</testsuite>"])


def summary(cases, ctest_status=0):
    with tempfile.NamedTemporaryFile("w", suffix=".xml", delete=False) as f:
        f.write(junit(cases))
    try:
        r = subprocess.run([sys.executable, SCRIPT, "kernels", f.name, "75", str(ctest_status)],
                           capture_output=True, text=True)
    finally:
        os.unlink(f.name)
    return r.returncode, r.stdout.strip()


RAN = ("run", None)
FAILED = ("fail", None)
TMPFS = ("notrun", "no tmpfs can be mounted here")
ARCH = ("notrun", "needs set-up: sudo dpkg --add-architecture armhf && sudo apt-get update")
LISTS = ("notrun", "needs set-up: sudo apt-get update (apt-get download busybox-static:arm64 failed)")


class Summary(unittest.TestCase):
    def test_lines_and_statuses(self):
        table = [
            # cases, exit status, the line holds, the line lacks
            ([RAN, RAN], 0, ["passed: 2 tests in 1m15s"], ["skipped"]),
            ([RAN, TMPFS], 0, ["passed: 1 of 2 tests ran", "1 skipped: no tmpfs"], []),
            ([TMPFS, TMPFS], 0, ["NOT RUN: 0 of 2 ran"], ["passed"]),
            # A skip the user can remove is no pass, even with tests that ran.
            ([RAN, ARCH, ARCH], 1,
             ["FAILED: 2 of 3 tests wait for set-up: run sudo dpkg --add-architecture armhf "
              "&& sudo apt-get update, then make test again"], ["passed"]),
            # Every command named once; a forced skip is not among them.
            ([ARCH, LISTS, TMPFS, ARCH], 1,
             ["3 of 4 tests wait for set-up", "armhf && sudo apt-get update; sudo apt-get update (apt-get"],
             ["tmpfs"]),
            ([RAN, FAILED, ARCH], 1, ["wait for set-up", "; 1 failed"], []),
            ([RAN, FAILED], 1, ["FAILED: 1 of 2 tests failed"], []),
        ]
        for cases, status, holds, lacks in table:
            with self.subTest(cases=cases):
                got_status, line = summary(cases)
                self.assertEqual(got_status, status, line)
                self.assertTrue(line.startswith("kernels "), line)
                for text in holds:
                    self.assertIn(text, line)
                for text in lacks:
                    self.assertNotIn(text, line)

    def test_a_failed_ctest_fails_the_line(self):
        status, line = summary([RAN], ctest_status=8)
        self.assertEqual(status, 1)
        self.assertIn("FAILED", line)


if __name__ == "__main__":
    unittest.main()

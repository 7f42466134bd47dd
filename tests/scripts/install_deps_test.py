#!/usr/bin/env python3
"""install-deps.sh: the commands an ordinary user is told to run first, and
what root runs itself, on stand-ins for dpkg, dpkg-query, id and apt-get.

   install_deps_test.py SCRIPTS_DIR
"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(sys.argv.pop(1), "install-deps.sh")

# Each stand-in answers from the environment and notes its calls.
STAND_INS = {
    "dpkg-query": 'case " $INSTALLED " in *" all "*|*" $3 "*) printf "install ok installed" ;; *) exit 1 ;; esac',
    "dpkg": """case $1 in
--print-architecture) echo "$ARCH" ;;
--print-foreign-architectures) for a in $FOREIGN; do echo "$a"; done ;;
*) echo "dpkg $*" >>"$CALLS" ;;
esac""",
    "id": 'echo "$USER_ID"',
    "apt-get": 'echo "apt-get $*" >>"$CALLS"',
}

DEMO = "cmake make g++ libpng-dev pkg-config"


class InstallDeps(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.bin = os.path.join(self.folder.name, "bin")
        os.mkdir(self.bin)
        for name, body in STAND_INS.items():
            path = os.path.join(self.bin, name)
            with open(path, "w") as f:
                f.write("#!/bin/sh\n" + body + "\n")
            os.chmod(path, 0o755)
        self.calls = os.path.join(self.folder.name, "calls")

    def tearDown(self):
        self.folder.cleanup()

    def run_script(self, *args, arch="amd64", foreign="", installed="", user_id=1000):
        env = {"PATH": self.bin + ":/usr/bin:/bin", "ARCH": arch, "FOREIGN": foreign,
               "INSTALLED": installed, "USER_ID": str(user_id), "CALLS": self.calls}
        if os.path.exists(self.calls):
            os.unlink(self.calls)
        r = subprocess.run(["sh", SCRIPT, *args], env=env, capture_output=True, text=True)
        calls = []
        if os.path.exists(self.calls):
            with open(self.calls) as f:
                calls = f.read().splitlines()
        return r.returncode, r.stdout.splitlines(), calls

    def told(self, lines):
        """The commands printed for the user, in order."""
        return [l.strip() for l in lines if l.startswith("  sudo ")]

    def test_a_user_is_told_every_command_in_order(self):
        install = "sudo apt-get install --no-install-recommends"
        table = [
            # what is there, arguments, architecture, the commands told
            (dict(), ["demo"], "amd64", ["sudo apt-get update", f"{install} {DEMO}"]),
            (dict(installed="cmake make g++"), ["demo"], "armhf",
             ["sudo apt-get update", f"{install} libpng-dev pkg-config"]),
            # The ARM targets' multiarch packages and the machines' ARM
            # kernels need apt to list armhf and arm64.
            (dict(installed="all"), [], "amd64",
             ["sudo dpkg --add-architecture armhf", "sudo dpkg --add-architecture arm64",
              "sudo apt-get update"]),
            (dict(installed="all", foreign="armhf"), [], "amd64",
             ["sudo dpkg --add-architecture arm64", "sudo apt-get update"]),
            # An ARM machine's own architecture is no foreign one.
            (dict(installed="all"), [], "arm64",
             ["sudo dpkg --add-architecture armhf", "sudo apt-get update"]),
            (dict(installed="all", foreign="armhf"), [], "arm64", None),
        ]
        for there, args, arch, commands in table:
            with self.subTest(there=there, args=args, arch=arch):
                status, out, calls = self.run_script(*args, arch=arch, **there)
                self.assertEqual(calls, [])
                if commands is None:
                    self.assertEqual((status, out), (0, []))
                else:
                    self.assertEqual(status, 1, out)
                    self.assertEqual(self.told(out), commands)
                    self.assertIn("Run these once, then make again:", out)

    def test_everything_missing_ends_with_the_install_line(self):
        status, out, _ = self.run_script()
        told = self.told(out)
        self.assertEqual(status, 1)
        self.assertEqual(told[:3], ["sudo dpkg --add-architecture armhf",
                                    "sudo dpkg --add-architecture arm64", "sudo apt-get update"])
        self.assertEqual(len(told), 4, told)
        install = told[3].split()
        self.assertEqual(install[:4], ["sudo", "apt-get", "install", "--no-install-recommends"])
        for p in DEMO.split() + ["googletest", "qemu-system-arm", "mmdebstrap", "g++-aarch64-linux-gnu",
                                 "libpng-dev:armhf", "libpng-dev:arm64"]:
            self.assertIn(p, install)
        # An ARM machine builds its own target natively and boots no machines.
        _, out, _ = self.run_script(arch="arm64")
        install = self.told(out)[-1].split()
        for p in ["g++-aarch64-linux-gnu", "libpng-dev:arm64", "qemu-system-x86"]:
            self.assertNotIn(p, install)
        self.assertIn("libpng-dev:armhf", install)

    def test_nothing_missing_says_nothing(self):
        self.assertEqual(self.run_script(installed="all", foreign="armhf arm64"), (0, [], []))
        self.assertEqual(self.run_script("demo", installed="all"), (0, [], []))

    def test_root_runs_the_commands_itself(self):
        status, _, calls = self.run_script(user_id=0, installed="all")
        self.assertEqual(status, 0)
        self.assertEqual(calls, ["dpkg --add-architecture armhf", "dpkg --add-architecture arm64",
                                 "apt-get update -qq"])
        status, _, calls = self.run_script("demo", user_id=0, installed="cmake make")
        self.assertEqual(status, 0)
        self.assertEqual(calls, ["apt-get update -qq",
                                 "apt-get install -y -qq --no-install-recommends g++ libpng-dev pkg-config"])


if __name__ == "__main__":
    unittest.main()

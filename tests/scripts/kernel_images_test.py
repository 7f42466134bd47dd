#!/usr/bin/env python3
"""kernel-images.sh: why a machine's images cannot be had, on stand-ins for
id, dpkg, apt-cache and apt-get. What root could mend with apt is a set-up
step for an ordinary user ("needs set-up: " and the commands), which
make test counts as a failure; what root cannot mend stays a reason to skip.

   kernel_images_test.py SCRIPTS_DIR
"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(sys.argv.pop(1), "kernel-images.sh")

STAND_INS = {
    "id": 'echo "$USER_ID"',
    "dpkg": """case $1 in
--print-architecture) echo amd64 ;;
--print-foreign-architectures) for a in $FOREIGN; do echo "$a"; done ;;
esac""",
    # apt knows the kernel only when KNOWN is set.
    "apt-cache": '[ -z "$KNOWN" ] || echo "  Depends: linux-image-6.1.0-99-armmp:armhf"',
    "apt-get": 'case $1 in download) exit 100 ;; esac',
    "dpkg-deb": "exit 1",
    "depmod": "exit 1",
}


class KernelImages(unittest.TestCase):
    def test_reasons(self):
        kernel = "linux-image-6.1.0-99-armmp"
        table = [
            # user, foreign architectures, apt knows the kernel: the reason
            (1000, "", "yes", "needs set-up: sudo dpkg --add-architecture armhf && sudo apt-get update"),
            (1000, "armhf", "", "needs set-up: sudo apt-get update (apt knows no linux-image-armmp:armhf)"),
            (1000, "armhf", "yes", f"needs set-up: sudo apt-get update (apt-get download {kernel}:armhf failed)"),
            # Root has updated the lists already: nothing left to set up.
            (0, "armhf", "", "apt knows no linux-image-armmp:armhf"),
            (0, "armhf", "yes", f"apt-get download {kernel}:armhf failed"),
        ]
        for user_id, foreign, known, reason in table:
            with self.subTest(user_id=user_id, foreign=foreign, known=known), \
                    tempfile.TemporaryDirectory() as folder:
                stand_ins = os.path.join(folder, "bin")
                os.mkdir(stand_ins)
                for name, body in STAND_INS.items():
                    path = os.path.join(stand_ins, name)
                    with open(path, "w") as f:
                        f.write("#!/bin/sh\n" + body + "\n")
                    os.chmod(path, 0o755)
                env = {"PATH": stand_ins + ":/usr/bin:/bin", "USER_ID": str(user_id),
                       "FOREIGN": foreign, "KNOWN": known}
                r = subprocess.run(["sh", SCRIPT, "armhf", os.path.join(folder, "images")],
                                   env=env, capture_output=True, text=True)
                self.assertEqual(r.returncode, 0, r.stderr)
                with open(os.path.join(folder, "images", "armhf", "unavailable")) as f:
                    self.assertEqual(f.read().strip(), reason)


if __name__ == "__main__":
    unittest.main()

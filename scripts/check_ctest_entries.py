#!/usr/bin/env python3
"""Checks that every ctest entry of a build directory has a time limit.

    check_ctest_entries.py CTEST BUILD_DIR

Reads ctest's own list of the entries (--show-only=json-v1) and names each
one without a TIMEOUT property; the exit status is 1 then.
"""

import json
import subprocess
import sys


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    ctest, build_dir = argv
    listing = subprocess.run([ctest, "--test-dir", build_dir, "--show-only=json-v1"],
                             stdout=subprocess.PIPE, check=True, text=True).stdout
    tests = json.loads(listing).get("tests", [])
    missing = []
    for test in tests:
        names = {prop.get("name") for prop in test.get("properties", [])}
        if "TIMEOUT" not in names:
            missing.append(test["name"])
    for name in missing:
        print(f"check_ctest_entries: {name} has no TIMEOUT", file=sys.stderr)
    if missing:
        return 1
    print(f"check_ctest_entries: {len(tests)} entries, each with a TIMEOUT")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

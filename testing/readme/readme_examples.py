#!/usr/bin/env python3
"""Runs the README's examples as they stand: the block that registers the
driver and a data source, then the pyodbc and pandas blocks.

    readme_examples.py README DOCGEN

The blocks are the indented code blocks under the headings "Install the
driver and a data source", "pyodbc" and "pandas", run in one bash session
from the source root, with only these changes, so that the test reads the
driver under test: "./dev build" is left out (DOCODBC_DRIVER names the
driver and DOCGEN the data generator of this build), the driver's path is
DOCODBC_DRIVER's, "~/docodbc-odbc" is a private folder, the servers are
private (DOCODBC_SERVERS), and the hosts (isql, python3) get the
sanitizer runtime a sanitized driver needs while ./dev does not.
Fails when a block fails or its output lacks what the README shows.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

BLOCKS = ["## Install the driver and a data source", "### pyodbc", "### pandas"]
# What each block's output must hold.
EXPECTED = [
    [r"\[MyMongo\]", r"SQLRowCount returns 3"],
    [r"^\S.* 6[1-9]$", r"^1 row updated$"],
    [r"mean_age", r"^0\s+(False|0)\s+\d+\s+\d"],
]


def block_under(lines, heading):
    """The first indented code block after the heading, unindented."""
    start = lines.index(heading)
    block = []
    for line in lines[start + 1:]:
        if line.startswith("#") and not block:
            break
        if line.startswith("    "):
            block.append(line[4:])
        elif block and line.strip() == "":
            block.append("")
        elif block:
            break
    while block and block[-1] == "":
        block.pop()
    if not block:
        raise SystemExit(f"readme_examples: no code block under {heading!r}")
    return block


def adapted(block):
    script = []
    for line in block:
        if line.strip() == "./dev build":
            continue
        line = line.replace("$PWD/build/lib/libdocodbc_tv64.so", "$DOCODBC_DRIVER")
        line = line.replace("~/docodbc-odbc", "$README_WORK/odbc")
        line = re.sub(r"\bisql\b", 'LD_PRELOAD="$HOST_PRELOAD" isql', line)
        line = line.replace("/usr/bin/python3 -", 'LD_PRELOAD="$HOST_PRELOAD" /usr/bin/python3 -')
        script.append(line)
    return script


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[3], file=sys.stderr)
        return 2
    readme, docgen = argv
    root = os.path.dirname(os.path.abspath(readme))
    with open(readme, encoding="utf-8") as text:
        lines = text.read().splitlines()
    work = tempfile.mkdtemp(prefix="docodbc-readme.")
    env = dict(os.environ)
    env.update(README_WORK=work, DOCODBC_SERVERS=os.path.join(work, "servers"), DOCODBC_DOCGEN=docgen,
               HOST_PRELOAD=env.pop("LD_PRELOAD", ""))
    failures = 0
    try:
        for heading, expected in zip(BLOCKS, EXPECTED):
            script = "set -euo pipefail\n" + "\n".join(adapted(block_under(lines, heading))) + "\n"
            with open(os.path.join(work, "state.sh"), "a"):
                pass
            # One session: each block starts from the variables the earlier ones left.
            full = f'. "$README_WORK/state.sh"\n{script}\ndeclare -p PORT ODBCSYSINI ODBCINSTINI ODBCINI ' \
                   f'2>/dev/null >"$README_WORK/state.sh" || true\n'
            run = subprocess.run(["bash", "-c", full], cwd=root, env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True, check=False)
            print(f"--- {heading}\n{run.stdout}")
            if run.returncode != 0:
                print(f"readme_examples: the block under {heading!r} failed (status {run.returncode})")
                failures += 1
                break
            for pattern in expected:
                if not re.search(pattern, run.stdout, re.MULTILINE):
                    print(f"readme_examples: the output under {heading!r} lacks {pattern!r}")
                    failures += 1
    finally:
        subprocess.run([os.path.join(root, "scripts", "server.sh"), "stop"], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

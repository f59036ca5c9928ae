#!/usr/bin/env python3
"""The driver's headers that nothing calls yet, and the check that the
architecture guide lists exactly those.

A header of the driver's layers counts as called once a source outside its
own pair (Foo.h with Foo.cpp) and outside tests and fuzz targets includes it
(includes resolved as scripts/check_layers.py resolves them).

usage: no_callers.py [source root]                 print the headers, one a line
       no_callers.py --check GUIDE [source root]   compare with the guide's table

The guide's table is the one under the heading "## Classes with no caller
yet": each row's first cell names its headers in backticks by their full
path below the source root. The check prints each header the table lacks
and each one it lists that has a caller now, and ends non-zero then.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# The layers whose headers make the driver (not the bridges, tests or benchmarks).
DRIVER_LAYERS = ("tools", "Support", "DSI", "ODBC", "VAZAziruz", "DriverSupport", "SchemaMap", "DataStore",
                 "LiveConnection")
HEADER_SUFFIXES = (".h", ".hpp")
TABLE_HEADING = "## Classes with no caller yet"


def walk_sources(root):
    for top in check_layers.RANKS:
        for directory, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if name.endswith(check_layers.SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")


def uncalled_headers(root):
    sources = list(walk_sources(root))
    headers = {path for path in sources
               if path.split("/")[0] in DRIVER_LAYERS and path.endswith(HEADER_SUFFIXES)
               and not check_layers.is_test_code(path.split("/"))}
    called = set()
    for path in sources:
        if check_layers.is_test_code(path.split("/")):
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for line in source:
                match = check_layers.INCLUDE.match(line)
                if not match:
                    continue
                target = check_layers.include_target(root, os.path.join(root, path), match.group(1), match.group(2))
                if target in headers and os.path.splitext(target)[0] != os.path.splitext(path)[0]:
                    called.add(target)
    return sorted(headers - called)


def listed_headers(guide):
    with open(guide, encoding="utf-8") as text:
        lines = text.read().splitlines()
    if TABLE_HEADING not in lines:
        raise SystemExit("no_callers: %s has no heading %r" % (guide, TABLE_HEADING))
    listed = []
    for line in lines[lines.index(TABLE_HEADING) + 1:]:
        if line.startswith("## "):
            break
        if not line.startswith("|") or line.startswith("|---"):
            continue
        first = line.split("|")[1]
        listed += [name for name in re.findall(r"`([^`]+)`", first) if name.endswith(HEADER_SUFFIXES)]
    return listed


def main(argv):
    guide = None
    if argv[:1] == ["--check"]:
        if len(argv) < 2:
            print("usage: no_callers.py --check GUIDE [source root]", file=sys.stderr)
            return 2
        guide, argv = argv[1], argv[2:]
    root = os.path.abspath(argv[0] if argv else os.path.join(os.path.dirname(__file__), ".."))
    uncalled = uncalled_headers(root)
    if guide is None:
        print("\n".join(uncalled))
        return 0
    listed = listed_headers(guide)
    missing = [name for name in uncalled if name not in listed]
    stale = [name for name in listed if name not in uncalled]
    for name in missing:
        print("no_callers: %s has no caller: add it to the guide's table with its expected caller" % name)
    for name in stale:
        reason = "has a caller now" if os.path.exists(os.path.join(root, name)) else "does not exist"
        print("no_callers: %s %s: take it out of the guide's table" % (name, reason))
    if missing or stale:
        return 1
    print("no_callers: the guide lists the %d headers without a caller" % len(uncalled))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

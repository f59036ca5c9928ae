#!/usr/bin/env python3
"""Checks that no file of a layer includes a header of a layer above it or
beside it. The layers, lowest first (those on one line are beside each
other): tools; Support; DSI; ODBC, VAZAziruz, DriverSupport, SchemaMap;
DataStore; LiveConnection. Folders inside one layer may include each other.
Prints every offending include and ends non-zero when there is one.

usage: check_layers.py [source root]
       check_layers.py --self-test
"""
import os
import re
import sys

RANKS = {
    "tools": 0,
    "Support": 1,
    "DSI": 2,
    "ODBC": 3,
    "VAZAziruz": 3,
    "DriverSupport": 3,
    "SchemaMap": 3,
    "DataStore": 4,
    "LiveConnection": 5,
}
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp", ".y", ".l")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def offending_includes(root):
    for layer, rank in RANKS.items():
        for directory, _, files in os.walk(os.path.join(root, layer)):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = match.group(1).split("/", 1)[0]
                        if target != layer and RANKS.get(target, -1) >= rank:
                            yield "%s:%d: %s includes %s, which is not below it" % (
                                os.path.relpath(path, root), number, layer, match.group(1))


def self_test():
    """The check over small trees: what it must find and what it must let be."""
    import tempfile
    cases = [
        ("Support/a.h", '#include "DSI/IResult.h"', 1),
        ("DSI/Client/b.cpp", '#include <DataStore/Core/MDDriver.h>', 1),
        ("ODBC/c.cpp", '#include "VAZAziruz/Parser/PSParser.h"', 1),
        ("DataStore/tests/d.cpp", '#include "LiveConnection/LCApi.h"', 1),
        ("DataStore/e.cpp", '#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"\n#include "tools/tools.h"', 0),
        ("ODBC/Cursor/f.cpp", '#include "ODBC/Statement/Statement.h"', 0),
        ("tools/g.c", "#include <stdio.h>\n// #include \"Support/x.h\" is only a comment here", 0),
    ]
    failures = 0
    for path, text, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, os.path.dirname(path)))
            with open(os.path.join(root, path), "w") as source:
                source.write(text + "\n")
            found = list(offending_includes(root))
            if len(found) != expected:
                print("self-test: %s: %d found, %d expected: %s" % (path, len(found), expected, found))
                failures += 1
    print("check_layers self-test: %s" % ("ok" if 0 == failures else "%d failures" % failures))
    return 0 if 0 == failures else 1


def main():
    if (len(sys.argv) > 1) and ("--self-test" == sys.argv[1]):
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = list(offending_includes(os.path.abspath(root)))
    for line in found:
        print(line)
    if found:
        print("check_layers: %d include(s) from a layer that is not below" % len(found), file=sys.stderr)
        return 1
    print("check_layers: every layer includes only from the layers below it")
    return 0


if __name__ == "__main__":
    sys.exit(main())

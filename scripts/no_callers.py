#!/usr/bin/env python3
"""The driver's headers that nothing calls yet, and the check that the
architecture guide lists exactly those.

A header of the driver's layers counts as called once a source of the
product (the driver's layers, the bridges and the launcher; not tests, fuzz
targets, testing/ or the benchmarks) outside its own pair (Foo.h with
Foo.cpp) includes it, and that source is reached itself: an includer that is a header without a
caller, or the source of such a header, does not count, so a header reached
only from headers without a caller has none either (a fixed point over the
include graph; includes resolved as scripts/check_layers.py resolves them).
A source that includes, itself or through its own header, a called header
of its folder that declares functions at file level and has no source of
its own may define them (Support/Slick/slick.cpp defines _slick.h's
helpers), so it stays reached whatever its own header's callers.

usage: no_callers.py [source root]                 print the headers, one a line
       no_callers.py --check GUIDE [source root]   compare with the guide's table
       no_callers.py --self-test                   the rules above on small trees

The guide's table is the one under the heading "## Classes with no caller
yet": each row's first cell names its headers in backticks by their full
path below the source root. The check prints each header the table lacks
and each one it lists that has a caller now, and ends non-zero then.
"""
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# The layers whose headers make the driver (not the bridges, tests or benchmarks).
DRIVER_LAYERS = ("tools", "Support", "DSI", "ODBC", "VAZAziruz", "DriverSupport", "SchemaMap", "DataStore",
                 "LiveConnection")
# The layers whose sources count as callers: the driver's, the bridges and the launcher.
CALLER_LAYERS = DRIVER_LAYERS + ("JvmBridge", "ProfileBridge", "Launcher")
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
    stems_with_source = {stem(path) for path in sources if not path.endswith(HEADER_SUFFIXES)}
    includes = {}
    for path in sources:
        if path.split("/")[0] not in CALLER_LAYERS or check_layers.is_test_code(path.split("/")):
            continue
        includes[path] = set()
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for line in source:
                match = check_layers.INCLUDE.match(line)
                if not match:
                    continue
                target = check_layers.include_target(root, os.path.join(root, path), match.group(1), match.group(2))
                if target in headers and stem(target) != stem(path):
                    includes[path].add(target)
    includers = {header: {path for path, found in includes.items() if header in found} for header in headers}
    # Headers without a source of their own that declare functions at file level.
    declaring = {header for header in headers if stem(header) not in stems_with_source
                 and declares_functions(os.path.join(root, header))}

    def implements_more(in_source, in_uncalled):
        """Whether the source may define what a called declaring header of its folder declares."""
        reached = includes[in_source] | includes.get(stem(in_source) + ".h", set())
        return any(os.path.dirname(header) == os.path.dirname(in_source) and header not in in_uncalled
                   for header in reached & declaring)

    # Grown to a fixed point: a header all of whose includers are unreached,
    # where an unreached includer is an uncalled header or the source of one.
    uncalled = {header for header, found in includers.items() if not found}
    while True:
        stems = {stem(header) for header in uncalled}

        def unreached(in_includer):
            if in_includer.endswith(HEADER_SUFFIXES):
                return in_includer in uncalled
            return stem(in_includer) in stems and not implements_more(in_includer, uncalled)

        more = {header for header in headers - uncalled if all(unreached(i) for i in includers[header])}
        if not more:
            return sorted(uncalled)
        uncalled |= more


def stem(path):
    return os.path.splitext(path)[0]


FILE_LEVEL_DECLARATION = re.compile(r"^[A-Za-z_][\w:<>,* &]*[\s*&]\w+\([^;{]*\);\s*$")


def declares_functions(path):
    """Whether the header declares a function at file level (unindented, ending in ");")."""
    with open(path, encoding="utf-8", errors="replace") as text:
        return any(FILE_LEVEL_DECLARATION.match(line) and not line.startswith(("typedef", "using", "return"))
                   for line in text)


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


# (title, files of a tree, the headers without a caller it has)
SELF_TEST_CASES = [
    ("a header nothing includes", {"DSI/A.h": "", "DSI/A.cpp": '#include "DSI/A.h"'}, ["DSI/A.h"]),
    ("a header a reached source includes",
     {"DSI/A.h": "", "ODBC/Main.cpp": '#include "DSI/A.h"'}, []),
    ("a header only an uncalled header includes",
     {"DSI/A.h": '#include "DSI/B.h"', "DSI/B.h": "", "ODBC/Main.cpp": ""}, ["DSI/A.h", "DSI/B.h"]),
    ("a header only the source of an uncalled header includes",
     {"DSI/A.h": "", "DSI/A.cpp": '#include "DSI/A.h"\n#include "tools/b.h"', "tools/b.h": ""},
     ["DSI/A.h", "tools/b.h"]),
    ("a chain of them, three deep",
     {"DSI/A.h": '#include "DSI/B.h"', "DSI/B.h": "", "DSI/B.cpp": '#include "DSI/B.h"\n#include "Support/C.h"',
      "Support/C.h": "", "Support/C.cpp": '#include "Support/C.h"\n#include "tools/d.h"', "tools/d.h": ""},
     ["DSI/A.h", "DSI/B.h", "Support/C.h", "tools/d.h"]),
    ("a header that tests, fuzz targets, testing/ and benchmarks include",
     {"DSI/A.h": "", "DSI/tests/a_test.cpp": '#include "DSI/A.h"', "DSI/fuzz/a_fuzz.cpp": '#include "DSI/A.h"',
      "testing/support/Paths.cpp": '#include "DSI/A.h"', "bench/a/a_bench.cpp": '#include "DSI/A.h"'},
     ["DSI/A.h"]),
    ("a header a bridge includes", {"Support/A.h": "", "JvmBridge/Main.cpp": '#include "Support/A.h"'}, []),
    ("a header that a reached and an unreached includer share",
     {"DSI/A.h": '#include "tools/b.h"', "tools/b.h": "", "ODBC/Main.cpp": '#include "tools/b.h"'}, ["DSI/A.h"]),
    ("the source of an uncalled header that defines what its folder's pairless header declares",
     {"Support/S/all.h": '#include "Support/S/_s.h"', "Support/S/_s.h": "int s_helper(int in_value);",
      "Support/S/all.cpp": '#include "Support/S/all.h"\n#include "tools/v.h"', "tools/v.h": "",
      "DSI/Main.cpp": '#include "Support/S/_s.h"'},
     ["Support/S/all.h"]),
    ("an interface without a source is no such header",
     {"DSI/I.h": "class I\n{\n    virtual int F(int in_value);\n};", "DSI/T.h": '#include "DSI/I.h"',
      "DSI/T.cpp": '#include "DSI/T.h"\n#include "tools/r.h"', "tools/r.h": "", "ODBC/Main.cpp": '#include "DSI/I.h"'},
     ["DSI/T.h", "tools/r.h"]),
]


def self_test():
    failures = 0
    for title, files, expected in SELF_TEST_CASES:
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as source:
                    source.write(text + "\n")
            found = uncalled_headers(root)
        if found != sorted(expected):
            print("self-test: %s: %s, expected %s" % (title, found, sorted(expected)))
            failures += 1
    print("no_callers self-test: %s" % ("%d cases ok" % len(SELF_TEST_CASES) if 0 == failures
                                       else "%d failures" % failures))
    return 0 if 0 == failures else 1


def main(argv):
    if argv[:1] == ["--self-test"]:
        return self_test()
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

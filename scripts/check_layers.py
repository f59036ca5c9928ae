#!/usr/bin/env python3
"""Checks that the layers depend only downward, in their includes and in
their CMake link dependencies.

The layers, lowest first (those of one rank stand beside each other and may
not use each other): tools; Support; DSI; ODBC, VAZAziruz, DriverSupport,
SchemaMap; DataStore; LiveConnection; JvmBridge (the schema editor's bridge
to the driver, which names the driver's C function table); ProfileBridge,
Launcher (over the bridge's code); testing, messages (test-only code, which
may use every layer); bench (timing programs, over the test data generator).

- An include names a layer by its first folder, or, written with "..", by
  the folder it reaches from the including file.
- A layer's tests and fuzz targets (any tests/ or fuzz/ folder) have their
  layer's rank, and may also include testing/ (the tests' support code).
- A layer's CMake dependencies (tolva_layer(NAME DEPS ...) and
  target_link_libraries(NAME ...)) may name only layers below it.
- Inside the SQL engine (VAZAziruz) the folders are ranked too (ENGINE_RANKS);
  an include from a folder to one of its rank or above is a back edge, and
  only the back edges of ENGINE_BACK_EDGES are allowed, so that a new one
  fails until it is added there on purpose.

Prints every offence and ends non-zero when there is one.

usage: check_layers.py [source root]
       check_layers.py --self-test
"""
import os
import re
import sys
import tempfile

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
    "JvmBridge": 6,
    "ProfileBridge": 7,
    "Launcher": 7,
    "testing": 8,
    "messages": 8,
    "bench": 9,
}
# The folders of test-only code every layer's tests may include.
TEST_SUPPORT = "testing"

# The SQL engine's folders, lowest first.
ENGINE = "VAZAziruz"
ENGINE_RANKS = {
    "DSIExt": 0,
    "Parser": 1,
    "AETree": 2,
    "AEBuilder": 3,
    "AEManipulator": 4,
    "AEOptimizer": 5,
    "TemporaryTable": 6,
    "ETree": 7,
    "Materializer": 8,
}
# Includes against that order that the engine has: the data-engine framework
# (DSIExt) prepares and executes, so it reaches up to the parser, the trees,
# the optimiser's tree searches (the indexable predicates) and the
# materializer; node classes of the algebraic tree build their own
# children; the manipulator calls the optimiser's passes; the engine's
# temporary tables and the execution tree share row and materializer types.
ENGINE_BACK_EDGES = {
    ("DSIExt", "Parser"),
    ("DSIExt", "AETree"),
    ("DSIExt", "AEBuilder"),
    ("DSIExt", "AEManipulator"),
    ("DSIExt", "TemporaryTable"),
    ("DSIExt", "ETree"),
    ("DSIExt", "AEOptimizer"),
    ("DSIExt", "Materializer"),
    ("AETree", "AEBuilder"),
    ("AETree", "ETree"),
    ("AEManipulator", "AEOptimizer"),
    ("TemporaryTable", "ETree"),
    ("ETree", "Materializer"),
}

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp", ".y", ".l")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CMAKE_FILES = ("CMakeLists.txt", "Windows.cmake")
LAYER_CALL = re.compile(r"\btolva_layer\s*\(\s*(\w+)([^)]*)\)", re.S)
LINK_CALL = re.compile(r"\btarget_link_libraries\s*\(\s*(\w+)([^)]*)\)", re.S)


def parts_of(path):
    return path.replace(os.sep, "/").split("/")


def is_test_code(rel_parts):
    return "tests" in rel_parts or "fuzz" in rel_parts


def include_target(root, including, quote, name):
    """The include's path below the root: a quoted one relative to the
    including file where such a file exists (or the name starts with ".."),
    else the name itself; None for a path outside the root."""
    if quote == '"':
        local = os.path.normpath(os.path.join(os.path.dirname(including), name))
        if name.startswith("..") or os.path.exists(local):
            rel = os.path.relpath(local, root)
            return None if rel.startswith("..") else rel.replace(os.sep, "/")
    return os.path.normpath(name).replace(os.sep, "/")


def include_offences(root):
    for layer, rank in RANKS.items():
        for directory, _, files in os.walk(os.path.join(root, layer)):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(directory, name)
                rel_parts = parts_of(os.path.relpath(path, root))
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = include_target(root, path, match.group(1), match.group(2))
                        if target is None:
                            continue
                        where = "%s:%d" % ("/".join(rel_parts), number)
                        yield from judge_include(layer, rank, rel_parts, target, where, match.group(2))


def judge_include(layer, rank, rel_parts, target, where, written):
    target_parts = target.split("/")
    target_layer = target_parts[0]
    if target_layer not in RANKS or len(target_parts) < 2:
        return
    if target_layer == layer:
        if layer == ENGINE and not is_test_code(rel_parts):
            yield from judge_engine_include(rel_parts, target_parts, where, written)
        return
    if target_layer == TEST_SUPPORT and is_test_code(rel_parts):
        return
    if RANKS[target_layer] >= rank:
        yield "%s: %s includes %s, which is not below it" % (where, layer, written)


def judge_engine_include(rel_parts, target_parts, where, written):
    if len(rel_parts) < 3 or len(target_parts) < 3:
        return
    source, target = rel_parts[1], target_parts[1]
    if source == target or source not in ENGINE_RANKS or target not in ENGINE_RANKS:
        return
    if ENGINE_RANKS[target] >= ENGINE_RANKS[source] and (source, target) not in ENGINE_BACK_EDGES:
        yield ("%s: %s/%s includes %s, a new back edge among the engine's folders "
               "(scripts/check_layers.py ENGINE_BACK_EDGES)" % (where, ENGINE, source, written))


def strip_cmake_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def link_offences(root):
    for layer in RANKS:
        for name in CMAKE_FILES:
            path = os.path.join(root, layer, name)
            if not os.path.exists(path):
                continue
            with open(path, encoding="utf-8", errors="replace") as cmake:
                text = strip_cmake_comments(cmake.read())
            calls = [(m.group(1), m.group(2), "DEPS") for m in LAYER_CALL.finditer(text)]
            calls += [(m.group(1), m.group(2), None) for m in LINK_CALL.finditer(text)]
            for target, arguments, start in calls:
                if target not in RANKS:
                    continue
                words = arguments.split()
                if start is not None:
                    words = words[words.index(start) + 1:] if start in words else []
                for word in words:
                    if word in ("DEPS", "INCLUDES", "UNITY"):
                        if word != "DEPS":
                            break
                        continue
                    if word in RANKS and word != target and RANKS[word] >= RANKS[target]:
                        yield "%s/%s: %s links %s, which is not below it" % (layer, name, target, word)


def offences(root):
    return list(include_offences(root)) + list(link_offences(root))


# The self-test's cases: files of a small tree and how many offences it holds.
SELF_TEST_CASES = [
    ("an include from above", {"Support/a.h": '#include "DSI/IResult.h"'}, 1),
    ("an angle include from above", {"DSI/Client/b.cpp": "#include <DataStore/Core/MDDriver.h>"}, 1),
    ("an include from beside", {"ODBC/c.cpp": '#include "VAZAziruz/Parser/PSParser.h"'}, 1),
    ("a layer's test from above", {"DataStore/tests/d.cpp": '#include "LiveConnection/LCApi.h"'}, 1),
    ("includes from below", {"DataStore/e.cpp": '#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"\n'
                                                '#include "tools/tools.h"'}, 0),
    ("an include inside the layer", {"ODBC/Cursor/f.cpp": '#include "ODBC/Statement/Statement.h"'}, 0),
    ("a commented include", {"tools/g.c": '#include <stdio.h>\n// #include "Support/x.h" is only a comment here'}, 0),
    ("a .. include that climbs into a layer above",
     {"Support/Step/h.cpp": '#include "../../DSI/IResult.h"', "DSI/IResult.h": ""}, 1),
    ("a .. include inside the layer",
     {"tools/tests/threading/i.cpp": '#include "../helpers.h"', "tools/tests/helpers.h": ""}, 0),
    ("a same-folder include", {"DSI/j.cpp": '#include "j.h"', "DSI/j.h": ""}, 0),
    ("the bridge names the driver's C table", {"JvmBridge/k.cpp": '#include "LiveConnection/CInterface/T.h"'}, 0),
    ("the bridge includes its user", {"JvmBridge/l.cpp": '#include "ProfileBridge/P.h"'}, 1),
    ("the launcher over the bridge", {"Launcher/m.cpp": '#include "JvmBridge/Jvm.h"'}, 0),
    ("the launcher beside the profile bridge", {"Launcher/n.cpp": '#include "ProfileBridge/P.h"'}, 1),
    ("a benchmark over every layer", {"bench/o/o.cpp": '#include "DataStore/Core/MDDriver.h"\n'
                                                       '#include "testing/support/TestPaths.h"'}, 0),
    ("a layer's test over the test support", {"DataStore/tests/p.cpp": '#include "testing/datagen/Gen.h"'}, 0),
    ("a layer's code over the test support", {"DataStore/q.cpp": '#include "testing/datagen/Gen.h"'}, 1),
    ("the test support over a bench", {"testing/r.cpp": '#include "bench/common/B.h"'}, 1),
    ("a layer that links one above", {"DSI/CMakeLists.txt": "tolva_layer(DSI DEPS Support DataStore)"}, 1),
    ("a layer that links one beside",
     {"ODBC/CMakeLists.txt": "tolva_layer(ODBC DEPS DSI)\ntarget_link_libraries(ODBC PUBLIC SchemaMap)"}, 1),
    ("layers that link below", {"DataStore/CMakeLists.txt": "tolva_layer(DataStore DEPS VAZAziruz DriverSupport "
                                                            "PkgConfig::MONGOC INCLUDES LiveConnection)\n"
                                                            "# tolva_layer(DataStore DEPS LiveConnection)",
                                "ProfileBridge/Windows.cmake": "target_link_libraries(ProfileBridge PRIVATE JvmBridge)"},
     0),
    ("an engine folder over a lower one", {"VAZAziruz/ETree/s.cpp": '#include "VAZAziruz/AETree/AENode.h"'}, 0),
    ("an engine back edge of the list", {"VAZAziruz/DSIExt/t.cpp": '#include "VAZAziruz/AETree/AENode.h"'}, 0),
    ("a new engine back edge", {"VAZAziruz/Parser/u.cpp": '#include "VAZAziruz/Materializer/ETMaterializer.h"'}, 1),
    ("a new engine back edge written with ..",
     {"VAZAziruz/AETree/v.cpp": '#include "../Materializer/ETMaterializer.h"',
      "VAZAziruz/Materializer/ETMaterializer.h": ""}, 1),
    ("an engine test across folders", {"VAZAziruz/Parser/tests/w.cpp": '#include "VAZAziruz/ETree/ETNode.h"'}, 0),
]


def self_test():
    failures = 0
    for title, files, expected in SELF_TEST_CASES:
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as source:
                    source.write(text + "\n")
            found = offences(root)
            if len(found) != expected:
                print("self-test: %s: %d found, %d expected: %s" % (title, len(found), expected, found))
                failures += 1
    print("check_layers self-test: %s" % ("%d cases ok" % len(SELF_TEST_CASES) if 0 == failures
                                          else "%d failures" % failures))
    return 0 if 0 == failures else 1


def main():
    if (len(sys.argv) > 1) and ("--self-test" == sys.argv[1]):
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = offences(os.path.abspath(root))
    for line in found:
        print(line)
    if found:
        print("check_layers: %d dependence(s) on a layer or engine folder that is not below" % len(found),
              file=sys.stderr)
        return 1
    print("check_layers: every layer and engine folder depends only on those below it")
    return 0


if __name__ == "__main__":
    sys.exit(main())

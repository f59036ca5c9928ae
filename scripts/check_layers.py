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
  the folder it reaches from the including file. An include through a macro
  (#include NAME) is judged by the path NAME is defined to (in the file or
  in any header); one the check cannot resolve is an offence.
- A layer's tests and fuzz targets (any tests/ or fuzz/ folder) have their
  layer's rank, and may also include testing/ (the tests' support code) and
  other layers' test code below them; a layer's own code includes no test
  code.
- The bridges and the launcher load the driver at run time: each includes
  and links only what BRIDGE_USES names (JvmBridge the driver's plain-C
  table header, never the data store or the engine).
- Every CMake file (each folder's CMakeLists.txt, Windows.cmake and the
  cmake/ folder's files): a target's link dependencies (tolva_layer DEPS,
  tolva_tests and tolva_windows_tests LIBS, target_link_libraries, whole
  archives of tolva_link_driver_archives and $<TARGET_FILE:...> in
  target_link_options) may name only targets of layers below its own; a
  target's layer is its folder's, or for cmake/ files that of its sources or
  DIR.
- Inside the SQL engine (VAZAziruz) the folders are ranked too (ENGINE_RANKS),
  tests included: an include from a folder to one of its rank or above is a
  back include, allowed only where scripts/layering_back_includes.txt lists
  it by file, so that a new one fails even along a pair of folders that has
  some, and a listed one that is gone fails until its line is deleted.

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

# What the bridges and the launcher may include and link besides their own
# code and the test support: layers, or one folder of a layer.
BRIDGE_USES = {
    "JvmBridge": ("tools", "Support", "LiveConnection/CInterface"),
    "ProfileBridge": ("tools", "Support", "JvmBridge"),
    "Launcher": ("tools", "Support", "DSI", "JvmBridge"),
}

# Targets of no layer folder: the driver, linked from every layer archive up
# to LiveConnection.
DRIVER_LAYER = "LiveConnection"
KNOWN_TARGETS = {"docodbc_tv64": (DRIVER_LAYER, False)}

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
# The engine's back includes there are, by file (below the source root).
BACK_INCLUDES = "scripts/layering_back_includes.txt"

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp", ".y", ".l")
# What the layering check reads besides: resource scripts and included bodies.
CHECKED_SUFFIXES = SOURCE_SUFFIXES + (".rc", ".inc", ".ipp", ".tcc", ".cc", ".cxx", ".hh", ".hxx")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
MACRO_INCLUDE = re.compile(r"^\s*#\s*include\s+([A-Za-z_]\w*)(.*)$")
DEFINE = re.compile(r"^\s*#\s*define\s+([A-Za-z_]\w*)\s+(\"[^\"]+\"|<[^>]+>|[A-Za-z_]\w*)\s*(?://.*|/\*.*)?$")
MACRO_DEPTH = 8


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


# --- includes ---------------------------------------------------------------

def source_files(root):
    """(absolute path, path below the root, its lines) of every checked file."""
    for layer in RANKS:
        for directory, folders, files in os.walk(os.path.join(root, layer)):
            folders.sort()
            for name in sorted(files):
                if name.endswith(CHECKED_SUFFIXES):
                    path = os.path.join(directory, name)
                    with open(path, encoding="utf-8", errors="replace") as source:
                        yield path, "/".join(parts_of(os.path.relpath(path, root))), source.read().splitlines()


def defines_of(lines):
    found = {}
    for line in lines:
        match = DEFINE.match(line)
        if match:
            found.setdefault(match.group(1), match.group(2))
    return found


def resolve_macro(name, local, shared):
    """The (quote, path) a macro include names, or None when it is unknown."""
    for _ in range(MACRO_DEPTH):
        value = local.get(name, shared.get(name))
        if value is None:
            return None
        if value[0] in '"<':
            return value[0], value[1:-1]
        name = value
    return None


def includes(root, files):
    """(path below the root, line number, quote, written name) of every
    include, and offences for those through a macro it cannot resolve."""
    shared = {}
    for _, _, lines in files:
        for name, value in defines_of(lines).items():
            shared.setdefault(name, value)
    found, offences = [], []
    for path, rel, lines in files:
        local = defines_of(lines)
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if match:
                found.append((path, rel, number, match.group(1), match.group(2)))
                continue
            match = MACRO_INCLUDE.match(line)
            if not match:
                continue
            resolved = None if match.group(2).strip().startswith("(") else resolve_macro(match.group(1), local,
                                                                                          shared)
            if resolved is None:
                offences.append("%s:%d: includes through the macro %s, which the check cannot resolve to a path"
                                % (rel, number, match.group(1)))
            else:
                found.append((path, rel, number, resolved[0], resolved[1]))
    return found, offences


def use_offence(source_layer, source_test, target_parts):
    """Why a file or target of source_layer (test code or not) may not use
    the file or target target_parts names, or None when it may."""
    target_layer = target_parts[0]
    target_test = is_test_code(target_parts)
    below_tests = RANKS[source_layer] >= RANKS[TEST_SUPPORT]
    if target_test and not (source_test or below_tests):
        return "which is test code"
    if target_layer == source_layer:
        return None
    if target_layer == TEST_SUPPORT and (source_test or below_tests):
        return None
    uses = BRIDGE_USES.get(source_layer)
    if uses is not None:
        written = "/".join(target_parts)
        if any(written == use or written.startswith(use + "/") for use in uses):
            return None
        return "and %s uses only %s" % (source_layer, ", ".join(uses))
    if RANKS.get(target_layer, -1) >= RANKS[source_layer]:
        return "which is not below it"
    return None


def include_offences(root, allowed):
    files = list(source_files(root))
    found, offences = includes(root, files)
    back = set()
    for path, rel, number, quote, written in found:
        target = include_target(root, path, quote, written)
        if target is None:
            continue
        rel_parts, target_parts = rel.split("/"), target.split("/")
        if target_parts[0] not in RANKS or len(target_parts) < 2:
            continue
        where = "%s:%d" % (rel, number)
        layer = rel_parts[0]
        if layer == ENGINE == target_parts[0]:
            edge = engine_back_include(rel_parts, target_parts)
            if edge:
                back.add((rel, target))
                if (rel, target) not in allowed:
                    offences.append("%s: %s/%s includes %s, a new back include among the engine's folders (%s)"
                                    % (where, ENGINE, edge, written, BACK_INCLUDES))
                continue
        why = use_offence(layer, is_test_code(rel_parts), target_parts)
        if why:
            offences.append("%s: %s includes %s, %s" % (where, layer, written, why))
    for rel, target in sorted(allowed - back):
        offences.append("%s: %s no longer includes %s: delete its line" % (BACK_INCLUDES, rel, target))
    return offences


def engine_back_include(rel_parts, target_parts):
    """"Source folder" when an engine file includes a folder of its rank or above."""
    if len(rel_parts) < 3 or len(target_parts) < 3:
        return None
    source, target = rel_parts[1], target_parts[1]
    if source == target or source not in ENGINE_RANKS or target not in ENGINE_RANKS:
        return None
    return source if ENGINE_RANKS[target] >= ENGINE_RANKS[source] else None


def read_back_includes(root):
    """The listed back includes: (including file, included file) pairs."""
    path = os.path.join(root, BACK_INCLUDES)
    allowed = set()
    if not os.path.exists(path):
        return allowed
    with open(path, encoding="utf-8") as listing:
        for line in listing:
            words = line.split("#", 1)[0].split()
            if len(words) == 2:
                allowed.add((words[0], words[1]))
    return allowed


# --- CMake link dependencies -------------------------------------------------

CALL = re.compile(r"\b(\w+)\s*\(")
# The keywords that end a list of link dependencies in the project's functions.
LIST_KEYWORDS = {"SOURCES", "LIBS", "DEPS", "INCLUDES", "UNITY", "LABELS", "TIMEOUT", "SHARDS", "NO_CTEST", "DIR",
                 "PUBLIC", "PRIVATE", "INTERFACE", "COMMAND", "LEAK_CHECK"}
ROOT_PREFIXES = ("${PROJECT_SOURCE_DIR}/", "${CMAKE_SOURCE_DIR}/")


def cmake_files(root):
    """(path below the root, the layer of its folder or None) of every CMake file."""
    tops = [(name, name) for name in RANKS] + [("cmake", None)]
    for top, layer in tops:
        for directory, folders, files in os.walk(os.path.join(root, top)):
            folders.sort()
            for name in sorted(files):
                if name == "CMakeLists.txt" or name.endswith(".cmake"):
                    yield "/".join(parts_of(os.path.relpath(os.path.join(directory, name), root))), layer


def strip_cmake_comments(text):
    lines = []
    for line in text.splitlines():
        quoted, kept = False, []
        for char in line:
            if char == '"':
                quoted = not quoted
            if char == "#" and not quoted:
                break
            kept.append(char)
        lines.append("".join(kept))
    return "\n".join(lines)


def cmake_calls(text):
    """(command, argument words, line) of each call, parentheses balanced."""
    for match in CALL.finditer(text):
        depth, end = 1, match.end()
        while end < len(text) and depth:
            depth += {"(": 1, ")": -1}.get(text[end], 0)
            end += 1
        words = [word.strip('"') for word in text[match.end():end - 1].split()]
        yield match.group(1), words, text.count("\n", 0, match.start()) + 1


def linked_names(word):
    """The target names a link word holds: itself, or a generator
    expression's targets ($<LINK_LIBRARY:WHOLE_ARCHIVE,A,B>, $<TARGET_FILE:A>)."""
    if word.startswith("$<"):
        inner = word[2:].rstrip(">")
        if inner.startswith("TARGET_FILE:"):
            return [inner.split(":", 1)[1]]
        if inner.startswith("LINK_LIBRARY:"):
            return inner.split(",")[1:]
        return []
    return [word]


def words_after(words, keyword):
    """The words after keyword up to the next keyword."""
    if keyword not in words:
        return []
    taken = []
    for word in words[words.index(keyword) + 1:]:
        if word in LIST_KEYWORDS:
            break
        taken.append(word)
    return taken


def path_layer(word, folder):
    """The layer and test-ness of a source or folder word of a CMake file in
    folder (below the root; "" for the cmake/ files, which the top-level
    CMakeLists.txt includes), else None."""
    for prefix in ROOT_PREFIXES:
        if word.startswith(prefix):
            word, folder = word[len(prefix):], ""
            break
    if word.startswith("${CMAKE_CURRENT_SOURCE_DIR}/"):
        word = word[len("${CMAKE_CURRENT_SOURCE_DIR}/"):]
    if "$" in word:
        return None
    parts = [part for part in parts_of(os.path.join(folder, word)) if part]
    return (parts[0], is_test_code(parts)) if parts and parts[0] in RANKS else None


def target_definitions(root, files):
    """Each target's (layer, test code) as the CMake files define it."""
    targets = dict(KNOWN_TARGETS)
    for layer in RANKS:
        targets.setdefault(layer, (layer, False))
    for rel, layer, calls in files:
        folder = os.path.dirname(rel) if layer else ""
        for command, words, _ in calls:
            if not words or words[0].startswith("$"):
                continue
            name = words[0]
            if command == "tolva_layer_tests" and name in RANKS:
                targets.setdefault(name + "_tests", (name, True))
            elif command in ("tolva_tests", "tolva_fuzz_target"):
                place = path_layer(words_after(words, "SOURCES")[0], folder) if words_after(words, "SOURCES") else None
                owner = layer or (place[0] if place else None)
                if owner:
                    targets.setdefault(name if command == "tolva_tests" else "fuzz_" + name, (owner, True))
            elif command == "tolva_windows_tests":
                place = path_layer(words_after(words, "DIR")[0], folder) if words_after(words, "DIR") else None
                if place:
                    targets.setdefault(name, (place[0], True))
            elif command in ("tolva_jni_library", "tolva_jni_dll") and len(words) > 2 and words[2] in RANKS:
                targets.setdefault(name, (words[2], False))
            elif command in ("add_library", "add_executable"):
                places = [place for place in (path_layer(word, folder) for word in words[1:]) if place]
                owner = layer or (places[0][0] if places else None)
                if owner:
                    test = any(place[1] for place in places) or "test" in name.lower()
                    targets.setdefault(name, (owner, test))
    return targets


def links_of(command, words):
    """(target, linked words) of a call that links, else None."""
    if not words:
        return None
    name = words[0]
    if command == "tolva_layer":
        return name, words_after(words, "DEPS")
    if command == "tolva_layer_tests":
        return name + "_tests", [name] + words_after(words, "LIBS")
    if command in ("tolva_tests", "tolva_windows_tests"):
        return name, words_after(words, "LIBS")
    if command == "tolva_fuzz_target":
        return "fuzz_" + name, words_after(words, "LIBS")
    if command == "target_link_libraries":
        return name, [word for word in words[1:] if word not in LIST_KEYWORDS]
    if command == "target_link_options":
        return name, [word for word in words[1:] if word.startswith("$<TARGET_FILE:")]
    if command == "tolva_link_driver_archives":
        return name, ["docodbc_tv64"]
    if command in ("tolva_jni_library", "tolva_jni_dll") and len(words) > 2:
        return name, [words[2]]
    return None


def link_offences(root):
    files = []
    for rel, layer in cmake_files(root):
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as cmake:
            files.append((rel, layer, list(cmake_calls(strip_cmake_comments(cmake.read())))))
    targets = target_definitions(root, files)
    for rel, _, calls in files:
        for command, words, line in calls:
            link = links_of(command, words)
            if link is None or link[0] not in targets:
                continue
            source_layer, source_test = targets[link[0]]
            for word in link[1]:
                for name in linked_names(word):
                    if name == link[0] or name not in targets:
                        continue
                    target_layer, target_test = targets[name]
                    parts = [target_layer] + (["tests"] if target_test else [])
                    why = use_offence(source_layer, source_test, parts)
                    if why:
                        owner = link[0] if link[0] == source_layer else "%s (%s)" % (link[0], source_layer)
                        yield "%s:%d: %s links %s, %s" % (rel, line, owner, name, why)


def offences(root):
    return include_offences(root, read_back_includes(root)) + list(link_offences(root))


# --- self-test ---------------------------------------------------------------

ALLOW_DSIEXT_AETREE = {BACK_INCLUDES: "VAZAziruz/DSIExt/t.cpp VAZAziruz/AETree/AENode.h  # why it is there"}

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
    ("a layer's code over its own tests", {"DataStore/k.cpp": '#include "DataStore/tests/md_support.h"'}, 1),
    ("a layer's test over a lower layer's tests", {"DataStore/tests/k.cpp": '#include "Support/tests/log.h"'}, 0),
    # The bridges and the launcher.
    ("the bridge names the driver's C table", {"JvmBridge/k.cpp": '#include "LiveConnection/CInterface/T.h"'}, 0),
    ("the bridge includes more of LiveConnection", {"JvmBridge/k.cpp": '#include "LiveConnection/LCApi.h"'}, 1),
    ("the bridge includes an engine header",
     {"JvmBridge/k.cpp": '#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"'}, 1),
    ("the bridge's test includes the data store", {"JvmBridge/tests/k.cpp": '#include "DataStore/Core/MDDriver.h"'},
     1),
    ("the bridge includes its user", {"JvmBridge/l.cpp": '#include "ProfileBridge/P.h"'}, 1),
    ("the profile bridge includes the data store", {"ProfileBridge/l.cpp": '#include "DataStore/Core/MDDriver.h"'},
     1),
    ("the launcher over the bridge and DSI", {"Launcher/m.cpp": '#include "JvmBridge/Jvm.h"\n'
                                                                '#include "DSI/DSIDriverFactory.h"'}, 0),
    ("the launcher includes an engine header", {"Launcher/m.cpp": '#include "VAZAziruz/Parser/PSParser.h"'}, 1),
    ("the launcher beside the profile bridge", {"Launcher/n.cpp": '#include "ProfileBridge/P.h"'}, 1),
    ("a benchmark over every layer", {"bench/o/o.cpp": '#include "DataStore/Core/MDDriver.h"\n'
                                                       '#include "testing/support/TestPaths.h"'}, 0),
    ("a layer's test over the test support", {"DataStore/tests/p.cpp": '#include "testing/datagen/Gen.h"'}, 0),
    ("a layer's code over the test support", {"DataStore/q.cpp": '#include "testing/datagen/Gen.h"'}, 1),
    ("the test support over a bench", {"testing/r.cpp": '#include "bench/common/B.h"'}, 1),
    # Includes through macros.
    ("an include through a macro of the file", {"Support/a.cpp": '#define H "DataStore/Core/MDDriver.h"\n#include H'},
     1),
    ("an include through a macro of a header",
     {"Support/names.h": "#define DRIVER_HEADER <DataStore/Core/MDDriver.h>",
      "Support/a.cpp": '#include "names.h"\n#include DRIVER_HEADER'}, 1),
    ("an include through a macro of a macro",
     {"ODBC/a.cpp": '#define INNER "VAZAziruz/Parser/PSParser.h"\n#define OUTER INNER\n#include OUTER'}, 1),
    ("an include through a macro it cannot resolve", {"Support/a.cpp": "#include UNKNOWN_HEADER"}, 1),
    ("an include through a function-like macro",
     {"Support/a.cpp": '#define H "tools/t.h"\n#include H(x)'}, 1),
    ("an include through a macro from below", {"DSI/a.cpp": '#define H "Support/S.h"\n#include H'}, 0),
    # Link dependencies.
    ("a layer that links one above", {"DSI/CMakeLists.txt": "tolva_layer(DSI DEPS Support DataStore)"}, 1),
    ("a layer that links one beside",
     {"ODBC/CMakeLists.txt": "tolva_layer(ODBC DEPS DSI)\ntarget_link_libraries(ODBC PUBLIC SchemaMap)"}, 1),
    ("layers that link below", {"DataStore/CMakeLists.txt": "tolva_layer(DataStore DEPS VAZAziruz DriverSupport "
                                                            "PkgConfig::MONGOC INCLUDES LiveConnection)\n"
                                                            "# tolva_layer(DataStore DEPS LiveConnection)",
                                "ProfileBridge/Windows.cmake": "target_link_libraries(ProfileBridge PRIVATE JvmBridge)"},
     0),
    ("a nested CMake file that links above",
     {"DSI/extra/CMakeLists.txt": "add_library(dsi_extra STATIC a.cpp)\n"
                                  "target_link_libraries(dsi_extra PRIVATE \"$<LINK_LIBRARY:WHOLE_ARCHIVE,DataStore>\")"},
     1),
    ("a link in cmake/Windows.cmake from a layer's tests above it",
     {"cmake/Windows.cmake": "tolva_windows_tests(DSI_windows_tests DIR DSI/tests/windows LIBS DataStore)"}, 1),
    ("a link in cmake/Windows.cmake of a layer above it",
     {"cmake/Windows.cmake": "target_link_libraries(Support PUBLIC shlwapi DataStore)"}, 1),
    ("links in cmake/Windows.cmake from below",
     {"cmake/Windows.cmake": "tolva_windows_tests(DataStore_windows_tests DIR DataStore/tests/windows LIBS DataStore)\n"
                             "add_executable(windows_probe ${PROJECT_SOURCE_DIR}/testing/gtest_run/probe.cpp)\n"
                             "target_link_libraries(windows_probe PRIVATE GTest::gtest DataStore)"}, 0),
    ("a bridge that links the data store", {"JvmBridge/CMakeLists.txt": "tolva_layer(JvmBridge DEPS Support DataStore)"},
     1),
    ("a bridge's DLL over another layer's archive",
     {"JvmBridge/Windows.cmake": "tolva_jni_dll(JvmBridgeLibrary JvmBridge JvmBridge)\n"
                                 "target_link_options(JvmBridgeLibrary PRIVATE $<TARGET_FILE:DataStore>)"}, 1),
    ("a layer's tests linked with the driver",
     {"Support/CMakeLists.txt": "tolva_tests(S_tests SOURCES tests/a.cpp LIBS Support)\n"
                                "tolva_link_driver_archives(S_tests)"}, 1),
    ("a layer that links its test code",
     {"ODBC/CMakeLists.txt": "add_library(odbc_store OBJECT tests/store/a.cpp)\n"
                             "tolva_layer(ODBC DEPS DSI odbc_store)\ntolva_layer_tests(ODBC LIBS odbc_store)"}, 1),
    # The engine's folders.
    ("an engine folder over a lower one", {"VAZAziruz/ETree/s.cpp": '#include "VAZAziruz/AETree/AENode.h"'}, 0),
    ("a listed engine back include", dict(ALLOW_DSIEXT_AETREE, **{
        "VAZAziruz/DSIExt/t.cpp": '#include "VAZAziruz/AETree/AENode.h"'}), 0),
    ("a new back include along a listed pair of folders", dict(ALLOW_DSIEXT_AETREE, **{
        "VAZAziruz/DSIExt/t.cpp": '#include "VAZAziruz/AETree/AENode.h"',
        "VAZAziruz/DSIExt/t2.cpp": '#include "VAZAziruz/AETree/AENode.h"'}), 1),
    ("a new back include of a listed file", dict(ALLOW_DSIEXT_AETREE, **{
        "VAZAziruz/DSIExt/t.cpp": '#include "VAZAziruz/AETree/AENode.h"\n#include "VAZAziruz/AETree/AEOther.h"'}), 1),
    ("a listed back include that is gone", dict(ALLOW_DSIEXT_AETREE, **{"VAZAziruz/DSIExt/t.cpp": ""}), 1),
    ("a new engine back include", {"VAZAziruz/Parser/u.cpp": '#include "VAZAziruz/Materializer/ETMaterializer.h"'},
     1),
    ("a new engine back include written with ..",
     {"VAZAziruz/AETree/v.cpp": '#include "../Materializer/ETMaterializer.h"',
      "VAZAziruz/Materializer/ETMaterializer.h": ""}, 1),
    ("an engine test's back include", {"VAZAziruz/Parser/tests/w.cpp": '#include "VAZAziruz/ETree/ETNode.h"'}, 1),
    ("an engine test over a lower folder", {"VAZAziruz/ETree/tests/w.cpp": '#include "VAZAziruz/Parser/PSNode.h"'},
     0),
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

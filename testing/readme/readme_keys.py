#!/usr/bin/env python3
"""Checks that the README's tables of connection keys and driver settings
name every key the driver reads, and no key it does not read.

    readme_keys.py ROOT               ROOT/README.md against the sources under ROOT
    readme_keys.py --self-test ROOT   the check fails on that README without one
                                      key's row and with a key nothing reads

The keys read are the first text argument (a literal, or a constant holding
one) of the settings readers' calls in the files of READER_FILES, and of
the driver-wide reader's calls anywhere in the layers' sources; aliases
come from the alias table. The README's keys are the names in backquotes in
the first column of the tables under "## Connection keys". Names compare
without regard to case, as the driver compares them.
"""

import os
import re
import sys
import tempfile

# The files whose reader calls name connection keys and driver settings.
READER_FILES = [
    "DataStore/Core/MDSettingsReader.cpp",
    "DataStore/Core/MDConnectionConnect.cpp",
    "DriverSupport/Core/DSCommonConnection.cpp",
    "DriverSupport/Logger/DSLogger.cpp",
    "Support/PlatformAbstraction/TolvaSettingReaderGetters.cpp",
]
READER_CALL = re.compile(r"\b(Read\w*|IsPresent|GetOptionalSetting|LoggingSettingText|Internal_ReadSetting|"
                         r"DS_NAME_LENGTH_READER)\s*\(")
# Calls of the driver-wide reader outside READER_FILES.
DRIVER_WIDE_CALL = re.compile(r"(?:TolvaSettingReader::ReadSetting|GetBooleanTolvaSettingReaderProperty|"
                              r"HandlesBooleanSetting)\s*\(")
LAYERS = ["tools", "Support", "DSI", "ODBC", "VAZAziruz", "DriverSupport", "DataStore", "SchemaMap",
          "LiveConnection", "JvmBridge", "ProfileBridge", "Launcher"]
ALIAS_FILE = "DataStore/Core/MDConnectionKeys.cpp"
CONSTANT_FILES = ["Support/PlatformAbstraction/TolvaSettingReader.cpp"]
CONSTANT = re.compile(r"\b([A-Z][A-Z0-9_]*)\s*=\s*\"(\w+)\"")
KEY = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


def without_comments(text):
    """The text with its comments blanked; strings and character literals kept."""
    token = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|/\*.*?\*/|//[^\n]*', re.S)
    return token.sub(lambda m: m.group(0) if m.group(0)[0] in "\"'" else " " * m.group(0).count("\n") or " ", text)


def arguments(text, start):
    """The top-level arguments of the call whose "(" is at start."""
    depth, current, found, i = 0, "", [], start
    while i < len(text):
        c = text[i]
        if c == '"':
            end = text.index('"', i + 1)
            while text[end - 1] == "\\":
                end = text.index('"', end + 1)
            current += text[i:end + 1]
            i = end + 1
            continue
        if c in "([{":
            depth += 1
            if depth == 1:
                i += 1
                continue
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                found.append(current.strip())
                return found
        elif c == "," and depth == 1:
            found.append(current.strip())
            current = ""
            i += 1
            continue
        current += c
        i += 1
    return found


def key_of(argument, constants):
    """The key an argument names: "Key", tolva_wstring("Key") or a constant."""
    inner = re.fullmatch(r"(?:Support::)?tolva_wstring\((.*)\)", argument)
    argument = inner.group(1).strip() if inner else argument
    literal = re.fullmatch(r'"([^"]*)"', argument)
    if literal:
        return literal.group(1)
    return constants.get(argument.split("::")[-1])


def keys_called(text, call, constants, where, found):
    for match in call.finditer(text):
        for argument in arguments(text, match.end() - 1):
            key = key_of(argument, constants)
            if key is not None:
                if KEY.match(key):
                    line = text.count("\n", 0, match.start()) + 1
                    found.setdefault(key.lower(), (key, f"{where}:{line}"))
                break


def read_keys(root):
    """{lower-case key: (key, where it is read)} of every key the driver reads."""
    constants = {}
    texts = {}
    for path in READER_FILES + CONSTANT_FILES:
        with open(os.path.join(root, path), encoding="utf-8") as source:
            texts[path] = without_comments(source.read())
        constants.update(CONSTANT.findall(texts[path]))
    found = {}
    for path in READER_FILES:
        keys_called(texts[path], READER_CALL, constants, path, found)
    for layer in LAYERS:
        for folder, dirs, files in os.walk(os.path.join(root, layer)):
            dirs[:] = [d for d in dirs if d not in ("tests", "fuzz")]
            for name in files:
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(folder, name)
                    with open(path, encoding="utf-8", errors="replace") as source:
                        text = without_comments(source.read())
                    keys_called(text, DRIVER_WIDE_CALL, constants, os.path.relpath(path, root), found)
    return found


def aliases(root):
    with open(os.path.join(root, ALIAS_FILE), encoding="utf-8") as source:
        pairs = re.findall(r'\{\s*"(\w+)"\s*,\s*"(\w+)"\s*\}', without_comments(source.read()))
    return {alias.lower() for pair in pairs for alias in pair}


def readme_keys(readme_text):
    """{lower-case key: key} of the names in the first column of the key tables."""
    section = re.search(r"^## Connection keys\n(.*?)(?=^## )", readme_text, flags=re.S | re.M)
    if section is None:
        raise SystemExit("readme_keys: the README has no section \"## Connection keys\"")
    keys = {}
    for line in section.group(1).splitlines():
        cells = line.split("|")
        if line.startswith("|") and len(cells) > 2 and not set(cells[1].strip()) <= set("-"):
            for name in re.findall(r"`([^`]+)`", cells[1]):
                keys[name.lower()] = name
    return keys


def problems(readme_text, read, known_aliases):
    documented = readme_keys(readme_text)
    missing = [f"{key} (read at {where}) is not in the README's key tables"
               for lower, (key, where) in sorted(read.items()) if lower not in documented]
    unread = [f"{name} is in the README's key tables but nothing reads it"
              for lower, name in sorted(documented.items()) if lower not in read and lower not in known_aliases]
    return missing + unread


def self_test(root, readme_text, read, known_aliases):
    """The check passes on the README and fails on two edited copies of it."""
    failures = 0
    if problems(readme_text, read, known_aliases):
        print("readme_keys self-test: the README itself does not pass")
        failures += 1
    key = read.get("customsourcenamecolumnlength", next(iter(sorted(read.values()))))[0]
    row = re.compile(r"^\|[^|\n]*`" + re.escape(key) + r"`[^\n]*\n", flags=re.M | re.I)
    edits = [("without the row of " + key, row.sub("", readme_text, count=1), key),
             ("with a row of a key nothing reads",
              readme_text.replace("| key | default | meaning |\n|---|---|---|\n",
                                  "| key | default | meaning |\n|---|---|---|\n| `NoSuchKey` | 0 | none |\n", 1),
              "NoSuchKey")]
    for what, text, named in edits:
        found = problems(text, read, known_aliases)
        if text == readme_text or not any(named in problem for problem in found):
            print(f"readme_keys self-test: a README {what} passes")
            failures += 1
    with tempfile.TemporaryDirectory() as work:
        # A call whose key is a constant counts too.
        source = os.path.join(work, "reader.cpp")
        with open(source, "w", encoding="utf-8") as out:
            out.write('const char* const KEY = "Planted";\nvoid F() { ReadText(KEY, text); }\n')
        with open(source, encoding="utf-8") as back:
            found = {}
            keys_called(back.read(), READER_CALL, {"KEY": "Planted"}, "reader.cpp", found)
        if "planted" not in found:
            print("readme_keys self-test: a key named by a constant is not found")
            failures += 1
    print("readme_keys self-test: " + ("failed" if failures else "passed"))
    return 1 if failures else 0


def main(argv):
    test = bool(argv) and argv[0] == "--self-test"
    args = argv[1:] if test else argv
    if len(args) != 1:
        print(__doc__.strip().splitlines()[3], file=sys.stderr)
        return 2
    root = args[0]
    with open(os.path.join(root, "README.md"), encoding="utf-8") as text:
        readme_text = text.read()
    read = read_keys(root)
    known_aliases = aliases(root)
    if test:
        return self_test(root, readme_text, read, known_aliases)
    found = problems(readme_text, read, known_aliases)
    for problem in found:
        print("readme_keys: " + problem)
    print(f"readme_keys: {len(read)} keys read, {len(found)} problems")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Builds the message table of an ETW provider and its compiled
instrumentation manifest (wevt_template.py) from its manifest, and the
resource script that puts both among a DLL's resources (compiled by
windres): no manifest compiler is needed.

The messages are those a consumer looks up in the provider's message file:
the standard levels the events use (0x50000000 + level: the system's names
Critical, Error, Warning, Information) and each event's message
(0xB0000000 + event value), each text ending with a line end.

Usage: etw_resources.py <manifest> <message table .bin> <template .bin> <resource script .rc>
"""

import struct
import sys
import xml.etree.ElementTree as ET

import wevt_template

EVENTS_NS = "{http://schemas.microsoft.com/win/2004/08/events}"

# The standard levels (win:*), with the message ids and texts every
# consumer knows them by.
STANDARD_LEVELS = {
    "win:Critical": (1, "Critical"),
    "win:Error": (2, "Error"),
    "win:Warning": (3, "Warning"),
    "win:Informational": (4, "Information"),
    "win:Verbose": (5, "Verbose"),
}
LEVEL_MESSAGE_BASE = 0x50000000
EVENT_MESSAGE_BASE = 0xB0000000
MESSAGE_FLAG_UNICODE = 0x0001


def fail(text):
    sys.stderr.write("etw_resources: %s\n" % text)
    sys.exit(1)


def string_table(root):
    strings = {}
    for string in root.iter(EVENTS_NS + "string"):
        strings[string.get("id")] = string.get("value")
    return strings


def resolve(text, strings):
    """The text of a $(string.Id) reference, or the text itself."""
    if text.startswith("$(string.") and text.endswith(")"):
        key = text[len("$(string."):-1]
        if key not in strings:
            fail("no string '%s' in the manifest's string table" % key)
        return strings[key]
    return text


def messages_of(root):
    strings = string_table(root)
    messages = {}
    for event in root.iter(EVENTS_NS + "event"):
        value = int(event.get("value"), 0)
        if not 0 <= value <= 0xFFFF:
            fail("event value %d out of range" % value)
        level = event.get("level")
        if level is not None:
            if level not in STANDARD_LEVELS:
                fail("level '%s' is not a standard level" % level)
            number, name = STANDARD_LEVELS[level]
            messages[LEVEL_MESSAGE_BASE + number] = name
        message = event.get("message")
        if message is not None:
            messages[EVENT_MESSAGE_BASE + value] = resolve(message, strings)
    if not messages:
        fail("the manifest defines no messages")
    return messages


def entry(text):
    """One MESSAGE_RESOURCE_ENTRY: length, flags, UTF-16 text with its NUL,
    padded to four bytes."""
    data = (text + "\r\n").encode("utf-16-le") + b"\0\0"
    data += b"\0" * ((-len(data) - 4) % 4)
    return struct.pack("<HH", 4 + len(data), MESSAGE_FLAG_UNICODE) + data


def message_table(messages):
    """MESSAGE_RESOURCE_DATA: the block count, one block (low id, high id,
    offset of its first entry) per run of consecutive ids, then the entries."""
    ids = sorted(messages)
    runs = []
    for message_id in ids:
        if runs and runs[-1][1] + 1 == message_id:
            runs[-1][1] = message_id
        else:
            runs.append([message_id, message_id])
    offset = 4 + 12 * len(runs)
    header = struct.pack("<I", len(runs))
    body = b""
    for low, high in runs:
        header += struct.pack("<III", low, high, offset + len(body))
        for message_id in range(low, high + 1):
            body += entry(messages[message_id])
    return header + body


def main(argv):
    if len(argv) != 5:
        fail("usage: etw_resources.py <manifest> <message table .bin> <template .bin> <resource script .rc>")
    manifest, table_path, template_path, script_path = argv[1:]
    try:
        root = ET.parse(manifest).getroot()
    except (OSError, ET.ParseError) as error:
        fail("cannot read %s: %s" % (manifest, error))
    with open(table_path, "wb") as table:
        table.write(message_table(messages_of(root)))
    try:
        template = wevt_template.compile_manifest(root)
    except wevt_template.ManifestError as error:
        fail(str(error))
    with open(template_path, "wb") as compiled:
        compiled.write(template)
    with open(script_path, "w", encoding="ascii") as script:
        script.write("// Generated from %s by etw_resources.py.\n" % manifest.replace("\\", "/").split("/")[-1])
        script.write('1 MESSAGETABLE "%s"\n' % table_path.replace("\\", "/"))
        script.write('1 WEVT_TEMPLATE "%s"\n' % template_path.replace("\\", "/"))


if __name__ == "__main__":
    main(sys.argv)

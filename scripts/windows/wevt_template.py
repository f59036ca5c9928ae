"""The compiled form of an instrumentation manifest, as an event consumer
reads it from a provider's resource file (resource type WEVT_TEMPLATE):
one CRIM header naming each provider by GUID, then per provider a WEVT
header whose elements are the channels (CHAN), levels (LEVL), opcodes
(OPCO), templates (TTBL) and events (EVNT). All numbers are little-endian,
texts UTF-16 with their NUL; offsets count from the start of the blob.

Each template's fields are a BinXml fragment
<EventData><Data Name="field">%n</Data>...</EventData> whose elements name
themselves inline (no name offsets) and whose substitutions carry the
field's in-type, followed by one item descriptor per field (in-type,
out-type, name) and the names.

Reads the manifest tree etw_resources.py parsed; only the parts of the
manifest schema the driver's manifests use are taken, anything else is
refused by name.
"""

import struct
import uuid

EVENTS_NS = "{http://schemas.microsoft.com/win/2004/08/events}"

# The standard levels and opcodes, with their values and message ids.
STANDARD_LEVELS = {
    "win:Critical": (1, 0x50000001),
    "win:Error": (2, 0x50000002),
    "win:Warning": (3, 0x50000003),
    "win:Informational": (4, 0x50000004),
    "win:Verbose": (5, 0x50000005),
}
STANDARD_OPCODES = {"win:Info": 0}
STANDARD_TASKS = {"win:None": 0}
# The field types the driver's manifests use (the schema's numbering).
IN_TYPES = {"win:UnicodeString": 0x01, "win:AnsiString": 0x02, "win:Int32": 0x07, "win:UInt32": 0x08}
OUT_TYPES = {"xs:string": 0x01}
NO_MESSAGE = 0xFFFFFFFF
EVENT_MESSAGE_BASE = 0xB0000000


class ManifestError(Exception):
    pass


def _text_data(text):
    """A counted text: its size (counting itself), the UTF-16 text and NUL,
    padded to eight bytes."""
    data = text.encode("utf-16-le") + b"\0\0"
    data += b"\0" * ((-(4 + len(data))) % 8)
    return struct.pack("<I", 4 + len(data)) + data


def _pad4(data):
    return data + b"\0" * ((-len(data)) % 4)


# ---- BinXml -----------------------------------------------------------------

def _name_hash(name):
    value = 0
    for unit in struct.unpack("<%dH" % len(name), name.encode("utf-16-le")):
        value = (value * 65599 + unit) & 0xFFFFFFFF
    return value & 0xFFFF


def _inline_name(name):
    return struct.pack("<HH", _name_hash(name), len(name)) + name.encode("utf-16-le") + b"\0\0"


def _element(name, attributes, content):
    """An element of a template: open start (no dependency: 0xFFFF), its
    byte length, its name inline, its attribute list, the content and the
    end token."""
    body = _inline_name(name)
    if attributes:
        listed = b""
        for index, (attribute, value) in enumerate(attributes):
            more = index + 1 < len(attributes)
            text = value.encode("utf-16-le")
            listed += bytes([0x46 if more else 0x06]) + _inline_name(attribute)
            listed += bytes([0x05, 0x01]) + struct.pack("<H", len(value)) + text
        body += struct.pack("<I", len(listed)) + listed
    body += b"\x02" + content + b"\x04"
    token = 0x41 if attributes else 0x01
    return bytes([token]) + struct.pack("<HI", 0xFFFF, len(body)) + body


def template_fragment(fields):
    """<EventData><Data Name="f1">%1</Data>...</EventData> as BinXml:
    fragment header 1.1, the elements, end of fragment."""
    data = b""
    for index, (name, in_type, _out_type) in enumerate(fields):
        substitution = bytes([0x0D]) + struct.pack("<HB", index, in_type)
        data += _element("Data", [("Name", name)], substitution)
    return b"\x0f\x01\x01\x00" + _element("EventData", [], data) + b"\x00"


# ---- manifest reading ---------------------------------------------------------

def _lookup(table, value, what):
    if value not in table:
        raise ManifestError("%s '%s' is not one this build compiles" % (what, value))
    return table[value]


def _provider_model(provider):
    channels = []
    for channel in provider.iter(EVENTS_NS + "channel"):
        channels.append({"chid": channel.get("chid"), "name": channel.get("name"),
                         "value": int(channel.get("value"), 0)})
    templates = []
    for template in provider.iter(EVENTS_NS + "template"):
        fields = []
        for data in template.iter(EVENTS_NS + "data"):
            fields.append((data.get("name"), _lookup(IN_TYPES, data.get("inType"), "in-type"),
                           _lookup(OUT_TYPES, data.get("outType", "xs:string"), "out-type")))
        templates.append({"tid": template.get("tid"), "fields": fields})
    events = []
    for event in provider.iter(EVENTS_NS + "event"):
        chid = event.get("channel")
        index = [position for position, channel in enumerate(channels) if channel["chid"] == chid]
        if not index:
            raise ManifestError("event %s names no channel of the provider" % event.get("value"))
        tid = event.get("template")
        if tid is not None and tid not in [template["tid"] for template in templates]:
            raise ManifestError("event %s names no template of the provider" % event.get("value"))
        value = int(event.get("value"), 0)
        events.append({
            "value": value,
            "version": int(event.get("version", "0"), 0),
            "channel": channels[index[0]]["value"],
            # A channel's implicit keyword: bit 63 for the first channel,
            # 62 for the second, and so on.
            "keywords": 1 << (63 - index[0]),
            "level": event.get("level"),
            "opcode": event.get("opcode", "win:Info"),
            "task": _lookup(STANDARD_TASKS, event.get("task", "win:None"), "task"),
            "template": tid,
            "message": EVENT_MESSAGE_BASE + value if event.get("message") is not None else NO_MESSAGE,
        })
    return {"guid": uuid.UUID(provider.get("guid")), "channels": channels,
            "templates": templates, "events": events}


# ---- layout -------------------------------------------------------------------

class _Blob:
    """The blob being laid out: parts appended at known offsets, some of
    whose fields are patched once later parts have their places."""

    def __init__(self):
        self.data = bytearray()

    def append(self, part):
        offset = len(self.data)
        self.data += part
        return offset

    def patch(self, offset, fmt, *values):
        struct.pack_into(fmt, self.data, offset, *values)


def _definitions(blob, signature, entries, entry_format, key):
    """A list element whose 12-byte-or-wider definitions point at counted
    texts stored after them; returns the offset of each entry's definition
    by key."""
    start = blob.append(signature + struct.pack("<II", 0, len(entries)))
    width = struct.calcsize(entry_format)
    places = {}
    for entry in entries:
        places[entry[key]] = blob.append(b"\0" * width)
    for entry in entries:
        text_offset = blob.append(_text_data(entry["text"]))
        blob.patch(places[entry[key]], entry_format, *entry["pack"](text_offset))
    blob.patch(start + 4, "<I", len(blob.data) - start)
    return start, places


def _provider(blob, model):
    start = blob.append(b"WEVT" + struct.pack("<IIII", 0, NO_MESSAGE, 0, 0))
    kinds = 5
    descriptors = blob.append(b"\0" * (8 * kinds))
    blob.patch(start + 12, "<I", kinds)
    elements = []

    channels = [{"id": channel["value"], "text": channel["name"],
                 "pack": (lambda offset, channel=channel: (channel["value"], offset, 0, NO_MESSAGE))}
                for channel in model["channels"]]
    elements.append(_definitions(blob, b"CHAN", channels, "<IIII", "id")[0])

    used_levels = sorted({_lookup(STANDARD_LEVELS, event["level"], "level") for event in model["events"]})
    names = {value: name for name, value in STANDARD_LEVELS.items()}
    levels = [{"id": number, "text": names[(number, message)],
               "pack": (lambda offset, number=number, message=message: (number, message, offset))}
              for number, message in used_levels]
    level_start, level_places = _definitions(blob, b"LEVL", levels, "<III", "id")
    elements.append(level_start)

    used_opcodes = sorted({(_lookup(STANDARD_OPCODES, event["opcode"], "opcode"), event["opcode"])
                           for event in model["events"]})
    opcodes = [{"id": value, "text": name,
                "pack": (lambda offset, value=value: (value, NO_MESSAGE, offset))}
               for value, name in used_opcodes]
    opcode_start, opcode_places = _definitions(blob, b"OPCO", opcodes, "<III", "id")
    elements.append(opcode_start)

    table = blob.append(b"TTBL" + struct.pack("<II", 0, len(model["templates"])))
    template_places = {}
    for template in model["templates"]:
        template_places[template["tid"]] = _template(blob, model["guid"], template)
    blob.patch(table + 4, "<I", len(blob.data) - table)
    elements.append(table)

    events = blob.append(b"EVNT" + struct.pack("<III", 0, len(model["events"]), 0))
    for event in model["events"]:
        level = _lookup(STANDARD_LEVELS, event["level"], "level")[0]
        opcode = STANDARD_OPCODES[event["opcode"]]
        template = template_places.get(event["template"], 0)
        blob.append(struct.pack("<HBBBBHQIIIIIIII", event["value"], event["version"], event["channel"], level,
                                opcode, event["task"], event["keywords"], event["message"], template,
                                opcode_places[opcode], level_places[level], 0, 0, 0, 0))
    blob.patch(events + 4, "<I", len(blob.data) - events)
    elements.append(events)

    for index, element in enumerate(elements):
        blob.patch(descriptors + 8 * index, "<II", element, 0)
    blob.patch(start + 4, "<I", len(blob.data) - start)
    return start


def _template(blob, provider_guid, template):
    fields = template["fields"]
    start = blob.append(b"TEMP" + struct.pack("<IIIII", 0, len(fields), len(fields), 0, 1))
    # The template's identifier: a name-based GUID of the provider and the
    # template's id, the same at every build.
    blob.append(uuid.uuid5(provider_guid, template["tid"]).bytes_le)
    blob.append(_pad4(template_fragment(fields)))
    items = blob.append(b"\0" * (20 * len(fields)))
    for index, (name, in_type, out_type) in enumerate(fields):
        name_offset = blob.append(_text_data(name))
        blob.patch(items + 20 * index, "<IBBHIII", 0, in_type, out_type, 0, 0, 0, name_offset)
    blob.patch(start + 4, "<I", len(blob.data) - start)
    blob.patch(start + 16, "<I", items if fields else 0)
    return start


def compile_manifest(root):
    """The WEVT_TEMPLATE blob of every provider of a parsed manifest."""
    providers = [_provider_model(provider) for provider in root.iter(EVENTS_NS + "provider")]
    if not providers:
        raise ManifestError("the manifest defines no provider")
    blob = _Blob()
    blob.append(b"CRIM" + struct.pack("<IHHI", 0, 3, 1, len(providers)))
    descriptors = blob.append(b"\0" * (20 * len(providers)))
    for index, model in enumerate(providers):
        offset = _provider(blob, model)
        blob.patch(descriptors + 20 * index, "<16sI", model["guid"].bytes_le, offset)
    blob.patch(4, "<I", len(blob.data))
    return bytes(blob.data)

"""A reader of compiled instrumentation manifests (resource type
WEVT_TEMPLATE) and of the .res files windres writes, written from the
format's public description independently of the build's writer, so that
reading back what the build wrote checks it. Every offset and size is
checked against the blob; anything out of place raises DecodeError.
"""

import struct
import uuid


class DecodeError(Exception):
    pass


class Reader:
    def __init__(self, data):
        self.data = data

    def take(self, fmt, offset):
        size = struct.calcsize(fmt)
        if offset < 0 or offset + size > len(self.data):
            raise DecodeError("%d bytes at %d lie beyond the %d of the blob" % (size, offset, len(self.data)))
        return struct.unpack_from(fmt, self.data, offset)

    def signature(self, offset, expected):
        found = bytes(self.take("4s", offset)[0])
        if found != expected:
            raise DecodeError("%r expected at %d, %r found" % (expected, offset, found))

    def counted_text(self, offset):
        """A text stored as its size (counting itself) and UTF-16 with NUL."""
        (size,) = self.take("<I", offset)
        if size < 6 or size % 2:
            raise DecodeError("text size %d at %d" % (size, offset))
        raw = bytes(self.take("%ds" % (size - 4), offset + 4)[0])
        text = raw.decode("utf-16-le")
        if "\0" not in text:
            raise DecodeError("text at %d has no NUL" % offset)
        return text[:text.index("\0")]


# ---- BinXml -------------------------------------------------------------------

def name_hash(name):
    value = 0
    for char in name:
        value = (value * 65599 + ord(char)) & 0xFFFFFFFF
    return value & 0xFFFF


class BinXml:
    """A template's fragment as text XML; substitutions show as %n (from 1)
    and are listed with their value types."""

    def __init__(self, reader, offset):
        self.r = reader
        self.at = offset
        self.substitutions = []

    def byte(self):
        (value,) = self.r.take("B", self.at)
        self.at += 1
        return value

    def word(self):
        (value,) = self.r.take("<H", self.at)
        self.at += 2
        return value

    def dword(self):
        (value,) = self.r.take("<I", self.at)
        self.at += 4
        return value

    def name(self):
        hashed, count = self.word(), self.word()
        text = bytes(self.r.take("%ds" % (2 * count), self.at)[0]).decode("utf-16-le")
        self.at += 2 * count
        if self.word() != 0:
            raise DecodeError("name %r has no NUL" % text)
        if hashed != name_hash(text):
            raise DecodeError("name %r carries hash %#x" % (text, hashed))
        return text

    def value_text(self):
        if self.byte() != 0x01:
            raise DecodeError("only string values are read")
        count = self.word()
        text = bytes(self.r.take("%ds" % (2 * count), self.at)[0]).decode("utf-16-le")
        self.at += 2 * count
        return text

    def content(self, token):
        if token == 0x05 or token == 0x45:
            return self.value_text()
        if token == 0x0D or token == 0x0E:
            index, value_type = self.word(), self.byte()
            self.substitutions.append((index, value_type))
            return "%%%d" % (index + 1)
        raise DecodeError("token %#x where content was expected" % token)

    def element(self, token):
        if self.word() != 0xFFFF:
            raise DecodeError("an element of a template with a dependency")
        length = self.dword()
        end = self.at + length
        name = self.name()
        text = "<" + name
        if token & 0x40:
            attributes_end = self.dword() + self.at
            more = True
            while more:
                attribute = self.byte()
                if attribute not in (0x06, 0x46):
                    raise DecodeError("token %#x in an attribute list" % attribute)
                more = attribute == 0x46
                text += ' %s="%s"' % (self.name(), self.content(self.byte()))
            if self.at != attributes_end:
                raise DecodeError("attribute list of <%s> ends at %d, not %d" % (name, self.at, attributes_end))
        token = self.byte()
        if token == 0x03:
            text += "/>"
        elif token == 0x02:
            text += ">"
            token = self.byte()
            while token != 0x04:
                text += self.element(token) if token in (0x01, 0x41) else self.content(token)
                token = self.byte()
            text += "</%s>" % name
        else:
            raise DecodeError("token %#x closes the start of <%s>" % (token, name))
        if self.at != end:
            raise DecodeError("<%s> ends at %d, its length says %d" % (name, self.at, end))
        return text

    def fragment(self):
        if (self.byte(), self.byte(), self.byte(), self.byte()) != (0x0F, 1, 1, 0):
            raise DecodeError("no fragment header 1.1")
        token = self.byte()
        if token not in (0x01, 0x41):
            raise DecodeError("the fragment holds no element")
        text = self.element(token)
        if self.byte() != 0x00:
            raise DecodeError("the fragment does not end after its element")
        return text


# ---- the manifest ---------------------------------------------------------------

def _within(r, offset, start, size, what):
    if not start <= offset < start + size:
        raise DecodeError("%s at %d lies outside its element [%d, %d)" % (what, offset, start, start + size))


def _named_list(r, offset, signature, fields, key):
    """CHAN, LEVL, OPCO: a count and fixed-size definitions whose texts
    follow; returns {id: definition} with the text under 'name'."""
    r.signature(offset, signature)
    size, count = r.take("<II", offset + 4)
    width = struct.calcsize("<" + fields)
    result = {}
    by_offset = {}
    for index in range(count):
        place = offset + 12 + width * index
        values = dict(zip(key, r.take("<" + fields, place)))
        _within(r, values["text"], offset, size, "a text of " + signature.decode())
        values["name"] = r.counted_text(values["text"])
        result[values["id"]] = values
        by_offset[place] = values["id"]
    return result, by_offset


def _template(r, offset):
    r.signature(offset, b"TEMP")
    size, descriptors, names, items, fragments = r.take("<IIIII", offset + 4)
    if fragments != 1 or descriptors != names:
        raise DecodeError("template at %d: %d fragments, %d descriptors, %d names" %
                          (offset, fragments, descriptors, names))
    (guid,) = r.take("16s", offset + 24)
    xml = BinXml(r, offset + 40)
    text = xml.fragment()
    fields = []
    for index in range(descriptors):
        place = items + 20 * index
        _within(r, place, offset, size, "an item descriptor")
        _, in_type, out_type, _, _, _, name_at = r.take("<IBBHIII", place)
        _within(r, name_at, offset, size, "an item name")
        fields.append((r.counted_text(name_at), in_type, out_type))
    if [index for index, _ in xml.substitutions] != list(range(descriptors)):
        raise DecodeError("template at %d substitutes %s for %d fields" % (offset, xml.substitutions, descriptors))
    for (index, value_type), field in zip(xml.substitutions, fields):
        if value_type != field[1]:
            raise DecodeError("substitution %d of type %d for a field of in-type %d" % (index, value_type, field[1]))
    return {"guid": uuid.UUID(bytes_le=bytes(guid)), "xml": text, "fields": fields}


def _provider(r, offset):
    r.signature(offset, b"WEVT")
    size, message, count, unknowns = r.take("<IIII", offset + 4)
    if offset + size > len(r.data):
        raise DecodeError("provider of %d bytes at %d" % (size, offset))
    provider = {"message": message, "channels": {}, "levels": {}, "opcodes": {}, "templates": {}, "events": []}
    levels_at, opcodes_at = {}, {}
    elements = [r.take("<II", offset + 20 + 8 * index)[0] for index in range(count)]
    # The events point at the other elements: read them last.
    for element in sorted(elements, key=lambda at: r.take("4s", at)[0] == b"EVNT"):
        _within(r, element, offset, size, "an element")
        kind = bytes(r.take("4s", element)[0])
        if kind == b"CHAN":
            provider["channels"], _ = _named_list(r, element, b"CHAN", "IIII", ("id", "text", "unknown", "message"))
        elif kind == b"LEVL":
            provider["levels"], levels_at = _named_list(r, element, b"LEVL", "III", ("id", "message", "text"))
        elif kind == b"OPCO":
            provider["opcodes"], opcodes_at = _named_list(r, element, b"OPCO", "III", ("id", "message", "text"))
        elif kind == b"TTBL":
            table_size, templates = r.take("<II", element + 4)
            place = element + 12
            for _ in range(templates):
                provider["templates"][place] = _template(r, place)
                place += r.take("<I", place + 4)[0]
            if place != element + table_size:
                raise DecodeError("template table ends at %d, its size says %d" % (place, element + table_size))
        elif kind == b"EVNT":
            _, events, _ = r.take("<III", element + 4)
            for index in range(events):
                (value, version, channel, level, opcode, task, keywords, message, template, opcode_at, level_at,
                 task_at, _, _, _) = r.take("<HBBBBHQIIIIIIII", element + 16 + 48 * index)
                if template and template not in provider["templates"]:
                    raise DecodeError("event %d points at no template (%d)" % (value, template))
                if levels_at.get(level_at) != level or opcodes_at.get(opcode_at) != opcode or task_at:
                    raise DecodeError("event %d points at another level, opcode or task than its own" % value)
                provider["events"].append({
                    "id": value, "version": version, "channel": channel, "level": level, "opcode": opcode,
                    "task": task, "keywords": keywords, "message": message,
                    "template": provider["templates"].get(template)})
        else:
            raise DecodeError("unknown provider element %r at %d" % (kind, element))
    return provider


def decode(blob):
    """{GUID: provider} of a WEVT_TEMPLATE blob."""
    r = Reader(blob)
    r.signature(0, b"CRIM")
    size, major, minor, count = r.take("<IHHI", 4)
    if size != len(blob) or (major, minor) != (3, 1):
        raise DecodeError("CRIM header: size %d of a %d-byte blob, version %d.%d" % (size, len(blob), major, minor))
    providers = {}
    for index in range(count):
        guid, offset = r.take("<16sI", 16 + 20 * index)
        providers[uuid.UUID(bytes_le=bytes(guid))] = _provider(r, offset)
    return providers


# ---- .res files ---------------------------------------------------------------------

def _res_id(r, offset):
    (first,) = r.take("<H", offset)
    if first == 0xFFFF:
        return r.take("<H", offset + 2)[0], offset + 4
    end = offset
    while r.take("<H", end)[0] != 0:
        end += 2
    return bytes(r.data[offset:end]).decode("utf-16-le"), end + 2


def res_resources(data):
    """{(type, name): data} of a .res file (type and name: a number or a
    text)."""
    r = Reader(data)
    resources = {}
    offset = 0
    while offset < len(data):
        data_size, header_size = r.take("<II", offset)
        kind, at = _res_id(r, offset + 8)
        name, _ = _res_id(r, at)
        start = offset + header_size
        if data_size or kind or name:
            resources[(kind, name)] = bytes(r.take("%ds" % data_size, start)[0])
        offset = start + data_size + ((-data_size) % 4)
    return resources

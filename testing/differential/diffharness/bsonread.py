"""A small BSON reader that keeps what the driver sees and a decoder into
Python dictionaries loses: the exact type of every value (int32 against int64,
a date as its milliseconds, a binary's subtype), the order of fields and the
first of two fields of one name (the one the driver reads)."""

import struct
from collections import namedtuple

# A scalar value: kind is one of the names in _SCALAR_KINDS' values.
Scalar = namedtuple("Scalar", "kind value")


class Doc:
    """A document: its fields in order; get() finds the first of a name."""

    __slots__ = ("items", "_first")

    def __init__(self, items):
        self.items = items
        self._first = {}
        for key, value in items:
            self._first.setdefault(key, value)

    def get(self, key, default=None):
        return self._first.get(key, default)

    def __repr__(self):
        return "Doc(%r)" % (self.items,)


class Arr(list):
    """An array: its elements in order."""

    def __repr__(self):
        return "Arr(%s)" % list.__repr__(self)


class BsonError(ValueError):
    pass


def _cstring(data, pos):
    end = data.find(b"\x00", pos)
    if end < 0:
        raise BsonError("unterminated key at %d" % pos)
    return data[pos:end].decode("utf-8", "surrogateescape"), end + 1


def _string(data, pos):
    (length,) = struct.unpack_from("<i", data, pos)
    if length < 1 or pos + 4 + length > len(data) or data[pos + 4 + length - 1] != 0:
        raise BsonError("bad string length at %d" % pos)
    text = data[pos + 4:pos + 4 + length - 1].decode("utf-8", "surrogateescape")
    return text, pos + 4 + length


def _elements(data, start):
    """The (key, value) pairs of the document that begins at start, and its end."""
    (length,) = struct.unpack_from("<i", data, start)
    end = start + length
    if length < 5 or end > len(data) or data[end - 1] != 0:
        raise BsonError("bad document length at %d" % start)
    pos = start + 4
    items = []
    while pos < end - 1:
        kind = data[pos]
        key, pos = _cstring(data, pos + 1)
        value, pos = _value(kind, data, pos)
        items.append((key, value))
    return items, end


def _value(kind, data, pos):
    if kind == 0x01:
        return Scalar("double", struct.unpack_from("<d", data, pos)[0]), pos + 8
    if kind == 0x02:
        text, pos = _string(data, pos)
        return Scalar("string", text), pos
    if kind == 0x03:
        items, pos = _elements(data, pos)
        return Doc(items), pos
    if kind == 0x04:
        items, pos = _elements(data, pos)
        return Arr(value for _, value in items), pos
    if kind == 0x05:
        (length,) = struct.unpack_from("<i", data, pos)
        subtype = data[pos + 4]
        payload = bytes(data[pos + 5:pos + 5 + length])
        return Scalar("binary", (subtype, payload)), pos + 5 + length
    if kind == 0x06:
        return Scalar("undefined", None), pos
    if kind == 0x07:
        return Scalar("oid", bytes(data[pos:pos + 12])), pos + 12
    if kind == 0x08:
        return Scalar("bool", data[pos] != 0), pos + 1
    if kind == 0x09:
        return Scalar("date", struct.unpack_from("<q", data, pos)[0]), pos + 8
    if kind == 0x0A:
        return Scalar("null", None), pos
    if kind == 0x0B:
        pattern, pos = _cstring(data, pos)
        options, pos = _cstring(data, pos)
        return Scalar("regex", (pattern, options)), pos
    if kind == 0x0C:
        namespace, pos = _string(data, pos)
        return Scalar("dbpointer", (namespace, bytes(data[pos:pos + 12]))), pos + 12
    if kind == 0x0D:
        code, pos = _string(data, pos)
        return Scalar("code", code), pos
    if kind == 0x0E:
        symbol, pos = _string(data, pos)
        return Scalar("symbol", symbol), pos
    if kind == 0x0F:
        (length,) = struct.unpack_from("<i", data, pos)
        code, inner = _string(data, pos + 4)
        scope, _ = _elements(data, inner)
        return Scalar("codewscope", (code, Doc(scope))), pos + length
    if kind == 0x10:
        return Scalar("int32", struct.unpack_from("<i", data, pos)[0]), pos + 4
    if kind == 0x11:
        increment, seconds = struct.unpack_from("<II", data, pos)
        return Scalar("timestamp", (seconds, increment)), pos + 8
    if kind == 0x12:
        return Scalar("int64", struct.unpack_from("<q", data, pos)[0]), pos + 8
    if kind == 0x13:
        return Scalar("decimal", bytes(data[pos:pos + 16])), pos + 16
    if kind == 0xFF:
        return Scalar("minkey", None), pos
    if kind == 0x7F:
        return Scalar("maxkey", None), pos
    raise BsonError("unknown BSON type 0x%02x at %d" % (kind, pos))


def decode(data):
    """The document held by the BSON bytes."""
    data = bytes(data)
    items, end = _elements(data, 0)
    if end != len(data):
        raise BsonError("%d bytes after the document" % (len(data) - end))
    return Doc(items)

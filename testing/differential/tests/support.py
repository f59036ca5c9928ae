"""Documents and tables for the self-tests."""

import struct

from diffharness.bsonread import decode
from diffharness.schema import Column, Table, lay_out


def _element(key, value):
    name = key.encode() + b"\x00"
    if value is None:
        return b"\x0a" + name
    if isinstance(value, bool):
        return b"\x08" + name + (b"\x01" if value else b"\x00")
    if isinstance(value, int):
        return b"\x10" + name + struct.pack("<i", value)
    if isinstance(value, float):
        return b"\x01" + name + struct.pack("<d", value)
    if isinstance(value, str):
        data = value.encode() + b"\x00"
        return b"\x02" + name + struct.pack("<i", len(data)) + data
    if isinstance(value, list):
        return b"\x04" + name + _document([(str(i), v) for i, v in enumerate(value)])
    if isinstance(value, dict):
        return b"\x03" + name + _document(list(value.items()))
    if isinstance(value, tuple):  # pairs: a document that may repeat a name
        return b"\x03" + name + _document(list(value))
    raise TypeError(value)


def _document(items):
    body = b"".join(_element(k, v) for k, v in items) + b"\x00"
    return struct.pack("<i", len(body) + 4) + body


def doc(*items, **fields):
    """A decoded document of (name, value) pairs (a name may repeat) or of
    keywords; int is int32, a list an array, a dict or tuple of pairs a document."""
    return decode(_document(list(items) + list(fields.items())))


def column(name, source, sql_type=12, key=False, size=255, digits=None):
    return Column(name=name, sql_type=sql_type, type_name="", size=size, digits=digits, source=source,
                  primary_key=key)


def table(name, columns, parent=None, collection="c"):
    return lay_out(Table(name=name, columns=columns, parent=parent, collection=collection))

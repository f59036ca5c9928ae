"""BSON values into the cells of a column, by the column's ODBC SQL type, as
the driver converts them when it reads a document. A value the driver refuses
(its fetch fails) raises ConversionError; a conversion this module does not
reproduce raises NotMirrored, so the loader stops instead of guessing."""

import math
import re
from decimal import Decimal, InvalidOperation

from .bsonread import Arr, Doc
from .textforms import decimal_text, decimal_value, double_text, timestamp_text

# ODBC SQL type codes, as SQLColumns reports them.
CHAR_TYPES = frozenset({1, 12, -1, -8, -9, -10})
BINARY_TYPES = frozenset({-2, -3, -4})
EXACT_TYPES = frozenset({2, 3})
SQL_BIT = -7
SQL_INTEGER = 4
SQL_BIGINT = -5
DOUBLE_TYPES = frozenset({6, 8})
TIMESTAMP_TYPES = frozenset({11, 93})

_INTEGER_TEXT = re.compile(r"[+-]?[0-9]+\Z")


class ConversionError(Exception):
    """The driver cannot convert this value into the column: its fetch fails."""


class NotMirrored(Exception):
    """A conversion the harness does not reproduce."""


def sqlite_affinity(sql_type):
    """The SQLite column type a driver column's cells are stored under."""
    if sql_type in CHAR_TYPES or sql_type in TIMESTAMP_TYPES:
        return "TEXT"
    if sql_type in (SQL_BIT, SQL_INTEGER, SQL_BIGINT):
        return "INTEGER"
    if sql_type in DOUBLE_TYPES or sql_type in EXACT_TYPES:
        return "REAL"
    if sql_type in BINARY_TYPES:
        return "BLOB"
    raise NotMirrored("SQL type %d" % sql_type)


def _cap_utf8(text, cap):
    """At most cap bytes of UTF-8, never ending inside a character."""
    data = text.encode("utf-8", "surrogateescape")
    if len(data) <= cap:
        return text
    length = cap
    while length > 0 and (data[length] & 0xC0) == 0x80:
        length -= 1
    return data[:length].decode("utf-8", "surrogateescape")


def _text(value, column_size):
    kind, v = value.kind, value.value
    capped, limit = True, 0
    if kind == "double":
        text = double_text(v)
    elif kind == "string":
        text = v
    elif kind == "oid":
        text, limit = v.hex(), 24
    elif kind == "bool":
        text = "1" if v else "0"
    elif kind in ("int32", "int64"):
        text = str(v)
    elif kind == "date":
        text = timestamp_text(v)
        if text is None:
            raise NotMirrored("a date outside the years 1 to 9999")
    elif kind == "decimal":
        text, capped = decimal_text(v), False
    elif kind == "undefined":
        text, capped = '{ "$undefined": true }', False
    elif kind == "regex":
        text, capped = '{ "$regex": "%s", "$options": "%s" }' % v, False
    elif kind in ("code", "symbol"):
        text, capped = v, False
    elif kind == "codewscope":
        text, capped = "Unsupported JavaScript with Scope", False
    elif kind == "timestamp":
        text, capped = '{ "$timestamp": { "t": %d, "i": %d } }' % v, False
    elif kind == "maxkey":
        text, capped = '{ "$maxKey": 1 }', False
    elif kind == "minkey":
        text, capped = '{ "$minKey": 1 }', False
    elif kind == "binary":
        subtype, payload = v
        if subtype in (3, 4) and len(payload) == 16:
            raise NotMirrored("the text of a UUID binary")
        raise ConversionError("a binary of subtype %d has no text" % subtype)
    else:
        raise ConversionError("a %s value has no text" % kind)
    if capped:
        cap = column_size if limit == 0 else min(column_size, limit)
        text = _cap_utf8(text, cap)
    return text


def _parse_integer_text(text, low, high):
    stripped = text.strip(" ")
    if not _INTEGER_TEXT.match(stripped):
        raise NotMirrored("the number in the text %r" % text)
    number = int(stripped)
    if not low <= number < high:
        raise ConversionError("%r is out of range (22003)" % text)
    return number


def _double_to_integer(v, low, high):
    if math.isnan(v) or v < low or v >= high:
        raise ConversionError("%r is out of range (22003)" % v)
    return int(math.trunc(v))


def _bit(value):
    kind, v = value.kind, value.value
    if kind == "bool":
        return 1 if v else 0
    if kind in ("int32", "int64"):
        return 1 if v != 0 else 0
    if kind == "string":
        if v == "true":
            return 1
        if v == "false":
            return 0
        if len(v) == 1 and v.isdigit():
            return 0 if v == "0" else 1
        return 1 if _parse_integer_text(v, -(1 << 63), 1 << 63) != 0 else 0
    raise ConversionError("a %s value is no bit" % kind)


def _integer(value, bits):
    kind, v = value.kind, value.value
    low, high = -(1 << (bits - 1)), 1 << (bits - 1)
    if kind == "bool":
        return 1 if v else 0
    if kind in ("int32", "int64"):
        if not low <= v < high:
            raise ConversionError("%d is out of range (22003)" % v)
        return v
    if kind == "double":
        return _double_to_integer(v, float(low), float(high))
    if kind == "string":
        return _parse_integer_text(v, low, high)
    raise ConversionError("a %s value is no integer" % kind)


def _double(value):
    kind, v = value.kind, value.value
    if kind == "double":
        return v
    if kind == "bool":
        return 1.0 if v else 0.0
    if kind in ("int32", "int64"):
        return float(v)
    if kind == "string":
        raise NotMirrored("the number in the text %r" % v)
    raise ConversionError("a %s value is no double" % kind)


def _exact(value):
    kind, v = value.kind, value.value
    if kind == "double":
        text = double_text(v)
    elif kind == "bool":
        text = "1" if v else "0"
    elif kind in ("int32", "int64"):
        text = str(v)
    elif kind == "decimal":
        number = decimal_value(v)
        if not number.is_finite():
            raise NotMirrored("a decimal %s" % number)
        return float(number)
    else:
        raise ConversionError("a %s value is no exact number" % kind)
    try:
        return float(Decimal(text))
    except InvalidOperation:
        raise NotMirrored("the exact number of %r" % text)


def _binary(value, column_size):
    kind, v = value.kind, value.value
    if kind == "oid":
        return v[:min(12, column_size)]
    if kind == "binary":
        subtype, payload = v
        if subtype == 2:
            if len(payload) < 4:
                raise ConversionError("an old binary shorter than its length prefix")
            payload = payload[4:]
        elif subtype not in (0, 3, 4):
            raise ConversionError("a binary of subtype %d" % subtype)
        return payload[:column_size]
    raise ConversionError("a %s value is no binary" % kind)


def _timestamp(value, digits):
    kind, v = value.kind, value.value
    if kind == "date":
        milliseconds = v
    elif kind == "timestamp":
        milliseconds = v[0] * 1000
    elif kind == "string":
        raise NotMirrored("a timestamp read from the text %r" % v)
    else:
        raise ConversionError("a %s value is no timestamp" % kind)
    text = timestamp_text(milliseconds, digits, keep_zero_fraction=True)
    if text is None:
        raise NotMirrored("a date outside the years 1 to 9999")
    return text


def cell(value, column):
    """The SQLite cell of one value (None for an absent or null one) in the
    column; timestamps are ISO text with the column's fraction digits."""
    if value is None:
        return None
    if isinstance(value, (Doc, Arr)):
        if column.sql_type == SQL_BIGINT and isinstance(value, Arr):
            return len(value)
        raise NotMirrored("a %s in the scalar column %s" %
                          ("document" if isinstance(value, Doc) else "array", column.name))
    if value.kind == "null":
        return None
    t = column.sql_type
    if t in CHAR_TYPES:
        return _text(value, column.size)
    if t == SQL_BIT:
        return _bit(value)
    if t == SQL_INTEGER:
        return _integer(value, 32)
    if t == SQL_BIGINT:
        return _integer(value, 64)
    if t in DOUBLE_TYPES:
        return _double(value)
    if t in EXACT_TYPES:
        return _exact(value)
    if t in BINARY_TYPES:
        return _binary(value, column.size)
    if t in TIMESTAMP_TYPES:
        return _timestamp(value, column.digits or 0)
    raise NotMirrored("SQL type %d of column %s" % (t, column.name))

"""Comparing the driver's rows with the reference rows: as multisets, or in
order when the query orders them (then only the ordering columns' order
when the corpus names them, so that ties may come either way). Numbers
compare by value whatever their Python type, doubles to a relative 1e-12
or an absolute 1e-12 near zero (and an exact value against a double to half
a unit of its last place besides);
NULL equals NULL; text the driver returns as a date or time is compared as
one; binaries as bytes."""

import datetime
import math
import uuid
from dataclasses import dataclass, field
from decimal import Decimal
from typing import List

RELATIVE_TOLERANCE = 1e-12
# A sum whose exact value is 0 comes out of doubles as a residue of the
# summation order (2.8e-17 in one engine, 0 or -2.8e-17 in another), which no
# relative tolerance covers.
ABSOLUTE_TOLERANCE = 1e-12
# Rows of each side shown on a mismatch.
SHOWN_ROWS = 10

_NULL, _NUMBER, _TEXT, _TIMESTAMP, _DATE, _TIME, _BINARY, _OTHER = range(8)


def canonical(value, kind=None):
    """(rank, payload) of a cell; kind is the Python type the driver's
    result column has, which says how reference text is to be read."""
    if value is None:
        return (_NULL, None)
    if isinstance(value, bool):
        return (_NUMBER, int(value))
    if isinstance(value, (int, float, Decimal)):
        return (_NUMBER, value)
    if isinstance(value, str):
        try:
            if kind is datetime.datetime:
                return (_TIMESTAMP, datetime.datetime.fromisoformat(value))
            if kind is datetime.date:
                return (_DATE, datetime.date.fromisoformat(value))
            if kind is datetime.time:
                return (_TIME, datetime.time.fromisoformat(value))
        except ValueError:
            pass
        if kind is uuid.UUID:
            return (_TEXT, value.lower())
        return (_TEXT, value)
    if isinstance(value, datetime.datetime):
        return (_TIMESTAMP, value)
    if isinstance(value, datetime.date):
        return (_DATE, value)
    if isinstance(value, datetime.time):
        return (_TIME, value)
    if isinstance(value, (bytes, bytearray, memoryview)):
        return (_BINARY, bytes(value))
    if isinstance(value, uuid.UUID):
        return (_TEXT, str(value).lower())
    return (_OTHER, repr(value))


def _exact(number):
    return isinstance(number, (int, Decimal)) and not (isinstance(number, Decimal) and not number.is_finite())


def numbers_equal(a, b):
    if _exact(a) and _exact(b):
        return Decimal(a) == Decimal(b)
    fa, fb = float(a), float(b)
    if math.isnan(fa) or math.isnan(fb):
        return math.isnan(fa) and math.isnan(fb)
    if fa == fb:
        return True
    if math.isinf(fa) or math.isinf(fb):
        return False
    # An exact value of scale s stands for the rounding of the true value to
    # s places: it may lie half a unit of its last place from a double.
    half_unit = max(_half_unit(a), _half_unit(b), _printed_half_unit(a), _printed_half_unit(b))
    return abs(fa - fb) <= half_unit + max(ABSOLUTE_TOLERANCE, RELATIVE_TOLERANCE * max(abs(fa), abs(fb)))


def _half_unit(number):
    if not isinstance(number, Decimal) or not number.is_finite() or number.as_tuple().exponent >= 0:
        return 0.0
    return 0.5 * 10.0 ** number.as_tuple().exponent


# An AVG of exact numbers keeps 11 more places than its operand (then it may
# be made a double, beside a double in a UNION): a double that prints with 11
# places or more, and no more than 15, may be such a rounding.
_ROUNDED_PLACES = range(11, 16)


def _printed_half_unit(number):
    if not isinstance(number, float) or not math.isfinite(number):
        return 0.0
    text = repr(number)
    if "e" in text or "." not in text:
        return 0.0
    places = len(text.split(".")[1])
    return 0.5 * 10.0 ** -places if places in _ROUNDED_PLACES else 0.0


def values_equal(x, y):
    if x[0] != y[0]:
        return False
    if x[0] == _NUMBER:
        return numbers_equal(x[1], y[1])
    return x[1] == y[1]


def rows_equal(r, s):
    return len(r) == len(s) and all(values_equal(x, y) for x, y in zip(r, s))


def _value_key(value):
    rank, payload = value
    if rank == _NULL:
        return (rank, 0, 0)
    if rank == _NUMBER:
        number = float(payload)
        return (rank, 1, 0.0) if math.isnan(number) else (rank, 0, number)
    return (rank, 0, payload)


def _row_key(row):
    return tuple(_value_key(v) for v in row[1])


def _bucket(row):
    # Numbers may differ within the tolerance: they do not pick the bucket.
    return tuple(None if v[0] == _NUMBER else v for v in row[1])


def show_value(value):
    text = "NULL" if value is None else repr(value)
    return text if len(text) <= 60 else text[:57] + "..."


def show_row(row):
    return "(" + ", ".join(show_value(v) for v in row) + ")"


@dataclass
class Outcome:
    ok: bool
    lines: List[str] = field(default_factory=list)


def _prepare(rows, kinds):
    prepared = []
    for row in rows:
        row = tuple(row)
        width_kinds = kinds if kinds is not None and len(kinds) == len(row) else [None] * len(row)
        prepared.append((row, tuple(canonical(v, k) for v, k in zip(row, width_kinds))))
    return prepared


def _multiset_difference(expected, actual):
    """The rows of each side that find no equal row on the other."""
    expected = sorted(expected, key=_row_key)
    actual = sorted(actual, key=_row_key)
    if len(expected) == len(actual) and all(rows_equal(e[1], a[1]) for e, a in zip(expected, actual)):
        return [], []
    buckets = {}
    for row in actual:
        buckets.setdefault(_bucket(row), []).append(row)
    missing = []
    for row in expected:
        candidates = buckets.get(_bucket(row), [])
        for i, candidate in enumerate(candidates):
            if rows_equal(row[1], candidate[1]):
                del candidates[i]
                break
        else:
            missing.append(row)
    extra = sorted((row for rows in buckets.values() for row in rows), key=_row_key)
    return missing, extra


def _show_difference(missing, extra, expected_count, actual_count, expected_label):
    lines = ["%s: %d rows, driver: %d rows" % (expected_label, expected_count, actual_count)]
    for label, sign, rows in (("only in " + expected_label, "-", missing), ("only from the driver", "+", extra)):
        if rows:
            lines.append("%s (%d%s):" % (label, len(rows), ", first %d" % SHOWN_ROWS if len(rows) > SHOWN_ROWS else ""))
            lines.extend("  %s %s" % (sign, show_row(row[0])) for row in rows[:SHOWN_ROWS])
    return lines


def _show_order(expected, actual, at, expected_label, project=None):
    lines = ["%s: %d rows, driver: %d rows; the order differs first at row %d%s:" %
             (expected_label, len(expected), len(actual), at + 1,
              " (in the ordering columns)" if project else "")]
    show = project or (lambda row: row[0])
    for i in range(max(0, at - 2), min(max(len(expected), len(actual)), at + 3)):
        e = show(expected[i]) if i < len(expected) else None
        a = show(actual[i]) if i < len(actual) else None
        if i < at:
            lines.append("    row %d: %s" % (i + 1, show_row(e)))
            continue
        lines.append("  - row %d: %s" % (i + 1, "(none)" if e is None else show_row(e)))
        lines.append("  + row %d: %s" % (i + 1, "(none)" if a is None else show_row(a)))
    return lines


def compare(expected_rows, actual_rows, ordered=False, order_keys=None, kinds=None, expected_label="SQLite"):
    """Outcome of the driver's rows (actual) against the reference rows.
    Both must hold the same rows; an ordered query must also give them in
    the same order: row by row, or only in the columns order_keys names
    (1-based), so that rows tied on them may come either way."""
    expected = _prepare(expected_rows, kinds)
    actual = _prepare(actual_rows, kinds)
    missing, extra = _multiset_difference(expected, actual)
    if missing or extra:
        return Outcome(False, _show_difference(missing, extra, len(expected), len(actual), expected_label))
    if not ordered:
        return Outcome(True)
    project = None
    if order_keys:
        width = len(expected[0][1]) if expected else 0
        if expected and any(k < 1 or k > width for k in order_keys):
            return Outcome(False, ["an ordering column is beyond the %d result columns" % width])
        positions = [k - 1 for k in order_keys]

        def project(row):
            return tuple(row[0][p] for p in positions)

        def keys(row):
            return tuple(row[1][p] for p in positions)
    else:
        def keys(row):
            return row[1]
    for i, (e, a) in enumerate(zip(expected, actual)):
        if not rows_equal(keys(e), keys(a)):
            return Outcome(False, _show_order(expected, actual, i, expected_label, project))
    return Outcome(True)

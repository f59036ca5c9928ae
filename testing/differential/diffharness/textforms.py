"""The texts the driver writes for numbers, dates and decimals, reproduced
operation for operation so that a mixed-type column (whose cells the driver
turns into text) holds the very same strings in SQLite."""

import datetime
import struct
from decimal import Decimal

_POWERS10 = [float("1e%d" % i) for i in range(18)]
_INVERSE_POWERS10 = [float("1e-%d" % i) for i in range(18)]
_THRESH_MAX = 2147483647.0
_MAX_PRECISION = 17
_UINT64 = 1 << 64


def _fixed_trimmed(magnitude, fraction_digits):
    """The fixed form of a positive magnitude with at most fraction_digits
    digits after the point, trailing zeros dropped: the double arithmetic
    of the driver's formatter, step by step (int() is its unsigned cast)."""
    whole = int(magnitude)
    f = fraction_digits
    tmp = (magnitude - float(whole)) * _POWERS10[f]
    fraction = int(tmp)
    difference = tmp - float(fraction)
    carried = False
    if difference > 0.5 or (difference == 0.5 and (fraction == 0 or fraction & 1)):
        fraction += 1
    if float(fraction) >= _POWERS10[f]:
        whole += 1
        fraction = 0
        carried = True
    text = str(whole % _UINT64)
    if f != 0 and not carried and fraction != 0:
        while fraction % 10 == 0:
            fraction //= 10
            f -= 1
        text += "." + str(fraction).rjust(f, "0")
    return text


def _dtoa(value, precision):
    p = min(precision, _MAX_PRECISION)
    if value == 0.0:
        return "%.*g" % (p, 0.0)
    if not (-_THRESH_MAX <= value <= _THRESH_MAX) or abs(value) < _INVERSE_POWERS10[p]:
        return "%.*g" % (p, value)
    negative = value < 0
    magnitude = -value if negative else value
    whole = int(magnitude)
    fraction_digits = p
    if whole != 0:
        digits = len(str(whole))
        fraction_digits = 0 if digits >= p else p - digits
    text = _fixed_trimmed(magnitude, fraction_digits)
    return "-" + text if negative else text


def double_text(value, precision=17):
    """A double as the driver writes it into a character cell."""
    if value != value:
        return "NaN"
    if value == float("inf"):
        return "INFINITY"
    if value == float("-inf"):
        return "-INFINITY"
    text = _dtoa(value, precision)
    # Exponents get at least three digits: "1e+20" becomes "1e+020".
    if len(text) > 4 and text[-4] == "e":
        text = text[:-2] + "0" + text[-2:]
    return text


_EPOCH = datetime.datetime(1970, 1, 1)


def timestamp_fields(milliseconds):
    """(datetime to the second, nanoseconds) of a BSON date, floored as the
    driver floors negative times; None outside the years datetime holds."""
    seconds, millis = divmod(milliseconds, 1000)
    try:
        moment = _EPOCH + datetime.timedelta(seconds=seconds)
    except OverflowError:
        return None
    return moment, millis * 1000000


def timestamp_text(milliseconds, digits=9, keep_zero_fraction=False):
    """'YYYY-MM-DD HH:MM:SS' and, when there is a fraction (or when asked),
    its first digits of nine, cut rather than rounded."""
    fields = timestamp_fields(milliseconds)
    if fields is None:
        return None
    moment, nanos = fields
    text = "%04d-%02d-%02d %02d:%02d:%02d" % (moment.year, moment.month, moment.day, moment.hour, moment.minute,
                                               moment.second)
    if digits > 0 and (nanos != 0 or keep_zero_fraction):
        text += "." + ("%09d" % nanos)[:min(digits, 9)]
    return text


def decimal_value(bid):
    """The value of a decimal128 as a Decimal: 'NaN', 'Infinity' and
    '-Infinity' for the specials; a significand beyond 34 digits reads as 0."""
    low, high = struct.unpack("<QQ", bid)
    negative = bool(high >> 63)
    combination = (high >> 58) & 0x1F
    if combination >> 3 == 3:
        if combination == 0x1E:
            return Decimal("-Infinity" if negative else "Infinity")
        if combination == 0x1F:
            return Decimal("NaN")
        exponent = ((high >> 47) & 0x3FFF) - 6176
        significand = 0
    else:
        exponent = ((high >> 49) & 0x3FFF) - 6176
        significand = ((high & 0x1FFFFFFFFFFFF) << 64) | low
        if significand > 10 ** 34 - 1:
            significand = 0
    digits = tuple(int(d) for d in str(significand))
    return Decimal((1 if negative else 0, digits, exponent))


def decimal_text(bid):
    """A decimal128 in scientific-string form, as the BSON library writes it."""
    value = decimal_value(bid)
    if value.is_nan():
        return "NaN"
    return str(value)

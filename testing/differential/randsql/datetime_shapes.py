"""Text expressions of dates and times for the generator: a DATE, TIME or
TIMESTAMP literal moved by an interval literal and by a column's count of
another interval, both of mixed fractions of a second, read as text (whole or
cut to a short VARCHAR), and integers cast to a short VARCHAR.

The driver's text shows the finer fraction of the operands (a TIMESTAMP(1)
moved by an INTERVAL SECOND(2) has two digits; an interval literal without a
written fractional precision has nine) and no fraction when it is zero.
SQLite computes the same text exactly: the literals are added here, in whole
units of the result's fraction, and SQLite adds the column's count of units
to that number and writes it with strftime and printf. Months are added here
only, to the literal (clamped to the month's last day as the engine does);
the column's count moves by days, hours, minutes or seconds."""

import calendar
import datetime
from decimal import Decimal

from .tree import Node

TEXT = "text"
INT = "int"

# The generator's choices of a TEXT expression that this module makes.
TEXT_CHOICES = ("datetime_text", "sized_number_text")

_EPOCH = datetime.datetime(2000, 1, 1)
# An interval literal's fractional precision when none is written.
_DEFAULT_FRACTION = 9


def text_of(gen, kind, ctx):
    if kind == "sized_number_text":
        return sized_number_text(gen, ctx)
    return datetime_text(gen, ctx)


def sized_number_text(gen, ctx):
    """CAST of an integer to VARCHAR(1) to VARCHAR(4): its first characters."""
    width = gen.rng.randint(1, 4)
    node = Node(["CAST(", gen.expr(INT, ctx), " AS VARCHAR(%d))" % width], typ=TEXT)
    node.sqlite_template = ["substr(CAST(", 1, " AS TEXT), 1, %d)" % width]
    return node


def _count(gen, ctx):
    """The column (or literal) that counts the moving interval; it holds no
    marker, since SQLite's text reads it several times."""
    columns = ctx.readable(INT)
    if columns and gen.chance(0.8):
        return columns[gen.rng.randrange(len(columns))].ref()
    return gen.literal(INT)


def _fraction(gen, digits):
    """Text of digits fractional digits (may end in 0) and their value."""
    if digits == 0:
        return "", Decimal(0)
    value = gen.rng.randrange(10 ** digits)
    return "." + str(value).zfill(digits), Decimal(value) / (10 ** digits)


def _add_months(moment, months):
    month = moment.month - 1 + months
    year, month = moment.year + month // 12, month % 12 + 1
    day = min(moment.day, calendar.monthrange(year, month)[1])
    return moment.replace(year=year, month=month, day=day)


def _seconds_interval(gen, fields):
    """An interval literal of the fields that end in seconds: (its SQL, its
    seconds as a Decimal, its fractional precision)."""
    r = gen.rng
    digits = r.choice([0, 1, 2, 3, 4, 6])
    fraction, value = _fraction(gen, digits)
    if fields == "SECOND":
        seconds = r.randint(0, 120)
        written = "%d%s" % (seconds, fraction)
        if gen.chance(0.3):
            # The default fractional precision: nine digits.
            return "INTERVAL '%s' SECOND" % written, seconds + value, _DEFAULT_FRACTION
        return "INTERVAL '%s' SECOND(3,%d)" % (written, digits), seconds + value, digits
    minutes, seconds = r.randint(0, 59), r.randint(0, 59)
    if fields == "MINUTE TO SECOND":
        minutes = r.randint(0, 200)
        written, total = "%d:%02d%s" % (minutes, seconds, fraction), minutes * 60 + seconds
    elif fields == "HOUR TO SECOND":
        hours = r.randint(0, 30)
        written, total = "%d:%02d:%02d%s" % (hours, minutes, seconds, fraction), hours * 3600 + minutes * 60 + seconds
    else:
        days, hours = r.randint(0, 40), r.randint(0, 23)
        written = "%d %02d:%02d:%02d%s" % (days, hours, minutes, seconds, fraction)
        total = days * 86400 + hours * 3600 + minutes * 60 + seconds
    return "INTERVAL '%s' %s(%d)" % (written, fields, digits), total + value, digits


def _fixed_interval(gen, kind):
    """An interval literal that the datetime literal is moved by: (its SQL,
    seconds as a Decimal or None, months or None, fractional precision)."""
    r = gen.rng
    if kind == "date":
        choices = ["YEAR", "MONTH", "YEAR TO MONTH", "DAY"]
    elif kind == "time":
        choices = ["SECOND", "MINUTE TO SECOND", "HOUR TO SECOND", "HOUR", "MINUTE", "HOUR TO MINUTE"]
    else:
        choices = ["SECOND", "MINUTE TO SECOND", "HOUR TO SECOND", "DAY TO SECOND", "DAY", "HOUR", "MINUTE",
                   "YEAR", "MONTH", "YEAR TO MONTH"]
    fields = r.choice(choices)
    if fields.endswith("SECOND"):
        sql, seconds, digits = _seconds_interval(gen, fields)
        return sql, seconds, None, digits
    if fields == "YEAR TO MONTH":
        years, months = r.randint(0, 3), r.randint(0, 11)
        return "INTERVAL '%d-%d' YEAR TO MONTH" % (years, months), None, years * 12 + months, 0
    if fields in ("YEAR", "MONTH"):
        count = r.randint(0, 30)
        return "INTERVAL '%d' %s" % (count, fields), None, count * (12 if fields == "YEAR" else 1), 0
    if fields == "HOUR TO MINUTE":
        hours, minutes = r.randint(0, 30), r.randint(0, 59)
        return "INTERVAL '%d:%02d' HOUR TO MINUTE" % (hours, minutes), Decimal(hours * 3600 + minutes * 60), None, 0
    count = r.randint(0, 400)
    unit = {"DAY": 86400, "HOUR": 3600, "MINUTE": 60}[fields]
    return "INTERVAL '%d' %s" % (count, fields), Decimal(count * unit), None, 0


def _moving_interval(gen, kind):
    """The interval a column's count moves the value by: (its SQL, seconds
    as a Decimal, fractional precision)."""
    r = gen.rng
    units = {"date": ["DAY"], "time": ["HOUR", "MINUTE", "SECOND"]}.get(kind, ["DAY", "HOUR", "MINUTE", "SECOND"])
    unit = r.choice(units)
    if unit != "SECOND":
        count = r.randint(1, 3)
        return "INTERVAL '%d' %s" % (count, unit), Decimal(count * {"DAY": 86400, "HOUR": 3600, "MINUTE": 60}[unit]), 0
    written = r.choice(["0.25", "1.5", "0.001", "0.0005", "2", "0.125"])
    digits = len(written.split(".")[1]) if "." in written else 0
    return "INTERVAL '%s' SECOND(4,%d)" % (written, digits), Decimal(written), digits


def _literal(gen, kind):
    """A datetime literal: (its SQL, its moment, its fractional precision)."""
    r = gen.rng
    year, month = r.randint(2001, 2030), r.randint(1, 12)
    day = min(r.randint(1, 31), calendar.monthrange(year, month)[1])
    if kind == "date":
        written = "%04d-%02d-%02d" % (year, month, day)
        sql = ("DATE '%s'" if gen.chance(0.5) else "{d '%s'}") % written
        return sql, datetime.datetime(year, month, day), 0
    hour, minute, second = r.randint(0, 23), r.randint(0, 59), r.randint(0, 59)
    digits = r.choice([0, 0, 1, 2, 3, 4])
    fraction, value = _fraction(gen, digits)
    clock = "%02d:%02d:%02d%s" % (hour, minute, second, fraction)
    moment = datetime.datetime(year, month, day, hour, minute, second)
    if kind == "time":
        sql = ("TIME '%s'" if gen.chance(0.5) else "{t '%s'}") % clock
        return sql, (_EPOCH.replace(hour=hour, minute=minute, second=second), value), digits
    written = "%04d-%02d-%02d %s" % (year, month, day, clock)
    sql = ("TIMESTAMP '%s'" if gen.chance(0.5) else "{ts '%s'}") % written
    return sql, (moment, value), digits


def _pieces(template):
    """The template's text around "{n}", with the count's part index (1)
    where it stood."""
    pieces = []
    for i, piece in enumerate(template.split("{n}")):
        if i:
            pieces.append(1)
        if piece:
            pieces.append(piece)
    return pieces


def datetime_text(gen, ctx):
    """CAST of a datetime literal moved by an interval literal and by a
    column's count of an interval to VARCHAR: whole, or its first characters."""
    r = gen.rng
    kind = r.choice(["timestamp", "timestamp", "time", "date"])
    sql, moment, precision = _literal(gen, kind)
    # The literal and the fixed interval, added here.
    if gen.chance(0.7):
        interval, seconds, months, digits = _fixed_interval(gen, kind)
        sign = r.choice([1, -1])
        sql = "(%s %s %s)" % (sql, "+" if sign > 0 else "-", interval)
        if kind == "date":
            if months is not None:
                moment = _add_months(moment, sign * months)
            else:
                moment = moment + datetime.timedelta(seconds=int(sign * seconds))
        elif months is not None:
            moment = (_add_months(moment[0], sign * months), moment[1])
        else:
            precision = max(precision, digits)
            whole, fraction = moment
            total = Decimal((whole - _EPOCH).days * 86400 + (whole - _EPOCH).seconds) + fraction + sign * seconds
            moment = total
    if kind == "date":
        return _date_text(gen, ctx, sql, moment)
    if not isinstance(moment, Decimal):
        whole, fraction = moment
        moment = Decimal((whole - _EPOCH).days * 86400 + (whole - _EPOCH).seconds) + fraction
    # The column's count of the moving interval, on either side of the sum
    # for a TIMESTAMP (the engine refuses an interval left of a TIME).
    step = None
    if gen.chance(0.8):
        interval, step, digits = _moving_interval(gen, kind)
        precision = max(precision, digits)
        sign = r.choice([1, -1])
        product = r.choice(["({n} * %s)" % interval, "(%s * {n})" % interval])
        if kind == "timestamp" and sign > 0 and gen.chance(0.3):
            sql = "(%s + %s)" % (product, sql)
        else:
            sql = "(%s %s %s)" % (sql, "+" if sign > 0 else "-", product)
        step = sign * step
    unit = 10 ** precision
    base = int(moment * unit)
    if step is None:
        total = str(base)
    else:
        total = "(%d + %d * ({n}))" % (base, int(step * unit))
    shape = "%Y-%m-%d %H:%M:%S" if kind == "timestamp" else "%H:%M:%S"
    if precision == 0:
        full = "strftime('%s', '2000-01-01 00:00:00', %s || ' seconds')" % (shape, total)
    else:
        fraction = "(((%s %% %d) + %d) %% %d)" % (total, unit, unit, unit)
        full = ("(strftime('%s', '2000-01-01 00:00:00', ((%s - %s) / %d) || ' seconds') || "
                "CASE WHEN %s = 0 THEN '' ELSE '.' || printf('%%0%dd', %s) END)"
                % (shape, total, fraction, unit, fraction, precision, fraction))
    return _cast(gen, sql, full, gen_count=step is not None, ctx=ctx)


def _date_text(gen, ctx, sql, moment):
    step = None
    if gen.chance(0.8):
        days = gen.rng.randint(1, 40)
        sign = gen.rng.choice([1, -1])
        product = gen.rng.choice(["({n} * INTERVAL '%d' DAY)" % days, "(INTERVAL '%d' DAY * {n})" % days])
        sql = "(%s %s %s)" % (sql, "+" if sign > 0 else "-", product)
        step = sign * days
    written = moment.strftime("%Y-%m-%d")
    full = "date('%s')" % written if step is None else "date('%s', (%d * ({n})) || ' days')" % (written, step)
    return _cast(gen, sql, full, gen_count=step is not None, ctx=ctx)


def _cast(gen, sql, full, gen_count, ctx):
    """The driver's CAST of the value to VARCHAR and SQLite's text of it;
    now and then cut to its first characters. A timestamp is not cut after
    its blank: a text that ends in a blank compares and measures apart
    (LENGTH leaves trailing blanks out, SQLite's counts them)."""
    width = 40 if gen.chance(0.5) else gen.rng.choice([w for w in range(1, 24) if w != 11])
    driver = "CAST(%s AS VARCHAR(%d))" % (sql, width)
    sqlite = full if width == 40 else "substr(%s, 1, %d)" % (full, width)
    count = _count(gen, ctx) if gen_count else None
    head, _, tail = driver.partition("{n}")
    parts = [head, count, tail] if count is not None else [driver]
    node = Node(parts, typ=TEXT)
    node.sqlite_template = _pieces(sqlite)
    return node

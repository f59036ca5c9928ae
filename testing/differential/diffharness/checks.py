"""Checks of the loaded SQLite tables against what the driver and the server
say, independent of the flattening code: the SQLite columns are the ones
SQLColumns lists, in its order; each table has as many rows as the server
finds when it unwinds the table's arrays ($unwind keeping null elements, a
value that is no array standing for one); and per column as many non-null
cells, the same sum of indexes, numbers and true bits."""

from .compare import numbers_equal
from .convert import (DOUBLE_TYPES, EXACT_TYPES, SQL_BIGINT, SQL_BIT, SQL_INTEGER, sqlite_affinity)
from .reference import quote
from .schema import ROLE_ELEMENT, ROLE_INDEX, field_name, is_position

_INDEX_FIELD = "__docodbc_index_%d"
# Sums over many doubles may be added up in another order.
_SUM_TOLERANCE = 1e-9


def _dotted(parts):
    return ".".join(parts)


def level_paths(table):
    """Per level 1..n the server path of its element once the arrays above are unwound."""
    paths, current = [], []
    for segment in table.segments:
        current = current + [field_name(part) for part in segment]
        paths.append(current)
    return paths


def unwind_stages(table):
    stages = []
    for level, path in enumerate(level_paths(table), 1):
        stages.append({"$unwind": {"path": "$" + _dotted(path), "preserveNullAndEmptyArrays": True,
                                   "includeArrayIndex": _INDEX_FIELD % level}})
        stages.append({"$match": {_dotted(path): {"$exists": True}}})
    return stages


def server_path(table, column):
    """The column's path in an unwound document; None when the server cannot
    read it the driver's way (a position in the path)."""
    if column.role == ROLE_INDEX:
        return _INDEX_FIELD % column.level
    base = level_paths(table)[column.level - 1] if column.level > 0 else []
    if column.role == ROLE_ELEMENT:
        return _dotted(base)
    if any(is_position(part) for part in column.path):
        return None
    return _dotted(base + [field_name(part) for part in column.path])


class _Server:
    def __init__(self, database, table):
        self.collection = database[table.collection]
        self.stages = unwind_stages(table)

    def aggregate(self, stages):
        return list(self.collection.aggregate(self.stages + stages))

    def count(self, condition=None):
        if not self.stages:
            return self.collection.count_documents(condition or {})
        found = self.aggregate(([{"$match": condition}] if condition else []) + [{"$count": "n"}])
        return found[0]["n"] if found else 0

    def total(self, path):
        found = self.aggregate([{"$group": {"_id": None, "total": {"$sum": "$" + path}}}])
        if not found:
            return 0
        total = found[0]["total"]
        return total.to_decimal() if hasattr(total, "to_decimal") else total


def _sqlite_value(sqlite, sql):
    return sqlite.execute(sql).fetchone()[0]


def _check_columns(sqlite, table):
    described = [(c.name, sqlite_affinity(c.sql_type)) for c in table.columns]
    stored = [(row[1], row[2]) for row in sqlite.execute("PRAGMA table_info(%s)" % quote(table.name))]
    if stored != described:
        return ["%s: SQLite holds the columns %s, SQLColumns lists %s" % (table.name, stored, described)]
    return []


def check_table(sqlite, database, table):
    """The failures found in one table, as lines."""
    failures = _check_columns(sqlite, table)
    server = _Server(database, table)
    name = quote(table.name)
    rows = _sqlite_value(sqlite, "SELECT COUNT(*) FROM %s" % name)
    expected = server.count()
    if rows != expected:
        failures.append("%s: %d rows in SQLite, the server unwinds %d" % (table.name, rows, expected))
    for column in table.columns:
        path = server_path(table, column)
        if path is None:
            continue
        label = "%s.%s (source %s)" % (table.name, column.name, column.source)
        cell = quote(column.name)
        if column.role == ROLE_INDEX:
            got = _sqlite_value(sqlite, "SELECT TOTAL(%s) FROM %s" % (cell, name))
            want = server.total(path)
            if not numbers_equal(got, want):
                failures.append("%s: the indexes add up to %s in SQLite, %s on the server" % (label, got, want))
            continue
        present = {"$exists": True, "$ne": None}
        if column.role == ROLE_ELEMENT:
            present["$not"] = {"$type": ["object", "array"]}
        got = _sqlite_value(sqlite, "SELECT COUNT(%s) FROM %s" % (cell, name))
        want = server.count({path: present})
        if got != want:
            failures.append("%s: %d values in SQLite, %d on the server" % (label, got, want))
            continue
        numeric = column.sql_type in (SQL_INTEGER, SQL_BIGINT) or column.sql_type in DOUBLE_TYPES \
            or column.sql_type in EXACT_TYPES
        if numeric and server.count({path: {"$type": "number"}}) == want:
            got = _sqlite_value(sqlite, "SELECT TOTAL(%s) FROM %s" % (cell, name))
            total = server.total(path)
            if not (numbers_equal(got, total) or
                    abs(float(got) - float(total)) <= _SUM_TOLERANCE * max(abs(float(got)), abs(float(total)))):
                failures.append("%s: the values add up to %r in SQLite, %r on the server" % (label, got, total))
        elif column.sql_type == SQL_BIT and server.count({path: {"$type": "bool"}}) == want:
            got = _sqlite_value(sqlite, "SELECT COUNT(*) FROM %s WHERE %s = 1" % (name, cell))
            trues = server.count({path: True})
            if got != trues:
                failures.append("%s: %d true values in SQLite, %d on the server" % (label, got, trues))
    return failures


def check(sqlite, database, tables, unwind_options=True):
    """(failures, summary) of every table; without unwind_options (a server
    whose $unwind takes only a path) the array tables are left out."""
    failures, rows = [], 0
    checked = [t for t in tables if unwind_options or not unwind_stages(t)]
    for table in checked:
        failures.extend(check_table(sqlite, database, table))
        rows += _sqlite_value(sqlite, "SELECT COUNT(*) FROM %s" % quote(table.name))
    columns = sum(len(t.columns) for t in checked)
    summary = "%d tables, %d rows, %d columns checked against the server" % (len(checked), rows, columns)
    if len(checked) < len(tables):
        summary += " (%d array tables left out)" % (len(tables) - len(checked))
    return failures, summary

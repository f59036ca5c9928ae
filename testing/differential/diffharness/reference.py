"""The SQLite side: the driver's tables as SQLite tables, filled with the
flattened rows, and the queries run on them."""

import datetime
import math
import os
import sqlite3
from decimal import Decimal

from .convert import sqlite_affinity
from .flatten import rows


def quote(identifier):
    return '"' + identifier.replace('"', '""') + '"'


def _adapt_datetime(value):
    return value.isoformat(sep=" ", timespec="milliseconds")


# Parameters reach SQLite in the forms its cells are stored in.
sqlite3.register_adapter(Decimal, float)
sqlite3.register_adapter(datetime.datetime, _adapt_datetime)
sqlite3.register_adapter(datetime.date, lambda value: value.isoformat())
sqlite3.register_adapter(bool, int)


class _Spread:
    """SQLite has no standard deviation or variance: the sample and
    population forms over the non-NULL values, in two passes over exact
    sums so that the reference is no less precise than the driver."""

    def __init__(self, population, root):
        self._population, self._root = population, root
        self._values = []

    def step(self, value):
        if value is not None:
            self._values.append(float(value))

    def finalize(self):
        n = len(self._values)
        divisor = n if self._population else n - 1
        if divisor <= 0:
            return None
        mean = math.fsum(self._values) / n
        variance = math.fsum((x - mean) * (x - mean) for x in self._values) / divisor
        return math.sqrt(variance) if self._root else variance


def _spread(population, root):
    return type("Spread", (_Spread,), {"__init__": lambda self: _Spread.__init__(self, population, root)})


# name -> (population, square root)
SPREAD_AGGREGATES = {
    "STDDEV": (False, True),
    "STDDEV_SAMP": (False, True),
    "STDDEV_POP": (True, True),
    "VAR": (False, False),
    "VAR_SAMP": (False, False),
    "VAR_POP": (True, False),
}


def register_functions(connection):
    for name, (population, root) in SPREAD_AGGREGATES.items():
        connection.create_aggregate(name, 1, _spread(population, root))


def create(connection, tables):
    for table in tables:
        columns = ", ".join("%s %s" % (quote(c.name), sqlite_affinity(c.sql_type)) for c in table.columns)
        connection.execute("CREATE TABLE %s (%s)" % (quote(table.name), columns))


def fill(connection, tables, documents):
    """documents: collection name -> its decoded documents."""
    for table in tables:
        marks = ", ".join("?" for _ in table.columns)
        statement = "INSERT INTO %s VALUES (%s)" % (quote(table.name), marks)
        connection.executemany(statement, (row for document in documents[table.collection]
                                           for row in rows(table, document)))
    connection.commit()


def build(tables, documents, path=":memory:"):
    if path != ":memory:" and os.path.exists(path):
        os.remove(path)
    connection = sqlite3.connect(path)
    register_functions(connection)
    create(connection, tables)
    fill(connection, tables, documents)
    return connection


def run(connection, sql, params):
    """(column names, rows) of the query."""
    cursor = connection.execute(sql, tuple(params))
    names = [d[0] for d in cursor.description] if cursor.description else []
    return names, [tuple(row) for row in cursor.fetchall()]

"""The SQLite side: the driver's tables as SQLite tables, filled with the
flattened rows, and the queries run on them."""

import datetime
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
    create(connection, tables)
    fill(connection, tables, documents)
    return connection


def run(connection, sql, params):
    """(column names, rows) of the query."""
    cursor = connection.execute(sql, tuple(params))
    names = [d[0] for d in cursor.description] if cursor.description else []
    return names, [tuple(row) for row in cursor.fetchall()]

"""The relational view the driver presents, read through its catalog
functions (SQLTables, SQLColumns with each column's field path in
SOURCE_NAME, SQLPrimaryKeys, SQLForeignKeys), and the walk every column's
path describes: which array level of the document it lives on and what it
reads there."""

from dataclasses import dataclass, field
from typing import List, Optional

from .convert import NotMirrored

# The field that stands for the whole document as JSON text.
DOCUMENT_AS_JSON = "__avoid_conflict_DocumentAsJson"

# What a column reads at its level.
ROLE_FIELD = "field"        # the value at a path below the level's element
ROLE_ELEMENT = "element"    # the element itself (null for a document or array)
ROLE_INDEX = "index"        # the element's position in its array


class SchemaError(Exception):
    pass


@dataclass
class Column:
    name: str
    sql_type: int
    type_name: str
    size: int
    digits: Optional[int]
    source: str
    primary_key: bool = False
    role: str = ROLE_FIELD
    level: int = 0
    # The path below the level's element, for ROLE_FIELD: field names and
    # "*N" positions.
    path: List[str] = field(default_factory=list)


@dataclass
class Table:
    name: str
    columns: List[Column]
    # The table an array table's keys point to (None for a collection's own).
    parent: Optional[str] = None
    collection: Optional[str] = None
    # Per array level 1..n: the path from the previous level's element to
    # the array (empty when that element is itself the array).
    segments: List[List[str]] = field(default_factory=list)

    @property
    def levels(self):
        return len(self.segments)

    @property
    def is_virtual(self):
        return self.parent is not None


def components(source):
    parts = source.split(".")
    if not source or any(not part for part in parts):
        raise SchemaError("the source name %r has an empty component" % source)
    return parts


def is_step(component):
    return component == "*"


def is_position(component):
    return len(component) >= 2 and component[0] == "*" and component[-1] != "*"


def field_name(component):
    """A component's field name: "*name*" is how a name beginning with "*" is written."""
    if len(component) >= 2 and component[0] == "*" and component[-1] == "*":
        return component[:-1]
    return component


def _steps(parts):
    return sum(1 for part in parts if is_step(part))


def _segments(array_path):
    parts = components(array_path)
    segments, current = [], []
    for part in parts:
        if is_step(part):
            segments.append(current)
            current = []
        else:
            current.append(part)
    segments.append(current)
    if not segments[0]:
        raise SchemaError("the array path %r begins with an array step" % array_path)
    return segments


def lay_out(table):
    """Gives every column of the table its role, level and path, and the
    table its array segments: an array table's deepest index column names
    its array path (its source), each "*" in it one more level."""
    indexes = []
    if table.is_virtual:
        indexes = [c for c in table.columns if c.primary_key and c.source != "_id"]
        if not indexes:
            raise SchemaError("the array table %s has no index column" % table.name)
        deepest = max(indexes, key=lambda c: _steps(components(c.source)))
        table.segments = _segments(deepest.source)
    else:
        table.segments = []
    for column in table.columns:
        parts = components(column.source)
        if is_step(parts[0]):
            raise NotMirrored("the source name %r of %s.%s" % (column.source, table.name, column.name))
        steps = _steps(parts)
        if any(column is index for index in indexes):
            column.role, column.level, column.path = ROLE_INDEX, steps + 1, []
        elif is_step(parts[-1]):
            column.role, column.level, column.path = ROLE_ELEMENT, steps, []
        else:
            last = max((i for i, part in enumerate(parts) if is_step(part)), default=-1)
            column.role, column.level, column.path = ROLE_FIELD, steps, parts[last + 1:]
            if column.level > 0 and is_position(column.path[0]):
                raise NotMirrored("the source name %r of %s.%s" % (column.source, table.name, column.name))
            if field_name(column.path[0]) == DOCUMENT_AS_JSON:
                raise NotMirrored("the whole-document column %s.%s" % (table.name, column.name))
        if column.level > table.levels:
            raise SchemaError("%s.%s (source %r) lies below the table's %d array levels" %
                              (table.name, column.name, column.source, table.levels))
    return table


def _rows_as_dicts(cursor):
    names = [d[0].lower() for d in cursor.description]
    return [dict(zip(names, row)) for row in cursor.fetchall()]


def read_catalog(connection, database, collections):
    """Every table of the database the driver lists, laid out; collections
    (the database's collection names) names the ones a table may read."""
    cursor = connection.cursor()
    table_rows = [r for r in _rows_as_dicts(cursor.tables(catalog=database))
                  if r["table_cat"] == database]
    columns_by_table = {}
    for row in _rows_as_dicts(cursor.columns(catalog=database)):
        if row["table_cat"] == database:
            columns_by_table.setdefault(row["table_name"], []).append(row)
    tables = {}
    for row in table_rows:
        name = row["table_name"]
        keys = {r["column_name"] for r in _rows_as_dicts(cursor.primaryKeys(name, catalog=database))
                if r["table_name"] == name}
        parents = {r["pktable_name"] for r in
                   _rows_as_dicts(cursor.foreignKeys(foreignTable=name, foreignCatalog=database))
                   if r["fktable_name"] == name}
        if len(parents) > 1:
            raise SchemaError("the table %s has keys of several tables: %s" % (name, sorted(parents)))
        described = sorted(columns_by_table.get(name, []), key=lambda r: r["ordinal_position"])
        if not described:
            raise SchemaError("SQLColumns lists no column of %s" % name)
        columns = []
        for r in described:
            if r.get("source_name") is None:
                raise SchemaError("SQLColumns gives %s.%s no SOURCE_NAME" % (name, r["column_name"]))
            columns.append(Column(name=r["column_name"], sql_type=r["data_type"], type_name=r["type_name"],
                                  size=r["column_size"] or 0, digits=r["decimal_digits"],
                                  source=r["source_name"], primary_key=r["column_name"] in keys))
        tables[name] = Table(name=name, columns=columns, parent=next(iter(parents), None))
    for table in tables.values():
        root, seen = table, {table.name}
        while root.parent is not None:
            if root.parent not in tables or root.parent in seen:
                raise SchemaError("the parent %s of %s is not a listed table" % (root.parent, root.name))
            seen.add(root.parent)
            root = tables[root.parent]
        if root.name not in collections:
            raise SchemaError("the table %s is no collection of %s" % (root.name, database))
        table.collection = root.name
        lay_out(table)
    return [tables[r["table_name"]] for r in table_rows]

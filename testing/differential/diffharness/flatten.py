"""Documents into the rows of the driver's tables. A collection's table has
one row per document; an array table one row per element of its array, and
per element of each deeper array for each element above it, depth first.
Where the driver finds no array: a missing field or an empty array gives no
row, any other value (a document, a scalar, null) stands for an array of
itself. Paths step only into documents; a position "*N" picks an element,
and position 0 of a value that is no array is the value itself."""

from .bsonread import Arr, Doc
from .convert import ConversionError, NotMirrored, cell
from .schema import ROLE_ELEMENT, ROLE_INDEX, field_name, is_position

# A field the document does not hold.
ABSENT = object()


class FlattenError(Exception):
    pass


def lookup(value, path):
    """The value at the path below value, or ABSENT."""
    for component in path:
        if value is ABSENT:
            return ABSENT
        if is_position(component):
            position = int(component[1:])
            if isinstance(value, Arr):
                value = value[position] if position < len(value) else ABSENT
            elif position != 0:
                value = ABSENT
        elif isinstance(value, Doc):
            value = value.get(field_name(component), ABSENT)
        else:
            value = ABSENT
    return value


def _elements(value):
    if isinstance(value, Arr):
        return list(enumerate(value))
    return [(0, value)]


def walks(table, document):
    """Each row's walk: per level 0..n the element (level 0: the document)
    and its index."""
    found = []

    def descend(level, elements, indexes):
        if level > table.levels:
            found.append((elements, indexes))
            return
        segment = table.segments[level - 1]
        array = lookup(elements[-1], segment) if segment else elements[-1]
        if array is ABSENT:
            return
        for index, element in _elements(array):
            descend(level + 1, elements + [element], indexes + [index])

    descend(1, [document], [0])
    return found


def _raw(column, elements, indexes):
    if column.role == ROLE_INDEX:
        return indexes[column.level]
    element = elements[column.level]
    if column.role == ROLE_ELEMENT:
        return None if isinstance(element, (Doc, Arr)) else element
    value = lookup(element, column.path)
    return None if value is ABSENT else value


def _document_id(document):
    value = document.get("_id")
    if value is None or isinstance(value, (Doc, Arr)):
        return repr(value)
    return "%s %r" % (value.kind, value.value)


def rows(table, document):
    """The SQLite rows of one document in the table, cells in column order."""
    out = []
    for elements, indexes in walks(table, document):
        row = []
        for column in table.columns:
            raw = _raw(column, elements, indexes)
            try:
                row.append(raw if column.role == ROLE_INDEX else cell(raw, column))
            except (ConversionError, NotMirrored) as error:
                kind = "the driver cannot read" if isinstance(error, ConversionError) else "not mirrored:"
                raise FlattenError("%s.%s of the document with _id %s: %s %s" %
                                   (table.name, column.name, _document_id(document), kind, error))
        out.append(tuple(row))
    return out

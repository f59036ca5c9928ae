"""Small collections loaded beside the data generator's, for corpus queries
whose fault shows on a handful of rows: t1, t2, t3 and tab0, each document
with an _id of its own; gmix, whose fields mv, mn and mw hold booleans
among the numbers of their columns (the others only their columns' types);
and wide2 and cross5 for the joins of join_memory.sql, which join_memory.py
loads larger."""

from datetime import datetime


def wide_rows(rows, width):
    """Documents whose text w of 2 * width characters (a three-byte one
    every other) makes rows wide; k, of rows * 4 // 15 values, joins them."""
    keys = max(1, rows * 4 // 15)
    return [{"k": i % keys, "w": ("\u20ac" + str(i % 10)) * width} for i in range(rows)]


def cross_rows(rows):
    """Documents n = 0, 1, ... for cross joins of many tables."""
    return [{"n": i} for i in range(rows)]


FIXTURES = {
    "t1": [{"b": 2, "c": "xyz"}, {"b": 3, "c": "b%"}, {"b": None, "c": None}],
    "t2": [{"a": 1, "e": 10, "f": "ab"}, {"a": 5, "e": None, "f": "b"}],
    "t3": [{"g": 0}, {"g": 1}, {"g": 2}],
    "tab0": [{"col0": 83, "col1": 0, "col2": 38}, {"col0": 26, "col1": 0, "col2": 79},
             {"col0": 43, "col1": 81, "col2": 24}],
    "gmix": [
        {"kind": "a", "n": 1, "v": 1, "w": 1.5, "d": datetime(2020, 1, 1), "b": True, "mv": 1, "mn": 1, "mw": 1.5},
        {"kind": "a", "n": 2, "v": 2, "w": 2.5, "d": datetime(2020, 1, 2), "b": False, "mv": True, "mn": True,
         "mw": True},
        {"kind": "a", "n": 1, "v": 3, "w": 0.25, "d": datetime(2020, 1, 1), "b": True, "mv": True, "mn": 2,
         "mw": 2.5},
        {"kind": "b", "n": 3, "v": None, "w": None, "d": None, "b": None, "mv": 5, "mn": False, "mw": False},
        {"kind": "b", "n": 2, "mv": 0, "mn": 2, "mw": 0.5},
        {"kind": "c", "n": 3, "v": 4, "w": -1.0, "d": datetime(2021, 6, 1), "b": False, "mv": 2, "mn": 3, "mw": 3.0},
    ],
    "wide2": wide_rows(120, 50),
    "cross5": cross_rows(6),
}


def load(database, collections=None):
    """Inserts the collections (default: FIXTURES) into the database, with
    _id 1, 2, ... in their order; a collection of that name is replaced."""
    for name, documents in (FIXTURES if collections is None else collections).items():
        database.drop_collection(name)
        if documents:
            database[name].insert_many([dict({"_id": i}, **d) for i, d in enumerate(documents, 1)])
